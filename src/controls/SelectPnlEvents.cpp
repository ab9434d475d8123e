// TSelectPanel: the buttons, the user-choice box, the forwarding of the parts' events, the
// enabled state, the focus and the exit.
#include "platform/ui/Forms.h"
#include "src/controls/RangeCheck.h"
#include "src/controls/SelectPnl.h"
#include "src/controls/SelectPnlParts.h"

namespace kv {

namespace {

// Every control inside control, at any depth.
void EnableInside(TWinControl& control, bool value) {
    for (int i = 0; i < control.ControlCount(); ++i) {
        TControl* child = control.Controls(i);
        child->SetEnabled(value);
        // Recurses into windowed children, so the frame panels and everything inside them get the
        // same state.
        if (auto* holder = dynamic_cast<TWinControl*>(child)) EnableInside(*holder, value);
    }
}

}  // namespace

// Click handling differs by part. The buttons and ChoiceBox have their own click handlers, the
// labels, frames, edits and list forward clicks, and only the edits and the list get key events.
void TSelectPanel::HookParts() {
    for (TF2Button* button : {beginButton_, finalButton_, openWinButton_})
        button->OnClick = TNotifyEvent(this, &TSelectPanel::LookupClick);
    deleteButton_->OnClick = TNotifyEvent(this, &TSelectPanel::DeleteClick);
    clearButton_->OnClick = TNotifyEvent(this, &TSelectPanel::ClearClick);
    choiceBox_->OnClick = TNotifyEvent(this, &TSelectPanel::ChoiceBoxClick);

    // The buttons and ChoiceBox are left out of this list because their OnClick is already set
    // above.
    TControl* const clickable[] = {rangePanel_, listPanel_, beginLabel_, finalLabel_,
                                   beginEdit_,  finalEdit_, listView_};
    for (TControl* part : clickable)
        part->OnClick = TNotifyEvent(this, &TSelectPanel::PartClick);
    TControl* const doubleClickable[] = {choiceBox_,  rangePanel_, listPanel_, beginLabel_,
                                         finalLabel_, beginEdit_,  finalEdit_, listView_};
    for (TControl* part : doubleClickable)
        part->OnDblClick = TNotifyEvent(this, &TSelectPanel::PartDblClick);
    TControl* const mouse[] = {choiceBox_,   rangePanel_,  listPanel_,     beginLabel_,
                               finalLabel_,  beginEdit_,   finalEdit_,     listView_,
                               beginButton_, finalButton_, openWinButton_, deleteButton_,
                               clearButton_};
    for (TControl* part : mouse) {
        part->OnMouseDown = TMouseEvent(this, &TSelectPanel::PartMouseDown);
        part->OnMouseUp = TMouseEvent(this, &TSelectPanel::PartMouseUp);
        part->OnMouseMove = TMouseMoveEvent(this, &TSelectPanel::PartMouseMove);
    }
    TWinControl* const keyed[] = {beginEdit_, finalEdit_, listView_};
    for (TWinControl* part : keyed) {
        part->OnKeyDown = TKeyEvent(this, &TSelectPanel::PartKeyDown);
        part->OnKeyUp = TKeyEvent(this, &TSelectPanel::PartKeyUp);
        part->OnKeyPress = TKeyPressEvent(this, &TSelectPanel::PartKeyPress);
    }
    listView_->OnSelectItem = TLVSelectItemEvent(this, &TSelectPanel::ListSelectItem);
    listView_->OnChange = TLVChangeEvent(this, &TSelectPanel::ListChange);
    listView_->OnChanging = TLVChangingEvent(this, &TSelectPanel::ListChanging);
}

// ---- buttons

void TSelectPanel::LookupClick(TObject* sender) {
    // The target is the edit beside the clicked button, or the list for OpenWinButton.
    // OnOpenWinClick receives that same target.
    TWinControl* target = listView_;
    if (sender == beginButton_) target = beginEdit_;
    if (sender == finalButton_) target = finalEdit_;
    if (target->CanFocus()) target->SetFocus();
    // Owner is used when it is a windowed control; GetParentForm is the fallback.
    auto* form = dynamic_cast<TWinControl*>(Owner());
    if (form == nullptr) form = GetParentForm(this);
    // SendMessage waits until the form has handled WM_F2OPEN, so OnOpenWinClick runs afterwards.
    if (form != nullptr)
        SendMessage(form->Handle(), WM_F2OPEN, 0, reinterpret_cast<LPARAM>(target));
    if (OnOpenWinClick) OnOpenWinClick(this, target);
}

void TSelectPanel::DeleteClick(TObject*) {
    bool accept = true;
    // The handler gets the delete button, not the panel, as sender, and can refuse by setting
    // accept to false.
    if (OnDeleteClick) OnDeleteClick(deleteButton_, accept);
    if (!accept) return;
    TListItems* items = listView_->Items();
    items->BeginUpdate();
    // The index moves on only past kept rows. With rows A, B, C and A and B selected, row 0 is
    // deleted twice, then C at 0 is kept.
    for (int i = 0; i < items->Count();) {
        if (items->Item(i)->Selected())
            items->Delete(i);  // the next row moves into this place
        else
            ++i;
    }
    items->EndUpdate();
}

void TSelectPanel::ClearClick(TObject*) {
    // The list is cleared before it is focused and before OnClearClick runs with the clear button
    // as sender; unlike delete, there is no way to refuse.
    listView_->ClearItems();
    if (listView_->CanFocus()) listView_->SetFocus();
    if (OnClearClick) OnClearClick(clearButton_);
}

// ---- user choice

void TSelectPanel::ChoiceBoxClick(TObject*) {
    // In other styles a click changes neither userChoice_ nor the layout.
    if (style_ == sp_UserChoice) UserChoiceChanged();
}

void TSelectPanel::UserChoiceChanged() {
    // userChoice_ copies the box before Arrange and ShowParts run for sp_UserChoice; OnTypeClick
    // comes last.
    userChoice_ = choiceBox_->Checked();
    Arrange(sp_UserChoice);
    ShowParts(sp_UserChoice);
    if (OnTypeClick) OnTypeClick(this);
}

// ---- forwarding

bool TSelectPanel::ForwardsItself(TObject* part) const {
    // These three parts are passed on as the sender of forwarded events; for every other part the
    // panel stands in.
    return part == beginEdit_ || part == finalEdit_ || part == listView_;
}

TPoint TSelectPanel::ToPanel(TObject* part, int x, int y) const {
    auto* control = dynamic_cast<TControl*>(part);
    // A forwarding part keeps its own coordinates, to match the sender it is reported with. Other
    // parts are converted via the screen: a point (2,3) in a part whose client origin lies at
    // (100,10) in the panel gives (102,13).
    if (control == nullptr || ForwardsItself(part)) return Point(x, y);
    return ScreenToClient(control->ClientToScreen(Point(x, y)));
}

void TSelectPanel::PartClick(TObject* sender) {
    if (OnClick) OnClick(ForwardsItself(sender) ? sender : this);
}

void TSelectPanel::PartDblClick(TObject* sender) {
    if (OnDblClick) OnDblClick(ForwardsItself(sender) ? sender : this);
}

void TSelectPanel::PartMouseDown(TObject* sender, TMouseButton button, TShiftState shift, int x,
                                 int y) {
    // Returns before converting when no handler is set.
    if (!OnMouseDown) return;
    const TPoint p = ToPanel(sender, x, y);
    OnMouseDown(ForwardsItself(sender) ? sender : this, button, shift, p.X, p.Y);
}

void TSelectPanel::PartMouseUp(TObject* sender, TMouseButton button, TShiftState shift, int x,
                               int y) {
    if (!OnMouseUp) return;
    const TPoint p = ToPanel(sender, x, y);
    OnMouseUp(ForwardsItself(sender) ? sender : this, button, shift, p.X, p.Y);
}

void TSelectPanel::PartMouseMove(TObject* sender, TShiftState shift, int x, int y) {
    if (!OnMouseMove) return;
    const TPoint p = ToPanel(sender, x, y);
    OnMouseMove(ForwardsItself(sender) ? sender : this, shift, p.X, p.Y);
}

void TSelectPanel::PartKeyDown(TObject* sender, Word& key, TShiftState shift) {
    // Key events always pass the part itself, since only the edits and the list are hooked for
    // them.
    if (OnKeyDown) OnKeyDown(sender, key, shift);
}

void TSelectPanel::PartKeyUp(TObject* sender, Word& key, TShiftState shift) {
    if (OnKeyUp) OnKeyUp(sender, key, shift);
}

void TSelectPanel::PartKeyPress(TObject* sender, char& key) {
    if (OnKeyPress) OnKeyPress(sender, key);
}

void TSelectPanel::ListSelectItem(TObject* sender, TListItem* item, bool selected) {
    // Adds the item's index, -1 for a null item.
    if (OnItemSelect) OnItemSelect(sender, item, item != nullptr ? item->Index() : -1, selected);
}

void TSelectPanel::ListChange(TObject* sender, TListItem* item, TItemChange change) {
    if (OnItemChange) OnItemChange(sender, item, change);
}

void TSelectPanel::ListChanging(TObject* sender, TListItem* item, TItemChange change, bool& allow) {
    if (OnItemChanging) OnItemChanging(sender, item, change, allow);
}

// ---- enabled, focus, exit

void TSelectPanel::SetEnabled(bool value) {
    inherited::SetEnabled(value);
    // enabledState_ records the value, and every control at any depth inside the panel takes it
    // too.
    enabledState_ = value;
    EnableInside(*this, value);
}

void TSelectPanel::SetFocus() {
    inherited::SetFocus();
    // After the panel, the list takes the focus only when it is the input in use and can be
    // focused.
    if (!IsRangeInput() && listView_->CanFocus()) listView_->SetFocus();
}

void TSelectPanel::DoExit() {
    // The check runs in every style, list input included; it gets the panel's settings and both
    // edit texts.
    TRangeCheckInput input;
    input.ValueType = valueType_;
    input.AutoChangeDateSite = autoChangeDateSite_;
    input.DateType = dateType_;
    input.DateSign = dateSign_;
    input.UseDiscard = useDiscard_;
    input.Discard = discard_;
    input.EmptyMaskText = emptyMaskText_;
    // The mask is read from BeginEdit itself, while EmptyMaskText is the value SetEditMask stored.
    input.EditMask = beginEdit_->EditMask();
    input.BeginText = beginEdit_->Text();
    input.FinalText = finalEdit_->Text();
    const TRangeCheckResult result = CheckRange(input);
    // An edit is rewritten only when the check altered its text; OnExit follows.
    if (result.BeginText != input.BeginText) beginEdit_->SetText(result.BeginText);
    if (result.FinalText != input.FinalText) finalEdit_->SetText(result.FinalText);
    if (OnExit) OnExit(this);
}

}  // namespace kv
