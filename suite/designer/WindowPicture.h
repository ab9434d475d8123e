// A picture of a window as it is drawn, for the designer's --screenshot option.
#pragma once

#include <string>

class QWidget;

namespace kv {

// Shows the window, lets it lay itself out and paint, and writes what it draws to a PNG
// file. Answers "" on success, else the reason.
std::string SaveWindowPicture(QWidget& window, const std::string& file);

}  // namespace kv
