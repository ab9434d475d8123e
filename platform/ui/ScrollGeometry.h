// The scroll bars of controls that scroll themselves (grids, list views): where a bar stands,
// what it shows, and what a click on it asks for. The bars are painted as the native
// TStyleElement::ScrollBar piece; the control's own area for its contents shrinks by the bar.
//
// A bar has a square arrow button at each end; the track between them holds the thumb, whose
// length shows the page (at least kMinThumb) and whose place shows the position.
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

// Draws the bar (nothing when it is not visible).
void PaintScrollBar(TCanvas& canvas, const TScrollBarInfo& bar, bool enabled);

// Whole notches of wheel delta, keeping the rest for the next turn (high-resolution wheels send
// parts of a notch); positive away from the user.
int TakeWheelNotches(int& pending, int wheelDelta);

}  // namespace kv
