// KvtEdit: edits that carry their own caption label ("EditLabel") beside them, and the
// data-aware edit with a lookup button ("F2Button") as well.
//
// The label (and the button) stand on the edit's parent, not inside the edit: they follow the
// edit's parent, enabled state and visibility, and are placed again whenever the edit's bounds,
// the caption, the side or the spacing change. A label or button freed by someone else is
// forgotten.
#pragma once

#include <string>

#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "src/controls/F2Button.h"

namespace kv {

KV_ENUM(TLabelPosition, lpAbove, lpBelow, lpLeft, lpRight);

// The caption label an edit owns and places beside itself.
class TKvEditLabel {
public:
    explicit TKvEditLabel(TWinControl& edit);
    TKvEditLabel(const TKvEditLabel&) = delete;
    TKvEditLabel& operator=(const TKvEditLabel&) = delete;

    // Null once the label was freed.
    TLabel* Label() const { return label_; }
    std::string Caption() const;
    void SetCaption(const std::string& value);
    TLabelPosition Position() const { return position_; }
    void SetPosition(TLabelPosition value);
    int Spacing() const { return spacing_; }
    void SetSpacing(int value);

    // lpAbove: at the edit's left, label height + spacing above it; lpBelow: spacing below its
    // bottom; lpLeft / lpRight: label width + spacing left of it / spacing right of it, both
    // centred on the edit's height.
    void Place();
    // Takes the edit's parent, enabled state and visibility.
    void Follow();
    // The edit heard that component goes.
    void Removed(const TComponent* component);

private:
    TWinControl& edit_;
    TLabel* label_ = nullptr;
    TLabelPosition position_ = lpLeft;
    int spacing_ = 4;
};

// A companion control (label, button) takes the edit's parent, enabled state and visibility.
void FollowEdit(TControl& companion, const TWinControl& edit);

class TKvEdit : public TEdit {
    KV_CLASS(TKvEdit, TEdit)
public:
    explicit TKvEdit(TComponent* owner);

    TLabel* EditLabel() const { return label_.Label(); }
    // The label's caption (published as "Caption"; the edit's own text stays "Text").
    std::string LabelCaption() const { return label_.Caption(); }
    void SetLabelCaption(const std::string& value) { label_.SetCaption(value); }
    TLabelPosition LabelPosition() const { return label_.Position(); }
    void SetLabelPosition(TLabelPosition value) { label_.SetPosition(value); }
    int LabelSpacing() const { return label_.Spacing(); }
    void SetLabelSpacing(int value) { label_.SetSpacing(value); }

    void SetParent(TWinControl* parent) override;
    void WndProc(TMessage& message) override;

protected:
    void BoundsChanged(const TRect& old) override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    TKvEditLabel label_{*this};
};

class TKvDBEdit : public TDBEdit {
    KV_CLASS(TKvDBEdit, TDBEdit)
public:
    explicit TKvDBEdit(TComponent* owner);

    TLabel* EditLabel() const { return label_.Label(); }
    std::string LabelCaption() const { return label_.Caption(); }
    void SetLabelCaption(const std::string& value) { label_.SetCaption(value); }
    TLabelPosition LabelPosition() const { return label_.Position(); }
    void SetLabelPosition(TLabelPosition value) { label_.SetPosition(value); }
    int LabelSpacing() const { return label_.Spacing(); }
    void SetLabelSpacing(int value) { label_.SetSpacing(value); }
    // While the form is designed the field's display label becomes the caption.
    void SetDataField(const std::string& name) override;

    void SetParent(TWinControl* parent) override;
    void WndProc(TMessage& message) override;

protected:
    void BoundsChanged(const TRect& old) override;
    void Notification(TComponent* component, TOperation operation) override;
    // The edit's bounds, parent, enabled state or visibility changed: the companions follow.
    virtual void CompanionsChanged() { label_.Place(); }
    virtual void FollowCompanions() { label_.Follow(); }

private:
    TKvEditLabel label_{*this};
};

// A TKvDBEdit with a flat lookup button ("F2Button", picture GlyphIndex) ButtonSpacing pixels
// right of it, as high and wide as the edit is high. A click on the button raises OnDialog
// when it is assigned; otherwise the edit asks its form for the lookup (RequestLookup).
class TKvBtnDBEdit : public TKvDBEdit {
    KV_CLASS(TKvBtnDBEdit, TKvDBEdit)
public:
    explicit TKvBtnDBEdit(TComponent* owner);

    // Null once the button was freed.
    TF2Button* Button() const { return button_; }
    int ButtonSpacing() const { return buttonSpacing_; }
    void SetButtonSpacing(int value);
    int GlyphIndex() const;
    void SetGlyphIndex(int value);
    std::string ButtonHint() const;
    void SetButtonHint(const std::string& value);

    TNotifyEvent OnDialog;

protected:
    void Notification(TComponent* component, TOperation operation) override;
    void CompanionsChanged() override;
    void FollowCompanions() override;

private:
    void PlaceButton();
    void ButtonClick(TObject* sender);

    TF2Button* button_ = nullptr;
    int buttonSpacing_ = 2;
    int glyphIndex_ = 8;  // kept while the button is gone
};

}  // namespace kv
