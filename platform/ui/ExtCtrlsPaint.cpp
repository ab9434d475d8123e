// ExtCtrls: how panels, bevels, splitters and images draw themselves.
#include <algorithm>

#include "platform/ui/ExtCtrls.h"

namespace kv {

void TCustomPanel::Paint() {
    TCanvas& canvas = *Canvas();
    TRect r = ClientRect();
    canvas.Brush()->SetColor(Color());
    canvas.FillRect(r);
    if (borderStyle_ == bsSingle) {
        Frame3D(canvas, r, clWindowFrame, clWindowFrame);
        // A single border takes the outermost pixel, so the bevels start one pixel in.
        r = Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
    }
    // The outer bevel is drawn before the inner one; each draws BevelWidth one-pixel rings, each
    // ring shrinking r by one.
    for (TPanelBevel bevel : {bevelOuter_, bevelInner_}) {
        if (bevel == bvNone) continue;
        const bool lowered = bevel == bvLowered;
        for (int i = 0; i < bevelWidth_; ++i) {
            // bvSpace draws nothing but still shrinks r, leaving a gap.
            if (bevel != bvSpace)
                Frame3D(canvas, r, lowered ? clBtnShadow : clBtnHighlight,
                        lowered ? clBtnHighlight : clBtnShadow);
            r = Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
        }
    }
    const std::string caption = Caption();
    if (caption.empty()) return;
    const TSize size = canvas.TextExtent(caption);
    // Centring uses the whole width, while the left and right cases use r after the bevels plus
    // BorderWidth. Example: Width 100, an outer bevel of width 1, no border and BorderWidth 3 put
    // left-justified text at x=4.
    int x = (Width() - size.cx) / 2;
    if (alignment_ == taLeftJustify) x = r.Left + borderWidth_;
    if (alignment_ == taRightJustify) x = r.Right - borderWidth_ - size.cx;
    DrawControlText(canvas, x, (Height() - size.cy) / 2, caption, EffectiveEnabled());
}

void TBevel::Paint() {
    TCanvas& canvas = *Canvas();
    // bsLowered puts the shadow first and the highlight second; bsRaised swaps them.
    const bool lowered = style_ == bsLowered;
    const TColor first = lowered ? clBtnShadow : clBtnHighlight;
    const TColor second = lowered ? clBtnHighlight : clBtnShadow;
    const TRect r = ClientRect();
    const int right = r.Right - 1;
    const int bottom = r.Bottom - 1;
    // One etched line: the first colour, the second one pixel further in.
    auto line = [&](int x1, int y1, int x2, int y2, int dx, int dy) {
        canvas.Pen()->SetColor(first);
        canvas.MoveTo(x1, y1);
        canvas.LineTo(x2, y2);
        canvas.Pen()->SetColor(second);
        canvas.MoveTo(x1 + dx, y1 + dy);
        canvas.LineTo(x2 + dx, y2 + dy);
    };
    switch (shape_) {
        case bsBox: {
            TStyleOption bevel;
            bevel.Element = TStyleElement::Bevel;
            bevel.Rect = r;
            bevel.Down = lowered;
            canvas.DrawStyle(bevel);
            break;
        }
        case bsFrame:
            // The frame is two rectangles one pixel apart, the second one down and to the right.
            Frame3D(canvas, Rect(r.Left, r.Top, r.Right - 1, r.Bottom - 1), first, first);
            Frame3D(canvas, Rect(r.Left + 1, r.Top + 1, r.Right, r.Bottom), second, second);
            break;
        case bsTopLine:
            line(r.Left, r.Top, r.Right, r.Top, 0, 1);
            break;
        case bsBottomLine:
            // The first colour is drawn two pixels from the bottom, so the second lands on the
            // last row; the right line does the same with columns.
            line(r.Left, bottom - 1, r.Right, bottom - 1, 0, 1);
            break;
        case bsLeftLine:
            line(r.Left, r.Top, r.Left, r.Bottom, 1, 0);
            break;
        case bsRightLine:
            line(right - 1, r.Top, right - 1, r.Bottom, 1, 0);
            break;
        case bsSpacer:
            break;
    }
}

void TSplitter::Paint() {
    TCanvas& canvas = *Canvas();
    // Without a parent the bar is filled with clBtnFace.
    canvas.Brush()->SetColor(Parent() != nullptr ? Parent()->Color() : clBtnFace);
    canvas.FillRect(ClientRect());
    if (beveled_) Frame3D(canvas, ClientRect(), clBtnHighlight, clBtnShadow);
}

void TImage::Paint() {
    int x = 0;
    int y = 0;
    // A picture larger than the control gives a negative offset, so its drawing starts above and
    // left of the control.
    if (center_) {
        x = (Width() - picture_->Width()) / 2;
        y = (Height() - picture_->Height()) / 2;
    }
    Canvas()->Draw(x, y, picture_.get());
}

}  // namespace kv
