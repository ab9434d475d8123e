// The scroll bars of controls that scroll themselves (grids, list views): where a bar stands,
// what it shows, and what a click on it asks for. The bars are painted as the native
// TStyleElement::ScrollBar piece; the control's own area for its contents shrinks by the bar.
//
// A bar has a square arrow button at each end; the track between them holds the thumb, whose
// length shows the page (at least kMinThumb) and whose place shows the position. Dragging the
// thumb (TScrollDrag) scrolls in proportion: the thumb's travel over the track's free room is
// the position's travel over the positions that can show first.
#pragma once

#include "platform/ui/Graphics.h"

namespace kv {

class TCanvas;

// The width of a vertical bar, the height of a horizontal one.
constexpr int kScrollBarSize = 16;
constexpr int kMinThumb = 8;
// Lines a wheel notch scrolls (the desktop's default); a notch is a delta of 120.
constexpr int kWheelLines = 3;
constexpr int kWheelDelta = 120;

enum class TScrollHit { None, LineBack, LineForward, PageBack, PageForward, Thumb };

struct TScrollBarInfo {
    bool Visible = false;
    bool Vertical = false;
    TRect Rect;
    // Positions run from Min to Max (inclusive); Page of them show at once.
    int Min = 0;
    int Max = 0;
    int Page = 1;
    int Position = 0;

    TStyleOption Style(bool enabled) const;
    TRect Thumb() const;
    TScrollHit HitTest(TPoint point) const;
    // The position a hit asks for (not clamped).
    int Target(TScrollHit hit) const;
};

// A drag of a bar's thumb, from the press on the thumb to the release. The control keeps one,
// starts it from its MouseDown, asks it for the position on each MouseMove (the mouse capture
// keeps the moves coming also outside the control) and ends it on MouseUp.
class TScrollDrag {
public:
    // Starts a drag when point lies on the bar's thumb; true when it did.
    bool Start(const TScrollBarInfo& bar, TPoint point);
    bool Active() const { return active_; }
    // Which bar is dragged (meaningful while Active).
    bool Vertical() const { return bar_.Vertical; }
    // The position the mouse at point asks for: the start position moved in proportion to the
    // mouse's travel along the bar, clamped to Min..Max - Page + 1.
    int Position(TPoint point) const;
    void End() { active_ = false; }

private:
    TScrollBarInfo bar_;  // the bar as it stood when the drag started
    TPoint start_;
    bool active_ = false;
};

// Draws the bar (nothing when it is not visible).
void PaintScrollBar(TCanvas& canvas, const TScrollBarInfo& bar, bool enabled);

// Whole notches of wheel delta, keeping the rest for the next turn (high-resolution wheels send
// parts of a notch); positive away from the user.
int TakeWheelNotches(int& pending, int wheelDelta);

}  // namespace kv
