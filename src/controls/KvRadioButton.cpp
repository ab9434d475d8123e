#include "src/controls/KvRadioButton.h"

#include "platform/ui/Menus.h"

namespace kv {

KV_REGISTER_CLASS(TKvRadioButton);

KV_PUBLISHED(TKvRadioButton) {}

namespace {

struct TIndentStep {
    int upTo;  // the largest point size of the step
    int indent;
};

constexpr TIndentStep kIndents[] = {{8, 17},  {15, 19}, {17, 20}, {23, 21}, {29, 23},
                                    {35, 25}, {41, 27}, {43, 29}, {60, 31}, {80, 39}};
constexpr int kOtherIndent = 44;
// The caption's background reaches this far beyond the text rectangle on every side.
constexpr int kBackgroundMargin = 4;

}  // namespace

int KvRadioCaptionIndent(int pointSize) {
    if (pointSize < 1) return kOtherIndent;
    for (const TIndentStep& step : kIndents)
        if (pointSize <= step.upTo) return step.indent;
    return kOtherIndent;
}

TKvRadioButton::TKvRadioButton(TComponent* owner) : TRadioButton(owner) {
    SetBounds(0, 0, 113, 17);
    SetControlStyle(ControlStyle() + TControlStyle{csDoubleClicks});
}

// The standard look greys a disabled caption; this one paints it again at once.
void TKvRadioButton::WndProc(TMessage& message) {
    TRadioButton::WndProc(message);
    if (message.Msg == CM_ENABLEDCHANGED) Invalidate();
}

void TKvRadioButton::Paint() {
    TRadioButton::Paint();
    PaintCaption();
}

// The text rectangle leaves the circle's side free: the left with the caption on the right
// (the default), the right with the caption on the left, so the circle stays visible.
void TKvRadioButton::PaintCaption() {
    TCanvas& canvas = *Canvas();
    const int indent = KvRadioCaptionIndent(Font()->Size());
    TRect text = ClientRect();
    if (Alignment() == taLeftJustify)
        text.Right -= indent;
    else
        text.Left += indent;
    canvas.Brush()->SetStyle(bsSolid);
    canvas.Brush()->SetColor(Color());
    canvas.Pen()->SetColor(Color());
    canvas.FillRect(Rect(text.Left - kBackgroundMargin, text.Top - kBackgroundMargin,
                         text.Right + kBackgroundMargin, text.Bottom + kBackgroundMargin));
    const std::string shown = StripHotkey(Caption());
    if (shown.empty()) return;
    const TSize size = canvas.TextExtent(shown);
    const int y = text.Top + (text.Height() - size.cy) / 2;
    DrawAccelText(canvas, text.Left, y, Caption(), true);
    // The background covered the standard focus rectangle.
    if (Focused())
        canvas.DrawFocusRect(Rect(text.Left - 1, y, text.Left + size.cx + 1, y + size.cy));
}

}  // namespace kv
