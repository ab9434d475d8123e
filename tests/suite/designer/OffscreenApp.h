// One QApplication for the designer's widget tests, on Qt's offscreen platform so that no
// display is needed or touched.
#pragma once

#include <QApplication>
#include <cstdlib>

namespace kv::test {

inline QApplication& OffscreenApp() {
    static int argc = 1;
    static char name[] = "test_designer";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return new QApplication(argc, argv);
    }();
    return *app;
}

}  // namespace kv::test
