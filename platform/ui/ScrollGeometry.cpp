/*
 * Computes where a scroll bar's thumb stands from its range, page and position, sorts a point on
 * the bar into arrow, page-area or thumb hits, and turns a hit into a requested position. Thumb is
 * the single source of the geometry: HitTest asks it where the thumb lies, and
 * TScrollDrag::Position measures the thumb of the bar copied by a successful Start, so Position
 * means something only after Start returned true. TakeWheelNotches keeps a caller-owned remainder
 * between wheel messages.
 */
#include "platform/ui/ScrollGeometry.h"

#include <algorithm>

#include "platform/ui/Canvas.h"

namespace kv {

TStyleOption TScrollBarInfo::Style(bool enabled) const {
    TStyleOption option;
    option.Element = TStyleElement::ScrollBar;
    option.Rect = Rect;
    option.Enabled = enabled;
    option.Vertical = Vertical;
    option.Min = Min;
    option.Max = Max;
    option.Page = Page;
    option.Position = Position;
    return option;
}

TRect TScrollBarInfo::Thumb() const {
    const int length = Vertical ? Rect.Height() : Rect.Width();
    const int track = std::max(length - 2 * kScrollBarSize, 0);
    const int range = std::max(Max - Min + 1, 1);
    const int page = std::clamp(Page, 1, range);
    // The thumb's length is the track's share of page over range, at least kMinThumb but never
    // longer than the track. Example: a vertical bar 116 high has track 84; Min 0, Max 99 and Page
    // 10 give range 100 and 84*10/100 = 8; room is 76, steps 90, and Position 45 puts the thumb at
    // 16 + 76*45/90 = 54.
    const int thumb = std::min(track, std::max(kMinThumb, track * page / range));
    const int room = track - thumb;
    const int steps = std::max(range - page, 1);
    const int offset = kScrollBarSize + room * std::clamp(Position - Min, 0, steps) / steps;
    if (Vertical) return Bounds(Rect.Left, Rect.Top + offset, Rect.Width(), thumb);
    return Bounds(Rect.Left + offset, Rect.Top, thumb, Rect.Height());
}

TScrollHit TScrollBarInfo::HitTest(TPoint point) const {
    if (!Visible || !Rect.Contains(point)) return TScrollHit::None;
    const int at = Vertical ? point.Y - Rect.Top : point.X - Rect.Left;
    const int length = Vertical ? Rect.Height() : Rect.Width();
    // The arrow ends are tested before the thumb, so the arrows win on a bar too short to hold
    // them and a track.
    if (at < kScrollBarSize) return TScrollHit::LineBack;
    if (at >= length - kScrollBarSize) return TScrollHit::LineForward;
    const TRect thumb = Thumb();
    const int thumbStart = Vertical ? thumb.Top - Rect.Top : thumb.Left - Rect.Left;
    const int thumbEnd = thumbStart + (Vertical ? thumb.Height() : thumb.Width());
    if (at < thumbStart) return TScrollHit::PageBack;
    if (at >= thumbEnd) return TScrollHit::PageForward;
    return TScrollHit::Thumb;
}

int TScrollBarInfo::Target(TScrollHit hit) const {
    // A Page below 1 still pages by one position; None and Thumb leave Position as it is.
    const int page = std::max(Page, 1);
    switch (hit) {
        case TScrollHit::LineBack:
            return Position - 1;
        case TScrollHit::LineForward:
            return Position + 1;
        case TScrollHit::PageBack:
            return Position - page;
        case TScrollHit::PageForward:
            return Position + page;
        default:
            return Position;
    }
}

bool TScrollDrag::Start(const TScrollBarInfo& bar, TPoint point) {
    active_ = bar.HitTest(point) == TScrollHit::Thumb;
    if (active_) {
        bar_ = bar;
        start_ = point;
    }
    return active_;
}

int TScrollDrag::Position(TPoint point) const {
    const TRect thumb = bar_.Thumb();
    const int length = bar_.Vertical ? bar_.Rect.Height() : bar_.Rect.Width();
    const int room = length - 2 * kScrollBarSize - (bar_.Vertical ? thumb.Height() : thumb.Width());
    const int range = std::max(bar_.Max - bar_.Min + 1, 1);
    // Unlike in Thumb, steps may be 0 here: when the page covers the whole range, or the thumb
    // fills the track, the drag cannot move and the start position comes back.
    const int steps = std::max(range - std::clamp(bar_.Page, 1, range), 0);
    if (room <= 0 || steps == 0) return bar_.Position;
    const long long travel = bar_.Vertical ? point.Y - start_.Y : point.X - start_.X;
    // Rounded to the nearest position, away from zero at halves, in both directions alike.
    const long long scaled = travel * steps;
    // Example: room 76, steps 90, travel 10 gives (900 + 38) / 76 = 12; travel -10 gives (-900 -
    // 38) / 76 = -12.
    const long long moved = (scaled + (scaled < 0 ? -room / 2 : room / 2)) / room;
    const long long position = bar_.Position + moved;
    return static_cast<int>(std::clamp<long long>(position, bar_.Min, bar_.Min + steps));
}

void PaintScrollBar(TCanvas& canvas, const TScrollBarInfo& bar, bool enabled) {
    if (bar.Visible) canvas.DrawStyle(bar.Style(enabled));
}

// Integer division truncates toward zero, so the kept rest has the sign of the sum: deltas 60 then
// 60 give 0 and then 1 notch; a delta of -200 gives -1 and leaves -80 pending.
int TakeWheelNotches(int& pending, int wheelDelta) {
    pending += wheelDelta;
    const int notches = pending / kWheelDelta;
    pending -= notches * kWheelDelta;
    return notches;
}

}  // namespace kv
