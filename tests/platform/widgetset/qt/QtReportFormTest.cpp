// The repair-order form in windows of the Qt widgetset (offscreen): every page renders without
// blank areas, the lookup window opens as a real dialog from F2 in a panel. With
// KV_SCREENS_DIR set, the pictures are kept there as PNG files (scripts/screens.sh).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/ui/ComCtrls.h"
#include "src/controls/QuilListView.h"
#include "src/controls/SelectPnl.h"
#include "src/jobs/KvNotify.h"
#include "src/report/Kpqx07CF.h"
#include "src/schemes/GeneConditionCF.h"
#include "suite/hostsvc/LookupDialog.h"
#include "tests/framework/HostedFormTest.h"
#include "tests/platform/widgetset/qt/QtTestEnvironment.h"

namespace kv::test {
namespace {

// Keeps a picture for the README when a folder for them is given.
void Keep(const QImage& picture, const std::string& name) {
    const char* dir = std::getenv("KV_SCREENS_DIR");
    if (dir == nullptr || *dir == '\0') return;
    QDir().mkpath(QString::fromUtf8(dir));
    EXPECT_TRUE(picture.save(QString::fromUtf8(dir) + "/" + QString::fromStdString(name)));
}

// The showing windowed controls without windowed children: each must have painted something
// of its own (a frame, text, a face), never left black.
void ExpectLeavesPainted(TWinControl& parent, const QImage& picture, QPoint at) {
    for (int i = 0; i < parent.ControlCount(); ++i) {
        auto* child = dynamic_cast<TWinControl*>(parent.Controls(i));
        if (child == nullptr || !child->Showing()) continue;
        const QPoint origin = at + QPoint(child->Left(), child->Top());
        ExpectLeavesPainted(*child, picture, origin);
        const QRect r(origin, QSize(child->Width(), child->Height()));
        int black = 0;
        for (int y = r.top(); y <= r.bottom() && y < picture.height(); ++y)
            for (int x = r.left(); x <= r.right() && x < picture.width(); ++x)
                if ((picture.pixel(x, y) & 0xFFFFFF) == 0) ++black;
        EXPECT_LT(black, r.width() * r.height() / 2) << child->Name() << " is not painted";
    }
}

class QtReportForm : public HostedFormTest<TfrmKpqx07> {};

TEST_F(QtReportForm, EveryPageRendersWithoutBlankAreas) {
    QWidget* window = WindowOf(*form_);
    ASSERT_NE(window, nullptr);
    TExtPageControl& pages = *form_->pgOption;
    ASSERT_GT(pages.PageCount(), 1);
    for (int i = 0; i < pages.PageCount(); ++i) {
        SCOPED_TRACE(i);
        pages.SetActivePageIndex(i);
        const QImage picture = Picture(*form_);
        ASSERT_EQ(picture.size(), QSize(form_->Width(), form_->Height()));
        TTabSheet& page = *pages.Pages(i);
        const QPoint pageAt = WindowOf(page)->mapTo(window, QPoint(0, 0));
        const QRect pageRect(pageAt, QSize(page.Width(), page.Height()));
        // The page's conditions show: text and frames, not one colour.
        EXPECT_GT(NonBlankShare(picture, pageRect), 0.01);
        ExpectLeavesPainted(*form_, picture, QPoint(0, 0));
        Keep(picture, "report-form-page" + std::to_string(i + 1) + ".png");
    }
}

TEST_F(QtReportForm, F2InAPanelOpensTheLookupWindowAsADialog) {
    services_->SetInteractive(true);
    auto& panel = Automation().FindAs<TSelectPanel>(Path("sp01"));
    QImage lookup;
    bool seen = false;
    // The dialog's modal loop runs on Qt; once it shows, its picture is taken and it is left
    // with Esc.
    std::function<void()> watch = [&] {
        QWidget* active = QApplication::activeWindow();
        auto* dialog = dynamic_cast<TfrmHostLookup*>(Screen().ActiveForm());
        if (dialog == nullptr || active == nullptr) {
            QTimer::singleShot(20, watch);
            return;
        }
        seen = true;
        lookup = Picture(*dialog);
        Keep(lookup, "lookup-window.png");
        TInput::Key(VK_ESCAPE);
    };
    QTimer::singleShot(20, watch);
    Automation().Focus(*panel.ListView());
    Automation().PressKey(*panel.ListView(), VK_F2);
    Pump();
    ASSERT_TRUE(seen);
    EXPECT_GT(NonBlankShare(lookup, lookup.rect()), 0.05);
}

// The save-scheme dialog and the notification dialog of the form, each in its own window.
TEST_F(QtReportForm, TheSaveAndNotificationDialogsRender) {
    const auto render = [](TCustomForm& dialog, const std::string& name) {
        dialog.Show();
        Pump();
        const QImage picture = Picture(dialog);
        EXPECT_EQ(picture.size(), QSize(dialog.Width(), dialog.Height())) << name;
        EXPECT_GT(NonBlankShare(picture, picture.rect()), 0.02) << name;
        ExpectLeavesPainted(dialog, picture, QPoint(0, 0));
        Keep(picture, name);
        dialog.Hide();
    };
    auto* save = NewObject<TfrmGeneCondition>(*form_, "", 0);
    render(*save, "save-scheme-dialog.png");
    save->Free();
    auto* notify = NewObject<TfrmNotify>(form_);
    render(*notify, "notification-dialog.png");
    notify->Free();
    Pump();
}

}  // namespace
}  // namespace kv::test
