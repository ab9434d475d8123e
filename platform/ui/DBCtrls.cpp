/*
 * Binds an edit box to one field of a data set through a data link. DataChange shows the field's
 * text, UpdateData writes the box's text back, and Change starts editing the record on the user's
 * first change. Leaving the control writes the record through UpdateRecord. The showing_ flag
 * marks text set by DataChange so that it does not start an edit.
 */
#include "platform/ui/DBCtrls.h"

#include "platform/ui/EditPublish.h"
#include "platform/ui/Widgetset.h"

namespace kv {

KV_PUBLISHED(TDBEdit) {
    PublishEditMembers(b, "Align Anchors AutoSelect AutoSize BorderStyle CharCase Color");
    b.Property("DataField", &T::DataField, &T::SetDataField);
    b.Property("DataSource", &T::DataSource, &T::SetDataSource);
    PublishEditMembers(b,
                       "Enabled Font ImeMode ImeName MaxLength ParentColor ParentFont "
                       "ParentShowHint PasswordChar PopupMenu ReadOnly ShowHint TabOrder TabStop "
                       "Visible OnChange OnClick OnDblClick OnEnter OnExit OnKeyDown OnKeyPress "
                       "OnKeyUp OnMouseDown OnMouseMove OnMouseUp");
}
KV_REGISTER_CLASS(TDBEdit);

TDBEdit::TDBEdit(TComponent* owner) : TCustomEdit(owner) {
    // The link calls these handlers when the record changes or must be written.
    link_.OnDataChange = TNotifyEvent(this, &TDBEdit::DataChange);
    link_.OnUpdateData = TNotifyEvent(this, &TDBEdit::UpdateData);
}

TDBEdit::~TDBEdit() {
    // The handlers are dropped first, so the link, destroyed after this body runs, has no way back
    // into this edit.
    link_.OnDataChange = TNotifyEvent();
    link_.OnUpdateData = TNotifyEvent();
}

void TDBEdit::SetDataSource(TDataSource* source) {
    link_.SetDataSourceFor(*this, source);
}

void TDBEdit::Notification(TComponent* component, TOperation operation) {
    TCustomEdit::Notification(component, operation);
    // The link also drops a data source that is being freed.
    link_.SourceRemoved(component, operation);
}

void TDBEdit::DataChange(TObject*) {
    const TField* field = link_.Field();
    // While showing_ is set, StartEdit returns at once, so showing field text never puts the
    // record into edit state. The flag is cleared on a raise too.
    showing_ = true;
    try {
        SetText(field != nullptr ? field->Text() : std::string());
    } catch (...) {
        showing_ = false;
        throw;
    }
    showing_ = false;
}

void TDBEdit::UpdateData(TObject*) {
    if (TField* field = link_.Field()) field->SetText(Text());
}

// Going into the edit state shows the field again, so the user's text is put back afterwards.
bool TDBEdit::StartEdit() {
    // Saves the user's text and caret because link_.Edit enters the edit state, which calls
    // DataChange and shows the stored value. If the text changed, the user's text is put back.
    if (showing_ || link_.DataSource() == nullptr) return true;
    const std::string text = Text();
    const int selStart = SelStart();
    // When editing is refused, the link is reset and false stops Change from passing the change
    // on.
    if (!link_.CanModify() || !link_.Edit()) {
        link_.Reset();
        return false;
    }
    if (Text() != text) {
        buffer_.SetText(text);
        SetSelStart(selStart);
        UpdatePeer(TPeerChange::Text);
    }
    link_.Modified();
    return true;
}

void TDBEdit::Change() {
    if (StartEdit()) TCustomEdit::Change();
}

void TDBEdit::DoExit() {
    // The pending text is written to the record before the base exit runs.
    link_.UpdateRecord();
    TCustomEdit::DoExit();
}

}  // namespace kv
