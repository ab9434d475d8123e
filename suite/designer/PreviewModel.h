// The preview of the listing as the layout prints it: the shown columns in print order with
// their titles, the rows grouped by the layout's grouping field (a heading line per group and,
// when asked for, a count line closing it). Rebuilt whenever the layout changes.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <vector>

#include "suite/designer/PreviewRows.h"
#include "suite/reportlayout/ReportLayout.h"

namespace kv {

class TPreviewModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum class TLineKind { Row, GroupHeading, GroupCount };

    explicit TPreviewModel(QObject* parent = nullptr);

    void SetRows(TPreviewRows rows);
    void SetLayout(const TReportLayout& layout);

    const std::vector<TLayoutColumn>& Columns() const { return columns_; }
    TLineKind LineKind(int line) const { return lines_[static_cast<std::size_t>(line)].kind; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    struct TLine {
        TLineKind kind = TLineKind::Row;
        std::size_t row = 0;  // Row: index into rows_.rows
        QString text;         // GroupHeading and GroupCount
    };

    void Rebuild();
    void AddGroupedLines(std::size_t groupField);
    int FieldIndex(const std::string& field) const;

    TPreviewRows rows_;
    TReportLayout layout_;
    std::vector<TLayoutColumn> columns_;
    std::vector<int> columnFields_;  // field index in rows_ of each shown column, -1 unknown
    std::vector<TLine> lines_;
};

}  // namespace kv
