// DBLabel: the caption label of one control. It places itself beside its control (FocusControl)
// on the side Pos names, Gap pixels away and never beyond the parent's top or left edge, and
// takes its caption from the display label of the control's data field when the control is
// bound to one (AutoCaption). A control has at most one such label beside it: a second label is
// refused with an error box.
#pragma once

#include <cstdint>

#include "platform/ui/StdCtrls.h"

namespace kv {

KV_ENUM(TPos, psTop, psLeft, psRight, psBottom);

class TDBLabel : public TLabel {
    KV_CLASS(TDBLabel, TLabel)
public:
    explicit TDBLabel(TComponent* owner);

    bool AutoAlign() const { return autoAlign_; }
    void SetAutoAlign(bool value);
    bool AutoCaption() const { return autoCaption_; }
    void SetAutoCaption(bool value);
    // Refused (nothing changes) when another label beside this one is bound to the control
    // already; the error box "不能同时有两个 DBLabel 指到同一个 Control." says so. Null unbinds.
    void SetFocusControl(TWinControl* value);
    std::uint8_t Gap() const { return gap_; }
    void SetGap(std::uint8_t value);
    TPos Pos() const { return pos_; }
    void SetPos(TPos value);

    // The label's own message, registered under its component name (0 while it has none):
    // whenever it arrives the caption is read again and the label placed again.
    UINT RefreshMessage() const;
    // Reads the caption from the control's data field (AutoCaption), then places the label
    // beside the control (AutoAlign).
    void Refresh();

    void WndProc(TMessage& message) override;
    void Loaded() override;

private:
    void ReadCaption();
    void Place();
    // Another label beside this one bound to control (this one itself included), or null.
    TDBLabel* LabelBoundTo(const TWinControl* control) const;

    bool autoAlign_ = true;
    bool autoCaption_ = true;
    std::uint8_t gap_ = 4;
    TPos pos_ = psLeft;
};

}  // namespace kv
