// StdCtrls: the items of list controls, combo boxes and list boxes.
#include <algorithm>
#include <numeric>

#include "platform/core/SysUtils.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Widgetset.h"

namespace kv {

KV_REGISTER_CLASS(TComboBox);
KV_REGISTER_CLASS(TListBox);

namespace {

// True when text begins with prefix under AnsiCompareText's comparison of the first prefix.size()
// bytes. A text shorter than the prefix fails before any compare, and an empty prefix matches any
// text. E.g. ("Banana", "BA") compares "Ba" with "BA".
bool StartsWithText(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           AnsiCompareText(text.substr(0, prefix.size()), prefix) == 0;
}

// The index after removing or inserting at changed: the item it named moves along; a removed
// one is gone (-1).
int AfterDelete(int selected, int deleted) {
    // With selected 3, deleting 1 gives 2, deleting 5 leaves 3 and deleting 3 gives -1. A
    // selection of -1 stays -1 for any deleted index of 0 or above.
    if (selected == deleted) return -1;
    return selected > deleted ? selected - 1 : selected;
}

// An insert at or before the selected item pushes it down: with selected 2, inserting at 2 gives 3
// and inserting at 4 leaves 2. A selection of -1 stays -1 for any index of 0 or above.
int AfterInsert(int selected, int inserted) {
    return selected >= inserted ? selected + 1 : selected;
}

// order[i] is the old index of the item now at position i, so the new index is where the old one
// appears. With order {2,0,1}, a selected 0 moves to 1; -1 passes through unchanged.
int AfterReorder(int selected, const std::vector<int>& order) {
    if (selected < 0) return selected;
    const auto found = std::find(order.begin(), order.end(), selected);
    return found == order.end() ? -1 : static_cast<int>(found - order.begin());
}

}  // namespace

// ---- TListControlItems

KV_PUBLISHED(TListControlItems) {}

// Reads the text once CheckIndex has vetted the index; the attached pointer sits beside it in the
// same TItem.
std::string TListControlItems::Get(int index) const {
    CheckIndex(index);
    return items_[static_cast<std::size_t>(index)].text;
}

void TListControlItems::Put(int index, const std::string& s) {
    CheckIndex(index);
    items_[static_cast<std::size_t>(index)].text = s;
    // The listener, which is the combo box or list box that owns this list, hears of the change
    // after the text is stored, so it can refresh what it shows.
    listener_.ItemChanged(index);
}

void* TListControlItems::GetObjectPtr(int index) const {
    CheckIndex(index);
    return items_[static_cast<std::size_t>(index)].pointer;
}

void TListControlItems::PutObjectPtr(int index, void* pointer) {
    CheckIndex(index);
    // Unlike Put, no listener is told of a new pointer.
    items_[static_cast<std::size_t>(index)].pointer = pointer;
}

int TListControlItems::Add(const std::string& s) {
    return AddPointer(s, nullptr);
}

// In a sorted list the line goes after the lines that sort before or equal to it.
int TListControlItems::AddPointer(const std::string& s, void* pointer) {
    // An unsorted list appends at Count().
    int index = Count();
    if (sorted_) {
        // upper_bound with CompareStrings finds the first item that sorts after s, so equal lines
        // keep their insertion order: adding "b" to "a","b","b","c" lands at 3.
        const auto at = std::upper_bound(
            items_.begin(), items_.end(), s,
            [this](const std::string& a, const TItem& b) { return CompareStrings(a, b.text) < 0; });
        index = static_cast<int>(at - items_.begin());
    }
    InsertPointer(index, s, pointer);
    return index;
}

// Insert and InsertPointer place the line exactly at index even when sorted_ is set; only Add and
// AddPointer look for the sorted place.
void TListControlItems::Insert(int index, const std::string& s) {
    InsertPointer(index, s, nullptr);
}

void TListControlItems::InsertPointer(int index, const std::string& s, void* pointer) {
    // Count() itself is a valid position (append); anything outside 0..Count() goes to IndexError.
    if (index < 0 || index > Count()) IndexError(index);
    items_.insert(items_.begin() + index, TItem{s, pointer});
    // The item is stored before ItemInserted runs, so the listener sees the new count when it
    // shifts its own indexes.
    listener_.ItemInserted(index);
}

void TListControlItems::Delete(int index) {
    CheckIndex(index);
    // Erasing before the notification lets the listener see the shortened list.
    items_.erase(items_.begin() + index);
    listener_.ItemDeleted(index);
}

void TListControlItems::Clear() {
    // ItemsCleared is sent even when the list was already empty.
    items_.clear();
    listener_.ItemsCleared();
}

void TListControlItems::SetSorted(bool value) {
    // The same value does nothing, and turning sorting off leaves the current order.
    if (sorted_ == value) return;
    sorted_ = value;
    // Turning sorting on sorts the lines already there; after that, Add keeps them in order.
    if (value) Sort();
}

void TListControlItems::Sort() {
    // Sorts a permutation of positions rather than the items, so the final order can go to the
    // listener. For texts "c","a","b" the order ends as {1,2,0}: the new first item was old item
    // 1.
    std::vector<int> order(items_.size());
    std::iota(order.begin(), order.end(), 0);
    // stable_sort keeps items that compare equal in their current order.
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        return CompareStrings(items_[static_cast<std::size_t>(a)].text,
                              items_[static_cast<std::size_t>(b)].text) < 0;
    });
    std::vector<TItem> sorted;
    sorted.reserve(items_.size());
    for (int i : order)
        sorted.push_back(items_[static_cast<std::size_t>(i)]);
    items_ = std::move(sorted);
    // Owners use order to move their selection and per-item state to the new positions.
    listener_.ItemsReordered(order);
}

// ---- TCustomComboBox

KV_PUBLISHED(TCustomComboBox) {}

// Registers TComboBox's published properties and events in the order given, with the defaults
// listed. PublishControlMembers takes space-separated names of inherited members.
KV_PUBLISHED(TComboBox) {
    b.Property("Style", &T::Style, &T::SetStyle).Default(csDropDown);
    PublishControlMembers(b, "Align Anchors");
    b.Property("CharCase", &T::CharCase, &T::SetCharCase).Default(ecNormal);
    PublishControlMembers(b, "Color");
    b.Property("DropDownCount", &T::DropDownCount, &T::SetDropDownCount).Default(8);
    PublishControlMembers(b, "Enabled Font");
    b.Property("ImeMode", &T::ImeMode, &T::SetImeMode).Default(imDontCare);
    b.Property("ImeName", &T::ImeName, &T::SetImeName);
    b.Property("ItemHeight", &T::ItemHeight, &T::SetItemHeight);
    b.Property("ItemIndex", &T::ItemIndex, &T::SetItemIndex).Default(-1);
    b.Property("MaxLength", &T::MaxLength, &T::SetMaxLength).Default(0);
    PublishControlMembers(b, "ParentColor ParentFont ParentShowHint PopupMenu ShowHint");
    b.Property("Sorted", &T::Sorted, &T::SetSorted).Default(0);
    PublishControlMembers(b, "TabOrder TabStop Text Visible");
    b.Event("OnChange", &T::OnChange);
    PublishControlMembers(b, "OnClick");
    b.Event("OnCloseUp", &T::OnCloseUp);
    PublishControlMembers(b, "OnDblClick");
    b.Event("OnDrawItem", &T::OnDrawItem);
    b.Event("OnDropDown", &T::OnDropDown);
    PublishControlMembers(b, "OnEnter OnExit OnKeyDown OnKeyPress OnKeyUp");
    b.Event("OnMeasureItem", &T::OnMeasureItem);
    b.Event("OnSelect", &T::OnSelect);
    b.Property("Items", &T::Items, &T::SetItems);
}

// The item list reports its changes back to the combo box through its TListener side, and the cast
// picks that base for the reference. The combo box starts at 145 by 21 with tab stop on.
TCustomComboBox::TCustomComboBox(TComponent* owner)
    : TWinControl(owner),
      items_(
          std::make_unique<TListControlItems>(static_cast<TListControlItems::TListener&>(*this))) {
    SetTabStop(true);
    SetBounds(0, 0, 145, 21);
}

TCustomComboBox::~TCustomComboBox() = default;

// These are the three styles whose text can only be an item's text; the other styles have an
// editable text.
bool TCustomComboBox::IsListStyle() const {
    return style_ == csDropDownList || style_ == csOwnerDrawFixed || style_ == csOwnerDrawVariable;
}

void TCustomComboBox::SetStyle(TComboBoxStyle value) {
    if (style_ == value) return;
    style_ = value;
    // Entering a list style replaces any typed text with the selected item's text, or empties it
    // when nothing is selected.
    if (IsListStyle()) ShowItemText();
    UpdatePeer(TPeerChange::Other);  // the style is the combo box's own state
}

// Copies the lines into the combo box's own list; a null pointer leaves the items as they are.
void TCustomComboBox::SetItems(TStrings* value) {
    if (value != nullptr) items_->Assign(value);
}

// Zero or negative heights are ignored.
void TCustomComboBox::SetItemHeight(int value) {
    if (value > 0) itemHeight_ = value;
}

// The text shows the selected item (none: empty).
void TCustomComboBox::ShowItemText() {
    const std::string text = itemIndex_ >= 0 ? items_->Strings(itemIndex_) : std::string();
    // Skipping the unchanged case avoids resetting the selection in the edit and a needless peer
    // update.
    if (edit_.Text() == text) return;
    edit_.SetText(text);
    // The shown text is fully selected, as after a pick.
    edit_.SelectAll();
    UpdatePeer(TPeerChange::Text);
}

void TCustomComboBox::SetItemIndex(int value) {
    if (Loading()) {
        loadingItemIndex_ = value;  // the items may come later
        return;
    }
    // Anything outside -1..Count()-1 becomes -1: with 3 items, 5 clears the selection.
    if (value < -1 || value >= items_->Count()) value = -1;
    // Returns only when both the index and the shown text already match. Setting the same index
    // again therefore still restores the item's text after typing has changed it.
    if (itemIndex_ == value && edit_.Text() == (value >= 0 ? items_->Strings(value) : "")) return;
    itemIndex_ = value;
    ShowItemText();
}

// The index stored while loading is applied once loading ends, then forgotten so a later Loaded
// does not apply it again.
void TCustomComboBox::Loaded() {
    TWinControl::Loaded();
    if (loadingItemIndex_ >= 0) SetItemIndex(loadingItemIndex_);
    loadingItemIndex_ = -1;
}

// The program's text: a list style selects the item that equals it (else the first that starts
// with it; nothing when none does); an editable combo box takes the text and selects the item
// that equals it, if any.
void TCustomComboBox::SetTextValue(const std::string& value) {
    if (IsListStyle()) {
        int index = items_->IndexOf(value);
        // With after set to -1, FindPrefix scans from item 0.
        if (index < 0) index = FindPrefix(value, -1);
        // An empty value would match every item as a prefix, so it is excluded: in a list style ""
        // never changes the selection. A value with no match leaves the index and the text as they
        // were.
        if (index >= 0 && !value.empty()) {
            itemIndex_ = index;
            edit_.SetText(items_->Strings(index));
        }
        return;
    }
    // An editable style takes the text as given and lets the index follow it, -1 when no item
    // equals it. No peer update or OnChange happens here.
    edit_.SetText(value);
    itemIndex_ = items_->IndexOf(value);
}

void TCustomComboBox::SetDroppedDown(bool value) {
    if (droppedDown_ == value) return;
    // The state changes and the peer hears of it before OnDropDown or OnCloseUp runs, so handlers
    // find droppedDown_ already changed.
    droppedDown_ = value;
    UpdatePeer(TPeerChange::DropDown);
    if (value) {
        OnDropDown(this);
    } else {
        OnCloseUp(this);
    }
}

void TCustomComboBox::Clear() {
    // The items go first, so in a list style ItemsCleared has already emptied the text before
    // SetText("") runs.
    items_->Clear();
    SetText("");
}

void TCustomComboBox::Change() {
    OnChange(this);
}

// A pick fires OnSelect when it is assigned and OnChange otherwise, never both.
void TCustomComboBox::Select() {
    if (OnSelect) {
        OnSelect(this);
    } else {
        Change();
    }
}

// An assigned OnDrawItem replaces the default drawing entirely. The default fills the rect and
// draws the item's text 2 pixels in, or only fills for an index outside the items.
void TCustomComboBox::DrawItem(int index, const TRect& rect, TOwnerDrawState state) {
    if (OnDrawItem) {
        OnDrawItem(this, index, rect, state);
        return;
    }
    Canvas()->FillRect(rect);
    if (index >= 0 && index < items_->Count())
        Canvas()->TextOut(rect.Left + 2, rect.Top, items_->Strings(index));
}

// A cyclic search that starts just after `after`, wraps around and tests `after` itself last. With
// 4 items and after 2 it tests 3, 0, 1, 2; with after -1 it tests 0 to 3. An empty list returns -1
// before any modulo by zero.
int TCustomComboBox::FindPrefix(std::string_view prefix, int after) const {
    const int count = items_->Count();
    for (int n = 1; n <= count; ++n) {
        const int i = (after + n) % count;
        if (StartsWithText(items_->Strings(i), prefix)) return i;
    }
    return -1;
}

// The shared path of a user's pick: index, text and peer are updated before Click, so handlers see
// the new item. The index is not range-checked here; callers pass a valid one.
void TCustomComboBox::UserPick(int index) {
    // The token is taken before any handler runs. If Click's handlers end the control's life, the
    // token has expired and Select is skipped.
    const auto life = LifeToken();
    itemIndex_ = index;
    edit_.SetText(index >= 0 ? items_->Strings(index) : std::string());
    edit_.SelectAll();
    UpdatePeer(TPeerChange::Text);
    Click();
    if (!life.expired()) Select();
}

bool TCustomComboBox::SelectItemByUser(const std::string& item) {
    // Picks the item equal to the text as if the user had chosen it; returns false and changes
    // nothing when no item matches.
    const int index = items_->IndexOf(item);
    if (index < 0) return false;
    UserPick(index);
    return true;
}

bool TCustomComboBox::SelectIndexByUser(int index) {
    if (index < 0 || index >= items_->Count()) return false;
    UserPick(index);
    return true;
}

void TCustomComboBox::UserTyped() {
    // Typed text selects the item that equals it, or -1, and then OnChange fires through Change.
    itemIndex_ = items_->IndexOf(edit_.Text());
    UpdatePeer(TPeerChange::Text);
    Change();
}

void TCustomComboBox::DefaultKeyDown(Word& key, TShiftState shift) {
    const int count = items_->Count();
    const bool alt = shift.Contains(ssAlt);
    // F4, Alt+Down and Alt+Up toggle the list open or shut.
    if (key == VK_F4 || (alt && (key == VK_DOWN || key == VK_UP))) {
        SetDroppedDown(!droppedDown_);
        return;
    }
    // Enter and Esc only close an open list; WndProc claims these keys for that case.
    if ((key == VK_RETURN || key == VK_ESCAPE) && droppedDown_) {
        SetDroppedDown(false);
        return;
    }
    // -2 marks a key that is not a navigation key; -1 means a navigation key with nothing to pick.
    int target = -2;
    // Down moves one item on and stops at the last. From -1 it picks 0; with no items, min(...,
    // -1) gives -1 and nothing is picked.
    if (key == VK_DOWN) target = std::min(itemIndex_ + 1, count - 1);
    // Up with nothing selected picks the first item; at 0 it stays at 0.
    if (key == VK_UP) target = itemIndex_ < 0 ? (count > 0 ? 0 : -1) : std::max(itemIndex_ - 1, 0);
    // Home and End pick the ends only in a list style; editable styles leave them to the edit keys
    // for the caret.
    if (IsListStyle() && key == VK_HOME) target = count > 0 ? 0 : -1;
    if (IsListStyle() && key == VK_END) target = count - 1;
    // Picking the current item again is skipped, so no Click or OnSelect fires at the ends.
    if (target >= 0 && target != itemIndex_) {
        UserPick(target);
        return;
    }
    // A navigation key stops here even when it picked nothing, as does any other key in a list
    // style. Only the remaining keys of an editable style reach the edit keys.
    if (target != -2 || IsListStyle()) return;
    // The edit keys apply the key under EditRules, and only a changed text counts as typing.
    if (editKeys_.KeyDown(key, shift, EditRules()) == TEditKeyResult::Changed) UserTyped();
}

void TCustomComboBox::DefaultKeyPress(char& key) {
    const auto ch = static_cast<unsigned char>(key);
    if (IsListStyle()) {
        // A letter picks the next item that starts with it.
        if (ch < 32) return;
        // Searching after the current item makes repeated presses cycle. With "Ant","Bee","Bat"
        // and "Bee" selected, 'b' picks "Bat"; pressed again, it wraps past "Ant" back to "Bee".
        const int index = FindPrefix(std::string(1, key), itemIndex_);
        if (index >= 0 && index != itemIndex_) UserPick(index);
        return;
    }
    // Editable styles hand the key to the edit keys under the same rules as DefaultKeyDown.
    if (editKeys_.KeyPress(key, EditRules()) == TEditKeyResult::Changed) UserTyped();
}

void TCustomComboBox::InputMethodText(const std::string& text) {
    // List styles ignore composed text. Otherwise the text is inserted as one piece and counts as
    // typing when it changes the text.
    if (IsListStyle()) return;
    if (editKeys_.Insert(text, EditRules()) == TEditKeyResult::Changed) UserTyped();
}

// The combo box counts its maximum length in characters and takes typed text whole or not at
// all.
TEditRules TCustomComboBox::EditRules() const {
    TEditRules rules;
    rules.MaxLength = maxLength_;
    rules.LengthRule = TEditLengthRule::CharactersWhole;
    rules.CharCase = charCase_;
    return rules;
}

void TCustomComboBox::DoEnter() {
    // Entering selects all the text and tells the edit keys the caret moved, before the base's
    // DoEnter runs.
    edit_.SelectAll();
    editKeys_.CaretChanged();
    TWinControl::DoEnter();
}

void TCustomComboBox::WndProc(TMessage& message) {
    // Enter and Esc close an open list (DefaultKeyDown) instead of serving the form's buttons.
    if (message.Msg == CM_WANTSPECIALKEY && droppedDown_ &&
        (message.WParam == VK_RETURN || message.WParam == VK_ESCAPE)) {
        // A result of 1 tells the sender that the combo box wants the key for itself.
        message.Result = 1;
        return;
    }
    TWinControl::WndProc(message);
}

void TCustomComboBox::ItemInserted(int index) {
    // An insert at or before the selected item shifts the index; the shown text is not touched.
    itemIndex_ = AfterInsert(itemIndex_, index);
    UpdatePeer(TPeerChange::Items);
}

void TCustomComboBox::ItemDeleted(int index) {
    const int before = itemIndex_;
    itemIndex_ = AfterDelete(itemIndex_, index);
    // Only a list style empties its text when the selected item goes; an editable combo box keeps
    // what it shows.
    if (before == index && IsListStyle()) ShowItemText();
    UpdatePeer(TPeerChange::Items);
}

void TCustomComboBox::ItemsCleared() {
    itemIndex_ = -1;
    // A list style also empties its text.
    if (IsListStyle()) ShowItemText();
    UpdatePeer(TPeerChange::Items);
}

void TCustomComboBox::ItemsReordered(const std::vector<int>& order) {
    // The selection follows its item to the item's new position.
    itemIndex_ = AfterReorder(itemIndex_, order);
    UpdatePeer(TPeerChange::Items);
}

void TCustomComboBox::ItemChanged(int index) {
    // Renaming the selected item in a list style updates the shown text.
    if (index == itemIndex_ && IsListStyle()) ShowItemText();
    UpdatePeer(TPeerChange::Items);
}

// ---- TCustomListBox

KV_PUBLISHED(TCustomListBox) {}

// Registers TListBox's published properties and events in this order, with the defaults listed.
KV_PUBLISHED(TListBox) {
    PublishControlMembers(b, "Align Anchors");
    b.Property("Columns", &T::Columns, &T::SetColumns).Default(0);
    PublishControlMembers(b, "Color Enabled");
    b.Property("ExtendedSelect", &T::ExtendedSelect, &T::SetExtendedSelect).Default(1);
    PublishControlMembers(b, "Font");
    b.Property("IntegralHeight", &T::IntegralHeight, &T::SetIntegralHeight).Default(0);
    b.Property("ItemHeight", &T::ItemHeight, &T::SetItemHeight).Default(13);
    b.Property("ItemIndex", &T::ItemIndex, &T::SetItemIndex).Default(-1);
    b.Property("MultiSelect", &T::MultiSelect, &T::SetMultiSelect).Default(0);
    PublishControlMembers(b, "ParentColor ParentFont ParentShowHint PopupMenu ShowHint");
    b.Property("Sorted", &T::Sorted, &T::SetSorted).Default(0);
    b.Property("Style", &T::Style, &T::SetStyle).Default(lbStandard);
    PublishControlMembers(b, "TabOrder TabStop Visible");
    PublishControlMembers(b, "OnClick OnDblClick");
    b.Event("OnDrawItem", &T::OnDrawItem);
    PublishControlMembers(b, "OnEnter OnExit OnKeyDown OnKeyPress OnKeyUp");
    b.Event("OnMeasureItem", &T::OnMeasureItem);
    PublishControlMembers(b, "OnMouseDown OnMouseMove OnMouseUp");
    b.Property("Items", &T::Items, &T::SetItems);
}

// Uses the same wiring as the combo box's constructor: the list reports its changes to the list
// box, which keeps selected_ aligned with the items. The list box starts at 121 by 97.
TCustomListBox::TCustomListBox(TComponent* owner)
    : TWinControl(owner),
      items_(
          std::make_unique<TListControlItems>(static_cast<TListControlItems::TListener&>(*this))) {
    SetTabStop(true);
    SetBounds(0, 0, 121, 97);
}

TCustomListBox::~TCustomListBox() = default;

void TCustomListBox::SetItems(TStrings* value) {
    if (value != nullptr) items_->Assign(value);
}

// Throws EListError naming the bad index for anything outside 0..Count()-1.
void TCustomListBox::CheckIndex(int index) const {
    if (index < 0 || index >= Count())
        throw EListError("List index out of bounds (" + IntToStr(index) + ")");
}

// With MultiSelect the index only moves the focus rectangle; otherwise it is the selection.
void TCustomListBox::SetItemIndex(int value) {
    if (Loading()) {
        loadingItemIndex_ = value;
        return;
    }
    // Out-of-range values become -1; with 3 items, 5 gives -1.
    if (value < -1 || value >= Count()) value = -1;
    itemIndex_ = value;
    // Without MultiSelect, selected_ mirrors itemIndex_: every flag is cleared, then at most the
    // new index is set. With MultiSelect the flags are left untouched.
    if (!multiSelect_) {
        std::fill(selected_.begin(), selected_.end(), false);
        // selected_ holds one flag per item; the listener methods below keep that size.
        if (value >= 0) selected_[static_cast<std::size_t>(value)] = true;
    }
    UpdatePeer(TPeerChange::Items);
}

void TCustomListBox::Loaded() {
    TWinControl::Loaded();
    // Applies the index stored during loading, as the combo box does.
    if (loadingItemIndex_ >= 0) SetItemIndex(loadingItemIndex_);
    loadingItemIndex_ = -1;
}

void TCustomListBox::SetMultiSelect(bool value) {
    if (multiSelect_ == value) return;
    multiSelect_ = value;
    // Leaving multi-select collapses the selection to the focused item: with items 1 and 3
    // selected and itemIndex_ at 3, only 3 stays selected. Entering multi-select changes no flag.
    if (!value) SetItemIndex(itemIndex_);
}

bool TCustomListBox::Selected(int index) const {
    CheckIndex(index);
    return selected_[static_cast<std::size_t>(index)];
}

void TCustomListBox::SetSelected(int index, bool value) {
    CheckIndex(index);
    // Without MultiSelect, selecting moves the index there. Deselecting acts only on the current
    // item; deselecting any other index does nothing.
    if (!multiSelect_) {
        if (value) {
            SetItemIndex(index);
        } else if (itemIndex_ == index) {
            SetItemIndex(-1);
        }
        return;
    }
    // With MultiSelect only the flag changes; the index, which marks the focus, stays where it is.
    selected_[static_cast<std::size_t>(index)] = value;
    UpdatePeer(TPeerChange::Items);
}

int TCustomListBox::SelCount() const {
    if (!multiSelect_) return -1;  // as on the platform: single selection has no count
    // Counts the set flags.
    return static_cast<int>(std::count(selected_.begin(), selected_.end(), true));
}

void TCustomListBox::ClearSelection() {
    std::fill(selected_.begin(), selected_.end(), false);
    // In multi-select the focus index survives a cleared selection; in single selection it goes to
    // -1.
    if (!multiSelect_) itemIndex_ = -1;
    UpdatePeer(TPeerChange::Items);
}

void TCustomListBox::SetItemHeight(int value) {
    if (value > 0) itemHeight_ = value;
}

void TCustomListBox::SetTopIndex(int value) {
    // Clamped to the items: with 10 items, 15 becomes 9, and an empty list gives 0.
    topIndex_ = std::clamp(value, 0, std::max(Count() - 1, 0));
}

// Uses the same default drawing as the combo box.
void TCustomListBox::DrawItem(int index, const TRect& rect, TOwnerDrawState state) {
    if (OnDrawItem) {
        OnDrawItem(this, index, rect, state);
        return;
    }
    Canvas()->FillRect(rect);
    if (index >= 0 && index < Count())
        Canvas()->TextOut(rect.Left + 2, rect.Top, items_->Strings(index));
}

// A user pick replaces any selection with the one item, in multi-select too, and then fires Click.
// The index is not checked here; callers check it.
void TCustomListBox::UserPick(int index) {
    std::fill(selected_.begin(), selected_.end(), false);
    selected_[static_cast<std::size_t>(index)] = true;
    itemIndex_ = index;
    UpdatePeer(TPeerChange::Items);
    Click();
}

bool TCustomListBox::SelectItemByUser(const std::string& item) {
    const int index = items_->IndexOf(item);
    if (index < 0) return false;
    UserPick(index);
    return true;
}

bool TCustomListBox::SelectIndexByUser(int index) {
    if (index < 0 || index >= Count()) return false;
    UserPick(index);
    return true;
}

void TCustomListBox::DefaultKeyDown(Word& key, TShiftState) {
    const int count = Count();
    // An empty list has nothing to move through; the shift state is ignored.
    if (count == 0) return;
    int target = -1;
    if (key == VK_DOWN) target = std::min(itemIndex_ + 1, count - 1);
    // Up from -1 gives max(-2, 0) = 0, so Up and Down both start at the first item when nothing is
    // focused.
    if (key == VK_UP) target = std::max(itemIndex_ - 1, 0);
    if (key == VK_HOME) target = 0;
    if (key == VK_END) target = count - 1;
    // Moving onto the current item is not a pick.
    if (target >= 0 && target != itemIndex_) UserPick(target);
}

void TCustomListBox::DefaultKeyPress(char& key) {
    // Control characters and an empty list are ignored; checking the count here also keeps the
    // modulo below from dividing by zero.
    if (static_cast<unsigned char>(key) < 32 || Count() == 0) return;
    const int count = Count();
    for (int n = 1; n <= count; ++n) {
        // Cycles like the combo box's FindPrefix: the search starts after the focused item, or at
        // 0 when the index is -1, and tests the focused item last.
        const int i = (itemIndex_ + n) % count;
        if (StartsWithText(items_->Strings(i), std::string(1, key))) {
            if (i != itemIndex_) UserPick(i);
            return;
        }
    }
}

void TCustomListBox::ItemInserted(int index) {
    // A new item starts unselected, its flag inserted at the same index so flags and items stay
    // aligned.
    selected_.insert(selected_.begin() + index, false);
    itemIndex_ = AfterInsert(itemIndex_, index);
    UpdatePeer(TPeerChange::Items);
}

void TCustomListBox::ItemDeleted(int index) {
    // The item's flag leaves with it; the flags of later items shift along with them.
    selected_.erase(selected_.begin() + index);
    itemIndex_ = AfterDelete(itemIndex_, index);
    UpdatePeer(TPeerChange::Items);
}

void TCustomListBox::ItemsCleared() {
    selected_.clear();
    itemIndex_ = -1;
    // An emptied list also scrolls back to the top.
    topIndex_ = 0;
    UpdatePeer(TPeerChange::Items);
}

void TCustomListBox::ItemsReordered(const std::vector<int>& order) {
    // The flags follow the same permutation as the items: new flag i is old flag order[i]. With
    // order {1,2,0}, flags T,F,F become F,F,T.
    std::vector<bool> selected(order.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        selected[i] = selected_[static_cast<std::size_t>(order[i])];
    selected_ = std::move(selected);
    itemIndex_ = AfterReorder(itemIndex_, order);
    UpdatePeer(TPeerChange::Items);
}

void TCustomListBox::ItemChanged(int) {
    // Only the peer is refreshed; the selection is unaffected.
    UpdatePeer(TPeerChange::Items);
}

}  // namespace kv
