#include "src/controls/DBLabel.h"

#include <algorithm>

#include "platform/core/TypInfo.h"
#include "platform/ui/DB.h"
#include "platform/ui/Dialogs.h"

namespace kv {

KV_PUBLISHED(TDBLabel) {
    b.Property("AutoAlign", &T::AutoAlign, &T::SetAutoAlign).Default(1);
    b.Property("AutoCaption", &T::AutoCaption, &T::SetAutoCaption).Default(1);
    b.Property("FocusControl", &T::FocusControl, &T::SetFocusControl);
    b.Property("Gap", &T::Gap, &T::SetGap).Default(4);
    b.Property("Pos", &T::Pos, &T::SetPos).Default(psLeft);
}
KV_REGISTER_CLASS(TDBLabel);

TDBLabel::TDBLabel(TComponent* owner) : TLabel(owner) {
    SetCaption("挂靠标签");
}

void TDBLabel::SetAutoAlign(bool value) {
    autoAlign_ = value;
    Refresh();
}

void TDBLabel::SetAutoCaption(bool value) {
    autoCaption_ = value;
    Refresh();
}

void TDBLabel::SetGap(std::uint8_t value) {
    gap_ = value;
    Refresh();
}

void TDBLabel::SetPos(TPos value) {
    pos_ = value;
    Refresh();
}

void TDBLabel::SetFocusControl(TWinControl* value) {
    if (value != nullptr) {
        if (const TDBLabel* bound = LabelBoundTo(value)) {
            if (bound != this)
                MessageDlg("不能同时有两个 DBLabel 指到同一个 Control.", mtError, {mbOK});
            return;
        }
    }
    TLabel::SetFocusControl(value);
    Refresh();
}

// The labels beside this one are the parent's controls: whoever owns them, they are the ones
// that could stand beside the same control.
TDBLabel* TDBLabel::LabelBoundTo(const TWinControl* control) const {
    if (Parent() == nullptr) return nullptr;
    for (int i = 0; i < Parent()->ControlCount(); ++i) {
        auto* label = dynamic_cast<TDBLabel*>(Parent()->Controls(i));
        if (label != nullptr && label->FocusControl() == control) return label;
    }
    return nullptr;
}

UINT TDBLabel::RefreshMessage() const {
    return RegisterWindowMessage(Name());
}

void TDBLabel::Refresh() {
    if (FocusControl() == nullptr) return;
    ReadCaption();
    Place();
}

// The control's "DataSource" and "DataField" are read by name, so that any data-aware control
// lends its field's display label. A control without them, or a field that is not there, leaves
// the caption as it is.
void TDBLabel::ReadCaption() {
    if (!autoCaption_) return;
    TWinControl* control = FocusControl();
    const TPropInfo* sourceProp = GetPropInfo(control, "DataSource");
    const TPropInfo* fieldProp = GetPropInfo(control, "DataField");
    if (sourceProp == nullptr || sourceProp->PropType()->Kind() != tkClass || fieldProp == nullptr)
        return;
    try {
        const auto* source = dynamic_cast<TDataSource*>(GetObjectProp(control, sourceProp));
        if (source == nullptr || source->DataSet() == nullptr) return;
        if (const TField* field = source->DataSet()->FindField(GetStrProp(control, fieldProp)))
            SetCaption(field->DisplayLabel());
    } catch (const Exception&) {
        // The caption is a convenience: a control that cannot tell its field keeps the caption.
    }
}

void TDBLabel::Place() {
    if (!autoAlign_) return;
    const TWinControl& control = *FocusControl();
    int left = control.Left();
    int top = control.Top();
    switch (pos_) {
        case psTop:
            top = control.Top() - Height() - gap_;
            break;
        case psBottom:
            top = control.Top() + control.Height() + gap_;
            break;
        case psLeft:
            left = control.Left() - Width() - gap_;
            break;
        case psRight:
            left = control.Left() + control.Width() + gap_;
            break;
    }
    if ((pos_ == psLeft || pos_ == psRight) && Height() != control.Height())
        top = control.Top() + control.Height() / 2 - Height() / 2;
    SetBounds(std::max(left, 0), std::max(top, 0), Width(), Height());
}

void TDBLabel::WndProc(TMessage& message) {
    const UINT refresh = RefreshMessage();
    if (refresh != 0 && message.Msg == refresh) {
        Refresh();
        return;
    }
    TLabel::WndProc(message);
}

// The control and its data field may be named further down the description: once everything
// is read the caption and the place are settled.
void TDBLabel::Loaded() {
    TLabel::Loaded();
    Refresh();
}

}  // namespace kv
