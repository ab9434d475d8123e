// The condition forms' radio group: a standard radio group whose buttons are TKvRadioButtons
// (TKvGroupButton), so they paint their captions as the condition forms' radio buttons do, and
// hand the keys they get to the group.
#pragma once

#include "platform/ui/ExtCtrls.h"
#include "src/controls/KvRadioButton.h"

namespace kv {

class TKvRadioGroup;

// A button of a TKvRadioGroup, made from one line of its Items (never stored in a form
// description). Its click goes to the group; its keys go to the group's OnKeyDown and
// OnKeyPress after its own.
class TKvGroupButton : public TKvRadioButton {
    KV_CLASS(TKvGroupButton, TKvRadioButton)
public:
    // Hidden until the group arranges it.
    explicit TKvGroupButton(TComponent* owner);

    TKvRadioGroup* Group() const;

    // A click or double click that arrives while one is being handled is dropped; an error of
    // a handler goes to the application's exception handler.
    void Click() override;
    void DblClick() override;
    void KeyDown(Word& key, TShiftState shift) override;
    void KeyPress(char& key) override;

private:
    template <class F>
    void Guarded(F&& action);

    bool inClick_ = false;
};

// A group box with one TKvGroupButton per line of Items; ItemIndex (-1 for none) is the checked
// one, kept within the items; Columns within 1..16. While its form description is read,
// ItemIndex is only recorded (it may come before Items) and the buttons are made and arranged
// when loading ends. A button's click sets ItemIndex and raises the group's OnClick; the arrow
// keys move among the buttons and check the one they arrive at.
class TKvRadioGroup : public TCustomRadioGroup {
    KV_CLASS(TKvRadioGroup, TCustomRadioGroup)
public:
    explicit TKvRadioGroup(TComponent* owner) : TCustomRadioGroup(owner) {}

    // Whether the user may change the choice (always, as the standard group allows): when
    // not, Backspace and Space at a button are dropped and clicks are ignored.
    virtual bool CanModify() const { return true; }

protected:
    TRadioButton* CreateButton() override;
};

}  // namespace kv
