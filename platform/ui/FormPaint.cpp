// Forms: how a form draws itself.
#include "platform/ui/Forms.h"

namespace kv {

void TCustomForm::Paint() {
    Canvas()->Brush()->SetColor(Color());
    Canvas()->FillRect(ClientRect());
    OnPaint(this);
}

}  // namespace kv
