// StdCtrls: how combo boxes and list boxes draw themselves.
#include <algorithm>

#include "platform/ui/StdCtrls.h"

namespace kv {

namespace {

// The frame's inset on every side, in pixels: the text area, the arrow and the items all start
// this far inside the client edge.
constexpr int kFrame = 2;
// For a combo box 100 pixels wide the arrow starts at 100 - 2 - 17 = 81, and the text area ends
// there.
constexpr int kArrowWidth = 17;
constexpr int kScrollBarWidth = 16;

// Both Paint methods draw this sunken frame first, over the whole client area, then paint inside
// it.
TStyleOption EditFrameOf(const TWinControl& control) {
    TStyleOption frame;
    frame.Element = TStyleElement::EditFrame;
    frame.Rect = control.ClientRect();
    frame.Enabled = control.EffectiveEnabled();
    frame.Focused = control.Focused();
    return frame;
}

// An item as the standard styles draw it: the highlight behind a selected item.
// textColor is the control's font colour (grey when disabled).
void DrawPlainItem(TCanvas& canvas, const TRect& rect, const std::string& text, bool selected,
                   TColor color, TColor textColor) {
    canvas.Brush()->SetColor(selected ? clHighlight : color);
    canvas.FillRect(rect);
    // The clear brush keeps TextOut from painting its own background over the fill just made.
    canvas.Brush()->SetStyle(bsClear);
    canvas.Font()->SetColor(selected ? clHighlightText : textColor);
    canvas.TextOut(rect.Left + 2, rect.Top, text);
}

}  // namespace

// ---- TCustomComboBox

void TCustomComboBox::Paint() {
    TCanvas& canvas = *Canvas();
    canvas.DrawStyle(EditFrameOf(*this));
    // The max keeps a narrow box sane: a width of 10 gives 10 - 2 - 17 = -9, so arrowLeft becomes
    // 2, the text area is empty and the arrow takes the rest.
    const int arrowLeft = std::max(kFrame, Width() - kFrame - kArrowWidth);
    const TRect text = Rect(kFrame, kFrame, arrowLeft, std::max(kFrame, Height() - kFrame));
    const bool focused = Focused();
    // Saving the state lets RestoreState undo the clip to the text area before the arrow is drawn
    // outside it.
    canvas.SaveState();
    canvas.IntersectClipRect(text);
    if (style_ == csOwnerDrawFixed || style_ == csOwnerDrawVariable) {
        TOwnerDrawState state{odComboBoxEdit};
        if (focused) state.Include(odSelected);
        if (focused) state.Include(odFocused);
        // The brush is preset to the highlight when focused, so a DrawItem handler that only fills
        // gets the right background.
        canvas.Brush()->SetColor(focused ? clHighlight : Color());
        DrawItem(itemIndex_, text, state);
    } else {
        // A focused list style shows its item selected; an editable one its selection.
        const bool selected = focused && (IsListStyle() || edit_.SelLength() == edit_.Length());
        const int lineHeight = canvas.TextHeight("Wg");
        const TRect line =
            Bounds(text.Left + 1, text.Top + (text.Height() - lineHeight) / 2,
                   selected ? canvas.TextWidth(edit_.Text()) + 4 : text.Width() - 1, lineHeight);
        DrawPlainItem(canvas, line, edit_.Text(), selected && !edit_.Text().empty(), Color(),
                      EffectiveEnabled() ? Font()->Color() : clGrayText);
        if (focused && !IsListStyle()) {
            // The caret's x is the width of the text before the caret, after ByteOffset turns the
            // caret position into a byte count for substr, plus DrawPlainItem's 2-pixel indent.
            const int x =
                line.Left + 2 +
                canvas.TextWidth(edit_.Text().substr(0, ByteOffset(edit_.Text(), edit_.Caret())));
            canvas.Pen()->SetColor(clWindowText);
            canvas.MoveTo(x, line.Top);
            canvas.LineTo(x, line.Bottom);
        }
    }
    canvas.RestoreState();
    TStyleOption arrow;
    arrow.Element = TStyleElement::ComboArrow;
    arrow.Rect = Rect(arrowLeft, kFrame, Width() - kFrame, Height() - kFrame);
    arrow.Enabled = EffectiveEnabled();
    arrow.Down = droppedDown_;
    canvas.DrawStyle(arrow);
}

// ---- TCustomListBox

void TCustomListBox::Paint() {
    TCanvas& canvas = *Canvas();
    canvas.DrawStyle(EditFrameOf(*this));
    TRect inside = Rect(kFrame, kFrame, std::max(kFrame, Width() - kFrame),
                        std::max(kFrame, Height() - kFrame));
    // At least one line counts as visible even when an item is taller than the area. An area 96
    // high with 16-pixel items shows 6, so a seventh item brings the bar.
    const int visible = std::max(1, inside.Height() / itemHeight_);
    const bool scrolls = Count() > visible;
    if (scrolls) {
        TStyleOption bar;
        bar.Element = TStyleElement::ScrollBar;
        bar.Vertical = true;
        bar.Rect = Rect(std::max(inside.Left, inside.Right - kScrollBarWidth), inside.Top,
                        inside.Right, inside.Bottom);
        bar.Enabled = EffectiveEnabled();
        bar.Min = 0;
        bar.Max = Count() - 1;
        bar.Page = visible;
        bar.Position = topIndex_;
        canvas.DrawStyle(bar);
        // The items' area ends where the bar begins, so no item paints under it.
        inside.Right = bar.Rect.Left;
    }
    canvas.Brush()->SetColor(Color());
    canvas.FillRect(inside);
    canvas.IntersectClipRect(inside);
    const bool ownerDraw =
        style_ == lbOwnerDrawFixed || style_ == lbOwnerDrawVariable || style_ == lbVirtualOwnerDraw;
    const bool focused = Focused();
    // The colour is read once because the owner-draw branch sets the font to the highlight colour
    // for a selected item. Read inside the loop, the next unselected item would inherit that
    // colour.
    const TColor fontColor = canvas.Font()->Color();
    // Only the items in view: from TopIndex to the bottom edge.
    for (int i = topIndex_; i < Count(); ++i) {
        const TRect rect = Bounds(inside.Left, inside.Top + (i - topIndex_) * itemHeight_,
                                  inside.Width(), itemHeight_);
        // The loop ends at the first item whose top reaches the bottom edge: 96 pixels high with
        // 16-pixel items and topIndex_ 3 draws items 3 to 8.
        if (rect.Top >= inside.Bottom) break;
        const bool selected = selected_[static_cast<std::size_t>(i)];
        if (ownerDraw) {
            TOwnerDrawState state;
            if (selected) state.Include(odSelected);
            if (focused && i == itemIndex_) state.Include(odFocused);
            canvas.Brush()->SetColor(selected ? clHighlight : Color());
            canvas.Font()->SetColor(selected ? clHighlightText : fontColor);
            DrawItem(i, rect, state);
        } else {
            DrawPlainItem(canvas, rect, items_->Strings(i), selected, Color(),
                          EffectiveEnabled() ? fontColor : clGrayText);
        }
        // The focus rectangle is drawn after the item so that it sits on top of whatever the item
        // painted.
        if (focused && i == itemIndex_) canvas.DrawFocusRect(rect);
    }
}

}  // namespace kv
