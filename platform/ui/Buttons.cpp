/*
 * Implements glyph buttons. TButtonGlyph holds one bitmap of up to four side-by-side pictures, and
 * it picks and draws the picture for a button state. TSpeedButton and TBitBtn each own one
 * TButtonGlyph and pass Glyph and NumGlyphs through to it. Speed buttons keep their groups
 * exclusive through UpdateExclusive, which runs when Down becomes true, when GroupIndex or
 * AllowAllUp changes, and when a down button gets a parent. Bit buttons take their caption, modal
 * result, default or cancel role and a generated two-picture glyph from their kind. Kind() reports
 * bkCustom again once any of these no longer matches.
 */
#include "platform/ui/Buttons.h"

#include <algorithm>
#include <array>

#include "platform/ui/Menus.h"
#include "platform/ui/Widgetset.h"

namespace kv {

KV_REGISTER_CLASS(TSpeedButton);
KV_REGISTER_CLASS(TBitBtn);

// Both button classes publish NumGlyphs under this named integer type.
const TTypeInfo* NumGlyphsTypeInfo() {
    return NamedIntegerTypeInfo("TNumGlyphs");
}

namespace {

// The fixed settings of one bit button kind: its caption, modal result and picture colour.
struct TKindInfo {
    const char* caption;
    TModalResult result;
    TColor color;  // of the kind's picture
};

// Indexed by the numeric value of TBitBtnKind, so the rows must follow the enum's order: row 0 is
// bkCustom and row 10 is bkAll. bkHelp and bkClose have mrNone.
constexpr std::array<TKindInfo, 11> kKinds = {{
    {"", mrNone, clBlack},
    {"OK", mrOk, clGreen},
    {"Cancel", mrCancel, clRed},
    {"&Help", mrNone, clNavy},
    {"&Yes", mrYes, clGreen},
    {"&No", mrNo, clRed},
    {"&Close", mrNone, clTeal},
    {"Abort", mrAbort, clRed},
    {"&Retry", mrRetry, clGreen},
    {"&Ignore", mrIgnore, clGray},
    {"&All", mrAll, clGreen},
}};

// Precondition: kind is one of the 11 enumerators, because the index is not range-checked.
const TKindInfo& KindInfo(TBitBtnKind kind) {
    return kKinds[static_cast<std::size_t>(kind)];
}

}  // namespace

// For bkCustom the result is an empty bitmap. Every other kind gets a 36 x 18 bitmap with the
// normal picture on the left and the disabled one on the right, which fits the NumGlyphs of 2 that
// SetKind sets.
std::unique_ptr<TBitmap> BitBtnGlyph(TBitBtnKind kind) {
    auto glyph = std::make_unique<TBitmap>();
    if (kind == bkCustom) return glyph;
    constexpr int kSize = 18;
    glyph->SetSize(2 * kSize, kSize);
    glyph->Fill(clOlive);  // the bottom-left pixel: the transparent colour
    // A mark of the kind's colour, its size telling the kinds apart; grey on the disabled half.
    const int inset = 3 + static_cast<int>(kind) % 4;
    // inset is 3 + kind % 4. For bkOK (1) that gives 4, so its mark fills 4..14, a 10-pixel
    // square. bkNo (5) also gives 4, so kinds four apart share a size and differ only in colour.
    TCanvas& canvas = *glyph->Canvas();
    canvas.Brush()->SetColor(KindInfo(kind).color);
    canvas.FillRect(Rect(inset, inset, kSize - inset, kSize - inset));
    canvas.Brush()->SetColor(clGray);
    // The same mark, moved by kSize into the right half, which is the disabled picture.
    canvas.FillRect(Rect(kSize + inset, inset, 2 * kSize - inset, kSize - inset));
    return glyph;
}

// ---- TButtonGlyph

TButtonGlyph::TButtonGlyph() : glyph_(std::make_unique<TBitmap>()) {}

TButtonGlyph::~TButtonGlyph() = default;

// The copy comes first, so a null value empties the glyph. NumGlyphs is derived only when the
// width is a whole multiple of the height: 54 x 18 gives 3 and 90 x 18 (five) gives 1. A 40 x 18
// or zero-height bitmap leaves NumGlyphs as it was.
void TButtonGlyph::SetGlyph(const TBitmap* value) {
    glyph_->Assign(value);
    if (value == nullptr || value->Height() == 0) return;
    if (value->Width() % value->Height() == 0) {
        const int count = value->Width() / value->Height();
        SetNumGlyphs(count > 4 ? 1 : count);
    }
}

void TButtonGlyph::SetNumGlyphs(int value) {
    numGlyphs_ = std::clamp(value, 1, 4);
}

// A state without its own picture falls back. With NumGlyphs 2, disabled shows picture 1 while
// down and exclusive show picture 0. With 3, exclusive shows the down picture 2. For a 54 x 18
// glyph in bsDown the result is Bounds(36, 0, 18, 18).
TRect TButtonGlyph::PictureRect(TButtonState state) const {
    int index = 0;
    switch (state) {
        case bsDisabled:
            index = numGlyphs_ > 1 ? 1 : 0;
            break;
        case bsDown:
            index = numGlyphs_ > 2 ? 2 : 0;
            break;
        case bsExclusive:
            index = numGlyphs_ > 3 ? 3 : numGlyphs_ > 2 ? 2 : 0;
            break;
        default:
            break;
    }
    // This is integer division, so any width beyond a multiple of NumGlyphs leaves the rightmost
    // pixels unused.
    const int width = glyph_->Width() / numGlyphs_;
    return Bounds(index * width, 0, width, glyph_->Height());
}

void TButtonGlyph::Draw(TCanvas& canvas, int x, int y, TButtonState state) const {
    if (glyph_->Empty()) return;
    // The chosen part is copied into a bitmap of its own so that only that picture is drawn. The
    // glyph's transparent colour is carried over to it.
    const TRect part = PictureRect(state);
    TBitmap picture(part.Width(), part.Height());
    picture.Canvas()->CopyRect(Rect(0, 0, part.Width(), part.Height()), *glyph_->Canvas(), part);
    picture.SetTransparentColor(glyph_->TransparentColor());
    // A glyph of one picture has no disabled picture of its own: its shape is drawn embossed,
    // so that a disabled button never looks like an enabled one.
    const bool embossed = state == bsDisabled && numGlyphs_ == 1;
    canvas.Draw(x, y, &picture,
                embossed ? TBitmapDrawMode::Disabled : TBitmapDrawMode::Transparent);
}

// ---- TSpeedButton

KV_PUBLISHED(TSpeedButton) {
    // The Default values match the header's member initialisers: NumGlyphs 1, Margin -1, Spacing 4
    // and Transparent true.
    PublishControlMembers(b, "Align");
    b.Property("AllowAllUp", &T::AllowAllUp, &T::SetAllowAllUp).Default(0);
    PublishControlMembers(b, "Anchors");
    b.Property("GroupIndex", &T::GroupIndex, &T::SetGroupIndex).Default(0);
    b.Property("Down", &T::Down, &T::SetDown).Default(0);
    PublishControlMembers(b, "Caption Enabled");
    b.Property("Flat", &T::Flat, &T::SetFlat).Default(0);
    PublishControlMembers(b, "Font");
    b.Property("Glyph", &T::Glyph, &T::SetGlyph);
    b.Property("Layout", &T::Layout, &T::SetLayout).Default(blGlyphLeft);
    b.Property("Margin", &T::Margin, &T::SetMargin).Default(-1);
    b.Property("NumGlyphs", &T::NumGlyphs, &T::SetNumGlyphs).Type(NumGlyphsTypeInfo()).Default(1);
    PublishControlMembers(b, "ParentFont ParentShowHint PopupMenu ShowHint");
    b.Property("Spacing", &T::Spacing, &T::SetSpacing).Default(4);
    b.Property("Transparent", &T::Transparent, &T::SetTransparent).Default(1);
    PublishControlMembers(b, "Visible OnClick OnDblClick OnMouseDown OnMouseMove OnMouseUp");
}

TSpeedButton::TSpeedButton(TComponent* owner) : TGraphicControl(owner) {
    SetBounds(0, 0, 23, 22);
    SetColor(clBtnFace);
}

TSpeedButton::~TSpeedButton() = default;

// Moving a down button into group 0 raises it, because group 0 never stays down. UpdateExclusive
// then raises any other down button of the new group; for group 0 it returns at once.
void TSpeedButton::SetGroupIndex(int value) {
    if (groupIndex_ == value) return;
    groupIndex_ = value;
    if (value == 0 && down_) {
        down_ = false;
        Invalidate();
        UpdatePeer(TPeerChange::Checked);
    }
    UpdateExclusive();
}

// The checks run in this order. Group 0 first forces false, so SetDown(true) on an ungrouped
// button does nothing. Then a down button refuses to go up unless AllowAllUp is set. Only going
// down calls UpdateExclusive, which raises the rest of the group.
void TSpeedButton::SetDown(bool value) {
    if (groupIndex_ == 0) value = false;
    if (value == down_) return;
    if (down_ && !allowAllUp_) return;
    down_ = value;
    Invalidate();
    UpdatePeer(TPeerChange::Checked);
    if (value) UpdateExclusive();
}

// Passing the new value through UpdateExclusive keeps AllowAllUp the same on every button of the
// group under one parent.
void TSpeedButton::SetAllowAllUp(bool value) {
    if (allowAllUp_ == value) return;
    allowAllUp_ = value;
    UpdateExclusive();
}

// Scans the siblings under the parent. Other buttons are raised through their fields rather than
// SetDown, so their own AllowAllUp cannot refuse it and no nested UpdateExclusive starts.
void TSpeedButton::UpdateExclusive() {
    if (groupIndex_ == 0 || Parent() == nullptr) return;
    for (int i = 0; i < Parent()->ControlCount(); ++i) {
        auto* other = dynamic_cast<TSpeedButton*>(Parent()->Controls(i));
        if (other == nullptr || other == this || other->groupIndex_ != groupIndex_) continue;
        if (down_ && other->down_) {
            other->down_ = false;
            other->Invalidate();
            other->UpdatePeer(TPeerChange::Checked);
        }
        // Copied even when nothing is down, so joining a group takes on the joining button's
        // setting.
        other->allowAllUp_ = allowAllUp_;
    }
}

void TSpeedButton::SetFlat(bool value) {
    if (flat_ == value) return;
    flat_ = value;
    Invalidate();
}

void TSpeedButton::SetGlyph(TBitmap* value) {
    glyph_.SetGlyph(value);
    Invalidate();
}

void TSpeedButton::SetNumGlyphs(int value) {
    glyph_.SetNumGlyphs(value);
    Invalidate();
}

void TSpeedButton::SetLayout(TButtonLayout value) {
    layout_ = value;
    Invalidate();
}

void TSpeedButton::SetMargin(int value) {
    margin_ = std::max(value, -1);
    Invalidate();
}

void TSpeedButton::SetSpacing(int value) {
    spacing_ = value;
    Invalidate();
}

void TSpeedButton::SetTransparent(bool value) {
    transparent_ = value;
    Invalidate();
}

// Disabled outranks the mouse hold, and the mouse hold outranks Down.
TButtonState TSpeedButton::State() const {
    if (!EffectiveEnabled()) return bsDisabled;
    if (pressed_) return bsDown;
    return down_ ? bsExclusive : bsUp;
}

void TSpeedButton::SetParent(TWinControl* parent) {
    // The base call comes first so that Parent() is already the new parent when UpdateExclusive
    // scans its controls.
    TGraphicControl::SetParent(parent);
    if (down_) UpdateExclusive();
}

// pressed_ only changes the look; Down changes through Click.
void TSpeedButton::SetPressed(bool value) {
    if (pressed_ == value) return;
    pressed_ = value;
    Invalidate();
}

void TSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (button == mbLeft && EffectiveEnabled()) SetPressed(true);
    TGraphicControl::MouseDown(button, shift, x, y);
}

void TSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    // The button is released whether or not it is enabled, so one disabled while held does not
    // stay pressed.
    if (button == mbLeft) SetPressed(false);
    TGraphicControl::MouseUp(button, shift, x, y);
}

// The button comes up before the click is reported, so OnClick sees the new Down state.
void TSpeedButton::Click() {
    SetPressed(false);
    // Group buttons toggle. An up button goes down and raises the others. A down button goes up
    // only with AllowAllUp; without it, it stays down and OnClick still fires.
    if (groupIndex_ != 0) {
        if (!down_) {
            SetDown(true);
        } else if (allowAllUp_) {
            SetDown(false);
        }
    }
    TGraphicControl::Click();
}

// The accelerator clicks the button (it takes no focus).
void TSpeedButton::WndProc(TMessage& message) {
    // Acts only when the key is the caption's & accelerator and the button is showing and enabled.
    // Setting Result to 1 and returning keeps the message from the base handler.
    if (message.Msg == CM_DIALOGCHAR && IsAccel(static_cast<Word>(message.WParam), Caption()) &&
        Showing() && EffectiveEnabled()) {
        Click();
        message.Result = 1;
        return;
    }
    TGraphicControl::WndProc(message);
}

// ---- TBitBtn

KV_PUBLISHED(TBitBtn) {
    b.Property("Glyph", &T::Glyph, &T::SetGlyph);
    b.Property("Kind", &T::Kind, &T::SetKind).Default(bkCustom);
    b.Property("Layout", &T::Layout, &T::SetLayout).Default(blGlyphLeft);
    b.Property("Margin", &T::Margin, &T::SetMargin).Default(-1);
    b.Property("NumGlyphs", &T::NumGlyphs, &T::SetNumGlyphs).Type(NumGlyphsTypeInfo()).Default(1);
    b.Property("Spacing", &T::Spacing, &T::SetSpacing).Default(4);
    b.Property("Style", &T::Style, &T::SetStyle).Default(bsAutoDetect);
}

TBitBtn::TBitBtn(TComponent* owner) : TButton(owner) {}

TBitBtn::~TBitBtn() = default;

void TBitBtn::SetGlyph(TBitmap* value) {
    glyph_.SetGlyph(value);
    // This flag makes Kind() read bkCustom from now on, even when the same picture is set again.
    // NumGlyphs changes do not set it.
    modifiedGlyph_ = true;
    Invalidate();
}

void TBitBtn::SetNumGlyphs(int value) {
    glyph_.SetNumGlyphs(value);
    Invalidate();
}

TBitBtnKind TBitBtn::Kind() const {
    // The kind is checked against the button rather than taken from kind_. For bkOK, turning
    // Default off, changing ModalResult or setting a glyph makes it read bkCustom while kind_
    // still holds bkOK. The caption is not compared.
    if (kind_ == bkCustom) return bkCustom;
    const bool wantsDefault = kind_ == bkOK || kind_ == bkYes;
    const bool wantsCancel = kind_ == bkCancel || kind_ == bkNo;
    if (wantsDefault != Default() || wantsCancel != Cancel() ||
        ModalResult() != KindInfo(kind_).result || modifiedGlyph_)
        return bkCustom;
    return kind_;
}

void TBitBtn::SetKind(TBitBtnKind value) {
    // Compared with Kind() rather than kind_, so setting bkOK again on a button that has drifted
    // reapplies every setting. Setting bkCustom only stores the kind and leaves the caption,
    // result and glyph as they are.
    if (value == Kind()) return;
    kind_ = value;
    if (value == bkCustom) return;
    SetDefault(value == bkOK || value == bkYes);
    SetCancel(value == bkCancel || value == bkNo);
    // A description that names a caption keeps it.
    if (!Loading() || Caption().empty()) SetCaption(KindInfo(value).caption);
    SetModalResult(KindInfo(value).result);
    // This goes straight to glyph_ rather than TBitBtn::SetGlyph, so modifiedGlyph_ is not set.
    // The next lines clear any flag left by an earlier custom glyph.
    glyph_.SetGlyph(BitBtnGlyph(value).get());
    glyph_.SetNumGlyphs(2);
    modifiedGlyph_ = false;
    Invalidate();
}

void TBitBtn::Click() {
    // Goes by Kind(), so a close button that drifted to custom clicks normally. Without a parent
    // form it also falls back to TButton::Click.
    if (Kind() == bkClose) {
        if (TCustomForm* form = GetParentForm(this)) {
            form->Close();
            return;
        }
    }
    TButton::Click();
}

}  // namespace kv
