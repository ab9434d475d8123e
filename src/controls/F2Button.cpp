/*
 * A lookup button that stands beside a control. SetF2Control binds it, once no other button owned
 * by the same parent has that control, registers for a free notification and places the button to
 * the control's right. Notification clears the pointer when the control is destroyed, and the
 * destructor removes the registration if the control still lives. Click focuses the control and,
 * through RequestLookup, sends WM_F2OPEN to the control's owner.
 */
#include "src/controls/F2Button.h"

#include "platform/ui/Forms.h"

namespace kv {

KV_REGISTER_CLASS(TF2Button);

namespace {

constexpr const char* kSecondButtonError = "不能同时有两个 F2Button 指到同一个 Edit.";
constexpr int kLookupGlyph = 8;

}  // namespace

KV_PUBLISHED(TF2Button) {
    b.Property("AutoAlign", &T::AutoAlign, &T::SetAutoAlign).Default(1);
    b.Property("F2Control", &T::F2Control, &T::SetF2Control);
    b.Property("Gap", &T::Gap, &T::SetGap).Default(2);
}

TF2Button::TF2Button(TComponent* owner) : TGSpeedButton(owner) {
    SetFlat(true);
    SetGlyphIndex(kLookupGlyph);
}

TF2Button::~TF2Button() {
    if (f2Control_ != nullptr) f2Control_->RemoveFreeNotification(this);
}

void TF2Button::SetAutoAlign(bool value) {
    autoAlign_ = value;
    PlaceBeside();
}

void TF2Button::SetGap(std::uint8_t value) {
    if (value == gap_) return;
    gap_ = value;
    PlaceBeside();
}

void TF2Button::SetF2Control(TWinControl* value) {
    if (value != nullptr) {
        // BoundElsewhere also returns this button itself, so binding the same control again
        // returns silently without registering twice.
        if (TF2Button* owner = BoundElsewhere(value)) {
            if (owner != this)
                Application().MessageBox(kSecondButtonError, Application().Title(),
                                         MB_OK | MB_ICONERROR);
            return;
        }
    }
    // The old control drops this button from its notification list before the pointer moves on.
    if (f2Control_ != nullptr) f2Control_->RemoveFreeNotification(this);
    f2Control_ = value;
    if (f2Control_ == nullptr) return;
    f2Control_->FreeNotification(this);
    PlaceBeside();
}

TF2Button* TF2Button::BoundElsewhere(const TWinControl* control) const {
    const TWinControl* parent = Parent();
    if (parent == nullptr) return nullptr;
    // Only components the parent owns are searched, not every control placed on it.
    for (int i = 0; i < parent->ComponentCount(); ++i) {
        auto* button = dynamic_cast<TF2Button*>(parent->Components(i));
        if (button != nullptr && button->F2Control() == control) return button;
    }
    return nullptr;
}

void TF2Button::PlaceBeside() {
    if (!autoAlign_ || f2Control_ == nullptr) return;
    const int height = f2Control_->Height();
    // The button is square, the control's height on each side. For example, a control at left 10,
    // width 100 and height 21 with gap 2 puts the button at left 112, 21 by 21.
    SetBounds(f2Control_->Left() + f2Control_->Width() + gap_, f2Control_->Top(), height, height);
}

void TF2Button::Click() {
    TGSpeedButton::Click();
    TWinControl* control = f2Control_;
    if (control == nullptr || !control->Enabled()) return;
    RequestLookup(*control);
}

bool RequestLookup(TWinControl& control) {
    if (control.CanFocus()) control.SetFocus();
    // Focus can fail to arrive, because CanFocus is false or the move is refused, and then no
    // lookup is asked for.
    if (!control.Focused()) return false;
    auto* owner = dynamic_cast<TWinControl*>(control.Owner());
    if (owner == nullptr) return false;
    // SendMessage returns only after the owner has handled the request. lParam carries the
    // control's address.
    SendMessage(owner->Handle(), WM_F2OPEN, 0, reinterpret_cast<LPARAM>(&control));
    return true;
}

void TF2Button::Notification(TComponent* component, TOperation operation) {
    TGSpeedButton::Notification(component, operation);
    // The pointer is cleared so that PlaceBeside, Click and the destructor never reach a destroyed
    // control.
    if (operation == opRemove && component == f2Control_) f2Control_ = nullptr;
}

}  // namespace kv
