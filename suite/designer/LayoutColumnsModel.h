// The editor's model of one report layout: its columns as table rows in print order (shown,
// field, title, width in mm; the first, third and fourth editable), with moves that change
// the order, and the grouping and page settings beside them. Every change emits Edited.
#pragma once

#include <QAbstractTableModel>

#include "suite/reportlayout/ReportLayout.h"

namespace kv {

class TLayoutColumnsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum TColumn { colShown, colField, colTitle, colWidth, colCount };
    // The widths a column may take, in millimetres.
    static constexpr double kMinWidthMm = 2;
    static constexpr double kMaxWidthMm = 400;

    explicit TLayoutColumnsModel(QObject* parent = nullptr);

    // Takes the layout in; fields of the program that it lacks are added as hidden columns at
    // the end, so that the user can show them. Orders become 1..n in print order.
    void SetLayout(TReportLayout layout);
    const TReportLayout& Layout() const { return layout_; }

    // Moves the column at `row` by `delta` places; false when that leaves the table.
    bool MoveColumn(int row, int delta);
    void SetGrouping(const TLayoutGrouping& grouping);
    void SetPage(const TLayoutPage& page);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    void Edited();

private:
    bool SetCell(TLayoutColumn& column, int cell, const QVariant& value, int role);
    void Renumber();

    TReportLayout layout_;
};

}  // namespace kv
