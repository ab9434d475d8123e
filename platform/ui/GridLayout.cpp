// TCustomGrid: where the cells stand with the scroll offset, the scroll bars and the wheel.
// Fixed rows (columns) stand at the top (left); the others follow from TopRow (LeftCol) on.
#include <algorithm>

#include "platform/ui/Grids.h"
#include "platform/ui/Widgetset.h"

namespace kv {

// ---- one axis

int TCustomGrid::MaxFirst(const TGridAxis& axis, int fixed, int area) {
    // Takes the room left below (right of) the fixed band and finds the first index starting at or
    // after the point where the last cell would end exactly at the area's edge. For example, with
    // five 24-pixel rows, 1-pixel lines, one fixed row and a 60-pixel area, the starts are 0, 25,
    // 50, 75, 100, the extent is 124 and the room is 35, so FirstFrom(89) gives 4. The clamp keeps
    // the result within fixed..Count-1.
    const int room = area - axis.Start(fixed);
    const int first = axis.FirstFrom(axis.Extent() - room);
    return std::clamp(first, fixed, std::max(fixed, axis.Count() - 1));
}

// A cell is wholly in view when the start after it is no later than the start of first, plus the
// room, plus one grid line. So the indexes from first up to end exclude the end index. In the
// 60-pixel example from first 1, LastUpTo(61) is 2, so only row 1 counts. The min keeps Count as
// the upper bound, and the max keeps the count from going below 0.
int TCustomGrid::VisibleFrom(const TGridAxis& axis, int fixed, int first, int area) {
    const int room = area - axis.Start(fixed);
    const int end = axis.LastUpTo(axis.Start(first) + room + axis.Line());
    return std::max(0, std::min(end, axis.Count()) - first);
}

// Fixed indexes keep their own start. The others shift so that first begins right after the fixed
// band. Indexes between fixed and first would land inside the fixed band, so CellRect gives them
// an empty rectangle instead.
int TCustomGrid::ScreenStart(const TGridAxis& axis, int fixed, int first, int index) {
    if (index < fixed) return axis.Start(index);
    return axis.Start(fixed) + axis.Start(index) - axis.Start(first);
}

// Reverses ScreenStart: points past the fixed band map back through the start of first, and
// IndexAt gives -1 on a grid line.
int TCustomGrid::IndexAtScreen(const TGridAxis& axis, int fixed, int first, int position) {
    const int fixedEnd = axis.Start(fixed);
    if (position < fixedEnd) return axis.IndexAt(position);
    return axis.IndexAt(position - fixedEnd + axis.Start(first));
}

// A fixed index never scrolls, and an index above first becomes the new first. Otherwise the
// result is the first index that lets this index end inside the area. The min with index shows an
// oversized cell from its start, and the max with first never scrolls back.
int TCustomGrid::FirstShowing(const TGridAxis& axis, int fixed, int first, int index, int area) {
    if (index < fixed) return first;
    if (index < first) return index;
    const int room = area - axis.Start(fixed);
    const int needed = axis.FirstFrom(axis.Start(index) + axis.Size(index) - room);
    return std::max(first, std::min(needed, index));
}

// ---- the view

TCustomGrid::TBars TCustomGrid::Bars() const {
    // The vertical bar is decided first, and the horizontal one is decided in the width it leaves.
    // If the horizontal bar then takes height, the vertical one is checked again. When both bars
    // stand this way, each one's need was judged with the other's space already taken.
    TBars bars;
    const int width = ClientWidth();
    const int height = ClientHeight();
    bars.vert = rows_.Extent() > height;
    bars.horz = cols_.Extent() > width - (bars.vert ? kScrollBarSize : 0);
    if (bars.horz && !bars.vert) bars.vert = rows_.Extent() > height - kScrollBarSize;
    return bars;
}

TRect TCustomGrid::CellArea() const {
    const TBars bars = Bars();
    // Each side clamps to 0, so a client narrower than a scroll bar gives an empty area, not a
    // negative one.
    return Rect(0, 0, std::max(0, ClientWidth() - (bars.vert ? kScrollBarSize : 0)),
                std::max(0, ClientHeight() - (bars.horz ? kScrollBarSize : 0)));
}

TScrollBarInfo TCustomGrid::VertScrollBar() const {
    TScrollBarInfo bar;
    const TBars bars = Bars();
    bar.Visible = bars.vert;
    bar.Vertical = true;
    const int bottom = ClientHeight() - (bars.horz ? kScrollBarSize : 0);
    bar.Rect = Rect(ClientWidth() - kScrollBarSize, 0, ClientWidth(), std::max(0, bottom));
    bar.Min = fixedRows_;
    bar.Max = RowCount() - 1;
    // Page is at least 1 even when no row fits wholly.
    bar.Page = std::max(1, VisibleRowCount());
    bar.Position = topRow_;
    return bar;
}

TScrollBarInfo TCustomGrid::HorzScrollBar() const {
    TScrollBarInfo bar;
    const TBars bars = Bars();
    bar.Visible = bars.horz;
    const int right = ClientWidth() - (bars.vert ? kScrollBarSize : 0);
    bar.Rect = Rect(0, ClientHeight() - kScrollBarSize, std::max(0, right), ClientHeight());
    bar.Min = fixedCols_;
    bar.Max = ColCount() - 1;
    bar.Page = std::max(1, VisibleColCount());
    bar.Position = leftCol_;
    return bar;
}

int TCustomGrid::VisibleRowCount() const {
    return VisibleFrom(rows_, fixedRows_, topRow_, CellArea().Height());
}

int TCustomGrid::VisibleColCount() const {
    return VisibleFrom(cols_, fixedCols_, leftCol_, CellArea().Width());
}

int TCustomGrid::LastVisibleRow() const {
    const int room = CellArea().Height() - rows_.Start(fixedRows_);
    // The -1 puts the search on the area's last pixel, so a row that is only partly in view
    // counts. The lower bound topRow_-1 makes the range from TopRow empty when none shows. The
    // upper bound drops the Count that LastUpTo may return.
    const int last = rows_.LastUpTo(rows_.Start(topRow_) + room - 1);
    return std::clamp(last, topRow_ - 1, RowCount() - 1);
}

int TCustomGrid::LastVisibleCol() const {
    const int room = CellArea().Width() - cols_.Start(fixedCols_);
    const int last = cols_.LastUpTo(cols_.Start(leftCol_) + room - 1);
    return std::clamp(last, leftCol_ - 1, ColCount() - 1);
}

// ---- scrolling

void TCustomGrid::SetTopRow(int value) {
    SetTopLeft(leftCol_, value);
}

void TCustomGrid::SetLeftCol(int value) {
    SetTopLeft(value, topRow_);
}

void TCustomGrid::SetTopLeft(int col, int row) {
    const TRect area = CellArea();
    // MaxFirst never goes below fixed, so each clamp range is well formed.
    col = std::clamp(col, fixedCols_, MaxFirst(cols_, fixedCols_, area.Width()));
    row = std::clamp(row, fixedRows_, MaxFirst(rows_, fixedRows_, area.Height()));
    // Without a change, nothing is repainted and OnTopLeftChanged is not raised.
    if (col == leftCol_ && row == topRow_) return;
    leftCol_ = col;
    topRow_ = row;
    UpdatePeer(TPeerChange::ScrollPosition);
    Invalidate();
    OnTopLeftChanged(this);
}

void TCustomGrid::ClampTopLeft() {
    // Reapplies the limits after sizes, counts or the client area change.
    SetTopLeft(leftCol_, topRow_);
}

void TCustomGrid::ScrollIntoView(int col, int row) {
    const TRect area = CellArea();
    // Both axes go through one SetTopLeft call, so OnTopLeftChanged fires at most once.
    SetTopLeft(FirstShowing(cols_, fixedCols_, leftCol_, col, area.Width()),
               FirstShowing(rows_, fixedRows_, topRow_, row, area.Height()));
}

void TCustomGrid::BoundsChanged(const TRect& old) {
    TCustomControl::BoundsChanged(old);
    ClampTopLeft();
}

bool TCustomGrid::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
    // When the inherited handling takes the wheel, the grid does not scroll.
    if (TCustomControl::DoMouseWheel(shift, wheelDelta, mousePos)) return true;
    // The notch count is negated: a positive count moves TopRow (LeftCol) back.
    const int lines = -TakeWheelNotches(wheelPending_, wheelDelta) * kWheelLines;
    const int oldTop = topRow_;
    const int oldLeft = leftCol_;
    if (shift.Contains(ssShift)) {
        SetLeftCol(leftCol_ + lines);
    } else {
        SetTopRow(topRow_ + lines);
    }
    // Returns true only when the clamped position actually moved.
    return topRow_ != oldTop || leftCol_ != oldLeft;
}

// A click on a bar's arrows or track scrolls, a press on its thumb starts dragging it; the corner
// between two bars takes the click too.
bool TCustomGrid::ScrollBarClick(int x, int y) {
    const TScrollBarInfo vert = VertScrollBar();
    const TScrollBarInfo horz = HorzScrollBar();
    for (const TScrollBarInfo& bar : {vert, horz}) {
        const TScrollHit hit = bar.HitTest(Point(x, y));
        if (hit == TScrollHit::None) continue;
        // Start refuses a point off the thumb, so arrows and track jump to the bar's target
        // instead.
        if (!thumbDrag_.Start(bar, Point(x, y))) ScrollBarTo(bar.Vertical, bar.Target(hit));
        return true;
    }
    const TRect area = CellArea();
    // A click in a bar's strip that hit nothing, such as the corner, is still swallowed, so it
    // never selects a cell.
    return (vert.Visible && x >= area.Right) || (horz.Visible && y >= area.Bottom);
}

void TCustomGrid::ScrollBarTo(bool vertical, int position) {
    if (vertical) {
        SetTopRow(position);
    } else {
        SetLeftCol(position);
    }
}

// ---- cells

TRect TCustomGrid::CellRect(int col, int row) const {
    // Out-of-range cells and cells scrolled out before TopRow or LeftCol get an empty rectangle.
    if (col < 0 || col >= ColCount() || row < 0 || row >= RowCount()) return {};
    if ((col >= fixedCols_ && col < leftCol_) || (row >= fixedRows_ && row < topRow_)) return {};
    return Bounds(ScreenStart(cols_, fixedCols_, leftCol_, col),
                  ScreenStart(rows_, fixedRows_, topRow_, row), ColWidths(col), RowHeights(row));
}

TGridCoord TCustomGrid::MouseCoord(int x, int y) const {
    const TGridCoord coord{IndexAtScreen(cols_, fixedCols_, leftCol_, x),
                           IndexAtScreen(rows_, fixedRows_, topRow_, y)};
    // A miss on either axis, such as a grid line or a point past the last cell, makes both
    // coordinates -1.
    if (coord.X < 0 || coord.Y < 0) return {-1, -1};
    return coord;
}

void TCustomGrid::MouseToCell(int x, int y, int& col, int& row) const {
    const TGridCoord coord = MouseCoord(x, y);
    col = coord.X;
    row = coord.Y;
}

}  // namespace kv
