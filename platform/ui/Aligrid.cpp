/*
 * Extends a string grid with per-column, per-row and per-cell settings: alignment, hints, fonts
 * and a column editor kind (plain, check, ellipsis button or pick list). columns_ is indexed by
 * column, while rows_ and extras_ are indexed by row. SizeChanged, RowInserted and RowDeleted keep
 * these lists in step with the grid. Rows of extras_ stay empty until one of their cells is first
 * set. Lookups resolve the most specific setting first: alignment goes cell, row, column, then the
 * grid default, and fonts go row, then column. Painting, keys and mouse clicks use the column's
 * editor kind to toggle check cells, step pick lists or raise OnEditButtonClick.
 */
#include "platform/ui/Aligrid.h"

#include <algorithm>

namespace kv {

KV_PUBLISHED(TStringAlignGrid) {
    b.Property("Alignment", &T::Alignment, &T::SetAlignment).Default(taLeftJustify);
    b.Property("ShowCellHints", &T::ShowCellHints, &T::SetShowCellHints).Default(1);
    b.Event("OnEditButtonClick", &T::OnEditButtonClick);
    b.Event("OnShowHintCell", &T::OnShowHintCell);
}
KV_REGISTER_CLASS(TStringAlignGrid);

TStringAlignGrid::TStringAlignGrid(TComponent* owner) : TStringGrid(owner) {
    // Sizing the lists here lets every lookup index them from the start.
    SizeChanged();
}

TStringAlignGrid::~TStringAlignGrid() = default;

void TStringAlignGrid::SizeChanged() {
    TStringGrid::SizeChanged();
    columns_.resize(static_cast<std::size_t>(ColCount()));
    rows_.resize(static_cast<std::size_t>(RowCount()));
    extras_.resize(static_cast<std::size_t>(RowCount()));
    // Rows get their cells when one is first set (a grid grows a row at a time); fewer
    // columns drop the cells beyond them.
    const auto cols = static_cast<std::size_t>(ColCount());
    // widestExtras_ is the widest any extras row has grown, so the scan runs only when a shrink
    // can cut a row. Example: with 5 columns, setting a cell widens its row to 5. Going to 3
    // columns trims rows to 3 and sets widestExtras_ to 3, and growing back to 6 leaves rows at 3
    // until ExtraRef widens them.
    if (cols < widestExtras_) {
        for (auto& row : extras_)
            if (row.size() > cols) row.resize(cols);
        widestExtras_ = cols;
    }
}

void TStringAlignGrid::RowInserted(int row) {
    TStringGrid::RowInserted(row);
    // The insert runs at the grid's index, so row settings and cell extras move with their rows.
    rows_.insert(rows_.begin() + row, TLine());
    extras_.insert(extras_.begin() + row, std::vector<TCellExtra>());
}

void TStringAlignGrid::RowDeleted(int row) {
    TStringGrid::RowDeleted(row);
    rows_.erase(rows_.begin() + row);
    extras_.erase(extras_.begin() + row);
}

const TStringAlignGrid::TColumn* TStringAlignGrid::ColumnAt(int col) const {
    if (col < 0 || col >= ColCount()) return nullptr;
    return &columns_[static_cast<std::size_t>(col)];
}

TStringAlignGrid::TColumn& TStringAlignGrid::ColumnRef(int col) {
    if (col < 0 || col >= ColCount()) GridError("Grid index out of range");
    return columns_[static_cast<std::size_t>(col)];
}

// Null outside the grid and for cells never set.
const TStringAlignGrid::TCellExtra* TStringAlignGrid::ExtraAt(int col, int row) const {
    if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount()) return nullptr;
    const auto& line = extras_[static_cast<std::size_t>(row)];
    const auto at = static_cast<std::size_t>(col);
    return at < line.size() ? &line[at] : nullptr;
}

TStringAlignGrid::TCellExtra& TStringAlignGrid::ExtraRef(int col, int row) {
    if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount())
        GridError("Grid index out of range");
    auto& line = extras_[static_cast<std::size_t>(row)];
    const auto cols = static_cast<std::size_t>(ColCount());
    // The whole row is widened to ColCount, not just to col+1, so later cells in it need no
    // resize.
    if (line.size() < cols) line.resize(cols);
    widestExtras_ = std::max(widestExtras_, cols);
    return line[static_cast<std::size_t>(col)];
}

// ---- alignment

void TStringAlignGrid::SetAlignment(TAlignment value) {
    alignment_ = value;
    Invalidate();
}

void TStringAlignGrid::SetAlignCol(int col, TAlignment value) {
    TColumn& column = ColumnRef(col);
    column.hasAlignment = true;
    column.alignment = value;
    Invalidate();
}

void TStringAlignGrid::SetAlignRow(int row, TAlignment value) {
    if (row < 0 || row >= RowCount()) GridError("Grid index out of range");
    rows_[static_cast<std::size_t>(row)].hasAlignment = true;
    rows_[static_cast<std::size_t>(row)].alignment = value;
    Invalidate();
}

void TStringAlignGrid::SetAlignCell(int col, int row, TAlignment value) {
    TCellExtra& extra = ExtraRef(col, row);
    extra.hasAlignment = true;
    extra.alignment = value;
    Invalidate();
}

void TStringAlignGrid::ResetAlignCell(int col, int row) {
    ExtraRef(col, row).hasAlignment = false;
    Invalidate();
}

TAlignment TStringAlignGrid::CellAlignment(int col, int row) const {
    // A cell setting beats its row's, which beats its column's. Example: if the row is set to
    // centre and the cell to right, the cell draws right-justified.
    if (const TCellExtra* extra = ExtraAt(col, row); extra != nullptr && extra->hasAlignment)
        return extra->alignment;
    if (row >= 0 && row < RowCount() && rows_[static_cast<std::size_t>(row)].hasAlignment)
        return rows_[static_cast<std::size_t>(row)].alignment;
    if (const TColumn* column = ColumnAt(col); column != nullptr && column->hasAlignment)
        return column->alignment;
    return alignment_;
}

// ---- hints and fonts

std::string TStringAlignGrid::HintCell(int col, int row) const {
    const TCellExtra* extra = ExtraAt(col, row);
    return extra != nullptr ? extra->hint : std::string();
}

void TStringAlignGrid::SetHintCell(int col, int row, const std::string& hint) {
    ExtraRef(col, row).hint = hint;
}

std::string TStringAlignGrid::HintAt(int x, int y) {
    const TGridCoord cell = MouseCoord(x, y);
    if (cell.X < 0) return {};
    std::string hint = HintCell(cell.X, cell.Y);
    // A cell with no hint of its own shows the grid's Hint. The handler may then change the text
    // or suppress it.
    if (hint.empty()) hint = Hint();
    bool canShow = showCellHints_;
    OnShowHintCell(this, cell.X, cell.Y, hint, canShow);
    return canShow ? hint : std::string();
}

TFont* TStringAlignGrid::ColFont(int col) {
    if (col < 0 || col >= ColCount()) return nullptr;
    auto& font = columns_[static_cast<std::size_t>(col)].font;
    if (font == nullptr) {
        font = std::make_unique<TFont>();
        // A column or row font starts as a copy of the grid font and is created on first request,
        // so asking for it also turns the override on.
        font->Assign(Font());
    }
    return font.get();
}

TFont* TStringAlignGrid::RowFont(int row) {
    if (row < 0 || row >= RowCount()) return nullptr;
    auto& font = rows_[static_cast<std::size_t>(row)].font;
    if (font == nullptr) {
        font = std::make_unique<TFont>();
        font->Assign(Font());
    }
    return font.get();
}

bool TStringAlignGrid::HasColFont(int col) const {
    const TColumn* column = ColumnAt(col);
    return column != nullptr && column->font != nullptr;
}

bool TStringAlignGrid::HasRowFont(int row) const {
    return row >= 0 && row < RowCount() && rows_[static_cast<std::size_t>(row)].font != nullptr;
}

const TFont* TStringAlignGrid::CellFont(int col, int row) const {
    // A row font beats a column font. The grid font applies when neither exists, shown by a null
    // return.
    if (HasRowFont(row)) return rows_[static_cast<std::size_t>(row)].font.get();
    if (HasColFont(col)) return columns_[static_cast<std::size_t>(col)].font.get();
    return nullptr;
}

// ---- painting

// The text as the cell's alignment and font say; OnDrawCell follows, as for any draw grid.
void TStringAlignGrid::DrawCell(int col, int row, const TRect& rect, TGridDrawState state) {
    TCanvas& canvas = *Canvas();
    canvas.SaveState();
    if (const TFont* font = CellFont(col, row)) {
        const TColor color = canvas.Font()->Color();
        canvas.Font()->Assign(font);
        // The highlight colour of a selected cell survives the cell font, so the selection stays
        // visible.
        if (color == clHighlightText) canvas.Font()->SetColor(color);
    }
    const std::string text = Cells(col, row);
    const int width = canvas.TextWidth(text);
    int x = rect.Left + kGridCellMargin;
    switch (CellAlignment(col, row)) {
        case taRightJustify:
            x = rect.Right - kGridCellMargin - width;
            break;
        case taCenter:
            // Example: Left 10, width 100 and text 40 give x = 10 + 30 = 40. Centring ignores
            // kGridCellMargin.
            x = rect.Left + (rect.Width() - width) / 2;
            break;
        default:
            break;
    }
    canvas.TextRect(rect, x, rect.Top + kGridCellMargin, text);
    // Restoring before the draw grid's step keeps the cell font from reaching other cells. The
    // step runs after the text, so an OnDrawCell handler paints over it.
    canvas.RestoreState();
    TDrawGrid::DrawCell(col, row, rect, state);
}

// ---- column editors

TCellEditKind TStringAlignGrid::ColumnEditKind(int col) const {
    const TColumn* column = ColumnAt(col);
    return column != nullptr ? column->kind : cekEdit;
}

void TStringAlignGrid::SetColumnEditKind(int col, TCellEditKind kind) {
    ColumnRef(col).kind = kind;
    // Check cells never show the editor (see CanEditShow), so an open editor on that column is
    // closed.
    if (kind == cekCheck && EditorMode() && Col() == col) SetEditorMode(false);
    Invalidate();
}

TStrings* TStringAlignGrid::PickList(int col) {
    if (col < 0 || col >= ColCount()) return nullptr;
    auto& list = columns_[static_cast<std::size_t>(col)].pickList;
    // Created on first request, so any column in range returns a list, empty at first.
    if (list == nullptr) list = std::make_unique<TStringList>();
    return list.get();
}

void TStringAlignGrid::SetCheckValues(int col, const std::string& checked,
                                      const std::string& unchecked) {
    TColumn& column = ColumnRef(col);
    column.checked = checked;
    column.unchecked = unchecked;
}

bool TStringAlignGrid::CellChecked(int col, int row) const {
    const TColumn* column = ColumnAt(col);
    // Only exact equality with the checked text counts. Any other text, including the unchecked
    // value, reads as unchecked.
    return column != nullptr && Cells(col, row) == column->checked;
}

// Written as a user's edit: OnSetEditText hears of it.
void TStringAlignGrid::SetCellChecked(int col, int row, bool checked) {
    const TColumn& column = ColumnRef(col);
    SetEditText(col, row, checked ? column.checked : column.unchecked);
}

TRect TStringAlignGrid::EditButtonRect() const {
    if (!EditorMode()) return {};
    const TCellEditKind kind = ColumnEditKind(Col());
    if (kind != cekEllipsis && kind != cekPickList) return {};
    const TRect cell = CellRect(Col(), Row());
    // The button is a square at the cell's right edge. Example: an 80 by 20 cell gives a 20 by 20
    // button.
    const int width = std::min(cell.Height(), cell.Width());
    return Rect(cell.Right - width, cell.Top, cell.Right, cell.Bottom);
}

bool TStringAlignGrid::CellAction(bool) {
    // Returning false leaves the action to the caller for every column that is not a check column.
    if (ColumnEditKind(Col()) != cekCheck) return false;
    SetCellChecked(Col(), Row(), !CellChecked(Col(), Row()));
    return true;
}

// The next value of the pick list after the cell's (the first after the last).
void TStringAlignGrid::PickNext() {
    TStrings* list = PickList(Col());
    if (list == nullptr || list->Count() == 0) return;
    const int index = list->IndexOf(Cells(Col(), Row()));
    // Text not in the list gives IndexOf -1, which selects the first value. With 3 values, index 2
    // wraps to 0.
    const std::string value = list->Strings((index + 1) % list->Count());
    SetEditText(Col(), Row(), value);
    UpdateEditor();
}

void TStringAlignGrid::KeyDown(Word& key, TShiftState shift) {
    const TCellEditKind kind = ColumnEditKind(Col());
    if (EditorMode() && key == VK_RETURN && shift.Contains(ssCtrl) && kind == cekEllipsis) {
        // Zeroing the key keeps the base grid from also acting on Ctrl+Enter or Alt+Down.
        key = 0;
        OnEditButtonClick(this);
        return;
    }
    if (EditorMode() && key == VK_DOWN && shift.Contains(ssAlt) && kind == cekPickList) {
        key = 0;
        PickNext();
        return;
    }
    TStringGrid::KeyDown(key, shift);
}

bool TStringAlignGrid::CanEditShow() const {
    return TStringGrid::CanEditShow() && ColumnEditKind(Col()) != cekCheck;
}

void TStringAlignGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft && EditButtonRect().Contains(Point(x, y))) {
        // The click handler may destroy the grid. Only when the token shows it still lives does
        // the base control's mouse handling run, skipping the grid's own.
        const auto life = LifeToken();
        if (ColumnEditKind(Col()) == cekEllipsis) {
            OnEditButtonClick(this);
        } else {
            PickNext();
        }
        if (!life.expired()) TCustomControl::MouseDown(button, shift, x, y);
        return;
    }
    TStringGrid::MouseDown(button, shift, x, y);
}

// A value of the current cell's pick list is picked as from its drop-down; any other text
// selects the first cell holding it.
bool TStringAlignGrid::SelectItemByUser(const std::string& text) {
    // ColumnEditKind reports a pick list only for a column in range, so PickList here cannot be
    // null.
    if (ColumnEditKind(Col()) == cekPickList && PickList(Col())->IndexOf(text) >= 0) {
        // The editor is opened first so that UpdateEditor has an editor to show the picked value
        // in.
        if (!EditorMode()) SetEditorMode(true);
        SetEditText(Col(), Row(), text);
        UpdateEditor();
        return true;
    }
    return TStringGrid::SelectItemByUser(text);
}

}  // namespace kv
