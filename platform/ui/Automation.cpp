/*
 * Finds controls and menu items by dotted name paths and drives them as a user would. Each action
 * first checks that the target can take input, then hands the input to TInput, and reports a
 * failure as an EAutomationError that names the control by form and name. AnswerBox and
 * AnswerModal queue answers. ApplyModalAnswer spends the first one that fits a modal form as it
 * opens and remembers the form in scripted_, so ModalEnded can file a box or modal record marked
 * as scripted or not. Reset clears answers, remembered forms and records.
 */
#include "platform/ui/Automation.h"

#include <algorithm>
#include <memory>

#include "platform/core/SysUtils.h"
#include "platform/ui/Menus.h"

namespace kv {

namespace {

// Every dot splits and empty parts are kept: "a..b" gives "a", "", "b" and "a." gives "a", "".
// Because the loop runs while start <= size, an empty path still gives one empty part. Callers
// turn an empty part into a failed lookup.
std::vector<std::string_view> SplitPath(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('.', start);
        if (end == std::string_view::npos) end = path.size();
        parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Unnamed components never match, and the comparison ignores case.
bool NameIs(const TComponent& component, std::string_view name) {
    return !component.Name().empty() && SameText(component.Name(), name);
}

// All direct children are compared before any grandchild, then each windowed child is searched in
// order. A direct child therefore wins over a deeper control of the same name.
TControl* FindDescendant(const TWinControl& parent, std::string_view name) {
    for (int i = 0; i < parent.ControlCount(); ++i) {
        TControl* child = parent.Controls(i);
        if (NameIs(*child, name)) return child;
    }
    for (int i = 0; i < parent.ControlCount(); ++i) {
        if (const auto* win = dynamic_cast<const TWinControl*>(parent.Controls(i))) {
            if (TControl* found = FindDescendant(*win, name)) return found;
        }
    }
    return nullptr;
}

// One step of a name path: a child control, else an owned component, else a control anywhere
// inside.
TComponent* Step(const TComponent& current, std::string_view name) {
    const auto* win = dynamic_cast<const TWinControl*>(&current);
    if (win != nullptr) {
        if (TControl* child = win->FindChildControl(name)) return child;
    }
    if (TComponent* owned = current.FindComponent(name)) return owned;
    if (win != nullptr) return FindDescendant(*win, name);
    return nullptr;
}

// One step of a menu item's path below a menu or an item: a child item by name, else by caption.
TMenuItem* MenuStep(const TComponent& current, std::string_view name) {
    // A TMenu steps into its root Items. Any other component that is neither a menu nor an item
    // gives null, and names of direct children are tried before Find.
    const TMenuItem* parent = dynamic_cast<const TMenuItem*>(&current);
    if (const auto* menu = dynamic_cast<const TMenu*>(&current)) parent = menu->Items();
    if (parent == nullptr) return nullptr;
    for (int i = 0; i < parent->Count(); ++i)
        if (NameIs(*parent->Items(i), name)) return parent->Items(i);
    return parent->Find(name);
}

// The form a menu belongs to: the first form among its owners.
const TCustomForm* OwnerForm(const TComponent& component) {
    // This walks the ownership chain, not the parent chain, and includes the component itself.
    for (const TComponent* c = &component; c != nullptr; c = c->Owner())
        if (const auto* form = dynamic_cast<const TCustomForm*>(c)) return form;
    return nullptr;
}

std::string Describe(const TMenuItem& item) {
    // An unnamed item is described by its caption.
    return "menu item '" + (item.Name().empty() ? item.Caption() : item.Name()) + "'";
}

// Hears which of the watched components are freed (a parent item's OnClick may rebuild the items
// below it).
class TFreeWatch : public TComponent {
public:
    // Owned by nothing, so ClickMenuItem frees it itself.
    TFreeWatch() : TComponent(nullptr) {}
    // FreeNotification lets the freeing of the component reach Notification below, which drops it
    // from the list.
    void Watch(TComponent& component) {
        alive_.push_back(&component);
        component.FreeNotification(this);
    }
    bool Alive(const TComponent* component) const {
        return std::find(alive_.begin(), alive_.end(), component) != alive_.end();
    }

protected:
    void Notification(TComponent* component, TOperation operation) override {
        if (operation == opRemove) std::erase(alive_, component);
        TComponent::Notification(component, operation);
    }

private:
    std::vector<const TComponent*> alive_;
};

std::string Describe(const TControl& control) {
    // A control on a form is named through the form, as "Main.OkButton"; an unnamed control falls
    // back to its class name, and a form itself is not prefixed.
    std::string name = control.Name().empty() ? control.ClassName() : control.Name();
    if (const TCustomForm* form = GetParentForm(&control); form != nullptr && form != &control)
        name = form->Name() + "." + name;
    return name;
}

}  // namespace

TAutomation& Automation() {
    static auto* automation = new TAutomation();  // never destroyed: see Forms.h
    return *automation;
}

// ---- finding

TCustomForm& TAutomation::FindForm(std::string_view name) const {
    TCustomForm* form = Screen().FindForm(name);
    if (form == nullptr) throw EAutomationError("No form named '" + std::string(name) + "'");
    return *form;
}

// Each part must be non-empty and found, and the last component must be a control: a path ending
// at an owned component that is no control gives null.
TControl* TAutomation::TryFind(const TComponent& base, std::string_view path) const {
    const TComponent* current = &base;
    for (std::string_view part : SplitPath(path)) {
        if (part.empty()) return nullptr;
        current = Step(*current, part);
        if (current == nullptr) return nullptr;
    }
    return dynamic_cast<TControl*>(const_cast<TComponent*>(current));
}

// The first name is a form; a path that starts with no form's name is taken inside the active
// form.
TControl* TAutomation::TryFind(std::string_view path) const {
    // "Main.Ok" looks for Ok inside form Main, and "Main" alone returns the form. If no form has
    // the first name, the whole path, first part included, is taken inside the active form, and
    // with no active form the result is null.
    const std::size_t dot = path.find('.');
    const std::string_view first = path.substr(0, dot);
    if (TCustomForm* form = Screen().FindForm(first)) {
        if (dot == std::string_view::npos) return form;
        return TryFind(*form, path.substr(dot + 1));
    }
    if (TCustomForm* active = Screen().ActiveForm()) return TryFind(*active, path);
    return nullptr;
}

TControl& TAutomation::Find(std::string_view path) const {
    if (TControl* control = TryFind(path)) return *control;
    throw EAutomationError("No control at '" + std::string(path) + "'");
}

TControl& TAutomation::Find(const TComponent& base, std::string_view path) const {
    if (TControl* control = TryFind(base, path)) return *control;
    throw EAutomationError("No control at '" + std::string(path) + "' in '" + base.Name() + "'");
}

// Always throws; the message names the expected class.
void TAutomation::WrongClass(std::string_view path, TClass expected) {
    throw EAutomationError("The control at '" + std::string(path) + "' is no " + expected->Name());
}

// ---- acting

void TAutomation::CheckInput(const TControl& control, const char* action) const {
    // The checks run in this order and the first failure gives the reason, as "Cannot click
    // Main.Ok: it is disabled".
    const std::string what = std::string("Cannot ") + action + " " + Describe(control);
    if (!control.Showing()) throw EAutomationError(what + ": it is not showing");
    if (!control.EffectiveEnabled()) throw EAutomationError(what + ": it is disabled");
    const TCustomForm* form = GetParentForm(&control);
    if (form == nullptr) throw EAutomationError(what + ": it is on no form");
    if (!form->AcceptsInput())
        throw EAutomationError(what + ": its form takes no input while a modal form is up");
}

void TAutomation::Click(TControl& control) {
    CheckInput(control, "click");
    TInput::Click(control);
}

void TAutomation::DblClick(TControl& control) {
    CheckInput(control, "double-click");
    TInput::DblClick(control);
}

void TAutomation::Focus(TControl& control) {
    CheckInput(control, "focus");
    auto* win = dynamic_cast<TWinControl*>(&control);
    if (win == nullptr || !win->CanFocus())
        throw EAutomationError("Cannot focus " + Describe(control) + ": it takes no focus");
    // A control that already has the focus gets no input.
    if (win->Focused()) return;
    // When the focus does not arrive, the message tells where it stayed.
    if (!TInput::Focus(*win)) {
        const TWinControl* focused = Screen().FocusedWindow();
        throw EAutomationError("The focus did not arrive at " + Describe(control) +
                               (focused != nullptr ? "; it stayed at " + Describe(*focused) : ""));
    }
}

void TAutomation::TypeText(TControl& control, std::string_view text) {
    // The focus is moved first so the keystrokes reach this control; the overload below types
    // wherever the focus is, with no checks.
    Focus(control);
    TInput::TypeText(text);
}

void TAutomation::TypeText(std::string_view text) {
    TInput::TypeText(text);
}

void TAutomation::PressKey(Word key, TShiftState shift) {
    TInput::Key(key, shift);
}

void TAutomation::PressKey(TControl& control, Word key, TShiftState shift) {
    Focus(control);
    TInput::Key(key, shift);
}

// A user picking an item clicks into the control first; the focus is checked here, so that a
// focus that does not arrive is told apart from an item that is not there.
void TAutomation::Select(TControl& control, const std::string& item) {
    CheckInput(control, "select in");
    if (auto* win = dynamic_cast<TWinControl*>(&control);
        win != nullptr && win->TakesFocusOnClick())
        Focus(control);
    if (!TInput::ChooseListItem(control, item))
        throw EAutomationError(Describe(control) + " has no item '" + item + "'");
}

void TAutomation::SelectIndex(TControl& control, int index) {
    CheckInput(control, "select in");
    if (auto* win = dynamic_cast<TWinControl*>(&control);
        win != nullptr && win->TakesFocusOnClick())
        Focus(control);
    // The index appears in the error message as a number.
    if (!TInput::ChooseListItem(control, index))
        throw EAutomationError(Describe(control) + " has no item " + IntToStr(index));
}

void TAutomation::Check(TControl& control, bool checked) {
    CheckInput(control, "check");
    // Checked is read through the published property as an ordinal; any non-zero value counts as
    // checked.
    if (GetPropInfo(&control, "Checked") == nullptr)
        throw EAutomationError(Describe(control) + " has no Checked state");
    // Already in the wanted state: nothing is clicked.
    if ((GetOrdProp(&control, "Checked") != 0) == checked) return;
    // The click may free the control, for example by closing its form; then the new state cannot
    // be read and is not checked.
    const auto life = control.LifeToken();
    Click(control);
    if (life.expired()) return;
    // One click must reach the wanted state, otherwise this is an error.
    if ((GetOrdProp(&control, "Checked") != 0) != checked)
        throw EAutomationError("Clicking " + Describe(control) + " did not make it " +
                               (checked ? "checked" : "unchecked"));
}

void TAutomation::CloseForm(TCustomForm& form) {
    // A form is checked only for showing and taking input, not through CheckInput.
    if (!form.Visible())
        throw EAutomationError("Cannot close " + form.Name() + ": it is not showing");
    if (!form.AcceptsInput())
        throw EAutomationError("Cannot close " + form.Name() +
                               ": it takes no input while a modal form is up");
    TInput::CloseBox(form);
}

void TAutomation::RightClick(TControl& control, int x, int y) {
    CheckInput(control, "right-click");
    // The right button is pressed at (x, y) with no shift keys.
    TInput::Click(control, mbRight, {}, x, y);
}

// ---- menus

TMenuItem* TAutomation::TryFindMenuItem(std::string_view path) const {
    // SplitPath always returns at least one part. If the first names a form it is dropped;
    // otherwise the path starts at the active form and the first part is a step inside it. For
    // "Main.MainMenu1.File.Open", Step finds the owned MainMenu1, then MenuStep finds File and
    // Open. The result must be a TMenuItem.
    std::vector<std::string_view> parts = SplitPath(path);
    const TComponent* current = Screen().FindForm(parts.front());
    if (current != nullptr) {
        parts.erase(parts.begin());
    } else {
        current = Screen().ActiveForm();
    }
    for (std::string_view part : parts) {
        // A failed step leaves current null, which the next part or the final dynamic_cast turns
        // into null.
        if (current == nullptr || part.empty()) return nullptr;
        const bool inMenu = dynamic_cast<const TMenu*>(current) != nullptr ||
                            dynamic_cast<const TMenuItem*>(current) != nullptr;
        current = inMenu ? MenuStep(*current, part) : Step(*current, part);
    }
    return dynamic_cast<TMenuItem*>(const_cast<TComponent*>(current));
}

TMenuItem& TAutomation::FindMenuItem(std::string_view path) const {
    if (TMenuItem* item = TryFindMenuItem(path)) return *item;
    throw EAutomationError("No menu item at '" + std::string(path) + "'");
}

// Each item is checked when the user reaches it: the click of the item above (its submenu
// opening) may enable, hide or rebuild the items below. A rebuilt item is found again by name,
// else by caption.
void TAutomation::ClickMenuItem(TMenuItem& item) {
    const std::string what = "Cannot choose " + Describe(item);
    const TMenu* menu = item.GetParentMenu();
    // An item with no parent is a menu's root Items, which cannot be chosen.
    if (menu == nullptr || item.Parent() == nullptr)
        throw EAutomationError(what + ": it is in no menu");
    if (item.IsLine()) throw EAutomationError(what + ": it is a separator");
    const TCustomForm* form = OwnerForm(*menu);
    if (form == nullptr || !form->Visible())
        throw EAutomationError(what + ": its menu is on no form that is showing");
    if (!form->AcceptsInput())
        throw EAutomationError(what + ": its form takes no input while a modal form is up");
    std::vector<TMenuItem*> chain;  // the items from the menu's first level down to this one
    // The root is left out, so for File, Open the chain is [File, Open].
    for (TMenuItem* p = &item; p->Parent() != nullptr; p = p->Parent())
        chain.insert(chain.begin(), p);
    // Names and captions are saved before any click, since an item freed by its parent's OnClick
    // can no longer be asked for them.
    std::vector<std::pair<std::string, std::string>> ids;  // name and caption of each
    // The deleter frees the watcher even when an EAutomationError leaves the loop.
    std::unique_ptr<TFreeWatch, void (*)(TFreeWatch*)> watch(new TFreeWatch,
                                                             [](TFreeWatch* w) { w->Free(); });
    for (TMenuItem* p : chain) {
        ids.emplace_back(p->Name(), p->Caption());
        watch->Watch(*p);
    }
    TMenuItem* parent = nullptr;
    for (std::size_t i = 0; i < chain.size(); ++i) {
        const bool last = i + 1 == chain.size();
        TMenuItem* p = chain[i];
        // A parent freed during its own click leaves nothing to look its children up in.
        if (parent != nullptr && !watch->Alive(parent))
            throw EAutomationError(what + ": the menu above it was freed as it opened");
        // A child that was freed, or now sits under another parent, is looked up again under the
        // parent: by name if it had one, else by caption through Find. The new item is watched so
        // later Alive checks see it.
        if (parent != nullptr && (!watch->Alive(p) || p->Parent() != parent)) {
            p = ids[i].first.empty() ? parent->Find(ids[i].second)
                                     : MenuStep(*parent, ids[i].first);
            if (p == nullptr)
                throw EAutomationError(what + ": " + (last ? "it" : "an item above it") +
                                       " was gone once the menu above it opened");
            watch->Watch(*p);
        }
        const std::string who = last ? "it" : Describe(*p) + " above it";
        if (!p->Visible()) throw EAutomationError(what + ": " + who + " is hidden");
        if (!p->Enabled()) throw EAutomationError(what + ": " + who + " is disabled");
        // The items are chosen from the first level down, so each opens the way to the next.
        if (!TInput::ChooseMenuItem(*p)) throw EAutomationError(what + ": " + who + " was refused");
        parent = p;
    }
}

// ---- script

void TAutomation::AnswerBox(TModalResult answer, std::string textContains) {
    // A box answer with no button name is matched to a button by its modal result.
    TAnswer a;
    a.kind = TAnswerKind::Box;
    a.result = answer;
    a.textContains = std::move(textContains);
    answers_.push_back(std::move(a));
}

void TAutomation::AnswerBoxWithButton(std::string buttonName, std::string textContains) {
    TAnswer a;
    a.kind = TAnswerKind::Box;
    a.name = std::move(buttonName);
    a.textContains = std::move(textContains);
    answers_.push_back(std::move(a));
}

// Actions run against the form when it opens; the overload below only sets a modal result.
void TAutomation::AnswerModal(std::string formName, TModalScript actions) {
    TAnswer a;
    a.kind = TAnswerKind::Form;
    a.name = std::move(formName);
    a.actions = std::move(actions);
    answers_.push_back(std::move(a));
}

void TAutomation::AnswerModal(std::string formName, TModalResult result) {
    TAnswer a;
    a.kind = TAnswerKind::Form;
    a.name = std::move(formName);
    a.result = result;
    answers_.push_back(std::move(a));
}

// Box answers fit only message forms, optionally by a substring of their text. Form answers fit
// only other forms, by name or class name; an empty name fits any, so AnswerModal("", mrOk)
// answers the next form that is not a box.
bool TAutomation::Fits(const TAnswer& answer, const TCustomForm& form) const {
    const auto* box = dynamic_cast<const TMessageForm*>(&form);
    if (answer.kind == TAnswerKind::Box) {
        return box != nullptr &&
               (answer.textContains.empty() ||
                box->MessageText().find(answer.textContains) != std::string::npos);
    }
    return box == nullptr &&
           (answer.name.empty() || NameIs(form, answer.name) || form.ClassNameIs(answer.name));
}

// Answers are tried in queue order, and each is spent once. It is copied before the erase because
// erasing invalidates the iterator.
bool TAutomation::ApplyModalAnswer(TCustomForm& form) {
    const auto found = std::find_if(answers_.begin(), answers_.end(),
                                    [&](const TAnswer& a) { return Fits(a, form); });
    if (found == answers_.end()) return false;
    const TAnswer answer = *found;
    answers_.erase(found);
    // The life token lets ModalEnded drop entries whose form was freed.
    scripted_.emplace_back(&form, form.LifeToken());
    if (auto* box = dynamic_cast<TMessageForm*>(&form)) {
        ApplyBoxAnswer(answer, *box);
        return true;
    }
    const auto life = form.LifeToken();
    // The actions may close or free the form, so the result is set only if it still lives. A
    // result of mrNone leaves the outcome to the actions.
    if (answer.actions) answer.actions(form);
    if (!life.expired() && answer.result != mrNone) form.SetModalResult(answer.result);
    return true;
}

void TAutomation::ApplyBoxAnswer(const TAnswer& answer, TMessageForm& box) {
    TButton* button = nullptr;
    if (!answer.name.empty()) {
        // A named button must be a TButton owned by the box.
        button = dynamic_cast<TButton*>(box.FindComponent(answer.name));
    } else {
        // Buttons are scanned in enum order from mbYes to mbHelp; the first the box shows with the
        // wanted result is taken.
        for (int i = mbYes; i <= mbHelp && button == nullptr; ++i) {
            const auto b = static_cast<TMsgDlgBtn>(i);
            if (box.Buttons().Contains(b) && MsgDlgButtonResult(b) == answer.result)
                button = box.Button(b);
        }
    }
    if (button == nullptr) {
        const std::string wanted =
            answer.name.empty() ? "answering " + IntToStr(answer.result) : "named " + answer.name;
        throw EAutomationError("The box \"" + box.MessageText() + "\" offers no button " + wanted +
                               " (buttons " + MsgDlgButtonsText(box.Buttons()) + ")");
    }
    // The click goes through CheckInput, so the button must be showing and enabled.
    Click(*button);
}

// ---- records

void TAutomation::ModalEnded(TCustomForm& form, TModalResult result) {
    // Expired entries go first, so a new form at a freed form's address is not taken for a
    // scripted one.
    std::erase_if(scripted_, [](const auto& entry) { return entry.second.expired(); });
    const auto found = std::find_if(scripted_.begin(), scripted_.end(),
                                    [&](const auto& entry) { return entry.first == &form; });
    const bool scripted = found != scripted_.end();
    if (scripted) scripted_.erase(found);
    // Each ended modal gives one record: message boxes go to boxes_ and OnBoxRecorded, other forms
    // go to modals_.
    if (const auto* box = dynamic_cast<const TMessageForm*>(&form)) {
        TBoxRecord record{
            box->Caption(), box->MessageText(), box->DialogType(), box->Buttons(), result,
            scripted};
        boxes_.push_back(record);
        if (OnBoxRecorded) OnBoxRecorded(boxes_.back());
        return;
    }
    modals_.push_back(TModalRecord{form.Name(), form.ClassName(), result, scripted});
}

const TBoxRecord& TAutomation::LastBox() const {
    if (boxes_.empty()) throw EAutomationError("No message box was shown");
    return boxes_.back();
}

void TAutomation::ClearRecords() {
    boxes_.clear();
    modals_.clear();
}

// Unlike ClearRecords, this also drops queued answers and remembered forms.
void TAutomation::Reset() {
    answers_.clear();
    scripted_.clear();
    ClearRecords();
}

}  // namespace kv
