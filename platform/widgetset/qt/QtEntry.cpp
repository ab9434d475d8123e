// The library's export: makes the Qt application object on first use (with high-DPI scaling
// off, so that the forms' pixel positions hold, and the Fusion style, the same on every
// desktop) and a new backend.
#include <QApplication>
#include <QStyleFactory>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "platform/ui/WidgetsetLoader.h"
#include "platform/widgetset/qt/QtWidgetset.h"

namespace {

void SetError(char* error, int size, const char* text) {
    if (error != nullptr && size > 0)
        std::snprintf(error, static_cast<std::size_t>(size), "%s", text);
}

bool HasDisplay() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform != nullptr && *platform != '\0') return true;
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x != nullptr && *x != '\0') || (wayland != nullptr && *wayland != '\0');
}

// The application object lives for the rest of the process: Qt's global state may not be torn
// down while static objects of the program still hold widgets.
QApplication* MakeApplication() {
    static int argc = 1;
    static char name[] = "kv";
    static char* argv[] = {name, nullptr};
    ::setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 0);
    ::setenv("QT_SCALE_FACTOR", "1", 1);
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::Round);
    static QApplication* app = new QApplication(argc, argv);
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QApplication::setQuitOnLastWindowClosed(false);
    return app;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) kv::TWidgetset* KvCreateWidgetset(char* error,
                                                                                    int errorSize) {
    try {
        if (QApplication::instance() == nullptr) {
            if (!HasDisplay()) {
                SetError(error, errorSize,
                         "no display (DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM)");
                return nullptr;
            }
            MakeApplication();
        }
        return new kv::TQtWidgetset();
    } catch (const std::exception& e) {
        SetError(error, errorSize, e.what());
    } catch (...) {
        SetError(error, errorSize, "unknown error");
    }
    return nullptr;
}
