// TCustomListView: painting. Only the lines in view are drawn (from the first line in view to
// the last one the items' area reaches), after the report's header and before the scroll bar.
#include <algorithm>

#include "platform/ui/ImgList.h"
#include "platform/ui/ListView.h"

namespace kv {

void TCustomListView::Paint() {
    TCanvas& canvas = *Canvas();
    const TLayout layout = Layout();
    // Stops the item loop, and skips everything after it, once the control's life token has
    // expired.
    const auto life = LifeToken();
    canvas.Brush()->SetStyle(bsSolid);
    canvas.Brush()->SetColor(Color());
    canvas.FillRect(ClientRect());
    PaintHeader();
    canvas.SaveState();
    // The clip keeps partly shown items off the header and the scroll bar.
    canvas.IntersectClipRect(layout.area);
    const int from = layout.first * layout.perLine;
    // Ends at the close of the last line that reaches into the area, capped at the item count.
    const int to = std::min(items_->Count(), (layout.first + LinesInView(layout)) * layout.perLine);
    for (int index = from; index < to && !life.expired(); ++index)
        PaintItem(index, layout);
    if (life.expired()) return;
    canvas.RestoreState();
    PaintScrollBar(canvas, ScrollBar(), EffectiveEnabled());
}

void TCustomListView::PaintHeader() {
    if (HeaderHeight() == 0) return;
    TCanvas& canvas = *Canvas();
    canvas.Font()->SetColor(Font()->Color());
    // A clear brush lets the text sit on the drawn header section. The brush goes back to solid
    // afterwards.
    canvas.Brush()->SetStyle(bsClear);
    for (int c = 0; c < columns_->Count(); ++c) {
        const TRect rect = HeaderRect(c);
        TStyleOption option;
        option.Element = TStyleElement::HeaderSection;
        option.Rect = rect;
        option.Enabled = EffectiveEnabled();
        canvas.DrawStyle(option);
        canvas.TextRect(rect, rect.Left + 4, rect.Top + 3, columns_->Items(c)->Caption());
    }
    canvas.Brush()->SetStyle(bsSolid);
}

// One line of text in rect, on the highlight when it is selected.
void TCustomListView::PaintText(const TRect& rect, const std::string& text, bool highlight) {
    TCanvas& canvas = *Canvas();
    canvas.Brush()->SetColor(highlight ? clHighlight : Color());
    // Without the highlight the text is not filled, and sits on the background that Paint cleared.
    if (highlight) canvas.FillRect(rect);
    canvas.Font()->SetColor(highlight ? clHighlightText : Font()->Color());
    canvas.TextRect(rect, rect.Left + 2, rect.Top + 1, text);
}

// The item's image, its caption (the editor's text while it is edited), in the report its
// sub-items in their columns, and the focus.
void TCustomListView::PaintItem(int index, const TLayout& layout) {
    TCanvas& canvas = *Canvas();
    const TListItem* item = items_->Item(index);
    const TRect rect = ItemRectIn(index, layout);
    // Selected items stay highlighted without focus only when hideSelection_ is off.
    const bool highlight = item->Selected() && (Focused() || !hideSelection_);
    const bool icon = viewStyle_ == vsIcon;
    const TCustomImageList* images = icon ? largeImages_ : smallImages_;
    TRect text = rect;
    if (images != nullptr && item->ImageIndex() >= 0) {
        if (icon) {
            // The large image is centred across the cell, 2 pixels below its top.
            images->Draw(&canvas, rect.Left + (rect.Width() - images->Width()) / 2, rect.Top + 2,
                         item->ImageIndex());
        } else {
            images->Draw(&canvas, rect.Left + 2, rect.Top + 1, item->ImageIndex());
        }
    }
    if (icon) {
        text.Top += ImageHeight(largeImages_, 32) + 4;
    } else {
        // The text moves past the small image's width whenever the list exists, even for items
        // without an image, so captions line up.
        text.Left += ImageWidth(smallImages_, 0) + (smallImages_ != nullptr ? 4 : 0);
    }
    // The item being edited shows the editor's text in an edit frame, and is never highlighted.
    if (editing_ == item) {
        TStyleOption option;
        option.Element = TStyleElement::EditFrame;
        option.Rect = text;
        option.Focused = Focused();
        canvas.DrawStyle(option);
        PaintText(text, editor_.Text(), false);
    } else {
        PaintText(text, item->Caption(), highlight);
    }
    if (viewStyle_ == vsReport) {
        // Sub-items start where the first column ends. Each one takes its own column's width, and
        // is highlighted only with rowSelect_.
        int left = columns_->Count() > 0 ? columns_->Items(0)->Width() : rect.Right;
        for (int c = 1; c < columns_->Count(); ++c) {
            const int width = columns_->Items(c)->Width();
            const TStrings* subItems = item->SubItems();
            const std::string value = c - 1 < subItems->Count() ? subItems->Strings(c - 1) : "";
            PaintText(Bounds(left, rect.Top, width, rect.Height()), value, highlight && rowSelect_);
            left += width;
        }
    }
    // The focus rect covers the whole item, and is drawn only while the control has the focus.
    if (item == focused_ && Focused()) {
        TStyleOption option;
        option.Element = TStyleElement::FocusRect;
        option.Rect = rect;
        option.Focused = true;
        canvas.DrawStyle(option);
    }
}

}  // namespace kv
