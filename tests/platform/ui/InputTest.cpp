// TInput: the mouse (press, move, release, wheel, capture, hit test), keys that say whether they
// were used up, layout text, accelerators and menu shortcuts, menu and list choices, and form
// activation.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/widgetset/nogui/NoGuiWidgetset.h"
#include "tests/platform/ui/TestControls.h"
#include "tests/platform/ui/UiTestFixture.h"

namespace kv::test {
namespace {

using Entries = std::vector<std::string>;

// Logs the mouse with positions, the wheel (handled where wheelTaker says) and the mouse
// entering and leaving.
class TInputLog : public TEventLog {
    KV_CLASS(TInputLog, TEventLog)
public:
    explicit TInputLog(TComponent* owner) : TEventLog(owner) {}
    // Logs the position in the coordinates of the control that got the move, so the expected
    // entries show where each move landed relative to that control.
    void Move(TObject* sender, TShiftState, int x, int y) { At(sender, "MouseMove", x, y); }
    void Up(TObject* sender, TMouseButton, TShiftState, int x, int y) {
        At(sender, "MouseUp", x, y);
    }
    // The wheel entry keeps only the delta; the screen position goes to wheelPos. Only the control
    // equal to wheelTaker reports the event handled, so with wheelTaker null no control takes the
    // wheel and it climbs through every parent.
    void Wheel(TObject* sender, TShiftState, int delta, TPoint pos, bool& handled) {
        entries.push_back(Name(sender) + ".Wheel(" + std::to_string(delta) + ")");
        wheelPos = pos;
        handled = sender == wheelTaker;
    }
    // MouseDown and DblClick go to the base log's handlers, whose entries carry no coordinates in
    // the tests ("ed1.MouseDown", "ed1.MouseDown(double)"). MouseUp, MouseMove and the wheel come
    // to this class so their entries carry the position or delta.
    void Bind(TControl& control) {
        Watch(control);
        control.OnDblClick = TNotifyEvent(this, &TEventLog::DblClickEvent);
        control.OnMouseDown = TMouseEvent(this, &TEventLog::MouseDownEvent);
        control.OnMouseUp = TMouseEvent(this, &TInputLog::Up);
        control.OnMouseMove = TMouseMoveEvent(this, &TInputLog::Move);
        control.OnMouseWheel = TMouseWheelEvent(this, &TInputLog::Wheel);
    }

    // An OnMouseDown that runs onPress.
    void Press(TObject*, TMouseButton, TShiftState, int, int) { onPress(); }

    // Compared by pointer with each sender; null means no control handles the wheel.
    TObject* wheelTaker = nullptr;
    // Overwritten by every wheel event, so after a climb it holds the position the last parent was
    // given.
    TPoint wheelPos;
    // Must be set before Press runs, because calling an empty std::function throws
    // std::bad_function_call.
    std::function<void()> onPress;

private:
    static std::string Name(TObject* sender) { return dynamic_cast<TComponent*>(sender)->Name(); }
    // Builds "name.what(x,y)"; ed1 released at 5,6 gives "ed1.MouseUp(5,6)".
    void At(TObject* sender, const char* what, int x, int y) {
        entries.push_back(Name(sender) + "." + what + "(" + std::to_string(x) + "," +
                          std::to_string(y) + ")");
    }
};
// Publishes nothing; the handlers are bound in code through Bind.
KV_PUBLISHED(TInputLog) {}

// A panel that logs the mouse entering and leaving it.
class THoverPanel : public TTestPanel {
    KV_CLASS(THoverPanel, TTestPanel)
public:
    explicit THoverPanel(TComponent* owner) : TTestPanel(owner) {}
    // The entry is pushed before the base WndProc runs, so Enter and Leave appear ahead of
    // anything the base logs for the same message.
    void WndProc(TMessage& message) override {
        if (message.Msg == CM_MOUSEENTER) log->entries.push_back(Name() + ".Enter");
        if (message.Msg == CM_MOUSELEAVE) log->entries.push_back(Name() + ".Leave");
        TTestPanel::WndProc(message);
    }
    // Dereferenced with no check on every enter and leave, so it has to be set before the mouse
    // reaches the panel.
    TEventLog* log = nullptr;
};
KV_PUBLISHED(THoverPanel) {}

// The dynamic_cast to a reference throws std::bad_cast if the running widgetset is not the no-GUI
// one.
TNoGuiWidgetset& NoGui() {
    return dynamic_cast<TNoGuiWidgetset&>(Widgetset());
}

// ---- the mouse

// frmMouse (400 x 300): pnl (20, 30, 200 x 100) { ed1 (10, 10), ed2 (100, 10) }.
class MouseTest : public UiTest {
protected:
    // In form coordinates ed1 spans 30..110 by 40..61 and ed2 spans 120..200 by 40..61; the tests
    // below add the panel offset (20, 30) to reach them.
    void SetUp() override {
        UiTest::SetUp();
        form = FixtureForm(MakeForm("frmMouse"));
        form->SetBounds(0, 0, 400, 300);
        log = NewObject<TInputLog>(form);
        panel = Make<TTestPanel>(*form, *form, "pnl");
        panel->SetBounds(20, 30, 200, 100);
        ed1 = Make<TTestEdit>(*form, *panel, "ed1");
        ed1->SetBounds(10, 10, 80, 21);
        ed2 = Make<TTestEdit>(*form, *panel, "ed2");
        ed2->SetBounds(100, 10, 80, 21);
        // Only the panel and the two edits are bound; the form's own mouse and wheel events are
        // never logged.
        for (TControl* c : {static_cast<TControl*>(panel), static_cast<TControl*>(ed1),
                            static_cast<TControl*>(ed2)})
            log->Bind(*c);
        // Showing focuses ed1, which the first test asserts; the log is cleared next so those
        // focus entries stay out of the expectations.
        form->Show();
        log->entries.clear();
    }

    TForm* form = nullptr;
    TInputLog* log = nullptr;
    TTestPanel* panel = nullptr;
    TTestEdit* ed1 = nullptr;
    TTestEdit* ed2 = nullptr;
};

// The expected entries put the focus change first, then MouseDown, and Click before MouseUp.
TEST_F(MouseTest, PressAndReleaseGiveTheEventsOfAClick) {
    ASSERT_TRUE(ed1->Focused());
    TInput::Click(*ed2, mbLeft, {}, 5, 6);
    EXPECT_EQ(log->entries,
              (Entries{"ed1.Exit", "ed2.Enter", "ed2.MouseDown", "ed2.Click", "ed2.MouseUp(5,6)"}));
    log->entries.clear();
    // A left press returns true and makes the pressed control the capture.
    EXPECT_TRUE(TInput::MouseDown(*ed1, mbLeft, {}, 5, 6));
    EXPECT_EQ(GetCaptureControl(), ed1);
    TInput::MouseUp(*ed1, mbLeft, {}, 5, 6);
    EXPECT_EQ(log->entries,
              (Entries{"ed2.Exit", "ed1.Enter", "ed1.MouseDown", "ed1.Click", "ed1.MouseUp(5,6)"}))
        << "the events of the click above";
    EXPECT_EQ(GetCaptureControl(), nullptr) << "the release frees the capture";

    log->entries.clear();
    // The double click is one full click followed by a second press flagged as double and its
    // release.
    TInput::DblClick(*ed1, 5, 6);
    EXPECT_EQ(log->entries, (Entries{"ed1.MouseDown", "ed1.Click", "ed1.MouseUp(5,6)",
                                     "ed1.DblClick", "ed1.MouseDown(double)", "ed1.MouseUp(5,6)"}))
        << "the second press brings DblClick, its release no second Click";
}

// With ed1 captured, a move over ed2 at 3,4 arrives at ed1 as 93,4 (ed2 is 90 px to the right). A
// move over the form at 0,0 arrives as -30,-40, since ed1 sits at 30,40 on the form.
TEST_F(MouseTest, ADragKeepsTheMouseWithTheControlItStartedOn) {
    ASSERT_TRUE(TInput::MouseDown(*ed1, mbLeft, {}, 5, 5));
    log->entries.clear();
    TInput::MouseMove(*ed2, {ssLeft}, 3, 4);   // over ed2: 90 pixels right of ed1
    TInput::MouseMove(*form, {ssLeft}, 0, 0);  // outside the panel
    // Releasing over the form, outside ed1, gives ed1 its MouseUp but no Click.
    TInput::MouseUp(*form, mbLeft, {}, 0, 0);
    EXPECT_EQ(log->entries,
              (Entries{"ed1.MouseMove(93,4)", "ed1.MouseMove(-30,-40)", "ed1.MouseUp(-30,-40)"}))
        << "moves and the release reach the capture in its coordinates; no Click outside";
    EXPECT_EQ(GetCaptureControl(), nullptr);

    log->entries.clear();
    // After the release the move goes to the control under the mouse, no longer to ed1.
    TInput::MouseMove(*ed2, {}, 3, 4);
    EXPECT_EQ(log->entries, Entries{"ed2.MouseMove(3,4)"}) << "free again";

    // Out and back in before the release is still a click.
    log->entries.clear();
    TInput::MouseDown(*ed2, mbLeft, {}, 5, 5);
    // ed1's 5,5 lies 90 px left of ed2's origin, so the captured ed2 gets -85,5. The release back
    // on ed2 still makes a Click.
    TInput::MouseMove(*ed1, {ssLeft}, 5, 5);
    TInput::MouseUp(*ed2, mbLeft, {}, 7, 7);
    EXPECT_EQ(log->entries, (Entries{"ed1.Exit", "ed2.Enter", "ed2.MouseDown",
                                     "ed2.MouseMove(-85,5)", "ed2.Click", "ed2.MouseUp(7,7)"}));
}

TEST_F(MouseTest, TheRightButtonNeitherFocusesNorClicksAndAFreedCaptureIsForgotten) {
    // The right button sends only MouseDown and MouseUp: no focus move and no Click.
    TInput::Click(*ed2, mbRight, {}, 2, 2);
    EXPECT_EQ(log->entries, (Entries{"ed2.MouseDown", "ed2.MouseUp(2,2)"}));
    EXPECT_FALSE(ed2->Focused());

    ASSERT_TRUE(TInput::MouseDown(*ed2, mbLeft, {}, 5, 5));
    // Freeing the captured control must clear the capture, or later mouse events would go to a
    // freed control.
    ed2->Free();
    EXPECT_EQ(GetCaptureControl(), nullptr);
    log->entries.clear();
    // ed1 was never pressed, so its release brings no Click.
    TInput::MouseUp(*ed1, mbLeft, {}, 1, 1);
    EXPECT_EQ(log->entries, Entries{"ed1.MouseUp(1,1)"}) << "no click for a control not pressed";
}

// Neither panel is bound to the log's mouse handlers, so only the Enter and Leave entries from
// WndProc show. A second move inside pnlA adds nothing, and moving to pnlB makes pnlA leave before
// pnlB enters.
TEST_F(MouseTest, MovesBetweenControlsTellThemTheMouseCameAndWent) {
    auto* a = Make<THoverPanel>(*form, *form, "pnlA");
    auto* b = Make<THoverPanel>(*form, *form, "pnlB");
    a->log = b->log = log;
    TInput::MouseMove(*a, {}, 1, 1);
    TInput::MouseMove(*a, {}, 2, 2);
    TInput::MouseMove(*b, {}, 1, 1);
    EXPECT_EQ(log->entries, (Entries{"pnlA.Enter", "pnlA.Leave", "pnlB.Enter"}));
}

TEST_F(MouseTest, TheWheelGoesUpTheParentsUntilOneHandlesIt) {
    log->wheelTaker = panel;
    // Returns true because pnl, the parent of ed1, handled the wheel; the climb stops there.
    EXPECT_TRUE(TInput::MouseWheel(*ed1, {}, -120, 5, 6));
    EXPECT_EQ(log->entries, (Entries{"ed1.Wheel(-120)", "pnl.Wheel(-120)"}));
    // The same screen point is handed up, so pnl's position equals ed1's client point 5,6 taken to
    // the screen.
    EXPECT_EQ(log->wheelPos, ed1->ClientToScreen(Point(5, 6))) << "the position on the screen";

    log->wheelTaker = nullptr;
    log->entries.clear();
    // With nobody handling it the call returns false; the form is not bound, so its turn does not
    // show in the log.
    EXPECT_FALSE(TInput::MouseWheel(*ed1, {}, 120, 5, 6));
    EXPECT_EQ(log->entries, (Entries{"ed1.Wheel(120)", "pnl.Wheel(120)"}));

    log->wheelTaker = ed2;
    log->entries.clear();
    // Form point 121,41 lies one pixel inside ed2 (origin 120,40), so ed2 gets the wheel and, as
    // wheelTaker, stops it at once.
    EXPECT_TRUE(TInput::MouseWheelAt(*form, {}, 120, 20 + 100 + 1, 30 + 10 + 1));
    EXPECT_EQ(log->entries, Entries{"ed2.Wheel(120)"}) << "the control under the mouse";
}

// lbl covers form 30..90 by 80..95 and lblOver covers 60..120 by 80..95. At 65,85 both qualify and
// the later-made lblOver wins. The cases at -1 and 400 show the form's right edge is exclusive.
TEST_F(MouseTest, ControlAtFindsTheTopmostVisibleEnabledControlGraphicOnesIncluded) {
    auto* label = Make<TTestLabel>(*form, *panel, "lbl");
    label->SetBounds(10, 50, 60, 15);
    auto* over = Make<TTestLabel>(*form, *panel, "lblOver");
    over->SetBounds(40, 50, 60, 15);
    struct Case {
        int x, y;
        TControl* expected;
    };
    const Case cases[] = {
        {20 + 11, 30 + 51, label}, {20 + 45, 30 + 55, over}, {20 + 11, 30 + 11, ed1},
        {20 + 5, 30 + 5, panel},   {300, 250, form},         {-1, 5, nullptr},
        {400, 5, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(TInput::ControlAt(*form, c.x, c.y), c.expected);
    }
    // Each step removes one candidate at the same point: hidden lblOver gives lbl, disabled lbl
    // gives pnl. Disabling pnl then hides its children too, so even ed1's point returns the form.
    over->SetVisible(false);
    EXPECT_EQ(TInput::ControlAt(*form, 20 + 45, 30 + 55), label) << "a hidden control is passed";
    label->SetEnabled(false);
    EXPECT_EQ(TInput::ControlAt(*form, 20 + 45, 30 + 55), panel) << "so is a disabled one";
    panel->SetEnabled(false);
    EXPECT_EQ(TInput::ControlAt(*form, 20 + 11, 30 + 11), form) << "and all inside it";
}

TEST_F(MouseTest, AFormRoutesItsMouseToTheControlUnderItOrTheCapture) {
    // Form point 125,43 is ed2's 5,3, so ed2 gets the press and the capture. The move to 32,43
    // reaches it as -88,3, and the release at 124,43 as 4,3, which is still inside ed2, so a Click
    // comes.
    EXPECT_TRUE(TInput::MouseDownAt(*form, mbLeft, {}, 20 + 105, 30 + 13));
    TInput::MouseMoveAt(*form, {ssLeft}, 20 + 12, 30 + 13);
    TInput::MouseUpAt(*form, mbLeft, {}, 20 + 104, 30 + 13);
    EXPECT_EQ(log->entries, (Entries{"ed1.Exit", "ed2.Enter", "ed2.MouseDown",
                                     "ed2.MouseMove(-88,3)", "ed2.Click", "ed2.MouseUp(4,3)"}));
    log->entries.clear();
    // Without a button the form routes the move to the control under it: ed1 at 2,3.
    TInput::MouseMoveAt(*form, {}, 20 + 12, 30 + 13);
    EXPECT_EQ(log->entries, Entries{"ed1.MouseMove(2,3)"});
}

TEST_F(MouseTest, ASplitterDragsThroughTheFormsMouse) {
    // The panel is freed so that only the aligned panels and the splitter cover the form's left
    // side.
    panel->Free();
    auto* side = Make<TTestPanel>(*form, *form, "pnlSide");
    side->SetBounds(0, 0, 100, 100);
    side->SetAlign(alLeft);
    auto* splitter = NewObject<TSplitter>(form);
    splitter->SetAlign(alLeft);
    splitter->SetBounds(100, 0, 3, 100);
    splitter->SetParent(form);
    auto* rest = Make<TTestPanel>(*form, *form, "pnlRest");
    rest->SetAlign(alClient);
    ASSERT_EQ(TInput::ControlAt(*form, 101, 50), splitter);
    // The press lands one pixel into the splitter at 101.
    EXPECT_TRUE(TInput::MouseDownAt(*form, mbLeft, {}, 101, 50));
    TInput::MouseMoveAt(*form, {ssLeft}, 300, 50);  // far over the client panel
    // The release at 141 sets the split 40 px further to 140, side width and splitter left alike;
    // the move to 300 in between does not decide the result.
    TInput::MouseUpAt(*form, mbLeft, {}, 141, 50);
    EXPECT_EQ(side->Width(), 140);
    EXPECT_EQ(splitter->Left(), 140);
}

TEST_F(MouseTest, AFormThatTakesNoInputGetsNoMouse) {
    auto* modal = MakeForm("frmModal");
    bool pressed = true;
    // While the modal form is up, a press on the form behind returns false and a click on ed2 logs
    // nothing. The modal result then closes the modal form.
    Automation().AnswerModal("frmModal", [&](TCustomForm& f) {
        pressed = TInput::MouseDownAt(*form, mbLeft, {}, 20 + 12, 30 + 13);
        TInput::Click(*ed2);
        f.SetModalResult(mrOk);
    });
    modal->ShowModal();
    modal->Free();
    EXPECT_FALSE(pressed);
    EXPECT_TRUE(log->entries.empty());
}

TEST_F(MouseTest, AModalFormComingUpDuringAPressTakesTheMouse) {
    auto* modal = MakeForm("frmModal");
    auto* ok = Make<TTestButton>(*modal, *modal, "btnOk");
    ok->SetBounds(10, 10, 80, 25);
    ok->ModalResult = mrOk;
    TModalResult result = mrNone;
    // ShowModal runs inside ed2's press handler, so the modal loop is nested within the
    // MouseDownAt call below.
    log->onPress = [&] { result = modal->ShowModal(); };
    // This replaces the logging OnMouseDown, so ed2's press leaves no entry.
    ed2->OnMouseDown = TMouseEvent(log, &TInputLog::Press);
    Automation().AnswerModal("frmModal", [&](TCustomForm& f) {
        // 15,15 lies inside btnOk (10,10, 80 x 25), so this click closes the modal form with mrOk.
        TInput::MouseDownAt(f, mbLeft, {}, 15, 15);
        TInput::MouseUpAt(f, mbLeft, {}, 15, 15);
    });
    TInput::MouseDownAt(*form, mbLeft, {}, 20 + 105, 30 + 13);
    EXPECT_EQ(result, mrOk) << "the capture of the form behind was given up";
    log->entries.clear();
    // The release still reaches ed2 as 5,3, but without a Click, since the press was taken over by
    // the modal form.
    TInput::MouseUpAt(*form, mbLeft, {}, 20 + 105, 30 + 13);
    EXPECT_EQ(log->entries, Entries{"ed2.MouseUp(5,3)"}) << "the click went to the modal form";
    modal->Free();
}

// ---- keys and text

class KeyTest : public UiTest {
protected:
    // edName, edCity and btnOk get 0, 1 and 2; the Tab below moves from edName to edCity.
    void SetUp() override {
        UiTest::SetUp();
        form = FixtureForm(MakeForm("frmKeys"));
        log = NewObject<TEventLog>(form);
        edName = Make<TTestEdit>(*form, *form, "edName", 0);
        edCity = Make<TTestEdit>(*form, *form, "edCity", 1);
        btnOk = Make<TButton>(*form, *form, "btnOk", 2);
        // Only edName's keys are logged.
        log->WatchKeys(*edName);
        form->Show();
        edName->SetFocus();
    }

    TForm* form = nullptr;
    TEventLog* log = nullptr;
    TTestEdit* edName = nullptr;
    TTestEdit* edCity = nullptr;
    TButton* btnOk = nullptr;
};

TEST_F(KeyTest, KeyDownSaysWhetherACharacterMayFollow) {
    // KeyDown returns false when the key is left for a character to follow, true when it was used
    // up.
    EXPECT_FALSE(TInput::KeyDown('A', {})) << "a letter in an edit makes its character";
    EXPECT_EQ(log->entries, Entries{"edName.KeyDown(65)"});
    EXPECT_TRUE(TInput::KeyDown(VK_TAB, {})) << "a dialog key is used up";
    EXPECT_TRUE(edCity->Focused());
    btnOk->SetFocus();
    // btnOk does not take characters, so Q is tried as an accelerator; none matches and false
    // comes back.
    EXPECT_FALSE(TInput::KeyDown('Q', {})) << "no accelerator Q: the button gets the character";

    edName->SetFocus();
    form->SetKeyPreview(true);
    log->entries.clear();
    // The form's OnKeyDown sets the key to 0, which with KeyPreview counts as used up before
    // edName sees it.
    struct TZero : TObject {
        void KeyDown(TObject*, Word& key, TShiftState) { key = 0; }
    } zero;
    form->OnKeyDown = TKeyEvent(&zero, &TZero::KeyDown);
    EXPECT_TRUE(TInput::KeyDown('A', {})) << "the preview took it";
    EXPECT_TRUE(log->entries.empty());
}

TEST_F(KeyTest, TextArrivesAsCharactersAndInputMethodTextWithoutKeyStrokes) {
    // Only the one-byte characters come as KeyPress; the multi-byte ones arrive as text with no
    // key events.
    TInput::Text("a中文b");
    EXPECT_EQ(edName->Text(), "a中文b");
    EXPECT_EQ(log->entries, (Entries{"edName.KeyPress(a)", "edName.KeyPress(b)"}));
    TInput::Text("\xE4\xB8");  // cut short: goes as it is, nothing is read beyond it
    EXPECT_EQ(edName->Text(), "a中文b\xE4\xB8");
}

// ---- accelerators and shortcuts

// frmAccel: lblName "&Name" -> edName, edOther, rbA "&A", rbB "&B", chkVip "&VIP", btnSave
// "&Save", gb "&Group" { edInBox }, pgc { ts1 "&One", ts2 "&Two" }, sbPrint "&Print".
class AccelTest : public UiTest {
protected:
    // edOther gets the focus last, so each accelerator test starts from a control that the
    // accelerators move away from.
    void SetUp() override {
        UiTest::SetUp();
        form = FixtureForm(MakeForm("frmAccel"));
        form->SetBounds(0, 0, 500, 400);
        log = NewObject<TEventLog>(form);
        lblName = Captioned<TLabel>(*form, "lblName", "&Name");
        edName = Make<TEdit>(*form, *form, "edName", 0);
        // Links the label to edName, so Alt+N focuses the edit rather than the label.
        lblName->SetFocusControl(edName);
        edOther = Make<TEdit>(*form, *form, "edOther", 1);
        rbA = Captioned<TRadioButton>(*form, "rbA", "&A");
        rbB = Captioned<TRadioButton>(*form, "rbB", "&B");
        chkVip = Captioned<TCheckBox>(*form, "chkVip", "&VIP");
        btnSave = Captioned<TButton>(*form, "btnSave", "&Save");
        // Only btnSave and sbPrint have their clicks logged.
        log->Watch(*btnSave);
        gb = Captioned<TGroupBox>(*form, "gb", "&Group");
        edInBox = Make<TEdit>(*form, *gb, "edInBox");
        pgc = Make<TPageControl>(*form, *form, "pgc");
        ts1 = Sheet("ts1", "&One");
        ts2 = Sheet("ts2", "&Two");
        sbPrint = Captioned<TSpeedButton>(*form, "sbPrint", "&Print");
        log->Watch(*sbPrint);
        form->Show();
        edOther->SetFocus();
    }
    // The form owns the control, which is placed in the given parent; the '&' in the caption marks
    // the accelerator letter.
    template <class C>
    C* Captioned(TWinControl& parent, const std::string& name, const std::string& caption) {
        C* control = Make<C>(*form, parent, name);
        control->SetCaption(caption);
        return control;
    }
    // Sheets join the page control through SetPageControl. ts1 comes first, and the tests expect
    // it to be the active page until Alt+T.
    TTabSheet* Sheet(const std::string& name, const std::string& caption) {
        auto* sheet = NewObject<TTabSheet>(form);
        sheet->SetName(name);
        sheet->SetCaption(caption);
        sheet->SetPageControl(pgc);
        return sheet;
    }

public:  // reached by the case table
    TForm* form = nullptr;
    TEventLog* log = nullptr;
    TLabel* lblName = nullptr;
    TEdit* edName = nullptr;
    TEdit* edOther = nullptr;
    TRadioButton* rbA = nullptr;
    TRadioButton* rbB = nullptr;
    TCheckBox* chkVip = nullptr;
    TButton* btnSave = nullptr;
    TGroupBox* gb = nullptr;
    TEdit* edInBox = nullptr;
    TPageControl* pgc = nullptr;
    TTabSheet* ts1 = nullptr;
    TTabSheet* ts2 = nullptr;
    TSpeedButton* sbPrint = nullptr;
};

TEST_F(AccelTest, AltAndALetterReachTheControlWhoseCaptionMarksIt) {
    struct Case {
        Word key;
        // A plain function pointer; the captureless lambdas in the table convert to it and get the
        // fixture as their argument.
        bool (*done)(AccelTest&);
        const char* what;
    };
    const Case cases[] = {
        {'N', [](AccelTest& t) { return t.edName->Focused(); }, "a label focuses its control"},
        {'B', [](AccelTest& t) { return t.rbB->Checked() && t.rbB->Focused(); },
         "a radio button is checked"},
        {'V', [](AccelTest& t) { return t.chkVip->Checked(); }, "a check box toggles"},
        {'S', [](AccelTest& t) { return t.log->entries == Entries{"btnSave.Click"}; },
         "a button clicks"},
        {'G', [](AccelTest& t) { return t.edInBox->Focused(); },
         "a group box focuses its first control"},
        {'T', [](AccelTest& t) { return t.pgc->ActivePage() == t.ts2; }, "a tab turns"},
        {'P', [](AccelTest& t) { return t.log->entries == Entries{"sbPrint.Click"}; },
         "a speed button clicks"},
    };
    // Each case refocuses edOther and clears the log, but checked states carry over from earlier
    // cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        edOther->SetFocus();
        log->entries.clear();
        EXPECT_TRUE(TInput::KeyDown(c.key, {ssAlt}));
        EXPECT_TRUE(c.done(*this));
    }
    // No caption marks Z, so the key is not used up.
    EXPECT_FALSE(TInput::KeyDown('Z', {ssAlt})) << "no caption marks Z";
    EXPECT_EQ(edOther->Text(), "") << "no accelerator key made a character";
}

TEST_F(AccelTest, APlainLetterIsAnAcceleratorOnlyWhereNoCharactersAreWanted) {
    // Inside an edit, n and b go in as text and do not reach lblName or rbB.
    Automation().TypeText("frmAccel.edOther", "nb");
    EXPECT_EQ(edOther->Text(), "nb") << "an edit wants its characters";
    EXPECT_FALSE(rbB->Checked());
    Automation().Focus("frmAccel.btnSave");
    // With the focus on a button, a plain B works as an accelerator: rbB is checked and focused.
    Automation().PressKey('B');
    EXPECT_TRUE(rbB->Checked()) << "a button does not";
    EXPECT_TRUE(rbB->Focused());
}

TEST_F(AccelTest, AnAcceleratorNeedsAControlThatCouldBeUsed) {
    // A disabled target, a hidden check box and a hidden tab leave their letters without an
    // accelerator, and each state stays as it was.
    edName->SetEnabled(false);
    chkVip->SetVisible(false);
    ts2->SetTabVisible(false);
    for (Word key : {Word{'N'}, Word{'V'}, Word{'T'}}) {
        SCOPED_TRACE(static_cast<char>(key));
        EXPECT_FALSE(TInput::KeyDown(key, {ssAlt}));
    }
    EXPECT_TRUE(edOther->Focused());
    EXPECT_FALSE(chkVip->Checked());
    EXPECT_EQ(pgc->ActivePage(), ts1);
    // With the '&' shown as a character the label marks no letter, even after edName is enabled
    // again.
    lblName->SetShowAccelChar(false);
    edName->SetEnabled(true);
    EXPECT_FALSE(TInput::KeyDown('N', {ssAlt})) << "a label showing '&' has no accelerator";
}

TEST_F(AccelTest, MenuShortcutsComeBeforeTheControlSeesTheKey) {
    auto* menu = NewObject<TMainMenu>(form);
    auto* file = NewObject<TMenuItem>(form);
    file->SetCaption("&File");
    menu->Items()->Add(file);
    auto* save = NewObject<TMenuItem>(form);
    save->SetName("mnSave");
    save->SetShortCut(ShortCut('S', {ssCtrl}));
    save->OnClick = TNotifyEvent(log, &TEventLog::ClickEvent);
    file->Add(save);
    auto* popup = NewObject<TPopupMenu>(form);
    auto* print = NewObject<TMenuItem>(form);
    print->SetName("mnPrint");
    print->SetShortCut(ShortCut('P', {ssCtrl}));
    print->OnClick = TNotifyEvent(log, &TEventLog::ClickEvent);
    popup->Items()->Add(print);
    form->SetPopupMenu(popup);
    // Watching edOther's keys shows whether a shortcut let the key through to the focused control.
    log->WatchKeys(*edOther);

    // The main menu is not yet the form's menu bar, so Ctrl+S is not used up; its KeyDown entry is
    // cleared below.
    EXPECT_FALSE(TInput::KeyDown('S', {ssCtrl})) << "a menu that is no menu bar has no say";
    form->SetMenu(menu);
    log->entries.clear();
    EXPECT_TRUE(TInput::KeyDown('S', {ssCtrl}));
    // The popup menu set on the form, the parent of edOther, is searched as well.
    EXPECT_TRUE(TInput::KeyDown('P', {ssCtrl})) << "the popup menu of a parent";
    EXPECT_EQ(log->entries, (Entries{"mnSave.Click", "mnPrint.Click"}));
    save->SetEnabled(false);
    log->entries.clear();
    // A disabled item no longer takes the shortcut, so the key goes on to edOther as code 83.
    EXPECT_FALSE(TInput::KeyDown('S', {ssCtrl}));
    EXPECT_EQ(log->entries, Entries{"edOther.KeyDown(83)"}) << "a disabled item lets it pass";
}

// ---- menus through the widgetset

TEST_F(AccelTest, APopupMenuShowsThroughTheWidgetsetAndItsChoiceRunsTheItem) {
    auto* popup = NewObject<TPopupMenu>(form);
    // Every item made here logs its click under its name.
    auto MakeItem = [&](TMenuItem* parent, const std::string& name, const std::string& caption) {
        auto* item = NewObject<TMenuItem>(form);
        item->SetName(name);
        item->SetCaption(caption);
        item->OnClick = TNotifyEvent(log, &TEventLog::ClickEvent);
        parent->Add(item);
        return item;
    };
    TMenuItem* copy = MakeItem(popup->Items(), "mnCopy", "&Copy");
    TMenuItem* line = MakeItem(popup->Items(), "mnLine", "-");
    TMenuItem* more = MakeItem(popup->Items(), "mnMore", "More");
    TMenuItem* paste = MakeItem(more, "mnPaste", "Paste");
    edName->SetPopupMenu(popup);
    // The right click opens the edit's popup through the widgetset, which records the menu and the
    // screen point of the click.
    Automation().RightClick(*edName, 4, 5);
    ASSERT_EQ(NoGui().TrackedMenu(), popup);
    EXPECT_EQ(NoGui().TrackedPoint(), edName->ClientToScreen(Point(4, 5)));
    EXPECT_EQ(popup->PopupCount(), 1);

    log->entries.clear();
    EXPECT_TRUE(TInput::ChooseMenuItem(*copy));
    EXPECT_EQ(log->entries, Entries{"mnCopy.Click"});
    copy->SetEnabled(false);
    more->SetVisible(false);
    auto* loose = NewObject<TMenuItem>(form);
    // Refused in turn: a disabled item, a separator caption "-", an item under a hidden parent,
    // and an item that is in no menu.
    for (TMenuItem* refused : {copy, line, paste, loose}) {
        SCOPED_TRACE(refused->Name());
        EXPECT_FALSE(TInput::ChooseMenuItem(*refused));
    }
    EXPECT_EQ(log->entries, Entries{"mnCopy.Click"}) << "nothing more ran";
}

TEST_F(AccelTest, TheMenuBarTellsTheWidgetsetOfEveryChange) {
    auto* menu = NewObject<TMainMenu>(form);
    auto* file = NewObject<TMenuItem>(form);
    menu->Items()->Add(file);
    // The widgetset counts menu bar updates; the test compares counts before and after each step.
    int changes = NoGui().MenuBarChanges();
    file->SetCaption("&File");
    // A menu not yet set on any form sends no update.
    EXPECT_EQ(NoGui().MenuBarChanges(), changes) << "no form shows it yet";
    form->SetMenu(menu);
    EXPECT_EQ(menu->Form(), form);
    // Each change is run once and must add exactly one update, except setting the same menu again,
    // which adds none.
    const std::vector<std::pair<const char*, std::function<void()>>> changesOf = {
        {"set", [&] { form->SetMenu(menu); }},  // the same menu again changes nothing
        {"caption", [&] { file->SetCaption("F&ile"); }},
        {"enabled", [&] { file->SetEnabled(false); }},
        {"checked", [&] { file->SetChecked(true); }},
        {"visible", [&] { file->SetVisible(false); }},
        {"insert", [&] { file->Add(NewObject<TMenuItem>(form)); }},
        {"delete", [&] { file->Delete(0); }},
    };
    for (const auto& [what, change] : changesOf) {
        SCOPED_TRACE(what);
        changes = NoGui().MenuBarChanges();
        change();
        EXPECT_EQ(NoGui().MenuBarChanges(), changes + (std::string(what) == "set" ? 0 : 1));
    }

    auto* other = FixtureForm(MakeForm("frmOther"));
    // Setting the menu on a second form takes it from the first.
    other->SetMenu(menu);
    EXPECT_EQ(form->Menu(), nullptr) << "a menu is the bar of one form";
    EXPECT_EQ(menu->Form(), other);
    changes = NoGui().MenuBarChanges();
    // Freeing the menu clears the bar of the form that held it and counts as one update.
    menu->Free();
    EXPECT_EQ(other->Menu(), nullptr);
    EXPECT_EQ(NoGui().MenuBarChanges(), changes + 1) << "the bar went";
}

// ---- list items and forms

TEST_F(MouseTest, AListItemIsChosenAfterAClickIntoTheList) {
    // The list lies at 250,10 on the form, outside the panel.
    auto* list = Make<TTestList>(*form, *form, "lst");
    list->SetBounds(250, 10, 100, 100);
    list->items = {"a", "b", "c"};
    log->Watch(*list);
    list->OnChange = TNotifyEvent(log, &TEventLog::Change);
    // A choice by index or by text first moves the focus into the list. That gives ed1.Exit and
    // also pnl.Exit, since the focus leaves the panel. Each choice then brings one Change.
    EXPECT_TRUE(TInput::ChooseListItem(*list, 1));
    EXPECT_TRUE(TInput::ChooseListItem(*list, std::string("c")));
    EXPECT_EQ(list->itemIndex, 2);
    EXPECT_EQ(log->entries,
              (Entries{"ed1.Exit", "pnl.Exit", "lst.Enter", "lst.Change", "lst.Change"}));
    // Index 3 is one past the last item and "d" is not in the list; both fail without a change.
    EXPECT_FALSE(TInput::ChooseListItem(*list, 3));
    EXPECT_FALSE(TInput::ChooseListItem(*list, std::string("d")));
    list->SetVisible(false);
    // A hidden list refuses the choice and keeps its index 2.
    EXPECT_FALSE(TInput::ChooseListItem(*list, 0)) << "a hidden list";
    EXPECT_EQ(list->itemIndex, 2);
}

TEST_F(MouseTest, ClickingAnotherWindowActivatesItUnlessAModalFormIsUp) {
    auto* second = FixtureForm(MakeForm("frmSecond"));
    second->Show();
    // Showing a form makes it the active one.
    ASSERT_EQ(Screen().ActiveForm(), second);
    EXPECT_TRUE(TInput::ActivateForm(*form));
    EXPECT_EQ(Screen().ActiveForm(), form);
    second->Hide();
    // A hidden form cannot be activated.
    EXPECT_FALSE(TInput::ActivateForm(*second)) << "a hidden form";

    auto* modal = MakeForm("frmModal");
    bool activated = true;
    Automation().AnswerModal("frmModal", [&](TCustomForm& f) {
        // While a modal form is up, no other form can be activated.
        activated = TInput::ActivateForm(*form);
        f.SetModalResult(mrOk);
    });
    modal->ShowModal();
    modal->Free();
    EXPECT_FALSE(activated);
}

}  // namespace
}  // namespace kv::test
