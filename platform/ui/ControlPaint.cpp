// The paint contract of TControl: PaintTo and the control's canvas.
#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"

namespace kv {

TCanvas* TControl::Canvas() const {
    if (!canvas_) canvas_ = std::make_unique<TControlCanvas>(const_cast<TControl*>(this));
    return canvas_.get();
}

void TControl::PaintTo(TCanvas& canvas) {
    TCanvas& own = *Canvas();
    own.SetDevice(&canvas.Device());
    own.SetOrigin(canvas.Origin());
    own.SaveState();
    own.IntersectClipRect(ClientRect());
    Paint();
    own.RestoreState();
    own.SetDevice(nullptr);
    own.SetOrigin(TPoint{});
    const auto* self = dynamic_cast<const TWinControl*>(this);
    if (self == nullptr) return;
    for (int i = 0; i < self->ControlCount(); ++i) {
        TControl* child = self->Controls(i);
        if (!child->Visible()) continue;
        canvas.SaveState();
        canvas.SetOrigin(
            Point(canvas.Origin().X + child->Left(), canvas.Origin().Y + child->Top()));
        canvas.IntersectClipRect(child->ClientRect());
        child->PaintTo(canvas);
        canvas.RestoreState();
    }
}

bool TControl::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
    bool handled = false;
    OnMouseWheel(this, shift, wheelDelta, mousePos, handled);
    return handled;
}

}  // namespace kv
