// TInput's choices: menu items, items of list-like controls, the active form and the close box.
#include "platform/ui/Forms.h"
#include "platform/ui/InputGuard.h"
#include "platform/ui/Menus.h"

namespace kv {

namespace {

// The form a menu shows on: a menu bar's form, else the first form among its owners.
const TCustomForm* MenuForm(const TMenu& menu) {
    if (const auto* bar = dynamic_cast<const TMainMenu*>(&menu); bar != nullptr && bar->Form())
        return bar->Form();
    for (const TComponent* c = &menu; c != nullptr; c = c->Owner())
        if (const auto* form = dynamic_cast<const TCustomForm*>(c)) return form;
    return nullptr;
}

// The item and every item above it are visible and enabled.
bool Reachable(const TMenuItem& item) {
    for (const TMenuItem* p = &item; p->Parent() != nullptr; p = p->Parent())
        if (!p->Visible() || !p->Enabled()) return false;
    return true;
}

bool TakesInput(const TControl& control) {
    const TCustomForm* form = GetParentForm(&control);
    return form != nullptr && form->AcceptsInput() && control.Showing() &&
           control.EffectiveEnabled();
}

// The user clicks into the control (focusing it when it takes the focus on clicks), then
// picks the item.
template <class F>
bool ChooseItem(TControl& control, F select) {
    if (!TakesInput(control)) return false;
    auto* win = dynamic_cast<TWinControl*>(&control);
    if (win != nullptr && win->TakesFocusOnClick() && !win->Focused() && !TInput::Focus(*win))
        return false;
    bool chosen = false;
    GuardedInput([&] { chosen = select(); });
    return chosen;
}

}  // namespace

bool TInput::ChooseMenuItem(TMenuItem& item) {
    const TMenu* menu = item.GetParentMenu();
    if (menu == nullptr || item.Parent() == nullptr || item.IsLine() || !Reachable(item))
        return false;
    const TCustomForm* form = MenuForm(*menu);
    if (form != nullptr && (!form->Visible() || !form->AcceptsInput())) return false;
    GuardedInput([&] { item.Click(); });
    return true;
}

bool TInput::ChooseListItem(TControl& control, int index) {
    return ChooseItem(control, [&] { return control.SelectIndexByUser(index); });
}

bool TInput::ChooseListItem(TControl& control, const std::string& item) {
    return ChooseItem(control, [&] { return control.SelectItemByUser(item); });
}

bool TInput::ActivateForm(TCustomForm& form) {
    if (!form.Visible() || !form.AcceptsInput()) return false;
    const auto life = form.LifeToken();
    GuardedInput([&] { form.BringToFront(); });
    return !life.expired() && form.Active();
}

void TInput::CloseBox(TCustomForm& form) {
    if (!form.AcceptsInput()) return;
    GuardedInput([&] { form.Perform(WM_CLOSE); });
}

}  // namespace kv
