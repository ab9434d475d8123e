/*
 * A radio group whose buttons are TKvGroupButtons, made by CreateButton. Each button drops a click
 * or double click that arrives during another, or while the group refuses changes. It passes keys
 * to the group after its own handling. A life token taken before each handler keeps the button
 * from touching its own fields once a handler has destroyed it.
 */
#include "src/controls/KvRadioGroup.h"

#include <exception>

#include "platform/ui/Forms.h"

namespace kv {

KV_REGISTER_CLASS(TKvRadioGroup);

KV_PUBLISHED(TKvGroupButton) {}

KV_PUBLISHED(TKvRadioGroup) {
    PublishControlMembers(b, "Align Anchors Caption Color");
    b.Property("Columns", &T::Columns, &T::SetColumns).Default(1);
    PublishControlMembers(b, "Enabled Font");
    b.Property("ItemIndex", &T::ItemIndex, &T::SetItemIndex).Default(-1);
    b.Property("Items", &T::Items, &T::SetItems);
    PublishControlMembers(b, "ParentColor ParentFont ParentShowHint PopupMenu ShowHint");
    PublishControlMembers(b, "TabOrder TabStop Visible OnClick OnDblClick OnEnter OnExit");
    PublishControlMembers(b, "OnKeyDown OnKeyPress OnMouseDown OnMouseMove OnMouseUp");
}

// ---- TKvGroupButton

TKvGroupButton::TKvGroupButton(TComponent* owner) : TKvRadioButton(owner) {
    SetVisible(false);
    SetParentShowHint(false);
    // The owner is the group that CreateButton passes, so a new button starts with the group's
    // enabled state.
    if (auto* group = dynamic_cast<TKvRadioGroup*>(owner)) SetEnabled(group->Enabled());
}

TKvRadioGroup* TKvGroupButton::Group() const {
    return dynamic_cast<TKvRadioGroup*>(Parent());
}

template <class F>
void TKvGroupButton::Guarded(F&& action) {
    if (inClick_) return;
    const TKvRadioGroup* group = Group();
    if (group != nullptr && !group->CanModify()) return;
    // The token is taken before the handler runs. If the handler frees this button, the token
    // expires and inClick_ is not written.
    const auto life = LifeToken();
    inClick_ = true;
    try {
        action();
    } catch (const std::exception& error) {
        if (!life.expired()) inClick_ = false;
        // A handler's error goes to the application's handler instead of leaving the message
        // handling.
        Application().HandleException(error);
        return;
    }
    if (!life.expired()) inClick_ = false;
}

void TKvGroupButton::Click() {
    Guarded([this] { TKvRadioButton::Click(); });
}

void TKvGroupButton::DblClick() {
    Guarded([this] { TKvRadioButton::DblClick(); });
}

void TKvGroupButton::KeyDown(Word& key, TShiftState shift) {
    const auto life = LifeToken();
    TKvRadioButton::KeyDown(key, shift);
    // A key zeroed by the button's own handling is consumed and never reaches the group.
    if (life.expired() || key == 0) return;
    if (TKvRadioGroup* group = Group()) group->KeyDown(key, shift);
}

void TKvGroupButton::KeyPress(char& key) {
    const auto life = LifeToken();
    if (TKvRadioGroup* group = Group()) {
        group->KeyPress(key);
        if (life.expired()) return;
        // The group's OnKeyPress runs first. Backspace and Space are then dropped while the group
        // refuses changes.
        if ((key == '\b' || key == ' ') && !group->CanModify()) key = 0;
    }
    if (key != 0) TKvRadioButton::KeyPress(key);
}

// ---- TKvRadioGroup

TRadioButton* TKvRadioGroup::CreateButton() {
    return NewObject<TKvGroupButton>(this);
}

}  // namespace kv
