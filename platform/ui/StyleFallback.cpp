// Native style pieces draw nothing on a canvas whose device cannot draw them yet: these weak
// definitions give way to the canvas's own as soon as it has them.
#include "platform/ui/Canvas.h"

namespace kv {

[[gnu::weak]] void TCanvas::DrawStyle(const TStyleOption&) {}

[[gnu::weak]] void TCanvas::DrawFocusRect(const TRect&) {}

}  // namespace kv
