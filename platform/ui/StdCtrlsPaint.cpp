// StdCtrls: how push buttons, check boxes, radio buttons and group boxes draw themselves.
#include <algorithm>

#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

namespace kv {

namespace {

// Shrinks r by `by` on every side. The max calls keep Right at or past Left and Bottom at or past
// Top, so a rect narrower than 2*by collapses to zero width instead of turning inside out: Left 0,
// Right 6, by 4 gives Left 4, Right max(4, 2) = 4.
TRect Inset(const TRect& r, int by) {
    return Rect(r.Left + by, r.Top + by, std::max(r.Left + by, r.Right - by),
                std::max(r.Top + by, r.Bottom - by));
}

// Side length in pixels of the square check or radio mark, then the space between the mark and its
// caption.
constexpr int kMarkSize = 13;
constexpr int kMarkGap = 4;

}  // namespace

// ---- TButton

void TButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // Only the first left press on an enabled button sets pressed_ and repaints it sunken; the
    // base handler still runs for every press.
    if (button == mbLeft && EffectiveEnabled() && !pressed_) {
        pressed_ = true;
        Invalidate();
    }
    TButtonControl::MouseDown(button, shift, x, y);
}

void TButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    // The release clears pressed_ even if the button was disabled in the meantime, so the face
    // cannot stay down.
    if (button == mbLeft && pressed_) {
        pressed_ = false;
        Invalidate();
    }
    TButtonControl::MouseUp(button, shift, x, y);
}

void TButton::PaintFace() {
    TStyleOption face;
    face.Element = TStyleElement::PushButton;
    face.Rect = ClientRect();
    face.Enabled = EffectiveEnabled();
    face.Down = pressed_;
    face.Focused = Focused();
    // Default marks the button as the default one, so the style can draw it differently.
    face.Default = default_;
    Canvas()->DrawStyle(face);
}

void TButton::Paint() {
    TCanvas& canvas = *Canvas();
    PaintFace();
    // The caption is measured without its hotkey marker so the centring matches the drawn text,
    // while DrawAccelText still gets the raw caption. Width 75 and a caption 35 wide give x 20, or
    // 21 while pressed, since offset shifts the text 1 pixel down and right.
    const std::string caption = StripHotkey(Caption());
    const TSize size = canvas.TextExtent(caption);
    const int offset = pressed_ ? 1 : 0;
    DrawAccelText(canvas, (Width() - size.cx) / 2 + offset, (Height() - size.cy) / 2 + offset,
                  Caption(), EffectiveEnabled());
    // The focus rectangle sits 4 pixels inside the button's edges.
    if (Focused()) canvas.DrawFocusRect(Inset(ClientRect(), 4));
}

// ---- check boxes and radio buttons

void TButtonControl::PaintMark(TStyleElement mark, TAlignment alignment, bool checked,
                               bool grayed) {
    TCanvas& canvas = *Canvas();
    // The whole client area is cleared first because the mark and caption cover only part of it.
    canvas.Brush()->SetColor(Color());
    canvas.FillRect(ClientRect());
    // The caption stands right of the mark unless Alignment puts it on the left.
    const bool textLeft = alignment == taLeftJustify;
    // With the caption on the left the mark sits flush right; max keeps it at 0 when the control
    // is narrower than the mark.
    const int markLeft = textLeft ? std::max(0, Width() - kMarkSize) : 0;
    TStyleOption option;
    option.Element = mark;
    option.Rect = Bounds(markLeft, (Height() - kMarkSize) / 2, kMarkSize, kMarkSize);
    option.Enabled = EffectiveEnabled();
    option.Focused = Focused();
    option.Checked = checked;
    option.Grayed = grayed;
    canvas.DrawStyle(option);
    const std::string caption = StripHotkey(Caption());
    if (caption.empty()) return;
    const TSize size = canvas.TextExtent(caption);
    // A left caption ends kMarkGap before the mark: Width 100 gives markLeft 87, so text 40 wide
    // starts at 87 - 4 - 40 = 43. A right caption always starts at 13 + 4 = 17.
    const int x = textLeft ? markLeft - kMarkGap - size.cx : kMarkSize + kMarkGap;
    const int y = (Height() - size.cy) / 2;
    DrawAccelText(canvas, x, y, Caption(), EffectiveEnabled());
    // The focus rectangle frames only the caption, one pixel wider on each side.
    if (Focused()) canvas.DrawFocusRect(Rect(x - 1, y, x + size.cx + 1, y + size.cy));
}

void TCustomCheckBox::Paint() {
    // A grayed box is passed as unchecked and grayed.
    PaintMark(TStyleElement::CheckMark, alignment_, state_ == cbChecked, state_ == cbGrayed);
}

void TRadioButton::Paint() {
    // Radio buttons never show a grayed state.
    PaintMark(TStyleElement::RadioMark, alignment_, checked_, false);
}

// ---- TCustomGroupBox

void TCustomGroupBox::AdjustClientRect(TRect& rect) const {
    // Child controls start below one text line plus 2 pixels and keep a 2-pixel border on the
    // other sides, clamped so the rect cannot invert.
    const int top = Canvas()->TextHeight("0") + 2;
    rect = Rect(rect.Left + 2, rect.Top + top, std::max(rect.Left + 2, rect.Right - 2),
                std::max(rect.Top + top, rect.Bottom - 2));
}

void TCustomGroupBox::Paint() {
    TCanvas& canvas = *Canvas();
    canvas.Brush()->SetColor(Color());
    canvas.FillRect(ClientRect());
    const std::string caption = StripHotkey(Caption());
    // Measuring "0" when there is no caption keeps the frame at the same height whether or not a
    // caption is set.
    const TSize size = canvas.TextExtent(caption.empty() ? "0" : caption);
    // The frame's top edge runs through the middle of the caption's line height.
    const TRect frame = Rect(0, size.cy / 2, Width(), Height());
    Frame3D(canvas, frame, clBtnShadow, clBtnHighlight);
    // Two nested frames with swapped colours give an etched line.
    Frame3D(canvas, Inset(frame, 1), clBtnHighlight, clBtnShadow);
    if (caption.empty()) return;
    // The caption interrupts the frame's top edge.
    canvas.Brush()->SetColor(Color());
    // The cleared strip starts at x 6 and is 4 pixels wider than the text drawn at x 8, leaving a
    // 2-pixel margin on each side.
    canvas.FillRect(Bounds(6, 0, size.cx + 4, size.cy));
    DrawAccelText(canvas, 8, 0, Caption(), EffectiveEnabled());
}

}  // namespace kv
