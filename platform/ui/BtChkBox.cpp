/*
 * A check box whose states can be shown by a picture: Glyph holds up to three images side by side,
 * one per state, and Paint copies the image for the current State into the box. With an empty
 * glyph it draws the native check mark through the canvas's style drawing instead. Changes to the
 * glyph repaint the control through the bitmap's OnChange, and the property setters clamp their
 * values and repaint.
 */
#include "platform/ui/BtChkBox.h"

#include <algorithm>

#include "platform/ui/Canvas.h"

namespace kv {

KV_PUBLISHED(TBitCheckBox) {
    PublishControlMembers(b, "Align");
    b.Property("Alignment", &T::Alignment, &T::SetAlignment)
        .Type(LeftRightTypeInfo())
        .Default(taRightJustify);
    b.Property("AllowGrayed", &T::AllowGrayed, &T::SetAllowGrayed).Default(0);
    PublishControlMembers(b, "Anchors Caption");
    b.Property("Checked", &T::Checked, &T::SetChecked).Default(0);
    PublishControlMembers(b, "Color Enabled Font");
    b.Property("Glyph", &T::Glyph, &T::SetGlyph);
    b.Property("NumGlyphs", &T::NumGlyphs, &T::SetNumGlyphs).Default(1);
    PublishControlMembers(b, "ParentColor ParentFont ParentShowHint PopupMenu ShowHint");
    b.Property("Spacing", &T::Spacing, &T::SetSpacing).Default(4);
    b.Property("State", &T::State, &T::SetState).Default(cbUnchecked);
    PublishControlMembers(b, "TabOrder TabStop Visible");
    PublishControlMembers(b,
                          "OnClick OnDblClick OnEnter OnExit OnKeyDown OnKeyPress OnKeyUp "
                          "OnMouseDown OnMouseMove OnMouseUp");
}
KV_REGISTER_CLASS(TBitCheckBox);

namespace {
constexpr int kStandardBox = 13;
}

TBitCheckBox::TBitCheckBox(TComponent* owner)
    : TCustomCheckBox(owner), glyph_(std::make_unique<TBitmap>()) {
    // Any edit to the glyph's pixels or size, not only SetGlyph, triggers a repaint through this
    // handler.
    glyph_->OnChange = TNotifyEvent(this, &TBitCheckBox::GlyphChanged);
}

TBitCheckBox::~TBitCheckBox() = default;

void TBitCheckBox::SetGlyph(TBitmap* value) {
    // Copies the given bitmap into the owned glyph rather than taking it over; a null value
    // empties the glyph.
    glyph_->Assign(value);
}

void TBitCheckBox::GlyphChanged(TObject*) {
    Invalidate();
}

void TBitCheckBox::SetNumGlyphs(int value) {
    // Keeping numGlyphs_ within 1..3 also keeps the divisions in BoxSize and GlyphRect away from
    // zero.
    numGlyphs_ = std::clamp(value, 1, 3);
    Invalidate();
}

void TBitCheckBox::SetSpacing(int value) {
    spacing_ = std::max(value, 0);
    Invalidate();
}

TSize TBitCheckBox::BoxSize() const {
    if (glyph_->Empty()) return {kStandardBox, kStandardBox};
    return {glyph_->Width() / numGlyphs_, glyph_->Height()};
}

TRect TBitCheckBox::GlyphRect() const {
    if (glyph_->Empty()) return {};
    const int width = glyph_->Width() / numGlyphs_;
    // Example: a 48×16 glyph with NumGlyphs 3 has 16-pixel cells, so State ordinal 1 picks x
    // 16..31; an ordinal at or past NumGlyphs falls back to cell 0.
    const int image = static_cast<int>(State()) < numGlyphs_ ? static_cast<int>(State()) : 0;
    return Bounds(image * width, 0, width, glyph_->Height());
}

void TBitCheckBox::Paint() {
    TCanvas& canvas = *Canvas();
    const TSize box = BoxSize();
    const int textWidth = canvas.TextWidth(Caption());
    // The caption stands right of the box unless Alignment puts it on the left.
    const bool textLeft = Alignment() == taLeftJustify;
    // With the caption on the left the box sits at the right edge, and the caption ends spacing_
    // pixels before the box.
    const int boxLeft = textLeft ? std::max(0, Width() - box.cx) : 0;
    const int boxTop = std::max(0, (Height() - box.cy) / 2);
    const TRect boxRect = Bounds(boxLeft, boxTop, box.cx, box.cy);
    if (glyph_->Empty()) {
        // Without a picture of its states the box is the native check box, mark included.
        TStyleOption mark;
        mark.Element = TStyleElement::CheckMark;
        mark.Rect = boxRect;
        mark.Enabled = Enabled();
        mark.Checked = State() == cbChecked;
        mark.Grayed = State() == cbGrayed;
        canvas.DrawStyle(mark);
    } else {
        canvas.CopyRect(boxRect, *glyph_->Canvas(), GlyphRect());
    }
    const int textLeftEdge = textLeft ? boxLeft - spacing_ - textWidth : box.cx + spacing_;
    // A clear brush keeps TextOut from painting a background behind the caption.
    canvas.Brush()->SetStyle(bsClear);
    canvas.TextOut(textLeftEdge, std::max(0, (Height() - canvas.TextHeight(Caption())) / 2),
                   Caption());
}

}  // namespace kv
