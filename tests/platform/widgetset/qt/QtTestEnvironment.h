// The Qt widgetset on Qt's offscreen platform (real fonts and pixels, no display), installed
// for the whole test program, and helpers to read what a window shows.
#pragma once

#include <QImage>
#include <QWidget>

#include "platform/ui/Controls.h"
#include "platform/widgetset/qt/QtWidgetset.h"

namespace kv::test {

// The installed backend (the environment installs it before the first test).
TQtWidgetset& QtWidgetset();
// The window of a windowed control (null without one).
QWidget* WindowOf(TWinControl& control);
// Lets Qt and the platform run their pending work (paints, posted messages).
void Pump();
// What the control's window shows, children included.
QImage Picture(TWinControl& control);
// The share of pixels (0..1) in rect of image whose colour is not the most common one there:
// close to 0 for a blank area.
double NonBlankShare(const QImage& image, const QRect& rect);

}  // namespace kv::test
