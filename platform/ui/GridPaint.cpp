// TCustomGrid: painting. Only the cells in view are drawn: the fixed rows and columns, then the
// rows from TopRow and the columns from LeftCol up to the last one the cells' area reaches. The
// grid lines follow in the gap after each cell: goFixedVertLine/goFixedHorzLine where a fixed
// cell meets it, goVertLine/goHorzLine between the other cells.
#include <algorithm>
#include <vector>

#include "platform/ui/Grids.h"

namespace kv {

namespace {

// The fixed indexes, then first..last.
std::vector<int> InView(int fixed, int first, int last) {
    std::vector<int> indexes;
    indexes.reserve(static_cast<std::size_t>(fixed + std::max(0, last - first + 1)));
    for (int i = 0; i < fixed; ++i)
        indexes.push_back(i);
    for (int i = first; i <= last; ++i)
        indexes.push_back(i);
    return indexes;
}

}  // namespace

void TCustomGrid::Paint() {
    TCanvas& canvas = *Canvas();
    const TRect area = CellArea();
    const TGridRect selection = Selection();
    const auto life = LifeToken();
    canvas.Brush()->SetStyle(bsSolid);
    canvas.Brush()->SetColor(Color());
    canvas.FillRect(area);
    canvas.SaveState();
    canvas.IntersectClipRect(area);
    const std::vector<int> cols = InView(fixedCols_, leftCol_, LastVisibleCol());
    const std::vector<int> rows = InView(fixedRows_, topRow_, LastVisibleRow());
    for (const int row : rows) {
        for (const int col : cols) {
            PaintCell(col, row, selection);
            if (life.expired()) return;
        }
    }
    PaintGridLines(cols, rows, area);
    const TRect current = CellRect(col_, row_);
    if (Focused() && current.Width() > 0 && current.Height() > 0) {
        TStyleOption option;
        option.Element = editing_ ? TStyleElement::EditFrame : TStyleElement::FocusRect;
        option.Rect = current;
        option.Focused = true;
        canvas.DrawStyle(option);
        if (editing_)
            canvas.TextRect(current, current.Left + kGridCellMargin, current.Top + kGridCellMargin,
                            editor_.Text());
    }
    canvas.RestoreState();
    const TScrollBarInfo vert = VertScrollBar();
    const TScrollBarInfo horz = HorzScrollBar();
    PaintScrollBar(canvas, vert, EffectiveEnabled());
    PaintScrollBar(canvas, horz, EffectiveEnabled());
    if (vert.Visible && horz.Visible) {
        canvas.Brush()->SetColor(clBtnFace);
        canvas.FillRect(Rect(vert.Rect.Left, horz.Rect.Top, vert.Rect.Right, horz.Rect.Bottom));
    }
}

// One line per pixel of the grid-line width: a vertical line after each column in view, a
// horizontal one after each row, each in two pieces (across the fixed band and across the
// scrolling one) since the fixed option rules where a fixed cell borders the line.
void TCustomGrid::PaintGridLines(const std::vector<int>& cols, const std::vector<int>& rows,
                                 const TRect& area) {
    const int width = GridLineWidth();
    if (width <= 0 || cols.empty() || rows.empty()) return;
    TCanvas& canvas = *Canvas();
    const int right = std::min(area.Right, CellRect(cols.back(), rows.front()).Right + width);
    const int bottom = std::min(area.Bottom, CellRect(cols.front(), rows.back()).Bottom + width);
    const int fixedRight = std::min(right, cols_.Start(fixedCols_));
    const int fixedBottom = std::min(bottom, rows_.Start(fixedRows_));
    const TColor normal = ColorToRGB(Color()) == clSilver ? clGray : clSilver;
    // A line from..to along the other axis at position, in each pixel of the width.
    const auto line = [&](bool vertical, int position, int from, int to, bool fixed) {
        const TGridOption option = fixed ? (vertical ? goFixedVertLine : goFixedHorzLine)
                                         : (vertical ? goVertLine : goHorzLine);
        if (from >= to || !options_.Contains(option)) return;
        canvas.Pen()->SetColor(fixed ? clBtnShadow : normal);
        const int end = vertical ? area.Right : area.Bottom;
        for (int i = 0; i < width && position + i < end; ++i) {
            if (vertical) {
                canvas.MoveTo(position + i, from);
                canvas.LineTo(position + i, to);
            } else {
                canvas.MoveTo(from, position + i);
                canvas.LineTo(to, position + i);
            }
        }
    };
    canvas.Pen()->SetStyle(psSolid);
    canvas.Pen()->SetWidth(1);
    for (const int col : cols) {
        const int x = CellRect(col, rows.front()).Right;
        line(true, x, 0, fixedBottom, true);
        line(true, x, fixedBottom, bottom, col < fixedCols_);
    }
    for (const int row : rows) {
        const int y = CellRect(cols.front(), row).Bottom;
        line(false, y, 0, fixedRight, true);
        line(false, y, fixedRight, right, row < fixedRows_);
    }
}

// The background (fixed cells in the button face, the selection highlighted), then DrawCell.
void TCustomGrid::PaintCell(int col, int row, const TGridRect& selection) {
    TGridDrawState state;
    if (col < fixedCols_ || row < fixedRows_) {
        state.Include(gdFixed);
    } else if (selection.Contains(col, row)) {
        state.Include(gdSelected);
    }
    if (col == col_ && row == row_ && Focused()) state.Include(gdFocused);
    const bool highlight = state.Contains(gdSelected) &&
                           (!state.Contains(gdFocused) || options_.Contains(goDrawFocusSelected) ||
                            options_.Contains(goRowSelect));
    TCanvas& canvas = *Canvas();
    const TRect rect = CellRect(col, row);
    canvas.Brush()->SetColor(state.Contains(gdFixed) ? clBtnFace
                             : highlight             ? clHighlight
                                                     : Color());
    canvas.FillRect(rect);
    canvas.Font()->SetColor(highlight ? clHighlightText : Font()->Color());
    DrawCell(col, row, rect, state);
}

void TCustomGrid::DrawCell(int col, int row, const TRect& rect, TGridDrawState state) {
    OnDrawCell(this, col, row, rect, state);
}

}  // namespace kv
