/*
 * Shows a TLookupList in a draw grid, taking each cell's text from the list's shown rows when the
 * cell is drawn. Caption clicks become sorts, and mark-cell clicks or the keyboard cell action
 * become mark toggles. Grid row r (from 1) shows list row Shown()[r−1], and grid column c (from 1)
 * shows list column c−1. Every change to the list must be followed by ListChanged so the row count
 * follows it; OnListChange tells the owner after sorts and marks.
 */
#include "suite/hostsvc/LookupGrid.h"

#include <algorithm>

namespace kv {

namespace {

constexpr int kMarkWidth = 22;
constexpr int kMinColumnWidth = 60;
constexpr int kMaxColumnWidth = 240;
// Column widths are fitted to the captions and the first rows only: a long list is not
// measured as a whole.
constexpr int kMeasuredRows = 200;
constexpr const char* kMark = "√";
constexpr const char* kAscending = " ▲";
constexpr const char* kDescending = " ▼";

}  // namespace

TLookupGrid::TLookupGrid(TComponent* owner) : TDrawGrid(owner) {
    // goRowSelect highlights the whole current row rather than a single cell.
    SetOptions(
        {goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRowSelect, goThumbTracking});
    SetDefaultRowHeight(20);
    SetColCount(2);
    SetRowCount(2);
}

void TLookupGrid::SetList(TLookupList* list, std::vector<std::string> captions, bool multiSelect) {
    list_ = list;
    captions_ = std::move(captions);
    multiSelect_ = multiSelect;
    // The grid has a mark column plus the wider of the list's column count and the caption count,
    // but at least one: 3 list columns and 5 captions give 6 grid columns.
    const int columns =
        list_ ? std::max(list_->ColumnCount(), static_cast<int>(captions_.size())) : 0;
    SetColCount(1 + std::max(1, columns));
    SetColWidths(0, kMarkWidth);
    ListChanged();
    // Widths are fitted after ListChanged so that the measurement sees the rows as they are now
    // shown.
    FitColumns();
}

void TLookupGrid::FitColumns() {
    TCanvas& canvas = *Canvas();
    for (int col = 1; col < ColCount(); ++col) {
        // The caption is measured with the ascending arrow appended, so a caption still fits once
        // its column is sorted.
        int width = canvas.TextWidth(CellText(col, 0) + kAscending);
        const int measured = list_ ? std::min(list_->ShownCount(), kMeasuredRows) : 0;
        for (int row = 1; row <= measured; ++row)
            width = std::max(width, canvas.TextWidth(CellText(col, row)));
        // The text width plus margins is clamped into 60..240, so one very long cell cannot widen
        // its column past 240.
        SetColWidths(col,
                     std::clamp(width + 2 * kGridCellMargin + 4, kMinColumnWidth, kMaxColumnWidth));
    }
}

void TLookupGrid::ListChanged() {
    const int shown = list_ ? list_->ShownCount() : 0;
    // A grid keeps one row below its captions: an empty list shows it blank.
    SetRowCount(1 + std::max(1, shown));
    SetTopRow(1);
    SetRow(1);
    Invalidate();
}

int TLookupGrid::CurrentPosition() const {
    // Answers -1 when there is no list, and for the blank row an empty list keeps.
    if (!list_ || Row() < 1 || Row() > list_->ShownCount()) return -1;
    return list_->Shown()[static_cast<std::size_t>(Row() - 1)];
}

bool TLookupGrid::SetCurrentPosition(int position) {
    if (!list_) return false;
    const auto& shown = list_->Shown();
    const auto at = std::find(shown.begin(), shown.end(), position);
    if (at == shown.end()) return false;
    // A shown index i sits on grid row i + 1, below the caption row.
    SetRow(static_cast<int>(at - shown.begin()) + 1);
    return true;
}

std::string TLookupGrid::CellText(int col, int row) const {
    if (row == 0) {
        if (col == 0) return {};
        std::string caption = col - 1 < static_cast<int>(captions_.size())
                                  ? captions_[static_cast<std::size_t>(col - 1)]
                                  : "";
        // The arrow shows which column sorts the list and in which direction.
        if (list_ && list_->SortColumn() == col - 1)
            caption += list_->Descending() ? kDescending : kAscending;
        return caption;
    }
    // The blank row of an empty list, and any row past the shown ones, draws empty.
    if (!list_ || row > list_->ShownCount()) return {};
    const int position = list_->Shown()[static_cast<std::size_t>(row - 1)];
    if (col == 0) return list_->Marked(position) ? kMark : "";
    return list_->Text(position, col - 1);
}

void TLookupGrid::DrawCell(int col, int row, const TRect& rect, TGridDrawState state) {
    Canvas()->TextRect(rect, rect.Left + kGridCellMargin, rect.Top + kGridCellMargin,
                       CellText(col, row));
    TDrawGrid::DrawCell(col, row, rect, state);
}

bool TLookupGrid::CellAction(bool byMouse) {
    // Only a keyboard action in a multiple choice toggles a mark; every other case answers false.
    if (byMouse || !multiSelect_) return false;
    const int position = CurrentPosition();
    if (position < 0) return false;
    list_->ToggleMark(position);
    Invalidate();
    OnListChange(this);
    return true;
}

// A caption sorts by its column, keeping the current row current; a mark cell marks its row.
void TLookupGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    const TGridCoord cell = MouseCoord(x, y);
    // The row is recorded for the left button only, before anything else, so a double click can be
    // told by where its first press fell.
    if (button == mbLeft) pressedRow_ = cell.Y;
    // A double-click press is left out, so its second press neither sorts again nor toggles the
    // mark back.
    const bool single = button == mbLeft && !shift.Contains(ssDouble) && list_;
    if (single && cell.Y == 0 && cell.X >= 1) {
        const int current = CurrentPosition();
        list_->SortBy(cell.X - 1);
        ListChanged();
        // The row current before the sort is made current again at its new place.
        if (current >= 0) SetCurrentPosition(current);
        OnListChange(this);
    } else if (single && cell.X == 0 && cell.Y >= 1 && multiSelect_ &&
               cell.Y <= list_->ShownCount()) {
        SetRow(cell.Y);
        list_->ToggleMark(list_->Shown()[static_cast<std::size_t>(cell.Y - 1)]);
        Invalidate();
        OnListChange(this);
    }
    // The base handling runs after every press, whatever was done above.
    TDrawGrid::MouseDown(button, shift, x, y);
}

KV_PUBLISHED(TLookupGrid) {}

}  // namespace kv
