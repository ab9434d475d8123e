/*
 * A combo box bound through link_ to a field of the current record, which shows that field and
 * writes the user's choice back. With MapList, each item reads "display<TAB>value": the text shown
 * is the part before the tab and the field holds the part after it. The link calls DataChange when
 * the record changes and UpdateData when it writes. showing_ marks changes the control makes
 * itself, so that Change and Select start no edit for them. A user change goes through StartEdit;
 * a pick is written at once, and leaving the control writes too.
 */
#include "platform/ui/wwDBComb.h"

#include "platform/ui/Widgetset.h"

namespace kv {

KV_PUBLISHED(TwwDBCustomComboBox) {}
KV_PUBLISHED(TwwDBComboBox) {
    b.Property("Style", &T::Style, &T::SetStyle).Default(csDropDown);
    PublishControlMembers(b, "Align Anchors Color");
    b.Property("DataField", &T::DataField, &T::SetDataField);
    b.Property("DataSource", &T::DataSource, &T::SetDataSource);
    b.Property("DropDownCount", &T::DropDownCount, &T::SetDropDownCount).Default(8);
    PublishControlMembers(b, "Enabled Font");
    b.Property("ItemHeight", &T::ItemHeight, &T::SetItemHeight);
    b.Property("Items", &T::Items, &T::SetItems);
    b.Property("MapList", &T::MapList, &T::SetMapList).Default(0);
    b.Property("MaxLength", &T::MaxLength, &T::SetMaxLength).Default(0);
    PublishControlMembers(b, "ParentColor ParentFont ParentShowHint PopupMenu");
    b.Property("ReadOnly", &T::ReadOnly, &T::SetReadOnly).Default(0);
    PublishControlMembers(b, "ShowHint");
    b.Property("Sorted", &T::Sorted, &T::SetSorted).Default(0);
    PublishControlMembers(b, "TabOrder TabStop Visible");
    b.Event("OnChange", &T::OnChange);
    PublishControlMembers(b, "OnClick");
    b.Event("OnCloseUp", &T::OnCloseUp);
    PublishControlMembers(b, "OnDblClick");
    b.Event("OnDropDown", &T::OnDropDown);
    PublishControlMembers(b, "OnEnter OnExit OnKeyDown OnKeyPress OnKeyUp");
}
KV_REGISTER_CLASS(TwwDBComboBox);

TwwDBCustomComboBox::TwwDBCustomComboBox(TComponent* owner) : TCustomComboBox(owner) {
    link_.OnDataChange = TNotifyEvent(this, &TwwDBCustomComboBox::DataChange);
    link_.OnUpdateData = TNotifyEvent(this, &TwwDBCustomComboBox::UpdateData);
}

TwwDBCustomComboBox::~TwwDBCustomComboBox() {
    // Empty handlers detach this control from the link's callbacks before its members are
    // destroyed.
    link_.OnDataChange = TNotifyEvent();
    link_.OnUpdateData = TNotifyEvent();
}

void TwwDBCustomComboBox::SetDataSource(TDataSource* source) {
    link_.SetDataSourceFor(*this, source);
}

void TwwDBCustomComboBox::Notification(TComponent* component, TOperation operation) {
    TCustomComboBox::Notification(component, operation);
    // Lets the link drop its data source when that component is removed.
    link_.SourceRemoved(component, operation);
}

void TwwDBCustomComboBox::SetMapList(bool value) {
    mapList_ = value;
    // The shown text depends on MapList, so the peer's text is refreshed.
    UpdatePeer(TPeerChange::Text);
}

std::string TwwDBCustomComboBox::DisplayPart(const std::string& item) {
    // "Red\tR" gives "Red"; an item without a tab is returned whole.
    return item.substr(0, item.find('\t'));
}

std::string TwwDBCustomComboBox::ValuePart(const std::string& item) {
    const std::size_t tab = item.find('\t');
    // "Red\tR" gives "R"; an item without a tab gives an empty value.
    return tab == std::string::npos ? std::string() : item.substr(tab + 1);
}

std::string TwwDBCustomComboBox::GetTextValue() const {
    if (mapList_ && ItemIndex() >= 0) return DisplayPart(Items()->Strings(ItemIndex()));
    return TCustomComboBox::GetTextValue();
}

std::string TwwDBCustomComboBox::FieldText() const {
    // With MapList and a selection, the field gets the value part while GetTextValue shows the
    // display part; otherwise both use the plain text.
    if (mapList_ && ItemIndex() >= 0) return ValuePart(Items()->Strings(ItemIndex()));
    return TCustomComboBox::GetTextValue();
}

// Shows the field of the current record: the item whose value (or text) it holds, else the
// text itself.
void TwwDBCustomComboBox::DataChange(TObject*) {
    // showing_ keeps the selection changes below from counting as user edits; it is reset even on
    // an exception.
    showing_ = true;
    try {
        const TField* field = link_.Field();
        const std::string text = field != nullptr ? field->Text() : std::string();
        int index = -1;
        // The first matching item wins; with no field, the text is empty and nothing is searched.
        // A list-style box with no match shows no selection, while other styles show the field's
        // text.
        for (int i = 0; i < Items()->Count() && index < 0 && field != nullptr; ++i) {
            const std::string& item = Items()->Strings(i);
            if ((mapList_ ? ValuePart(item) : item) == text) index = i;
        }
        if (index >= 0 || IsListStyle()) {
            SetItemIndex(index);
        } else {
            SetItemIndex(-1);
            SetText(text);
        }
    } catch (...) {
        showing_ = false;
        throw;
    }
    showing_ = false;
}

void TwwDBCustomComboBox::UpdateData(TObject*) {
    if (TField* field = link_.Field()) field->SetText(FieldText());
}

// The user changed the choice: the data set must edit, else the field is shown again. Going
// into the edit state shows the field again, so the user's choice is put back afterwards.
bool TwwDBCustomComboBox::StartEdit() {
    // While showing, or with no data source, a change is accepted without editing. The choice is
    // saved before Edit so it can be restored; when the field cannot change, the link is reset and
    // the change is refused.
    if (showing_ || link_.DataSource() == nullptr) return true;
    const int index = ItemIndex();
    const std::string text = TCustomComboBox::GetTextValue();
    if (!link_.CanModify() || !link_.Edit()) {
        link_.Reset();
        return false;
    }
    showing_ = true;
    if (index >= 0) {
        SetItemIndex(index);
    } else {
        SetText(text);
    }
    showing_ = false;
    link_.Modified();
    return true;
}

void TwwDBCustomComboBox::Change() {
    if (StartEdit()) TCustomComboBox::Change();
}

void TwwDBCustomComboBox::Select() {
    // A refused change raises no Select event.
    if (!StartEdit()) return;
    // A pick is written at once, as the pack's combo boxes do.
    if (!showing_) link_.UpdateRecord();
    TCustomComboBox::Select();
}

bool TwwDBCustomComboBox::SelectItemByUser(const std::string& item) {
    // With MapList, the user picks by display text; the first item whose display part matches is
    // chosen, otherwise the base matching applies.
    if (mapList_) {
        for (int i = 0; i < Items()->Count(); ++i)
            if (DisplayPart(Items()->Strings(i)) == item) return SelectIndexByUser(i);
    }
    return TCustomComboBox::SelectItemByUser(item);
}

void TwwDBCustomComboBox::DoExit() {
    // Pending changes are written before the exit handlers run.
    link_.UpdateRecord();
    TCustomComboBox::DoExit();
}

}  // namespace kv
