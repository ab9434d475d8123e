#include "suite/designer/WindowPicture.h"

#include <QApplication>
#include <QPixmap>
#include <QWidget>

namespace kv {

std::string SaveWindowPicture(QWidget& window, const std::string& file) {
    window.show();
    // Layouts, spans and fonts settle over a few passes of the event loop.
    for (int pass = 0; pass < 5; ++pass)
        QApplication::processEvents();
    const QPixmap picture = window.grab();
    if (picture.isNull()) return "the window could not be drawn";
    if (!picture.save(QString::fromStdString(file), "PNG")) return "cannot write " + file;
    return {};
}

}  // namespace kv
