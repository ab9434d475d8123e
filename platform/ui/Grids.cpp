// TCustomGrid: size, current cell and selection. Layout and scrolling are in GridLayout.cpp,
// painting in GridPaint.cpp, keys, mouse and the editor in GridInput.cpp, TStringGrid in
// StringGrid.cpp.
#include "platform/ui/Grids.h"

#include <algorithm>

#include "platform/core/SysUtils.h"
#include "platform/ui/Widgetset.h"

namespace kv {

KV_PUBLISHED(TCustomGrid) {}
// Properties and events are listed alphabetically by name. The defaults given here match the
// starting values from the constructor, the field initializers and TGridAxis. Options has no
// default.
KV_PUBLISHED(TDrawGrid) {
    PublishControlMembers(b, "Align Anchors Color");
    b.Property("ColCount", &T::ColCount, &T::SetColCount).Default(5);
    b.Property("DefaultColWidth", &T::DefaultColWidth, &T::SetDefaultColWidth).Default(64);
    b.Property("DefaultRowHeight", &T::DefaultRowHeight, &T::SetDefaultRowHeight).Default(24);
    PublishControlMembers(b, "Enabled");
    b.Property("FixedCols", &T::FixedCols, &T::SetFixedCols).Default(1);
    b.Property("FixedRows", &T::FixedRows, &T::SetFixedRows).Default(1);
    PublishControlMembers(b, "Font");
    b.Property("GridLineWidth", &T::GridLineWidth, &T::SetGridLineWidth).Default(1);
    b.Property("Options", &T::Options, &T::SetOptions);
    PublishControlMembers(b, "ParentColor ParentFont ParentShowHint PopupMenu");
    b.Property("RowCount", &T::RowCount, &T::SetRowCount).Default(5);
    PublishControlMembers(b, "ShowHint TabOrder TabStop Visible OnClick OnDblClick");
    b.Event("OnDrawCell", &T::OnDrawCell);
    PublishControlMembers(b, "OnEnter OnExit");
    b.Event("OnGetEditText", &T::OnGetEditText);
    PublishControlMembers(b, "OnKeyDown OnKeyPress OnKeyUp OnMouseDown OnMouseMove OnMouseUp");
    b.Event("OnSelectCell", &T::OnSelectCell);
    b.Event("OnSetEditText", &T::OnSetEditText);
    b.Event("OnTopLeftChanged", &T::OnTopLeftChanged);
}
KV_REGISTER_CLASS(TDrawGrid);

// Only the axes' default sizes are set here. The counts, fixed counts and line width come from
// their initializers, and the grid keeps its position at 320 by 120.
TCustomGrid::TCustomGrid(TComponent* owner) : TCustomControl(owner) {
    cols_.SetDefaultSize(64);
    rows_.SetDefaultSize(24);
    SetTabStop(true);
    SetBounds(Left(), Top(), 320, 120);
}

TCustomGrid::~TCustomGrid() = default;

void TCustomGrid::GridError(const std::string& message) {
    // Throws, so a failed check in a setter changes nothing.
    throw EInvalidGridOperation(message);
}

// ---- size

void TCustomGrid::SetColCount(int value) {
    // Asking for fewer than one column gives one, and an unchanged count returns before the editor
    // closes. When the count shrinks to or below FixedCols, fixedCols_ becomes count-1 so that one
    // column stays non-fixed. SizeChanged runs before the clamps so a string grid resizes first.
    // For example, with col_ 4, SetColCount(3) moves the current column to 2.
    value = std::max(value, 1);
    if (value == ColCount()) return;
    HideEditor(true);
    cols_.SetCount(value);
    if (fixedCols_ >= value) fixedCols_ = value - 1;
    SizeChanged();
    col_ = std::clamp(col_, fixedCols_, value - 1);
    anchor_.X = std::clamp(anchor_.X, fixedCols_, value - 1);
    ClampTopLeft();
    UpdatePeer(TPeerChange::Items);
}

void TCustomGrid::SetRowCount(int value) {
    value = std::max(value, 1);
    if (value == RowCount()) return;
    HideEditor(true);
    rows_.SetCount(value);
    if (fixedRows_ >= value) fixedRows_ = value - 1;
    SizeChanged();
    row_ = std::clamp(row_, fixedRows_, value - 1);
    anchor_.Y = std::clamp(anchor_.Y, fixedRows_, value - 1);
    ClampTopLeft();
    UpdatePeer(TPeerChange::Items);
}

void TCustomGrid::SetFixedCols(int value) {
    // Both checks throw before any state changes.
    if (value < 0) GridError("Fixed column count must not be negative");
    if (value >= ColCount()) GridError("Fixed column count must be less than column count");
    // The current cell goes back to the first cell that is not fixed.
    HideEditor(true);
    fixedCols_ = value;
    // The current cell moves here directly, without asking OnSelectCell.
    col_ = fixedCols_;
    anchor_ = {col_, row_};
    // Scrolls the columns back to the first non-fixed one.
    SetTopLeft(fixedCols_, topRow_);
    Invalidate();
}

void TCustomGrid::SetFixedRows(int value) {
    if (value < 0) GridError("Fixed row count must not be negative");
    if (value >= RowCount()) GridError("Fixed row count must be less than row count");
    HideEditor(true);
    fixedRows_ = value;
    row_ = fixedRows_;
    anchor_ = {col_, row_};
    SetTopLeft(leftCol_, fixedRows_);
    Invalidate();
}

void TCustomGrid::SetDefaultColWidth(int value) {
    // The axis drops the widths set one by one, so the extent changes and the scroll position must
    // be clamped again.
    cols_.SetDefaultSize(value);
    ClampTopLeft();
    Invalidate();
}

void TCustomGrid::SetDefaultRowHeight(int value) {
    rows_.SetDefaultSize(value);
    ClampTopLeft();
    Invalidate();
}

int TCustomGrid::ColWidths(int col) const {
    return cols_.Size(col);
}

void TCustomGrid::SetColWidths(int col, int width) {
    // Writing out of range throws, while ColWidths reads 0 there.
    if (col < 0 || col >= ColCount()) GridError("Grid index out of range");
    cols_.SetSize(col, width);
    ClampTopLeft();
    Invalidate();
}

int TCustomGrid::RowHeights(int row) const {
    return rows_.Size(row);
}

void TCustomGrid::SetRowHeights(int row, int height) {
    if (row < 0 || row >= RowCount()) GridError("Grid index out of range");
    rows_.SetSize(row, height);
    ClampTopLeft();
    Invalidate();
}

void TCustomGrid::SetGridLineWidth(int value) {
    // Both axes share the width, and GridLineWidth reads it from the rows.
    cols_.SetLine(value);
    rows_.SetLine(value);
    ClampTopLeft();
    Invalidate();
}

void TCustomGrid::SetOptions(TGridOptions value) {
    options_ = value;
    // The editor closes when the new options forbid editing, and opens when goAlwaysShowEditor is
    // on and the grid has focus.
    if (!CanEditShow()) {
        HideEditor(true);
    } else if (options_.Contains(goAlwaysShowEditor) && Focused()) {
        ShowEditor();
    }
    // With goRowSelect, the anchor starts at the first non-fixed column, so Selection spans whole
    // rows.
    if (options_.Contains(goRowSelect)) anchor_ = {fixedCols_, row_};
    Invalidate();
}

void TCustomGrid::InsertRow(int row) {
    // Row may equal RowCount to append, but inserting among the fixed rows throws.
    if (row < fixedRows_ || row > RowCount()) GridError("Grid index out of range");
    HideEditor(true);
    rows_.Insert(row);
    RowInserted(row);
    UpdatePeer(TPeerChange::Items);
}

void TCustomGrid::DeleteRow(int row) {
    if (row < fixedRows_ || row >= RowCount()) GridError("Grid index out of range");
    // At least one non-fixed row must remain: with two rows and one fixed, deleting throws.
    if (RowCount() - 1 <= fixedRows_) GridError("Fixed row count must be less than row count");
    HideEditor(true);
    rows_.Erase(row);
    RowDeleted(row);
    // The current row clamps to the new last row, and the selection collapses onto it.
    row_ = std::clamp(row_, fixedRows_, RowCount() - 1);
    anchor_ = {std::clamp(anchor_.X, fixedCols_, ColCount() - 1), row_};
    ClampTopLeft();
    UpdatePeer(TPeerChange::Items);
}

// ---- current cell and selection

bool TCustomGrid::SelectCell(int col, int row) {
    // The cell may be selected unless the handler clears the flag.
    bool canSelect = true;
    OnSelectCell(this, col, row, canSelect);
    return canSelect;
}

bool TCustomGrid::FocusCell(int col, int row, bool moveAnchor) {
    // Out-of-range requests land on the nearest non-fixed cell, so row -1 becomes FixedRows.
    col = std::clamp(col, fixedCols_, ColCount() - 1);
    row = std::clamp(row, fixedRows_, RowCount() - 1);
    if (col != col_ || row != row_) {
        const auto life = LifeToken();
        // OnSelectCell is asked only when the cell changes, and a handler that destroyed the grid
        // ends the call.
        if (!SelectCell(col, row) || life.expired()) return false;
        // The editor closes before col_ and row_ move, so it never shows the old cell's text on
        // the new cell.
        HideEditor(true);
        col_ = col;
        row_ = row;
    }
    if (moveAnchor) anchor_ = {options_.Contains(goRowSelect) ? fixedCols_ : col_, row_};
    const auto life = LifeToken();
    // ScrollIntoView may raise OnTopLeftChanged, which could destroy the grid.
    ScrollIntoView(col_, row_);
    if (life.expired()) return false;
    if (options_.Contains(goAlwaysShowEditor) && CanEditShow() && Focused()) ShowEditor();
    Invalidate();
    return true;
}

TGridRect TCustomGrid::Selection() const {
    // Spans anchor and current cell: anchor (3,5) and current (1,2) give Left 1, Top 2, Right 3,
    // Bottom 5. Row selection always covers every non-fixed column.
    if (options_.Contains(goRowSelect))
        return {fixedCols_, std::min(anchor_.Y, row_), ColCount() - 1, std::max(anchor_.Y, row_)};
    return {std::min(anchor_.X, col_), std::min(anchor_.Y, row_), std::max(anchor_.X, col_),
            std::max(anchor_.Y, row_)};
}

void TCustomGrid::SetSelection(const TGridRect& value) {
    // The bottom-right corner becomes current through OnSelectCell, and a refusal leaves the
    // selection as it was.
    if (!FocusCell(value.Right, value.Bottom, true)) return;
    anchor_ = {std::clamp(value.Left, fixedCols_, ColCount() - 1),
               std::clamp(value.Top, fixedRows_, RowCount() - 1)};
    Invalidate();
}

void TCustomGrid::Loaded() {
    TCustomControl::Loaded();
    // After streaming, the current cell is clamped to the loaded counts, the selection collapses
    // onto it, and the scroll position is clamped.
    col_ = std::clamp(col_, fixedCols_, ColCount() - 1);
    row_ = std::clamp(row_, fixedRows_, RowCount() - 1);
    anchor_ = {col_, row_};
    ClampTopLeft();
}

}  // namespace kv
