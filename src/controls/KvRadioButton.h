// The condition forms' radio button: a standard radio button that paints its caption again
// itself, in its own font and colour, also while disabled (the standard look greys it).
#pragma once

#include "platform/ui/StdCtrls.h"

namespace kv {

// How far right of the client area's left edge the caption starts, for a font of pointSize
// points (the circle grows with the font).
int KvRadioCaptionIndent(int pointSize);

// Checking a button unchecks the other radio buttons of its parent and makes it the parent's
// tab stop; a click checks it, a double click raises OnDblClick, its caption's accelerator
// focuses it. New buttons are 113 x 17. It is a TRadioButton, but not a standard one for the
// system: code that treats standard radio buttons alone (the controls a condition scheme
// saves) tests for TKvRadioButton first.
class TKvRadioButton : public TRadioButton {
    KV_CLASS(TKvRadioButton, TRadioButton)
public:
    explicit TKvRadioButton(TComponent* owner);

    void WndProc(TMessage& message) override;

protected:
    // The standard look, then the caption again over it: from KvRadioCaptionIndent on, on
    // one line, vertically centred, over a background of the control's colour.
    void Paint() override;

private:
    void PaintCaption();
};

}  // namespace kv
