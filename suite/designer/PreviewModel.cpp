/*
 * Turns preview rows and a report layout into a flat table for Qt views. SetRows and SetLayout
 * each store their input and call Rebuild. Rebuild maps each shown column to its field position
 * and lays out lines_ as data rows, group headings and count lines. data() and headerData() read
 * only these cached vectors, so every change has to pass through Rebuild.
 */
#include "suite/designer/PreviewModel.h"

#include <QFont>
#include <algorithm>
#include <numeric>
#include <utility>

namespace kv {

TPreviewModel::TPreviewModel(QObject* parent) : QAbstractTableModel(parent) {}

void TPreviewModel::SetRows(TPreviewRows rows) {
    rows_ = std::move(rows);
    Rebuild();
}

void TPreviewModel::SetLayout(const TReportLayout& layout) {
    layout_ = layout;
    Rebuild();
}

// Linear search of the field names; -1 when the name is not among them.
int TPreviewModel::FieldIndex(const std::string& field) const {
    const auto found = std::find(rows_.fields.begin(), rows_.fields.end(), field);
    return found == rows_.fields.end() ? -1 : static_cast<int>(found - rows_.fields.begin());
}

void TPreviewModel::Rebuild() {
    // The reset brackets the whole rebuild, so attached views drop their indexes before columns_
    // and lines_ change and query again afterwards.
    beginResetModel();
    columns_ = layout_.ShownColumns();
    columnFields_.clear();
    for (const auto& column : columns_)
        columnFields_.push_back(FieldIndex(column.field));
    lines_.clear();
    const int groupField = FieldIndex(layout_.grouping.field);
    // A grouping field the rows do not carry gives plain rows in their stored order, with no
    // headings or counts.
    if (groupField < 0) {
        lines_.reserve(rows_.rows.size());
        for (std::size_t i = 0; i < rows_.rows.size(); ++i)
            lines_.push_back({TLineKind::Row, i, {}});
    } else {
        AddGroupedLines(static_cast<std::size_t>(groupField));
    }
    endResetModel();
}

// Rows keep their order within a group; groups come in the order of their keys.
void TPreviewModel::AddGroupedLines(std::size_t groupField) {
    // Sorts row indices rather than rows, so rows_ stays untouched and each line keeps its index
    // into it. Keys compare as std::string, byte by byte: rows with keys B, A, B give the order 1,
    // 0, 2.
    std::vector<std::size_t> order(rows_.rows.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    const auto& rows = rows_.rows;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return rows[a][groupField] < rows[b][groupField];
    });
    QString title = QString::fromStdString(layout_.grouping.field);
    // The heading uses the report field's title when the layout's program lists the field, with
    // the last match winning, else the bare field name.
    for (const auto& field : ReportFields(layout_.program))
        if (field.field == layout_.grouping.field) title = QString::fromStdString(field.title);
    // Each pass takes the run of equal keys starting at first. With sorted keys A, B, B the runs
    // are [0,1) and [1,3), so the count line of B carries end - first = 2.
    for (std::size_t first = 0; first < order.size();) {
        const std::string& key = rows[order[first]][groupField];
        std::size_t end = first;
        while (end < order.size() && rows[order[end]][groupField] == key)
            ++end;
        lines_.push_back({TLineKind::GroupHeading, 0, title + ": " + QString::fromStdString(key)});
        for (std::size_t i = first; i < end; ++i)
            lines_.push_back({TLineKind::Row, order[i], {}});
        if (layout_.grouping.showCount)
            lines_.push_back(
                {TLineKind::GroupCount, 0, QString::fromUtf8("小计: %1 笔").arg(end - first)});
        first = end;
    }
}

int TPreviewModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(lines_.size());
}

int TPreviewModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant TPreviewModel::data(const QModelIndex& index, int role) const {
    // Indexes past the cached lines or columns give an empty QVariant rather than reading out of
    // range.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
    const TLine& line = lines_[static_cast<std::size_t>(index.row())];
    // Heading and count lines are bold in every column, but their text shows only in column 0.
    if (line.kind != TLineKind::Row) {
        if (role == Qt::FontRole) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return role == Qt::DisplayRole && index.column() == 0 ? QVariant(line.text) : QVariant();
    }
    if (role != Qt::DisplayRole) return {};
    const int field = columnFields_[static_cast<std::size_t>(index.column())];
    // A shown column whose field the rows lack stays blank.
    if (field < 0) return {};
    return QString::fromStdString(rows_.rows[line.row][static_cast<std::size_t>(field)]);
}

QVariant TPreviewModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
        section >= columnCount())
        return {};
    return QString::fromStdString(columns_[static_cast<std::size_t>(section)].title);
}

}  // namespace kv
