// KvtEdit: the data-aware edit with its lookup button, TKvBtnDBEdit.
#include "src/controls/KvtEdit.h"

namespace kv {

// The defaults match the initial values of buttonSpacing_ (2) and glyphIndex_ (8).
KV_PUBLISHED(TKvBtnDBEdit) {
    b.Property("ButtonSpacing", &T::ButtonSpacing, &T::SetButtonSpacing).Default(2);
    b.Property("GlyphIndex", &T::GlyphIndex, &T::SetGlyphIndex).Default(8);
    b.Property("ButtonHint", &T::ButtonHint, &T::SetButtonHint);
    b.Event("OnDialog", &T::OnDialog);
}
KV_REGISTER_CLASS(TKvBtnDBEdit);

// The button is a lookup button bound to no control: the edit decides what its click does.
TKvBtnDBEdit::TKvBtnDBEdit(TComponent* owner) : TKvDBEdit(owner) {
    // Owned by the edit itself, so the button's removal reaches Notification.
    button_ = NewObject<TF2Button>(this);
    button_->SetName("F2Button");
    button_->SetFlat(true);
    button_->SetGlyphIndex(glyphIndex_);
    button_->OnClick = TNotifyEvent(this, &TKvBtnDBEdit::ButtonClick);
    // Puts the new button, and the label as well, on the edit's parent.
    FollowCompanions();
}

void TKvBtnDBEdit::SetButtonSpacing(int value) {
    buttonSpacing_ = value;
    PlaceButton();
}

// glyphIndex_ keeps the index, so it survives the button being freed.
int TKvBtnDBEdit::GlyphIndex() const {
    return button_ != nullptr ? button_->GlyphIndex() : glyphIndex_;
}

void TKvBtnDBEdit::SetGlyphIndex(int value) {
    glyphIndex_ = value;
    if (button_ != nullptr) button_->SetGlyphIndex(value);
}

std::string TKvBtnDBEdit::ButtonHint() const {
    return button_ != nullptr ? button_->Hint() : std::string();
}

// The hint is not stored elsewhere: once the button is gone, it is dropped and reads as "".
void TKvBtnDBEdit::SetButtonHint(const std::string& value) {
    if (button_ != nullptr) button_->SetHint(value);
}

void TKvBtnDBEdit::PlaceButton() {
    if (button_ == nullptr) return;
    // Example: an edit at Left 10, Width 120, Top 5, Height 21 with spacing 2 gets a 21 by 21
    // button at x 132, y 5.
    button_->SetBounds(Left() + Width() + buttonSpacing_, Top(), Height(), Height());
}

void TKvBtnDBEdit::CompanionsChanged() {
    TKvDBEdit::CompanionsChanged();
    PlaceButton();
}

void TKvBtnDBEdit::FollowCompanions() {
    TKvDBEdit::FollowCompanions();
    // The label has already followed, even when the button is gone.
    if (button_ == nullptr) return;
    FollowEdit(*button_, *this);
    PlaceButton();
}

// An assigned OnDialog takes precedence; RequestLookup runs only without one.
void TKvBtnDBEdit::ButtonClick(TObject*) {
    if (OnDialog) {
        OnDialog(this);
        return;
    }
    RequestLookup(*this);
}

void TKvBtnDBEdit::Notification(TComponent* component, TOperation operation) {
    TKvDBEdit::Notification(component, operation);
    // The base call handles the label; this line forgets the button.
    if (operation == opRemove && component == button_) button_ = nullptr;
}

}  // namespace kv
