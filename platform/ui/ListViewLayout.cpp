// TCustomListView: where the items stand with the scroll position, the scroll bar and the wheel.
#include <algorithm>

#include "platform/ui/ImgList.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Widgetset.h"

namespace kv {

int TCustomListView::TextWidth(const std::string& text) const {
    return Widgetset().TextExtent(*Font(), text).Width;
}

int TCustomListView::ImageWidth(const TCustomImageList* images, int fallback) const {
    return images != nullptr ? images->Width() : fallback;
}

int TCustomListView::ImageHeight(const TCustomImageList* images, int fallback) const {
    return images != nullptr ? images->Height() : fallback;
}

// Measures the height of "Wg", so that both tall and descending letters fit. The icon view stacks
// the large image (32 when there is no list), the caption line and 8 pixels. Other views take the
// taller of the caption line and the small image, plus 2. For example, a 15-pixel line with no
// small images gives 17.
int TCustomListView::ItemHeight() const {
    const int line = Widgetset().TextExtent(*Font(), "Wg").Height;
    if (viewStyle_ == vsIcon) return ImageHeight(largeImages_, 32) + line + 8;
    return std::max(line, ImageHeight(smallImages_, 0)) + 2;
}

// Zero outside the report view or with headers hidden. HeaderRect then returns empty rects and
// PaintHeader draws nothing.
int TCustomListView::HeaderHeight() const {
    if (viewStyle_ != vsReport || !showColumnHeaders_) return 0;
    return Widgetset().TextExtent(*Font(), "Wg").Height + 6;
}

// A negative widest_ marks the cache as not computed. In that state the cache is left alone, and
// WidestCaption rebuilds it later.
void TCustomListView::Measure(TListItem* item) const {
    item->measured_ = TextWidth(item->Caption());
    if (widest_ >= 0) widest_ = std::max(widest_, item->measured_);
}

// Rebuilds lazily. Setting widest_ to 0 first makes each Measure call fold its width into the
// maximum. An empty list gives 0.
int TCustomListView::WidestCaption() const {
    if (widest_ < 0) {
        widest_ = 0;
        for (int i = 0; i < items_->Count(); ++i)
            Measure(items_->Item(i));
    }
    return widest_;
}

// The width of one cell of the icon, small-icon and list views: the widest caption and its
// image.
int TCustomListView::CellWidth() const {
    // The icon cell is 75 pixels at least, or the image width plus 43.
    if (viewStyle_ == vsIcon) return std::max(75, ImageWidth(largeImages_, 32) + 43);
    // For example, a widest caption of 40 with 16-pixel small images gives 40 + 16 + 8 = 64.
    // Captions count as at least 16 wide.
    return std::max(WidestCaption(), 16) + ImageWidth(smallImages_, 0) + 8;
}

// The bar takes room from the items only when they do not fit without it.
TCustomListView::TLayout TCustomListView::Layout() const {
    TLayout layout;
    const int count = items_->Count();
    const int width = ClientWidth();
    const int height = ClientHeight();
    // Kept at 1 or more, so the divisions below and in GetItemAt are never by zero.
    layout.height = std::max(1, ItemHeight());
    // This is a rounding-up division: 10 items at 4 per line make 3 lines, and 0 items make 0.
    const auto linesOf = [count](int perLine) { return (count + perLine - 1) / perLine; };
    if (viewStyle_ == vsReport) {
        const int top = HeaderHeight();
        layout.lines = count;
        // The report scrolls by rows, and needs a bar when all rows together exceed the height
        // under the header.
        layout.bar = count * layout.height > height - top;
        layout.area = Rect(0, top, width - (layout.bar ? kScrollBarSize : 0), height);
        layout.visible = std::max(0, layout.area.Height()) / layout.height;
    } else if (viewStyle_ == vsList) {
        layout.cell = std::max(1, CellWidth());
        // In the list view the items run down columns. perLine is the number of rows in a column,
        // and a line is a column that scrolls sideways.
        layout.perLine = std::max(1, height / layout.height);
        layout.bar = linesOf(layout.perLine) * layout.cell > width;
        // The horizontal bar takes height, so fewer rows fit in each column. The line count is
        // taken again after this.
        if (layout.bar) layout.perLine = std::max(1, (height - kScrollBarSize) / layout.height);
        layout.lines = linesOf(layout.perLine);
        layout.area = Rect(0, 0, width, height - (layout.bar ? kScrollBarSize : 0));
        layout.visible = std::max(0, layout.area.Width()) / layout.cell;
    } else {
        layout.cell = std::max(1, CellWidth());
        // The icon views fill rows across the width. A vertical bar takes width away from the
        // cells.
        layout.perLine = std::max(1, width / layout.cell);
        layout.bar = linesOf(layout.perLine) * layout.height > height;
        if (layout.bar) layout.perLine = std::max(1, (width - kScrollBarSize) / layout.cell);
        layout.lines = linesOf(layout.perLine);
        layout.area = Rect(0, 0, width - (layout.bar ? kScrollBarSize : 0), height);
        layout.visible = std::max(0, layout.area.Height()) / layout.height;
    }
    // This is the highest first line that still fills the page. For example, 20 lines with 5
    // visible allow a first line up to 15. The clamp keeps a stored scrollLine_ in range after
    // items go or the view grows.
    const int last = std::max(0, layout.lines - std::max(1, layout.visible));
    layout.first = std::clamp(scrollLine_, 0, last);
    return layout;
}

// Rounds up, so a partly shown last line is counted too. For example, an extent of 100 with units
// of 17 gives 6. The extent is the width in the list view and the height otherwise.
int TCustomListView::LinesInView(const TLayout& layout) const {
    const bool list = viewStyle_ == vsList;
    const int extent = list ? layout.area.Width() : layout.area.Height();
    const int unit = layout.Unit(list);
    return std::max(0, (extent + unit - 1) / unit);
}

TRect TCustomListView::ItemArea() const {
    return Layout().area;
}

// The bar is horizontal only in the list view, and spans the whole client edge. Max, Page and
// Position are all counted in lines.
TScrollBarInfo TCustomListView::ScrollBar() const {
    const TLayout layout = Layout();
    TScrollBarInfo bar;
    bar.Visible = layout.bar;
    bar.Vertical = viewStyle_ != vsList;
    bar.Rect = bar.Vertical
                   ? Rect(ClientWidth() - kScrollBarSize, 0, ClientWidth(), ClientHeight())
                   : Rect(0, ClientHeight() - kScrollBarSize, ClientWidth(), ClientHeight());
    bar.Max = std::max(0, layout.lines - 1);
    bar.Page = std::max(1, layout.visible);
    bar.Position = layout.first;
    return bar;
}

TRect TCustomListView::ItemRect(int index) const {
    if (index < 0 || index >= items_->Count()) return {};
    return ItemRectIn(index, Layout());
}

TRect TCustomListView::ItemRectIn(int index, const TLayout& layout) const {
    // The line is counted from the first line in view. Items scrolled past get a negative line,
    // which places them before the area.
    const int line = index / layout.perLine - layout.first;
    const int place = index % layout.perLine;
    if (viewStyle_ == vsReport) {
        int width = layout.area.Width();
        if (columns_->Count() > 0) {
            // A report row is as wide as the first column. With rowSelect_ it is as wide as all
            // the columns together. With no columns it takes the area's full width.
            width = rowSelect_ ? 0 : columns_->Items(0)->Width();
            for (int c = 0; rowSelect_ && c < columns_->Count(); ++c)
                width += columns_->Items(c)->Width();
        }
        return Bounds(0, layout.area.Top + line * layout.height, width, layout.height);
    }
    if (viewStyle_ == vsList)
        return Bounds(line * layout.cell, place * layout.height, layout.cell, layout.height);
    return Bounds(place * layout.cell, line * layout.height, layout.cell, layout.height);
}

// Each section starts where the previous sections' widths end.
TRect TCustomListView::HeaderRect(int column) const {
    if (HeaderHeight() == 0 || column < 0 || column >= columns_->Count()) return {};
    int left = 0;
    for (int c = 0; c < column; ++c)
        left += columns_->Items(c)->Width();
    return Bounds(left, 0, columns_->Items(column)->Width(), HeaderHeight());
}

// The items tile the view from its top left: the point names the one item it can fall into.
TListItem* TCustomListView::GetItemAt(int x, int y) const {
    // Points left of or above the client area never hit an item.
    if (x < 0 || y < 0) return nullptr;
    const TLayout layout = Layout();
    int index = -1;
    if (viewStyle_ == vsReport) {
        if (y >= layout.area.Top) index = (y - layout.area.Top) / layout.height + layout.first;
    } else if (viewStyle_ == vsList) {
        if (y / layout.height < layout.perLine)
            index = (x / layout.cell + layout.first) * layout.perLine + y / layout.height;
    } else if (x / layout.cell < layout.perLine) {
        index = (y / layout.height + layout.first) * layout.perLine + x / layout.cell;
    }
    if (index < 0 || index >= items_->Count()) return nullptr;
    // The computed slot may lie outside the item's drawn rect. This happens past a narrow report
    // row's end or in a partly filled cell. Such points hit nothing.
    if (!ItemRectIn(index, layout).Contains(Point(x, y))) return nullptr;
    return items_->Item(index);
}

int TCustomListView::FitColumnWidth(int column, bool withHeader) const {
    // Column 0 measures the captions, and column c measures sub-item c - 1. Items with fewer
    // sub-items count as empty text. 12 pixels of padding are added.
    int widest = withHeader ? TextWidth(columns_->Items(column)->Caption()) : 0;
    for (int i = 0; i < items_->Count(); ++i) {
        const TListItem* item = items_->Item(i);
        const std::string text = column == 0 ? item->Caption()
                                             : (column - 1 < item->SubItems()->Count()
                                                    ? item->SubItems()->Strings(column - 1)
                                                    : std::string());
        widest = std::max(widest, TextWidth(text));
    }
    return widest + 12;
}

// ---- scrolling

int TCustomListView::ScrollPosition() const {
    return Layout().first;
}

TListItem* TCustomListView::TopItem() const {
    const TLayout layout = Layout();
    // This is the first item of the first line in view. It is null when that index is past the
    // items, as in an empty list.
    const int index = layout.first * layout.perLine;
    return index < items_->Count() ? items_->Item(index) : nullptr;
}

int TCustomListView::VisibleRowCount() const {
    return Layout().visible;
}

void TCustomListView::ScrollTo(int line) {
    const TLayout layout = Layout();
    const int last = std::max(0, layout.lines - std::max(1, layout.visible));
    line = std::clamp(line, 0, last);
    // An unchanged position neither notifies the peer nor repaints.
    if (line == layout.first) return;
    scrollLine_ = line;
    UpdatePeer(TPeerChange::ScrollPosition);
    Invalidate();
}

void TCustomListView::Scroll(int dx, int dy) {
    const TLayout layout = Layout();
    const bool list = viewStyle_ == vsList;
    const int amount = list ? dx : dy;
    int lines = amount / layout.Unit(list);
    // The pixel delta along the scroll axis becomes whole lines. Any non-zero delta moves at least
    // one line, so 5 pixels with 17-pixel lines still scrolls by one.
    if (lines == 0 && amount != 0) lines = amount > 0 ? 1 : -1;
    ScrollTo(layout.first + lines);
}

void TCustomListView::MakeIndexVisible(int index, bool partialOK) {
    if (index < 0 || index >= items_->Count()) return;
    const TLayout layout = Layout();
    const int line = index / layout.perLine;
    // With partialOK, a partly shown line counts as visible.
    const int shown = partialOK ? LinesInView(layout) : std::max(1, layout.visible);
    if (line < layout.first) {
        ScrollTo(line);
    } else if (line >= layout.first + shown) {
        ScrollTo(line - shown + 1);
    }
}

void TListItem::MakeVisible(bool partialOK) {
    // Does nothing for an item that belongs to no view.
    if (TCustomListView* view = ListView()) view->MakeIndexVisible(Index(), partialOK);
}

bool TCustomListView::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
    if (TCustomControl::DoMouseWheel(shift, wheelDelta, mousePos)) return true;
    const int before = ScrollPosition();
    // Notches left over from small deltas are kept in wheelPending_. A positive delta scrolls back
    // toward the top. The wheel is reported as handled only if the position moved.
    ScrollTo(before - TakeWheelNotches(wheelPending_, wheelDelta) * kWheelLines);
    return ScrollPosition() != before;
}

bool TCustomListView::ScrollBarClick(int x, int y) {
    const TScrollBarInfo bar = ScrollBar();
    const TScrollHit hit = bar.HitTest(Point(x, y));
    if (hit == TScrollHit::None) return false;
    // A press on the thumb starts a drag, which MouseMove follows. Other parts of the bar scroll
    // to the target of that part. Either way the click is consumed, and MouseDown does not pick an
    // item.
    if (!thumbDrag_.Start(bar, Point(x, y))) ScrollTo(bar.Target(hit));
    return true;
}

}  // namespace kv
