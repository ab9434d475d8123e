// The paint contract of TControl: PaintTo and the control's canvas.
#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"

namespace kv {

namespace {

// Saves a canvas's state for a scope.
class TSavedCanvas {
public:
    explicit TSavedCanvas(TCanvas& canvas) : canvas_(canvas) { canvas_.SaveState(); }
    ~TSavedCanvas() { canvas_.RestoreState(); }
    TSavedCanvas(const TSavedCanvas&) = delete;
    TSavedCanvas& operator=(const TSavedCanvas&) = delete;

private:
    TCanvas& canvas_;
};

// The visible children in z-order, each with the target's origin at its top-left corner;
// children wholly outside the clip are left out, windowed ones too unless windowed is set.
void PaintChildren(const TWinControl& parent, TCanvas& canvas, bool windowed) {
    const TRect clip = canvas.ClipRect();
    const TPoint origin = canvas.Origin();
    for (int i = 0; i < parent.ControlCount(); ++i) {
        TControl* child = parent.Controls(i);
        if (!child->Visible()) continue;
        if (!windowed && dynamic_cast<const TWinControl*>(child) != nullptr) continue;
        const TRect bounds = child->BoundsRect();
        if (bounds.Right <= clip.Left || bounds.Left >= clip.Right || bounds.Bottom <= clip.Top ||
            bounds.Top >= clip.Bottom)
            continue;
        const TSavedCanvas saved(canvas);
        canvas.SetOrigin(Point(origin.X + child->Left(), origin.Y + child->Top()));
        child->PaintTo(canvas);
    }
}

}  // namespace

TCanvas* TControl::Canvas() const {
    if (!canvas_) canvas_ = std::make_unique<TControlCanvas>(const_cast<TControl*>(this));
    return canvas_.get();
}

// The control's canvas borrows the target's device, origin and clip for the time of Paint, so
// the one canvas serves every target; children paint on the target itself, moved and clipped
// to their bounds.
void TControl::PaintTo(TCanvas& canvas) {
    PaintOn(canvas, true);
}

void TControl::PaintOwnTo(TCanvas& canvas) {
    PaintOn(canvas, false);
}

void TControl::PaintOn(TCanvas& canvas, bool windowedChildren) {
    const TSavedCanvas target(canvas);
    canvas.IntersectClipRect(ClientRect());
    const TRect clip = canvas.ClipRect();
    if (clip.Right <= clip.Left || clip.Bottom <= clip.Top) return;
    {
        TCanvas& own = *Canvas();
        const TSavedCanvas saved(own);
        own.SetDevice(&canvas.Device());
        own.SetOrigin(canvas.Origin());
        own.IntersectClipRect(clip);
        Paint();
    }
    if (const auto* self = dynamic_cast<const TWinControl*>(this))
        PaintChildren(*self, canvas, windowedChildren);
}

bool TControl::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) {
    bool handled = false;
    OnMouseWheel(this, shift, wheelDelta, mousePos, handled);
    return handled;
}

}  // namespace kv
