// TInput's mouse: press, move, release and wheel in the platform's order, the mouse capture,
// and the hit test that finds the control under the mouse in a top-level form.
#include <memory>

#include "platform/ui/Forms.h"
#include "platform/ui/InputGuard.h"
#include "platform/ui/Menus.h"

namespace kv {

namespace {

// A control remembered between pieces of input; reads as null once the control is gone.
struct TControlRef {
    TControl* control = nullptr;
    std::weak_ptr<const bool> life;

    TControl* Get() const { return life.expired() ? nullptr : control; }
    void Set(TControl* value) {
        control = value;
        life = value != nullptr ? value->LifeToken() : std::weak_ptr<const bool>();
    }
};

struct TMouseState {
    TControl* capture = nullptr;  // ~TControl releases it
    TShiftState buttons;          // the buttons held since the last press
    TControlRef pressed;          // the left button went down on it: a release may click it
    TPoint pressPoint;
    TControlRef hover;  // the control the mouse is over (CM_MOUSEENTER was sent)
};

TMouseState& Mouse() {
    static TMouseState state;
    return state;
}

TShiftStateItem ButtonBit(TMouseButton button) {
    return button == mbLeft ? ssLeft : button == mbRight ? ssRight : ssMiddle;
}

bool TakesInput(const TControl& control) {
    const TCustomForm* form = GetParentForm(&control);
    return form == nullptr || form->AcceptsInput();
}

// The capture control, or null; a capture on a form that stopped taking input (a modal form
// came up while a button was down) is given up, as the window system cancels it then.
TControl* LiveCapture() {
    TControl* capture = GetCaptureControl();
    if (capture != nullptr && !TakesInput(*capture)) {
        SetCaptureControl(nullptr);
        return nullptr;
    }
    return capture;
}

// While a control holds the capture, input aimed at another control goes to it, in its
// coordinates.
TControl& Routed(TControl& control, TPoint& p) {
    TControl* capture = LiveCapture();
    if (capture == nullptr || capture == &control) return control;
    p = capture->ScreenToClient(control.ClientToScreen(p));
    return *capture;
}

void Hover(TControl& control) {
    TControl* old = Mouse().hover.Get();
    if (old == &control) return;
    Mouse().hover.Set(&control);
    const auto life = control.LifeToken();
    if (old != nullptr) old->Perform(CM_MOUSELEAVE);
    if (!life.expired()) control.Perform(CM_MOUSEENTER);
}

TControl* Deepest(TWinControl& parent, TPoint p) {
    for (int i = parent.ControlCount() - 1; i >= 0; --i) {
        TControl* child = parent.Controls(i);
        if (!child->Visible() || !child->Enabled() || !child->BoundsRect().Contains(p)) continue;
        if (auto* win = dynamic_cast<TWinControl*>(child))
            return Deepest(*win, Point(p.X - win->Left(), p.Y - win->Top()));
        return child;
    }
    return &parent;
}

// The control a top-level form's mouse input at (x, y) goes to, and the point in its
// coordinates; null when the form takes no input or nothing is there.
TControl* Target(TCustomForm& form, int x, int y, TPoint& p) {
    if (!form.AcceptsInput()) return nullptr;
    p = Point(x, y);
    if (TControl* capture = LiveCapture()) {
        p = capture->ScreenToClient(form.ClientToScreen(p));
        return capture;
    }
    TControl* control = TInput::ControlAt(form, x, y);
    if (control != nullptr) p = control->ScreenToClient(form.ClientToScreen(p));
    return control;
}

}  // namespace

TControl* GetCaptureControl() {
    return Mouse().capture;
}

void SetCaptureControl(TControl* control) {
    Mouse().capture = control;
    if (control == nullptr) Mouse().buttons = {};
}

bool TInput::MouseDown(TControl& control, TMouseButton button, TShiftState shift, int x, int y) {
    if (!TakesInput(control)) return false;
    const auto life = control.LifeToken();
    if (button == mbLeft) {
        auto* win = dynamic_cast<TWinControl*>(&control);
        // A control that takes the focus on clicks gets no press when the focus did not arrive
        // (an exit check of the control being left kept it).
        if (win != nullptr && win->TakesFocusOnClick() && !win->Focused() && !Focus(*win))
            return false;
    }
    TMouseState& mouse = Mouse();
    if (GetCaptureControl() != &control) {
        SetCaptureControl(control.ControlStyle().Contains(csCaptureMouse) ? &control : nullptr);
    }
    mouse.buttons.Include(ButtonBit(button));
    const bool second = shift.Contains(ssDouble);
    if (button == mbLeft) {
        const bool clicks = !second && control.ControlStyle().Contains(csClickEvents);
        mouse.pressed.Set(clicks ? &control : nullptr);
        mouse.pressPoint = Point(x, y);
    }
    TShiftState down = shift;
    down.Include(ButtonBit(button));
    GuardedInput([&] {
        if (second && button == mbLeft && control.ControlStyle().Contains(csDoubleClicks)) {
            control.DblClick();
            if (life.expired()) return;
        }
        control.MouseDown(button, down, x, y);
    });
    return !life.expired();
}

void TInput::MouseMove(TControl& control, TShiftState shift, int x, int y) {
    TPoint p = Point(x, y);
    TControl& target = Routed(control, p);
    if (!TakesInput(target)) return;
    GuardedInput([&] {
        const auto life = target.LifeToken();
        if (&target == &control) Hover(control);
        if (!life.expired()) target.MouseMove(shift, p.X, p.Y);
    });
}

void TInput::MouseUp(TControl& control, TMouseButton button, TShiftState shift, int x, int y) {
    TPoint p = Point(x, y);
    TControl& target = Routed(control, p);
    TMouseState& mouse = Mouse();
    mouse.buttons.Exclude(ButtonBit(button));
    if (mouse.buttons.Empty()) SetCaptureControl(nullptr);
    // A release where the button went down counts as inside, so that a click of a control
    // not laid out yet (no size) is still its click.
    const bool click = button == mbLeft && mouse.pressed.Get() == &target &&
                       (target.ClientRect().Contains(p) || p == mouse.pressPoint);
    if (button == mbLeft) mouse.pressed.Set(nullptr);
    if (!TakesInput(target)) return;
    const auto life = target.LifeToken();
    GuardedInput([&] {
        if (click) target.Click();
        if (life.expired()) return;
        target.MouseUp(button, shift, p.X, p.Y);
        // The right button's release asks for the control's context menu, as on the platform.
        if (button == mbRight && !life.expired() && target.Showing())
            ShowContextMenu(target, p.X, p.Y);
    });
}

bool TInput::MouseWheel(TControl& control, TShiftState shift, int wheelDelta, int x, int y) {
    if (!TakesInput(control)) return false;
    const TPoint screen = control.ClientToScreen(Point(x, y));
    bool handled = false;
    GuardedInput([&] {
        for (TControl* c = &control; c != nullptr && !handled;) {
            const auto life = c->LifeToken();
            handled = c->DoMouseWheel(shift, wheelDelta, screen);
            if (life.expired()) return;
            c = c->Parent();
        }
    });
    return handled;
}

void TInput::Click(TControl& control, TMouseButton button, TShiftState shift, int x, int y) {
    const auto life = control.LifeToken();
    if (!MouseDown(control, button, shift, x, y) || life.expired()) return;
    MouseUp(control, button, shift, x, y);
}

void TInput::DblClick(TControl& control, int x, int y) {
    const auto life = control.LifeToken();
    Click(control, mbLeft, {}, x, y);
    if (life.expired() || !MouseDown(control, mbLeft, {ssDouble}, x, y) || life.expired()) return;
    MouseUp(control, mbLeft, {}, x, y);
}

TControl* TInput::ControlAt(TWinControl& window, int x, int y) {
    if (!window.ClientRect().Contains(Point(x, y))) return nullptr;
    return Deepest(window, Point(x, y));
}

bool TInput::MouseDownAt(TCustomForm& form, TMouseButton button, TShiftState shift, int x, int y) {
    TPoint p;
    TControl* target = Target(form, x, y, p);
    return target != nullptr && MouseDown(*target, button, shift, p.X, p.Y);
}

void TInput::MouseMoveAt(TCustomForm& form, TShiftState shift, int x, int y) {
    TPoint p;
    if (TControl* target = Target(form, x, y, p)) MouseMove(*target, shift, p.X, p.Y);
}

void TInput::MouseUpAt(TCustomForm& form, TMouseButton button, TShiftState shift, int x, int y) {
    TPoint p;
    if (TControl* target = Target(form, x, y, p)) {
        MouseUp(*target, button, shift, p.X, p.Y);
        return;
    }
    // The form took no input meanwhile (a modal form came up): the buttons are up all the same.
    Mouse().buttons.Exclude(ButtonBit(button));
    if (Mouse().buttons.Empty()) SetCaptureControl(nullptr);
}

bool TInput::MouseWheelAt(TCustomForm& form, TShiftState shift, int wheelDelta, int x, int y) {
    if (!form.AcceptsInput()) return false;
    TControl* control = ControlAt(form, x, y);
    if (control == nullptr) return false;
    const TPoint p = control->ScreenToClient(form.ClientToScreen(Point(x, y)));
    return MouseWheel(*control, shift, wheelDelta, p.X, p.Y);
}

}  // namespace kv
