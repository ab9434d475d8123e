// The F2Button unit: TF2Button, the lookup button beside an edit. It places itself beside its
// control and, when clicked, puts the focus into the control and asks the owning form to open
// the lookup window for it (WM_F2OPEN), as the F2 key does.
#pragma once

#include <cstdint>

#include "platform/ui/Messages.h"
#include "src/controls/GSpdBtn.h"

namespace kv {

class TWinControl;

// Asks a form to open the lookup window for the control in lParam (wParam 0). Sent by lookup
// buttons and selection panels to their owner form's window.
inline constexpr UINT WM_F2OPEN = WM_USER + 10;

// The lookup request of a button beside control: control takes the focus if it can and, once
// it has it, WM_F2OPEN goes to its owner's window. False when no request went out.
bool RequestLookup(TWinControl& control);

class TF2Button : public TGSpeedButton {
    KV_CLASS(TF2Button, TGSpeedButton)
public:
    // Flat, showing picture 8.
    explicit TF2Button(TComponent* owner);
    ~TF2Button() override;

    // While true and F2Control is set, the button takes the control's height as its height and
    // width and sits at the control's top, Gap pixels right of it. It is placed when
    // F2Control, AutoAlign or Gap is set (it does not follow a control moved later).
    bool AutoAlign() const { return autoAlign_; }
    void SetAutoAlign(bool value);
    // The control the button belongs to. Binding a control that another TF2Button owned by
    // the same parent already has is refused with the error box "不能同时有两个 F2Button
    // 指到同一个 Edit."; binding again the control this button has changes nothing.
    TWinControl* F2Control() const { return f2Control_; }
    void SetF2Control(TWinControl* value);
    std::uint8_t Gap() const { return gap_; }
    void SetGap(std::uint8_t value);

    // The inherited click (OnClick), then, when F2Control is enabled and takes the focus, the
    // focus goes to it and WM_F2OPEN to its owner's window.
    void Click() override;

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    // Places the button beside F2Control when AutoAlign.
    void PlaceBeside();
    // Another TF2Button owned by the parent is bound to control (or this one is).
    TF2Button* BoundElsewhere(const TWinControl* control) const;

    bool autoAlign_ = true;
    TWinControl* f2Control_ = nullptr;
    std::uint8_t gap_ = 2;
};

}  // namespace kv
