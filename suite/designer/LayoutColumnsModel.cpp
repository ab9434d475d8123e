/*
 * Presents one report layout's columns as an editable Qt table, one row per column in print order.
 * After every load and move it keeps each column's order number equal to its row position,
 * counting from 1. Cell edits go through setData and SetCell, which accept only non-blank titles
 * and widths in range. Moves use Qt's move-rows protocol, and grouping and page settings are
 * replaced as a whole. Each accepted change emits Edited for the window to act on.
 */
#include "suite/designer/LayoutColumnsModel.h"

#include <algorithm>
#include <utility>

namespace kv {

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

TLayoutColumnsModel::TLayoutColumnsModel(QObject* parent) : QAbstractTableModel(parent) {}

void TLayoutColumnsModel::SetLayout(TReportLayout layout) {
    beginResetModel();
    layout_ = std::move(layout);
    // The sort is stable, so columns with equal order numbers keep their order from the file;
    // Renumber then closes gaps, so orders 5, 2, 9 become 2, 1, 3.
    std::stable_sort(layout_.columns.begin(), layout_.columns.end(),
                     [](const auto& a, const auto& b) { return a.order < b.order; });
    for (const TReportField& field : ReportFields(layout_.program)) {
        const bool present = std::any_of(layout_.columns.begin(), layout_.columns.end(),
                                         [&](const auto& c) { return c.field == field.field; });
        // Each missing field is appended hidden, after every column the layout already had.
        if (!present) layout_.columns.push_back({field.field, field.title, false, 0, 20});
    }
    Renumber();
    endResetModel();
}

bool TLayoutColumnsModel::MoveColumn(int row, int delta) {
    const int target = row + delta;
    // A delta of 0, or any move that would leave rows 0 to rowCount-1, is refused without emitting
    // anything.
    if (delta == 0 || row < 0 || target < 0 || row >= rowCount() || target >= rowCount())
        return false;
    // Qt names the destination as the row before which the moved row lands.
    const int destination = delta > 0 ? target + 1 : target;
    // For example, row 1 with delta +1 has target 2 and destination 3; row 2 with delta -1 has
    // target 1 and destination 1.
    beginMoveRows(QModelIndex(), row, row, QModelIndex(), destination);
    auto& columns = layout_.columns;
    const auto from = columns.begin() + row;
    if (delta > 0)
        std::rotate(from, from + 1, columns.begin() + target + 1);
    else
        std::rotate(columns.begin() + target, from, from + 1);
    Renumber();
    endMoveRows();
    emit Edited();
    return true;
}

void TLayoutColumnsModel::SetGrouping(const TLayoutGrouping& grouping) {
    // An equal grouping emits nothing, so reapplying unchanged controls does not mark the layout
    // edited.
    if (layout_.grouping == grouping) return;
    layout_.grouping = grouping;
    emit Edited();
}

void TLayoutColumnsModel::SetPage(const TLayoutPage& page) {
    if (layout_.page == page) return;
    layout_.page = page;
    emit Edited();
}

int TLayoutColumnsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(layout_.columns.size());
}

int TLayoutColumnsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : colCount;
}

QVariant TLayoutColumnsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const TLayoutColumn& column = layout_.columns[static_cast<std::size_t>(index.row())];
    switch (index.column()) {
        case colShown:
            if (role == Qt::CheckStateRole) return column.shown ? Qt::Checked : Qt::Unchecked;
            return {};
        case colField:
            return role == Qt::DisplayRole ? QVariant(Q(column.field)) : QVariant();
        case colTitle:
            return role == Qt::DisplayRole || role == Qt::EditRole ? QVariant(Q(column.title))
                                                                   : QVariant();
        case colWidth:
            return role == Qt::DisplayRole || role == Qt::EditRole ? QVariant(column.widthMm)
                                                                   : QVariant();
        default:
            return {};
    }
}

bool TLayoutColumnsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.row() >= rowCount()) return false;
    TLayoutColumn& column = layout_.columns[static_cast<std::size_t>(index.row())];
    if (!SetCell(column, index.column(), value, role)) return false;
    emit dataChanged(index, index, {role});
    emit Edited();
    return true;
}

bool TLayoutColumnsModel::SetCell(TLayoutColumn& column, int cell, const QVariant& value,
                                  int role) {
    if (cell == colShown && role == Qt::CheckStateRole) {
        // Only a full check counts as shown; any other state hides the column.
        column.shown = value.toInt() == Qt::Checked;
        return true;
    }
    if (role != Qt::EditRole) return false;
    if (cell == colTitle) {
        const QString title = value.toString().trimmed();
        // The title is trimmed and a blank one is refused, which leaves the old title in place.
        if (title.isEmpty()) return false;
        column.title = title.toStdString();
        return true;
    }
    if (cell == colWidth) {
        bool ok = false;
        const double width = value.toDouble(&ok);
        // A width that is not a number, or lies outside 2 to 400 mm, is refused.
        if (!ok || width < kMinWidthMm || width > kMaxWidthMm) return false;
        column.widthMm = width;
        return true;
    }
    return false;
}

Qt::ItemFlags TLayoutColumnsModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == colShown) flags |= Qt::ItemIsUserCheckable;
    // The field column is never editable; only the title and the width are.
    if (index.column() == colTitle || index.column() == colWidth) flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant TLayoutColumnsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    // Row headers count from 1, matching the order numbers that Renumber gives.
    if (orientation == Qt::Vertical) return section + 1;
    static const char* const kHeaders[colCount] = {"显示", "字段", "标题", "宽度 (mm)"};
    return section >= 0 && section < colCount ? QString::fromUtf8(kHeaders[section]) : QVariant();
}

void TLayoutColumnsModel::Renumber() {
    int order = 1;
    for (auto& column : layout_.columns)
        column.order = order++;
}

}  // namespace kv
