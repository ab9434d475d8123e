// KvtEdit: the caption label of the edits, TKvEdit and TKvDBEdit.
#include "src/controls/KvtEdit.h"

#include "platform/ui/DB.h"
#include "platform/ui/EditPublish.h"

namespace kv {

namespace {

// The two messages after which the companions take the edit's enabled state and visibility again;
// other messages leave them as they are.
bool FollowsEdit(UINT msg) {
    return msg == CM_VISIBLECHANGED || msg == CM_ENABLEDCHANGED;
}

}  // namespace

// The defaults lpLeft and 4 match the initial values of TKvEditLabel's position_ and spacing_.
KV_PUBLISHED(TKvEdit) {
    b.Property("Caption", &T::LabelCaption, &T::SetLabelCaption);
    b.Property("LabelPosition", &T::LabelPosition, &T::SetLabelPosition).Default(lpLeft);
    b.Property("LabelSpacing", &T::LabelSpacing, &T::SetLabelSpacing).Default(4);
}
KV_REGISTER_CLASS(TKvEdit);

KV_PUBLISHED(TKvDBEdit) {
    b.Property("Caption", &T::LabelCaption, &T::SetLabelCaption);
    b.Property("DataField", &T::DataField, &T::SetDataField);
    b.Property("LabelPosition", &T::LabelPosition, &T::SetLabelPosition).Default(lpLeft);
    b.Property("LabelSpacing", &T::LabelSpacing, &T::SetLabelSpacing).Default(4);
}
KV_REGISTER_CLASS(TKvDBEdit);

// ---- TKvEditLabel

TKvEditLabel::TKvEditLabel(TWinControl& edit) : edit_(edit) {
    // The label is owned by the edit; the edit's Notification passes opRemove on to Removed, which
    // drops this pointer.
    label_ = NewObject<TLabel>(&edit);
    label_->SetName("EditLabel");
    label_->SetCaption("");
    label_->SetFocusControl(&edit);
    // The edit may have no parent yet at this point; the SetParent overrides call Follow again.
    Follow();
}

// Empty once the label has been freed.
std::string TKvEditLabel::Caption() const {
    return label_ != nullptr ? label_->Caption() : std::string();
}

// Once the label is gone, the new caption is silently ignored; Place reads the label's size after
// the new caption is set.
void TKvEditLabel::SetCaption(const std::string& value) {
    if (label_ == nullptr) return;
    label_->SetCaption(value);
    Place();
}

void TKvEditLabel::SetPosition(TLabelPosition value) {
    position_ = value;
    Place();
}

void TKvEditLabel::SetSpacing(int value) {
    spacing_ = value;
    Place();
}

// Example: an edit at Left 100, Top 50, Height 21, with a label 40 wide and 13 high and spacing 4;
// lpLeft puts the label at x 100 - 40 - 4 = 56 and y 50 + (21 - 13) / 2 = 54, and lpAbove at y 50
// - 13 - 4 = 33.
void TKvEditLabel::Place() {
    if (label_ == nullptr) return;
    const int width = label_->Width();
    const int height = label_->Height();
    const int middle = edit_.Top() + (edit_.Height() - height) / 2;
    // There is no default case: a position outside the four leaves the label where it is.
    switch (position_) {
        case lpAbove:
            label_->SetBounds(edit_.Left(), edit_.Top() - height - spacing_, width, height);
            break;
        case lpBelow:
            label_->SetBounds(edit_.Left(), edit_.Top() + edit_.Height() + spacing_, width, height);
            break;
        case lpLeft:
            label_->SetBounds(edit_.Left() - width - spacing_, middle, width, height);
            break;
        case lpRight:
            label_->SetBounds(edit_.Left() + edit_.Width() + spacing_, middle, width, height);
            break;
    }
}

// The parent is taken before Place, so the label's coordinates are set in the edit's parent.
void TKvEditLabel::Follow() {
    if (label_ == nullptr) return;
    FollowEdit(*label_, edit_);
    Place();
}

// Only the address is compared; the component is not touched.
void TKvEditLabel::Removed(const TComponent* component) {
    if (component == label_) label_ = nullptr;
}

void FollowEdit(TControl& companion, const TWinControl& edit) {
    companion.SetParent(edit.Parent());
    companion.SetEnabled(edit.Enabled());
    companion.SetVisible(edit.Visible());
}

// ---- TKvEdit

TKvEdit::TKvEdit(TComponent* owner) : TEdit(owner) {}

// The base call comes first, so edit.Parent() already returns the new parent when the label
// follows.
void TKvEdit::SetParent(TWinControl* parent) {
    TEdit::SetParent(parent);
    label_.Follow();
}

void TKvEdit::WndProc(TMessage& message) {
    // The base handles the message first, so the label copies the edit's new enabled state or
    // visibility.
    TEdit::WndProc(message);
    if (FollowsEdit(message.Msg)) label_.Follow();
}

void TKvEdit::BoundsChanged(const TRect& old) {
    TEdit::BoundsChanged(old);
    label_.Place();
}

void TKvEdit::Notification(TComponent* component, TOperation operation) {
    TEdit::Notification(component, operation);
    // Only removals matter; the label pointer is dropped when the label itself is freed.
    if (operation == opRemove) label_.Removed(component);
}

// ---- TKvDBEdit

TKvDBEdit::TKvDBEdit(TComponent* owner) : TDBEdit(owner) {}

// The base call always stores the field name; the caption is taken only at design time with a data
// set present, and stays unchanged when FindField finds no such field.
void TKvDBEdit::SetDataField(const std::string& name) {
    TDBEdit::SetDataField(name);
    if (!ComponentState().Contains(csDesigning) || DataSource() == nullptr ||
        DataSource()->DataSet() == nullptr)
        return;
    if (const TField* field = DataSource()->DataSet()->FindField(name))
        SetLabelCaption(field->DisplayLabel());
}

void TKvDBEdit::SetParent(TWinControl* parent) {
    TDBEdit::SetParent(parent);
    // The virtual call lets TKvBtnDBEdit move its button along with the label.
    FollowCompanions();
}

void TKvDBEdit::WndProc(TMessage& message) {
    TDBEdit::WndProc(message);
    if (FollowsEdit(message.Msg)) FollowCompanions();
}

void TKvDBEdit::BoundsChanged(const TRect& old) {
    TDBEdit::BoundsChanged(old);
    // Goes through the virtual hook, so a derived edit places its own companions as well.
    CompanionsChanged();
}

void TKvDBEdit::Notification(TComponent* component, TOperation operation) {
    TDBEdit::Notification(component, operation);
    if (operation == opRemove) label_.Removed(component);
}

}  // namespace kv
