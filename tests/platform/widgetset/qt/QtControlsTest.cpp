// The platform's controls in windows of the Qt widgetset on the offscreen platform: each
// windowed control gets a window at the bounds the platform gives it, and mouse, keys, wheel
// and input-method text reach the platform's handlers through the shared input path.
#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Grids.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Mask.h"
#include "platform/ui/Spin.h"
#include "platform/ui/StdCtrls.h"
#include "tests/platform/ui/UiTestFixture.h"
#include "tests/platform/widgetset/qt/QtTestEnvironment.h"

namespace kv::test {
namespace {

// Counts what reached the platform's handlers.
class TCounter : public TComponent {
    KV_CLASS(TCounter, TComponent)
public:
    explicit TCounter(TComponent* owner) : TComponent(owner) {}
    void Click(TObject*) { ++clicks; }
    void Change(TObject*) { ++changes; }
    void Wheel(TObject*, TShiftState, int delta, TPoint, bool& handled) {
        wheel += delta;
        handled = true;
    }
    int clicks = 0;
    int changes = 0;
    int wheel = 0;
};

}  // namespace

KV_PUBLISHED(TCounter) {}

namespace {

class QtControls : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        form = FixtureForm(NewObject<TForm>(nullptr, true));
        form->SetName("frmQt");
        form->SetBounds(40, 30, 420, 300);
    }
    template <class C>
    C* Add(TWinControl* parent, int left, int top, int width, int height) {
        auto* control = NewObject<C>(form);
        control->SetParent(parent);
        control->SetBounds(left, top, width, height);
        return control;
    }
    TForm* form = nullptr;
};

TEST_F(QtControls, EachWindowedControlShowsAtItsBounds) {
    auto* panel = Add<TPanel>(form, 8, 8, 400, 280);
    std::vector<TWinControl*> controls = {
        panel,
        Add<TEdit>(panel, 10, 10, 120, 21),
        Add<TMaskEdit>(panel, 140, 10, 100, 21),
        Add<TMemo>(panel, 10, 40, 120, 50),
        Add<TComboBox>(panel, 140, 40, 100, 21),
        Add<TListBox>(panel, 250, 10, 140, 80),
        Add<TCheckBox>(panel, 10, 100, 100, 17),
        Add<TRadioButton>(panel, 120, 100, 100, 17),
        Add<TButton>(panel, 230, 100, 75, 25),
        Add<TGroupBox>(panel, 10, 130, 180, 60),
        Add<TSpinEdit>(panel, 200, 130, 60, 21),
        Add<TPageControl>(panel, 270, 130, 120, 60),
        Add<TListView>(panel, 10, 200, 180, 70),
        Add<TStringGrid>(panel, 200, 200, 190, 70),
    };
    form->Show();
    Pump();
    for (TWinControl* control : controls) {
        SCOPED_TRACE(control->ClassName());
        QWidget* window = WindowOf(*control);
        ASSERT_NE(window, nullptr);
        const TRect b = control->BoundsRect();
        EXPECT_EQ(window->geometry(), QRect(b.Left, b.Top, b.Width(), b.Height()));
        EXPECT_TRUE(window->isVisible());
    }
    // The platform moves and hides; the windows follow.
    controls[1]->SetBounds(12, 14, 90, 23);
    controls[2]->SetVisible(false);
    EXPECT_EQ(WindowOf(*controls[1])->geometry(), QRect(12, 14, 90, 23));
    EXPECT_FALSE(WindowOf(*controls[2])->isVisible());
    // A form's window is its client area at the form's place.
    EXPECT_EQ(WindowOf(*form)->geometry(), QRect(40, 30, 420, 300));
    // A destroyed control's window goes.
    QPointer<QWidget> gone = WindowOf(*controls[3]);
    controls[3]->Free();
    Pump();
    EXPECT_TRUE(gone.isNull());
}

TEST_F(QtControls, MouseKeysWheelAndInputMethodReachThePlatform) {
    auto* button = Add<TButton>(form, 10, 10, 80, 25);
    auto* edit = Add<TEdit>(form, 10, 50, 200, 21);
    auto* memo = Add<TMemo>(form, 10, 80, 200, 60);
    auto* counter = NewObject<TCounter>(form);
    button->OnClick = TNotifyEvent(counter, &TCounter::Click);
    memo->OnMouseWheel = TMouseWheelEvent(counter, &TCounter::Wheel);
    form->Show();
    Pump();
    QTest::mouseClick(WindowOf(*button), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(counter->clicks, 1);
    // A click moves the platform's focus; Qt's focus follows to the control's window.
    QTest::mouseClick(WindowOf(*edit), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(form->ActiveControl(), edit);
    EXPECT_TRUE(WindowOf(*edit)->hasFocus());
    QTest::keyClicks(WindowOf(*edit), "ab1");
    QTest::keyClick(WindowOf(*edit), Qt::Key_Left);
    QTest::keyClick(WindowOf(*edit), Qt::Key_Backspace);
    EXPECT_EQ(edit->Text(), "a1");
    // Chinese text from an input method arrives as one commit, as the platform's text.
    edit->OnChange = TNotifyEvent(counter, &TCounter::Change);
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("修理"));
    QCoreApplication::sendEvent(WindowOf(*edit), &commit);
    EXPECT_EQ(edit->Text(), "a修理1");
    EXPECT_EQ(counter->changes, 1);
    // Tab is the platform's: the focus goes to the next control in its tab order.
    QTest::keyClick(WindowOf(*edit), Qt::Key_Tab);
    EXPECT_EQ(form->ActiveControl(), memo);
    QWheelEvent turn(QPointF(20, 20), WindowOf(*memo)->mapToGlobal(QPointF(20, 20)), QPoint(),
                     QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(WindowOf(*memo), &turn);
    EXPECT_EQ(counter->wheel, 120);
}

TEST_F(QtControls, ComboBoxListDropsDownAsAQtPopupAndTakesTheChoice) {
    auto* combo = Add<TComboBox>(form, 10, 10, 120, 21);
    combo->SetStyle(csDropDownList);
    combo->Items()->Add("一");
    combo->Items()->Add("二");
    combo->Items()->Add("三");
    form->Show();
    Pump();
    ASSERT_TRUE(TInput::Focus(*combo));
    combo->SetDroppedDown(true);
    Pump();
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    const int row = popup->height() / 3;
    QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(10, row + row / 2));
    Pump();
    EXPECT_EQ(combo->ItemIndex(), 1);
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(QtControls, ModalFormRunsItsLoopOnQtAndReturnsItsResult) {
    auto* ok = Add<TButton>(form, 10, 10, 80, 25);
    ok->SetModalResult(mrOk);
    QTimer::singleShot(50,
                       [&] { QTest::mouseClick(WindowOf(*ok), Qt::LeftButton, {}, QPoint(4, 4)); });
    EXPECT_EQ(form->ShowModal(), mrOk);
    EXPECT_FALSE(WindowOf(*form)->isVisible());
    // The close box closes it as its user would.
    QTimer::singleShot(50, [&] { WindowOf(*form)->close(); });
    EXPECT_EQ(form->ShowModal(), mrCancel);
}

TEST_F(QtControls, PaintsThroughThePaintContractWithRealText) {
    form->SetColor(clBtnFace);
    auto* label = Add<TLabel>(form, 10, 10, 200, 20);
    label->SetCaption("报修单 Repair");
    auto* check = Add<TCheckBox>(form, 10, 40, 150, 17);
    check->SetCaption("已结算");
    check->SetChecked(true);
    form->Show();
    const QImage picture = Picture(*form);
    ASSERT_FALSE(picture.isNull());
    EXPECT_GT(NonBlankShare(picture, QRect(10, 10, 120, 16)), 0.05);
    EXPECT_GT(NonBlankShare(picture, QRect(10, 40, 150, 17)), 0.05);
    // Where nothing is, the form's colour shows.
    EXPECT_LT(NonBlankShare(picture, QRect(250, 150, 100, 100)), 0.001);
    // Text is measured by Qt in the mapped fonts: Chinese wider than Latin.
    TFont font;
    font.SetName("宋体");
    font.SetHeight(-12);
    EXPECT_GT(QtWidgetset().TextExtent(font, "报修").Width,
              QtWidgetset().TextExtent(font, "ab").Width);
}

}  // namespace
}  // namespace kv::test
