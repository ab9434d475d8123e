// The native style pieces as the bitmap device draws them: classic 3-D edges (Frame3D) in the
// system colours, arrows and marks as polygons.
#include <algorithm>

#include "platform/ui/BitmapDevice.h"
#include "platform/ui/Canvas.h"

namespace kv {

namespace {

// Moves every side inward by the given amount but never lets Right or Bottom pass Left or Top:
// Rect(0,0,4,4) inset by 3 gives (3,3,3,3), an empty rect rather than an inverted one.
TRect Inset(const TRect& r, int by) {
    return Rect(r.Left + by, r.Top + by, std::max(r.Left + by, r.Right - by),
                std::max(r.Top + by, r.Bottom - by));
}

// FillRect paints with the brush, so the brush colour is set first; it stays that colour for later
// calls on the same canvas.
void Fill(TCanvas& canvas, const TRect& r, TColor color) {
    canvas.Brush()->SetColor(color);
    canvas.FillRect(r);
}

// Two one-pixel edges: a raised face (light outside top-left) or a sunk one.
void Edge(TCanvas& canvas, const TRect& r, bool raised) {
    // Raised uses highlight and dark shadow on the outside, with light and shadow one pixel in;
    // sunk swaps the roles so the face looks pressed in.
    if (raised) {
        Frame3D(canvas, r, clBtnHighlight, cl3DDkShadow);
        Frame3D(canvas, Inset(r, 1), cl3DLight, clBtnShadow);
    } else {
        Frame3D(canvas, r, clBtnShadow, clBtnHighlight);
        Frame3D(canvas, Inset(r, 1), cl3DDkShadow, cl3DLight);
    }
}

void Arrow(TCanvas& canvas, const TRect& r, TStyleDirection direction, TColor color) {
    // The arrow's half-width is a quarter of the shorter side, at least 2. A 16×16 rect gives size
    // 4 and half 2, so an up arrow's base spans cx-4..cx+4 at cy+2 with its point at cy-2.
    const int size = std::max(2, std::min(r.Width(), r.Height()) / 4);
    const int cx = r.Left + r.Width() / 2;
    const int cy = r.Top + r.Height() / 2;
    const int half = size / 2;
    std::vector<TPoint> points;
    switch (direction) {
        case TStyleDirection::Up:
            points = {{cx - size, cy + half}, {cx + size, cy + half}, {cx, cy - half}};
            break;
        case TStyleDirection::Down:
            points = {{cx - size, cy - half}, {cx + size, cy - half}, {cx, cy + half}};
            break;
        case TStyleDirection::Left:
            points = {{cx + half, cy - size}, {cx + half, cy + size}, {cx - half, cy}};
            break;
        case TStyleDirection::Right:
            points = {{cx - half, cy - size}, {cx - half, cy + size}, {cx + half, cy}};
            break;
    }
    // Pen and brush share the colour so that outline and fill form one solid triangle.
    canvas.Pen()->SetColor(color);
    canvas.Brush()->SetColor(color);
    canvas.Polygon(points);
}

void Button(TCanvas& canvas, const TRect& r, bool down, TStyleDirection direction, bool enabled) {
    Fill(canvas, r, clBtnFace);
    // A pressed button gets the sunk edge, and its arrow moves one pixel down and right with the
    // face.
    Edge(canvas, r, !down);
    const TRect face = down ? OffsetRect(r, 1, 1) : r;
    Arrow(canvas, face, direction, enabled ? clBtnText : clGrayText);
}

void PushButton(TCanvas& canvas, const TStyleOption& o) {
    TRect r = o.Rect;
    Fill(canvas, r, clBtnFace);
    // A default or focused button gets an extra outer frame, and everything else is drawn one
    // pixel further in.
    if (o.Default || o.Focused) {
        canvas.Brush()->SetColor(clWindowFrame);
        canvas.FrameRect(r);
        r = Inset(r, 1);
    }
    // A pressed button gets a flat dark frame with a shadow frame inside it instead of the 3-D
    // edge; FrameRect draws with the brush colour, which is why the brush is set each time.
    if (o.Down) {
        canvas.Brush()->SetColor(clWindowFrame);
        canvas.FrameRect(r);
        canvas.Brush()->SetColor(clBtnShadow);
        canvas.FrameRect(Inset(r, 1));
    } else {
        Edge(canvas, r, true);
    }
}

void ToolButton(TCanvas& canvas, const TStyleOption& o) {
    // A flat button leaves its face unpainted and shows a raised frame only while hot; a down or
    // checked button is always sunk.
    if (!o.Flat) Fill(canvas, o.Rect, clBtnFace);
    const bool sunk = o.Down || o.Checked;
    if (sunk) {
        Frame3D(canvas, o.Rect, clBtnShadow, clBtnHighlight);
    } else if (!o.Flat || o.Hot) {
        Frame3D(canvas, o.Rect, clBtnHighlight, clBtnShadow);
    }
}

void CheckMark(TCanvas& canvas, const TStyleOption& o) {
    // A pressed or disabled box gets the button face colour instead of the window colour.
    Fill(canvas, o.Rect, o.Enabled && !o.Down ? clWindow : clBtnFace);
    Edge(canvas, o.Rect, false);
    // Grayed draws the same tick as checked, only in the grey text colour.
    if (!o.Checked && !o.Grayed) return;
    // Three pixels in clears the two-pixel sunk edge plus one pixel of margin; a box too small for
    // that has no room and draws no mark.
    const TRect r = Inset(o.Rect, 3);
    if (IsEmptyRect(r)) return;
    canvas.Pen()->SetColor(o.Enabled && !o.Grayed ? clWindowText : clGrayText);
    // A tick three pixels thick: down to the low point, then up to the right.
    const TPoint start{r.Left, r.Top + r.Height() / 2 - 1};
    // For a 13-pixel box at 0 the inset is (3,3,10,10), so the tick starts at (3,5), dips to (5,7)
    // and rises to (10,2); the path is then repeated twice, one row lower each time.
    const TPoint low{r.Left + r.Width() / 3, r.Bottom - 3};
    const TPoint end{r.Right, r.Top - 1};
    for (int i = 0; i < 3; ++i) {
        canvas.MoveTo(start.X, start.Y + i);
        canvas.LineTo(low.X, low.Y + i);
        canvas.LineTo(end.X, end.Y + i);
    }
}

void FocusRect(TCanvas& canvas, const TRect& r) {
    if (IsEmptyRect(r)) return;
    canvas.Pen()->SetColor(clWindowText);
    // The dotted pen stays on this canvas only, because Style makes a fresh canvas for each piece;
    // the lines stop at Right - 1 and Bottom - 1 because Right and Bottom lie outside the rect.
    canvas.Pen()->SetStyle(psDot);
    canvas.MoveTo(r.Left, r.Top);
    canvas.LineTo(r.Right - 1, r.Top);
    canvas.LineTo(r.Right - 1, r.Bottom - 1);
    canvas.LineTo(r.Left, r.Bottom - 1);
    canvas.LineTo(r.Left, r.Top);
}

std::vector<TPoint> Octagon(const TRect& r) {
    // Corners are cut by 30% of the shorter side, at least 1, so a 13×13 rect gives c = 3; right
    // and bottom are the last pixels inside, which keeps the outline within r.
    const int c = std::max(1, std::min(r.Width(), r.Height()) * 3 / 10);
    const int right = r.Right - 1;
    const int bottom = r.Bottom - 1;
    return {{r.Left + c, r.Top}, {right - c, r.Top},   {right, r.Top + c},   {right, bottom - c},
            {right - c, bottom}, {r.Left + c, bottom}, {r.Left, bottom - c}, {r.Left, r.Top + c}};
}

void RadioMark(TCanvas& canvas, const TStyleOption& o) {
    canvas.Pen()->SetColor(clBtnShadow);
    canvas.Brush()->SetColor(o.Enabled && !o.Down ? clWindow : clBtnFace);
    canvas.Polygon(Octagon(o.Rect));
    if (!o.Checked) return;
    // The dot is inset by a third of the width, at least 2: a 13-pixel mark leaves a 5×5 dot, an
    // octagon whose corners are cut by 1.
    const TRect dot = Inset(o.Rect, std::max(2, o.Rect.Width() / 3));
    const TColor color = o.Enabled ? clWindowText : clGrayText;
    canvas.Pen()->SetColor(color);
    canvas.Brush()->SetColor(color);
    canvas.Polygon(Octagon(dot));
}

void Tab(TCanvas& canvas, const TStyleOption& o) {
    const TRect r = o.Rect;
    Fill(canvas, r, clBtnFace);
    const int right = r.Right - 1;
    const int bottom = r.Bottom - 1;
    // The edges on every side but the one that joins the pages.
    canvas.Pen()->SetColor(clBtnHighlight);
    // The edge left out is the one opposite Side: tabs on top lose their bottom edge and tabs on
    // the bottom their top; left tabs lose the right edge and right tabs the left.
    if (o.Side != TStyleSide::Bottom) {
        canvas.MoveTo(r.Left, r.Top);
        canvas.LineTo(right, r.Top);
    }
    if (o.Side != TStyleSide::Right) {
        canvas.MoveTo(r.Left, r.Top);
        canvas.LineTo(r.Left, bottom);
    }
    canvas.Pen()->SetColor(clBtnShadow);
    if (o.Side != TStyleSide::Left) {
        canvas.MoveTo(right, r.Top);
        canvas.LineTo(right, bottom);
    }
    if (o.Side != TStyleSide::Top) {
        canvas.MoveTo(r.Left, bottom);
        canvas.LineTo(right, bottom);
    }
}

void ScrollBar(TCanvas& canvas, const TStyleOption& o) {
    const TRect r = o.Rect;
    Fill(canvas, r, clScrollBar);
    const int length = o.Vertical ? r.Height() : r.Width();
    const int thickness = o.Vertical ? r.Width() : r.Height();
    // Each end button is as long as the bar is thick, but at most half the bar's length, so the
    // two buttons never overlap.
    const int button = std::min(thickness, length / 2);
    const TRect first = o.Vertical ? Bounds(r.Left, r.Top, r.Width(), button)
                                   : Bounds(r.Left, r.Top, button, r.Height());
    const TRect last = o.Vertical ? Rect(r.Left, r.Bottom - button, r.Right, r.Bottom)
                                  : Rect(r.Right - button, r.Top, r.Right, r.Bottom);
    Button(canvas, first, false, o.Vertical ? TStyleDirection::Up : TStyleDirection::Left,
           o.Enabled);
    Button(canvas, last, false, o.Vertical ? TStyleDirection::Down : TStyleDirection::Right,
           o.Enabled);
    const int track = length - 2 * button;
    const int range = o.Max - o.Min + 1;
    // A disabled bar, a bar with no track left between its buttons, or an empty Min..Max range
    // gets no thumb; the buttons are still drawn.
    if (!o.Enabled || track <= 0 || range <= 0) return;
    const int page = std::clamp(o.Page, 0, range);
    const int thumb =
        page > 0 ? std::max(std::min(8, track), track * page / range) : std::min(thickness, track);
    const int positions = std::max(1, range - std::max(page, 1));
    // Example: a vertical 17×100 bar has buttons of 17 and a track of 66. Min 0, Max 99 and Page
    // 10 give range 100, thumb max(8, 6) = 8 and positions 90, and Position 45 offsets the thumb
    // by (66-8)·45/90 = 29, so it starts at 46.
    const int offset = (track - thumb) * std::clamp(o.Position - o.Min, 0, positions) / positions;
    const int start = button + offset;
    const TRect box = o.Vertical ? Bounds(r.Left, r.Top + start, r.Width(), thumb)
                                 : Bounds(r.Left + start, r.Top, thumb, r.Height());
    Fill(canvas, box, clBtnFace);
    Edge(canvas, box, true);
}

}  // namespace

void TBitmapDevice::Style(const TStyleOption& option) {
    // Each piece is drawn through a temporary canvas attached to this device, so the canvas's
    // calls come back to this device's drawing methods and pen or brush settings do not outlive
    // the call.
    TCanvas canvas;
    canvas.SetDevice(this);
    // The device's own clip is passed to the canvas, so style drawing obeys SetClip like every
    // other operation.
    canvas.IntersectClipRect(Area());
    const TRect& r = option.Rect;
    switch (option.Element) {
        case TStyleElement::PushButton:
            PushButton(canvas, option);
            break;
        case TStyleElement::ToolButton:
            ToolButton(canvas, option);
            break;
        case TStyleElement::EditFrame:
            Fill(canvas, r, option.Enabled ? clWindow : clBtnFace);
            Edge(canvas, r, false);
            break;
        case TStyleElement::CheckMark:
            CheckMark(canvas, option);
            break;
        case TStyleElement::RadioMark:
            RadioMark(canvas, option);
            break;
        case TStyleElement::ComboArrow:
            Button(canvas, r, option.Down, TStyleDirection::Down, option.Enabled);
            break;
        case TStyleElement::ArrowButton:
            Button(canvas, r, option.Down, option.Direction, option.Enabled);
            break;
        case TStyleElement::Tab:
            Tab(canvas, option);
            break;
        case TStyleElement::HeaderSection:
            Fill(canvas, r, clBtnFace);
            Frame3D(canvas, r, clBtnHighlight, clBtnShadow);
            break;
        case TStyleElement::FocusRect:
            FocusRect(canvas, r);
            break;
        case TStyleElement::ScrollBar:
            ScrollBar(canvas, option);
            break;
        // A bevel is only the frame, with no fill, and it is raised unless Down is set.
        case TStyleElement::Bevel:
            Frame3D(canvas, r, option.Down ? clBtnShadow : clBtnHighlight,
                    option.Down ? clBtnHighlight : clBtnShadow);
            break;
    }
}

}  // namespace kv
