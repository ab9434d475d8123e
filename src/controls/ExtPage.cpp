/*
 * Draws the page control's tabs itself. The constructor turns owner drawing on, and DrawTab then
 * hands each tab either to OnDrawTab or to the built-in painting, which uses the system caption
 * colours and a centred caption.
 */
#include "src/controls/ExtPage.h"

#include "platform/ui/Menus.h"

namespace kv {

KV_PUBLISHED(TExtPageControl) {
    b.Event("OnDrawTab", &T::OnDrawTab);
}
KV_REGISTER_CLASS(TExtPageControl);

TExtPageControl::TExtPageControl(TComponent* owner) : TPageControl(owner) {
    SetOwnerDraw(true);
}

void TExtPageControl::DrawTab(int tabIndex, const TRect& rect, bool active) {
    if (OnDrawTab) {
        OnDrawTab(this, tabIndex, rect, active);
        return;
    }
    TCanvas& canvas = *Canvas();
    // The brush, font and clip changes below are undone by RestoreState, so the next tab starts
    // from the canvas as it was.
    canvas.SaveState();
    TRect fill = rect;
    TRect text = rect;
    TFontStyles style = canvas.Font()->Style();
    if (active) {
        fill = Rect(rect.Left + 2, rect.Top + 2, rect.Right - 2, rect.Bottom - 2);
        text = fill;
        canvas.Brush()->SetColor(clActiveCaption);
        canvas.Font()->SetColor(clCaptionText);
        style.Include(fsBold);
    } else {
        text.Top += 2;
        canvas.Brush()->SetColor(clInactiveCaption);
        canvas.Font()->SetColor(clInactiveCaptionText);
        style.Exclude(fsBold);
    }
    canvas.Font()->SetStyle(style);
    canvas.FillRect(fill);
    const std::string caption = TabCaption(tabIndex);
    // The width and height are measured without the hotkey marker, since DrawAccelText underlines
    // the letter instead of drawing the marker. For example, a text rectangle 100 wide and a
    // caption 40 wide start the caption 30 right of the rectangle's left edge.
    const TSize size = canvas.TextExtent(StripHotkey(caption));
    canvas.IntersectClipRect(text);
    DrawAccelText(canvas, text.Left + (text.Width() - size.cx) / 2,
                  text.Top + (text.Height() - size.cy) / 2, caption, true);
    canvas.RestoreState();
}

}  // namespace kv
