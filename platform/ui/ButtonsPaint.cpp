// Buttons: how speed buttons and bit buttons draw themselves.
#include <string>

#include "platform/ui/Buttons.h"
#include "platform/ui/Menus.h"

namespace kv {

// The cross axis is always centred; along the layout axis the group starts at margin, or centred
// when margin is negative. Example: a 23 x 22 area with a 16 x 16 picture, no text, blGlyphLeft
// and margin -1 gives gap 0 and start (23 - 16) / 2 = 3, so the glyph goes at (3, 3).
TGlyphPlacement PlaceGlyphAndCaption(TSize area, TSize picture, TSize text, TButtonLayout layout,
                                     int margin, int spacing) {
    // The gap is used only when both are present. It is judged by width even for top and bottom
    // layouts.
    const int gap = text.cx == 0 || picture.cx == 0 ? 0 : spacing;
    const bool horizontal = layout == blGlyphLeft || layout == blGlyphRight;
    const bool glyphFirst = layout == blGlyphLeft || layout == blGlyphTop;
    const int glyphSize = horizontal ? picture.cx : picture.cy;
    const int textSize = horizontal ? text.cx : text.cy;
    const int start =
        margin >= 0 ? margin : ((horizontal ? area.cx : area.cy) - glyphSize - gap - textSize) / 2;
    TGlyphPlacement placed{{(area.cx - picture.cx) / 2, (area.cy - picture.cy) / 2},
                           {(area.cx - text.cx) / 2, (area.cy - text.cy) / 2}};
    (horizontal ? placed.Glyph.X : placed.Glyph.Y) = glyphFirst ? start : start + textSize + gap;
    (horizontal ? placed.Caption.X : placed.Caption.Y) =
        glyphFirst ? start + glyphSize + gap : start;
    return placed;
}

namespace {

TSize SizeOf(const TRect& r) {
    return TSize{r.Width(), r.Height()};
}

}  // namespace

void TSpeedButton::PaintEdge(bool sunk) {
    // A flat button draws no raised edge, so when up it shows only its face.
    if (flat_ && !sunk) return;
    Frame3D(*Canvas(), ClientRect(), sunk ? clBtnShadow : clBtnHighlight,
            sunk ? clBtnHighlight : clBtnShadow);
}

// The glyph and the caption are centred as a group (glyph left of the caption by default);
// a sunk button shows them one pixel down and right.
void TSpeedButton::Paint() {
    TCanvas& canvas = *Canvas();
    const TButtonState state = State();
    const bool sunk = state == bsDown || state == bsExclusive;
    // Only a button that is both flat and transparent leaves its background unfilled.
    if (!transparent_ || !flat_) {
        canvas.Brush()->SetColor(Color());
        canvas.FillRect(ClientRect());
    }
    PaintEdge(sunk);
    const std::string caption = StripHotkey(Caption());
    const TSize text = caption.empty() ? TSize{} : canvas.TextExtent(caption);
    const TGlyphPlacement placed = PlaceGlyphAndCaption(
        SizeOf(ClientRect()), SizeOf(glyph_.PictureRect(state)), text, layout_, margin_, spacing_);
    const int offset = sunk ? 1 : 0;
    glyph_.Draw(canvas, placed.Glyph.X + offset, placed.Glyph.Y + offset, state);
    if (!caption.empty())
        DrawAccelText(canvas, placed.Caption.X + offset, placed.Caption.Y + offset, Caption(),
                      state != bsDisabled);
}

void TBitBtn::Paint() {
    TCanvas& canvas = *Canvas();
    PaintFace();
    const TButtonState state = State();
    const std::string caption = StripHotkey(Caption());
    const TSize text = caption.empty() ? TSize{} : canvas.TextExtent(caption);
    const TGlyphPlacement placed = PlaceGlyphAndCaption(
        SizeOf(ClientRect()), SizeOf(glyph_.PictureRect(state)), text, layout_, margin_, spacing_);
    // The bit button shifts its content while TButton reports it pressed, not by its State(),
    // which is only up or disabled.
    const int offset = Pressed() ? 1 : 0;
    glyph_.Draw(canvas, placed.Glyph.X + offset, placed.Glyph.Y + offset, state);
    if (!caption.empty())
        DrawAccelText(canvas, placed.Caption.X + offset, placed.Caption.Y + offset, Caption(),
                      state != bsDisabled);
    if (Focused()) {
        const TRect r = ClientRect();
        // The focus rectangle sits 4 pixels inside the client area.
        canvas.DrawFocusRect(Rect(r.Left + 4, r.Top + 4, r.Right - 4, r.Bottom - 4));
    }
}

}  // namespace kv
