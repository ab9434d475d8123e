/*
 * Encodes keyboard shortcuts as a key code in the low byte plus modifier bits, and converts them
 * to and from text such as "Ctrl+S". It also reads "&" hotkey marks in captions, and implements
 * the menu item tree, popup menus, the main menu bar of a form and right-click context menus.
 * Items link to their parent through parent_ and to their children through items_. Only a menu's
 * root item carries menu_, so changes are found by walking up to the root. A change to what an
 * item shows goes from MenuChanged to the root's menu and its Changed. For a TMainMenu it then
 * goes to the form's MenuBarChanged and on to the widgetset. TMainMenu::form_ and
 * TCustomForm::menu_ are kept paired by SetMenu.
 */
#include "platform/ui/Menus.h"

#include <algorithm>
#include <array>

#include "platform/core/SysUtils.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/Widgetset.h"

namespace kv {

KV_REGISTER_CLASS(TMenuItem);
KV_REGISTER_CLASS(TPopupMenu);
KV_REGISTER_CLASS(TMainMenu);

namespace {

// One entry of the table that both KeyName and KeyOfName search; KeyOfName returns the first entry
// whose name matches.
struct TKeyName {
    Word key;
    const char* name;
};

constexpr std::array<TKeyName, 17> kKeyNames = {{
    {VK_BACK, "BkSp"},
    {VK_TAB, "Tab"},
    {VK_RETURN, "Enter"},
    {VK_ESCAPE, "Esc"},
    {VK_SPACE, "Space"},
    {VK_PRIOR, "PgUp"},
    {VK_NEXT, "PgDn"},
    {VK_END, "End"},
    {VK_HOME, "Home"},
    {VK_LEFT, "Left"},
    {VK_UP, "Up"},
    {VK_RIGHT, "Right"},
    {VK_DOWN, "Down"},
    {VK_INSERT, "Ins"},
    {VK_DELETE, "Del"},
    {VK_ADD, "Num +"},
    {VK_SUBTRACT, "Num -"},
}};

// The order of kModifiers fixes the order of prefixes in ShortCutToText: scShift|scCtrl|'S'
// becomes "Shift+Ctrl+S".
struct TModifier {
    TShortCut bit;
    const char* prefix;
};

constexpr std::array<TModifier, 3> kModifiers = {{
    {scShift, "Shift+"},
    {scCtrl, "Ctrl+"},
    {scAlt, "Alt+"},
}};

// Letters and digits name themselves, and F-keys get their number, e.g. VK_F1 + 4 gives "F5". Any
// other key outside kKeyNames gives an empty string, which ShortCutToText treats as a shortcut
// with no text.
std::string KeyName(Word key) {
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
        return std::string(1, static_cast<char>(key));
    if (key >= VK_F1 && key <= VK_F12) return "F" + IntToStr(key - VK_F1 + 1);
    for (const TKeyName& k : kKeyNames)
        if (k.key == key) return k.name;
    return {};
}

// Matches single characters case-folded, then rebuilds each F-key name with KeyName to compare. It
// answers 0 for an unknown name, which TextToShortCut turns into scNone.
Word KeyOfName(std::string_view name) {
    if (name.size() == 1) {
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return static_cast<Word>(c);
    }
    for (Word f = VK_F1; f <= VK_F12; ++f)
        if (SameText(name, KeyName(f))) return f;
    for (const TKeyName& k : kKeyNames)
        if (SameText(name, k.name)) return k.key;
    return 0;
}

}  // namespace

// A lone "&" is dropped, including one at the end, and "&&" keeps a single "&". So "Save &As"
// gives "Save As" and "R&&D" gives "R&D".
std::string StripHotkey(std::string_view caption) {
    std::string out;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] != '&') {
            out += caption[i];
        } else if (i + 1 < caption.size() && caption[i + 1] == '&') {
            out += '&';
            ++i;
        }
    }
    return out;
}

// Only the first single "&" decides the answer. The loop stops one short of the end, so a trailing
// "&" marks nothing. Only ASCII a-z are upper-cased: for "&&File &x", the pair is skipped and 'X'
// is then compared with upper(ch).
bool IsAccel(Word ch, std::string_view caption) {
    const auto upper = [](unsigned c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; };
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        if (caption[i + 1] != '&')
            return upper(static_cast<unsigned char>(caption[i + 1])) == upper(ch);
        ++i;  // "&&" shows "&"
    }
    return false;
}

TShortCut ShortCut(Word key, TShiftState shift) {
    // Bits above the low byte hold the modifiers, so a key with a high byte cannot be encoded and
    // gets scNone. For example, 'S' with ssCtrl gives 0x53 | 0x4000 = 0x4053.
    if ((key & 0xFF00) != 0) return scNone;
    TShortCut result = key;
    if (shift.Contains(ssShift)) result |= scShift;
    if (shift.Contains(ssCtrl)) result |= scCtrl;
    if (shift.Contains(ssAlt)) result |= scAlt;
    return result;
}

void ShortCutToKey(TShortCut shortCut, Word& key, TShiftState& shift) {
    // Only the low byte and the three modifier bits come back; bits 0x100 to 0x1FFF are dropped.
    key = static_cast<Word>(shortCut & 0xFF);
    shift = {};
    if ((shortCut & scShift) != 0) shift.Include(ssShift);
    if ((shortCut & scCtrl) != 0) shift.Include(ssCtrl);
    if ((shortCut & scAlt) != 0) shift.Include(ssAlt);
}

std::string ShortCutToText(TShortCut shortCut) {
    const std::string name = KeyName(static_cast<Word>(shortCut & 0xFF));
    // A key without a name gives empty text even when modifiers are set.
    if (name.empty()) return {};
    std::string text;
    for (const TModifier& m : kModifiers)
        if ((shortCut & m.bit) != 0) text += m.prefix;
    return text + name;
}

TShortCut TextToShortCut(std::string_view text) {
    TShortCut modifiers = 0;
    // Passes repeat until no prefix is found, so modifiers in any order are accepted, as is a
    // repeated one ("ctrl+shift+Del"). The size test leaves at least one character after a prefix,
    // so "Ctrl+" alone is not stripped; it then fails KeyOfName and gives scNone.
    bool found = true;
    while (found) {
        found = false;
        for (const TModifier& m : kModifiers) {
            const std::string_view prefix = m.prefix;
            if (text.size() > prefix.size() && SameText(text.substr(0, prefix.size()), prefix)) {
                modifiers |= m.bit;
                text.remove_prefix(prefix.size());
                found = true;
            }
        }
    }
    const Word key = KeyOfName(text);
    return key == 0 ? scNone : static_cast<TShortCut>(key | modifiers);
}

const TTypeInfo* ShortCutTypeInfo() {
    return NamedIntegerTypeInfo("TShortCut");
}

// ---- TMenuItem

KV_PUBLISHED(TMenuItem) {
    b.Property("AutoCheck", &T::AutoCheck, &T::SetAutoCheck).Default(0);
    b.Property("Break", &T::Break, &T::SetBreak).Default(mbNone);
    b.Property("Caption", &T::Caption, &T::SetCaption);
    b.Property("Checked", &T::Checked, &T::SetChecked).Default(0);
    b.Property("Default", &T::Default, &T::SetDefault).Default(0);
    b.Property("Enabled", &T::Enabled, &T::SetEnabled).Default(1);
    b.Property("GroupIndex", &T::GroupIndex, &T::SetGroupIndex).Default(0);
    b.Property("Hint", &T::Hint, &T::SetHint);
    b.Property("ImageIndex", &T::ImageIndex, &T::SetImageIndex).Default(-1);
    b.Property("RadioItem", &T::RadioItem, &T::SetRadioItem).Default(0);
    b.Property("ShortCut", &T::ShortCut, &T::SetShortCut).Type(ShortCutTypeInfo()).Default(0);
    b.Property("Visible", &T::Visible, &T::SetVisible).Default(1);
    b.Event("OnClick", &T::OnClick);
}

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) {}

// The item leaves its parent first so that the parent's list holds no freed pointer. Each child's
// destructor removes it from items_, which is what makes the loop shrink and end.
TMenuItem::~TMenuItem() {
    if (parent_ != nullptr) parent_->Remove(this);
    while (!items_.empty())
        items_.back()->Free();
}

TMenuItem* TMenuItem::Items(int index) const {
    if (index < 0 || index >= Count())
        throw EMenuError("Menu index out of range (" + IntToStr(index) + ")");
    return items_[static_cast<std::size_t>(index)];
}

// The walk ends at the topmost item. Only a menu's root item has menu_ set, so an item in a
// detached subtree answers null.
TMenu* TMenuItem::GetParentMenu() const {
    const TMenuItem* item = this;
    while (item->parent_ != nullptr)
        item = item->parent_;
    return item->menu_;
}

int TMenuItem::MenuIndex() const {
    return parent_ == nullptr ? -1 : parent_->IndexOf(this);
}

void TMenuItem::SetMenuIndex(int value) {
    if (parent_ == nullptr) return;
    TMenuItem* parent = parent_;
    // The clamp uses Count while this item is still counted; after Remove, value is at most the
    // new Count, which Insert accepts. With 3 items, SetMenuIndex(10) clamps to 2, the item is
    // removed leaving 2, and it is reinserted at 2, last. The menu is notified twice, once by
    // Remove and once by Insert.
    value = std::clamp(value, 0, parent->Count() - 1);
    parent->Remove(this);
    parent->Insert(value, this);
}

void TMenuItem::SetCaption(const std::string& value) {
    // Unchanged values return early so the menu is not told of a change that did not happen.
    if (caption_ == value) return;
    caption_ = value;
    MenuChanged();
}

void TMenuItem::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    MenuChanged();
}

void TMenuItem::SetVisible(bool value) {
    if (visible_ == value) return;
    visible_ = value;
    MenuChanged();
}

void TMenuItem::SetChecked(bool value) {
    if (checked_ == value) return;
    checked_ = value;
    // Siblings are unchecked before the single notification, by writing their checked_ directly,
    // so they raise no notifications of their own and the menu sees the final group state.
    UncheckGroupSiblings();
    MenuChanged();
}

// A menu going away takes its items with it: nothing is shown any more then.
void TMenuItem::MenuChanged() const {
    TMenu* menu = GetParentMenu();
    if (menu != nullptr && !menu->ComponentState().Contains(csDestroying)) menu->Changed();
}

void TMenuItem::UncheckGroupSiblings() {
    // Acts only for a checked radio item that has a parent; the group is the radio items under the
    // same parent with the same groupIndex_.
    if (!checked_ || !radioItem_ || parent_ == nullptr) return;
    for (TMenuItem* other : parent_->items_)
        if (other != this && other->radioItem_ && other->groupIndex_ == groupIndex_)
            other->checked_ = false;
}

void TMenuItem::SetRadioItem(bool value) {
    // Making a checked item a radio item unchecks the rest of its group. Neither this nor
    // SetGroupIndex calls MenuChanged.
    radioItem_ = value;
    UncheckGroupSiblings();
}

// A checked radio item moving into another group leaves that group one checked item.
void TMenuItem::SetGroupIndex(int value) {
    // Out-of-range values are clamped: 300 becomes 255 and -1 becomes 0.
    groupIndex_ = std::clamp(value, 0, 255);
    UncheckGroupSiblings();
}

void TMenuItem::Add(TMenuItem* item) {
    Insert(Count(), item);
}

void TMenuItem::Insert(int index, TMenuItem* item) {
    // Every check runs before anything changes, so an exception leaves the tree as it was. The
    // ancestor walk stops an item from being inserted into itself or into one of its own items.
    // Index may equal Count, which appends.
    if (item == nullptr) return;
    if (item->parent_ != nullptr) throw EMenuError("Menu inserted twice");
    for (const TMenuItem* p = this; p != nullptr; p = p->parent_)
        if (p == item) throw EMenuError("A menu item cannot hold itself");
    if (index < 0 || index > Count())
        throw EMenuError("Menu index out of range (" + IntToStr(index) + ")");
    InsertItem(index, item);
}

void TMenuItem::InsertItem(int index, TMenuItem* item) {
    // A checked radio item that arrives unchecks the radio items of its group already there, so
    // the newcomer stays checked.
    items_.insert(items_.begin() + index, item);
    item->parent_ = this;
    item->UncheckGroupSiblings();
    MenuChanged();
}

void TMenuItem::Delete(int index) {
    // Items throws before anything is erased. The item is only unlinked, not freed.
    TMenuItem* item = Items(index);
    items_.erase(items_.begin() + index);
    item->parent_ = nullptr;
    MenuChanged();
}

void TMenuItem::Remove(TMenuItem* item) {
    const int index = IndexOf(item);
    // Removing an item that is not a direct child does nothing.
    if (index >= 0) Delete(index);
}

void TMenuItem::Clear() {
    // Each child's Free removes it from items_ through its destructor, as in ~TMenuItem.
    while (!items_.empty())
        items_.back()->Free();
}

int TMenuItem::IndexOf(const TMenuItem* item) const {
    const auto found = std::find(items_.begin(), items_.end(), item);
    return found == items_.end() ? -1 : static_cast<int>(found - items_.begin());
}

TMenuItem* TMenuItem::Find(std::string_view caption) const {
    // Compares hotkey-stripped captions of direct children only; the first match wins.
    const std::string wanted = StripHotkey(caption);
    for (TMenuItem* item : items_)
        if (SameText(StripHotkey(item->caption_), wanted)) return item;
    return nullptr;
}

TComponent* TMenuItem::GetParentComponent() const {
    // Top-level items report the menu as their parent component, deeper items report their parent
    // item, and the root item reports null.
    if (parent_ != nullptr && parent_->menu_ != nullptr) return parent_->menu_;
    return parent_;
}

void TMenuItem::SetParentComponent(TComponent* parent) {
    TMenuItem* target = nullptr;
    if (auto* menu = dynamic_cast<TMenu*>(parent)) {
        target = menu->Items();
    } else {
        target = dynamic_cast<TMenuItem*>(parent);
    }
    // A parent that is neither a menu nor an item throws before the item moves.
    if (target == nullptr)
        throw EMenuError("Menu item '" + Name() + "' belongs in a menu or a menu item, not in " +
                         (parent == nullptr ? std::string("nil") : "a " + parent->ClassName()));
    // Re-parenting to the current parent keeps the item's position.
    if (target == parent_) return;
    // The cycle check runs before Remove, so a failure leaves the item attached where it was
    // instead of detached.
    for (const TMenuItem* p = target; p != nullptr; p = p->parent_)
        if (p == this) throw EMenuError("A menu item cannot hold itself");
    if (parent_ != nullptr) parent_->Remove(this);
    target->Add(this);
}

TCustomImageList* TMenuItem::GetImageList() const {
    // Images come from the menu holding the root, so an item outside any menu has none.
    const TMenu* menu = GetParentMenu();
    return menu == nullptr ? nullptr : menu->Images();
}

void TMenuItem::Click() {
    if (!enabled_) return;
    // A checked radio item cannot be unchecked by a click. Otherwise AutoCheck toggles through
    // SetChecked, which unchecks the group, before OnClick, so the handler sees the new Checked.
    if (autoCheck_ && !(radioItem_ && checked_)) SetChecked(!checked_);
    OnClick(this);
}

// ---- TMenu

KV_PUBLISHED(TMenu) {}

// The root item is owned by the menu, and its menu_ is what GetParentMenu finds at the top of
// every item's walk.
TMenu::TMenu(TComponent* owner) : TComponent(owner), items_(NewObject<TMenuItem>(this)) {
    items_->menu_ = this;
}

TMenu::~TMenu() = default;

void TMenu::SetImages(TCustomImageList* value) {
    // Free notification is moved from the old list to the new one, so Notification can clear
    // images_ when the list is destroyed.
    if (images_ != nullptr) images_->RemoveFreeNotification(this);
    images_ = value;
    if (value != nullptr) value->FreeNotification(this);
}

void TMenu::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation == opRemove && component == images_) images_ = nullptr;
}

namespace {

// Searches depth first in item order, and the first match wins. A disabled or invisible item is
// skipped together with its whole subtree.
TMenuItem* FindShortCut(const TMenuItem& item, TShortCut shortCut) {
    for (int i = 0; i < item.Count(); ++i) {
        TMenuItem* child = item.Items(i);
        if (!child->Enabled() || !child->Visible()) continue;
        if (child->ShortCut() == shortCut) return child;
        if (TMenuItem* found = FindShortCut(*child, shortCut)) return found;
    }
    return nullptr;
}

}  // namespace

TMenuItem* TMenu::FindItemByShortCut(TShortCut shortCut) const {
    // Without the scNone guard, every item with no shortcut would match.
    return shortCut == scNone ? nullptr : FindShortCut(*items_, shortCut);
}

bool TMenu::IsShortCut(Word key, TShiftState shift) {
    // Keys with a high byte become scNone in ShortCut and so never match.
    TMenuItem* item = FindItemByShortCut(ShortCut(key, shift));
    return item != nullptr && TInput::ChooseMenuItem(*item);
}

// ---- TPopupMenu

KV_PUBLISHED(TPopupMenu) {
    b.Property("Alignment", &T::Alignment, &T::SetAlignment).Default(paLeft);
    b.Property("AutoPopup", &T::AutoPopup, &T::SetAutoPopup).Default(1);
    b.Property("Images", &T::Images, &T::SetImages);
    b.Property("OwnerDraw", &T::OwnerDraw, &T::SetOwnerDraw).Default(0);
    b.Property("TrackButton", &T::TrackButton, &T::SetTrackButton).Default(tbRightButton);
    b.Event("OnPopup", &T::OnPopup);
}

TPopupMenu::TPopupMenu(TComponent* owner) : TMenu(owner) {}

void TPopupMenu::SetPopupComponent(TComponent* value) {
    if (popupComponent_ != nullptr) popupComponent_->RemoveFreeNotification(this);
    popupComponent_ = value;
    if (value != nullptr) value->FreeNotification(this);
}

void TPopupMenu::Notification(TComponent* component, TOperation operation) {
    TMenu::Notification(component, operation);
    if (operation == opRemove && component == popupComponent_) popupComponent_ = nullptr;
}

void TPopupMenu::Popup(int x, int y) {
    // The position and count are recorded and OnPopup raised before the widgetset shows the menu,
    // so the handler can still change the items.
    popupPoint_ = Point(x, y);
    ++popupCount_;
    OnPopup(this);
    Widgetset().TrackPopupMenu(*this, popupPoint_);
}

void TPopupMenu::PopupFor(TControl& control, int x, int y) {
    SetPopupComponent(&control);
    // The client position is turned into screen coordinates because Popup takes a screen position.
    const TPoint p = control.ClientToScreen(Point(x, y));
    Popup(p.X, p.Y);
}

KV_PUBLISHED(TMainMenu) {
    b.Property("Images", &T::Images, &T::SetImages);
    b.Property("OwnerDraw", &T::OwnerDraw, &T::SetOwnerDraw).Default(0);
}

// ---- the menu bar

void TMainMenu::Changed() {
    // A main menu not attached to a form passes its changes to no one.
    if (form_ != nullptr) form_->MenuBarChanged();
}

void TMainMenu::Notification(TComponent* component, TOperation operation) {
    TMenu::Notification(component, operation);
    if (operation == opRemove && component == form_) form_ = nullptr;
}

void TCustomForm::SetMenu(TMainMenu* value) {
    // Keeps the link one-to-one. If form A has menu M and B.SetMenu(M) is called,
    // A.SetMenu(nullptr) first unlinks M from A and updates A's bar; then B and M are linked both
    // ways and B's bar is updated.
    if (menu_ == value) return;
    if (menu_ != nullptr) {
        menu_->form_ = nullptr;
        menu_->RemoveFreeNotification(this);
    }
    if (value != nullptr && value->form_ != nullptr) value->form_->SetMenu(nullptr);
    menu_ = value;
    if (value != nullptr) {
        value->form_ = this;
        value->FreeNotification(this);
    }
    MenuBarChanged();
}

void TCustomForm::MenuBarChanged() {
    // A form being destroyed does not update its menu bar; otherwise the widgetset is told before
    // the peer is updated.
    if (ComponentState().Contains(csDestroying)) return;
    Widgetset().MenuBarChanged(*this);
    UpdatePeer(TPeerChange::Menu);
}

// The right click goes up the parents as long as none of them has a menu to show, as the
// platform's context-menu message does.
bool ShowContextMenu(TControl& control, int x, int y) {
    // The screen point comes from the clicked control once, so a parent's menu pops up at the
    // click. The popup component is the control owning the menu, and a PopupMenu that is not a
    // TPopupMenu is passed over.
    const TPoint screen = control.ClientToScreen(Point(x, y));
    for (TControl* c = &control; c != nullptr; c = c->Parent()) {
        auto* menu = dynamic_cast<TPopupMenu*>(c->PopupMenu());
        if (menu == nullptr || !menu->AutoPopup()) continue;
        menu->SetPopupComponent(c);
        menu->Popup(screen.X, screen.Y);
        return true;
    }
    return false;
}

}  // namespace kv
