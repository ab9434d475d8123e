/*
 * Installs the Qt widgetset as a gtest global environment, with Qt's platform set to offscreen
 * first, and restores the previous widgetset after all tests. The helpers below reach Qt widgets
 * through that installed backend and read the pixels a control's window shows.
 */
#include "tests/platform/widgetset/qt/QtTestEnvironment.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <map>

#include "platform/ui/Forms.h"
#include "platform/ui/WidgetsetLoader.h"

extern "C" kv::TWidgetset* KvCreateWidgetset(char* error, int errorSize);

namespace kv::test {

namespace {

TQtWidgetset* installed = nullptr;

class TQtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        char error[256] = {};
        std::unique_ptr<TWidgetset> qt(KvCreateWidgetset(error, sizeof error));
        ASSERT_NE(qt, nullptr) << error;
        installed = dynamic_cast<TQtWidgetset*>(qt.get());
        // The old widgetset is kept so TearDown can put it back.
        previous_ = SetWidgetset(std::move(qt));
    }
    void TearDown() override {
        SetWidgetset(std::move(previous_));
        installed = nullptr;
    }

private:
    std::unique_ptr<TWidgetset> previous_;
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new TQtEnvironment);

}  // namespace

TQtWidgetset& QtWidgetset() {
    return *installed;
}

QWidget* WindowOf(TWinControl& control) {
    return control.HandleAllocated() ? installed->PeerWidget(control.Handle()) : nullptr;
}

void Pump() {
    // Alternates three times so work one side posts for the other also runs.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        Application().ProcessMessages();
    }
}

QImage Picture(TWinControl& control) {
    Pump();
    QWidget* widget = WindowOf(control);
    return widget == nullptr ? QImage() : widget->grab().toImage();
}

double NonBlankShare(const QImage& image, const QRect& rect) {
    const QRect r = rect.intersected(image.rect());
    // A rect wholly outside the image gives 0, the blank result, and avoids dividing by zero.
    if (r.isEmpty()) return 0;
    std::map<QRgb, int> counts;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ++counts[image.pixel(x, y)];
    int most = 0;
    for (const auto& [colour, count] : counts)
        most = std::max(most, count);
    // Example: 100 pixels, 97 of one colour, gives (100 - 97) / 100 = 0.03.
    const double total = static_cast<double>(r.width()) * r.height();
    return (total - most) / total;
}

}  // namespace kv::test
