// Lookup buttons: placed beside their control, one button per control, and the click that
// gives the control the focus and asks the owner form for the lookup window.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/FormReader.h"
#include "platform/ui/StdCtrls.h"
#include "src/controls/F2Button.h"
#include "tests/controls/GlyphTestLibrary.h"
#include "tests/platform/ui/UiTestFixture.h"

namespace kv {
namespace {

// A form that records the lookup requests it receives, and which control had the focus then.
class TLookupForm : public TForm {
    KV_CLASS(TLookupForm, TForm)
public:
    using TForm::TForm;
    // Records each WM_F2OPEN before the default handling runs, so focusedThen shows the control
    // that had the focus when the request arrived.
    void WndProc(TMessage& message) override {
        if (message.Msg == WM_F2OPEN) {
            // The request carries the control in LParam; the tests compare it with the edit the
            // button is bound to.
            requests.push_back(reinterpret_cast<TWinControl*>(message.LParam));
            focusedThen = ActiveControl();
            wParams.push_back(message.WParam);
            // ButtonClick writes to the same events list, so a test sees whether the button's
            // OnClick came before or after the request.
            events.push_back("WM_F2OPEN");
        }
        TForm::WndProc(message);
    }
    void ButtonClick(TObject*) { events.push_back("OnClick"); }

    std::vector<TWinControl*> requests;
    std::vector<WPARAM> wParams;
    TWinControl* focusedThen = nullptr;
    std::vector<std::string> events;
};

// Publishes ButtonClick by name as a method of this form class.
KV_PUBLISHED(TLookupForm) {
    b.Method("ButtonClick", &T::ButtonClick);
}
KV_REGISTER_CLASS(TLookupForm);

class F2ButtonTest : public test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        form = FixtureForm(NewObject<TLookupForm>(&Application(), true));
        form->SetName("frmLookup");
        form->SetBounds(0, 0, 400, 300);
        // edDate's right edge is 110 and its height 21; edOther's right edge is 90 and its height
        // 24. The placement tests derive their rectangles from these numbers.
        edDate = Make<TEdit>("edDate", *form);
        edDate->SetBounds(10, 20, 100, 21);
        edOther = Make<TEdit>("edOther", *form);
        edOther->SetBounds(10, 60, 80, 24);
    }

    // Every control made here is owned by the form, whatever its parent;
    // ButtonsOnAnotherParentAreNotAskedAbout depends on that split.
    template <class C>
    C* Make(const std::string& name, TWinControl& parent) {
        C* control = NewObject<C>(form);
        control->SetName(name);
        control->SetParent(&parent);
        return control;
    }
    // Parks each new button at 300,200 with size 23 by 22, so a button that was never placed is
    // easy to tell from one placed beside a control.
    TF2Button* Button(const std::string& name) {
        auto* button = Make<TF2Button>(name, *form);
        button->SetBounds(300, 200, 23, 22);
        return button;
    }

    test::TGlyphTestLibrary library;
    TLookupForm* form = nullptr;
    TEdit* edDate = nullptr;
    TEdit* edOther = nullptr;
};

TEST_F(F2ButtonTest, ANewButtonIsFlatShowsPictureEightAndIsUnbound) {
    // Picture 8 is given a 16 by 16 size, so the default GlyphIndex of 8 loads a glyph 16 wide.
    library.sizes = {{8, {16, 16}}};
    auto button = std::make_unique<TF2Button>(nullptr);
    EXPECT_TRUE(button->Flat());
    EXPECT_EQ(button->GlyphIndex(), 8);
    EXPECT_EQ(button->Glyph()->Width(), 16);
    EXPECT_TRUE(button->AutoAlign());
    EXPECT_EQ(button->Gap(), 2);
    EXPECT_EQ(button->F2Control(), nullptr);
    // Pins the message number that the owner form matches in its WndProc.
    EXPECT_EQ(WM_F2OPEN, 1034u);
    EXPECT_EQ(GetClass("TF2Button"), TF2Button::StaticClass());
}

// ---- placement

struct TPlaceCase {
    const char* name;
    bool autoAlign;
    int gap;
    TRect expected;  // left, top, right, bottom
};

TEST_F(F2ButtonTest, TheButtonSitsBesideItsControlWhenAutoAlign) {
    // Aligned, the button becomes a square as high as the control, starting gap pixels right of
    // the control's right edge. For edDate (10,20,100,21) with gap 2: left = 110 + 2 = 112, top
    // 20, side 21, so right 133 and bottom 41. Unaligned, it keeps 300,200,23,22.
    const TPlaceCase cases[] = {
        {"aligned, gap 2", true, 2, Rect(112, 20, 133, 41)},
        {"aligned, gap 6", true, 6, Rect(116, 20, 137, 41)},
        {"aligned, gap 0", true, 0, Rect(110, 20, 131, 41)},
        {"not aligned", false, 6, Rect(300, 200, 323, 222)},
    };
    for (const TPlaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        TF2Button* button = Button("btnDate");
        button->SetAutoAlign(c.autoAlign);
        button->SetF2Control(edDate);
        button->SetGap(static_cast<std::uint8_t>(c.gap));
        EXPECT_EQ(button->BoundsRect(), c.expected);
        // Freed before the next case, whose button takes the same name and the same control;
        // otherwise it would be refused as a second button for edDate.
        button->Free();
    }
}

TEST_F(F2ButtonTest, SettingAutoAlignGapOrControlPlacesItAgain) {
    TF2Button* button = Button("btnDate");
    // Binding while AutoAlign is off leaves the parked bounds.
    button->SetAutoAlign(false);
    button->SetF2Control(edDate);
    EXPECT_EQ(button->BoundsRect(), Rect(300, 200, 323, 222));
    button->SetAutoAlign(true);
    EXPECT_EQ(button->BoundsRect(), Rect(112, 20, 133, 41));
    // edOther ends at 90 and is 24 high, so the button is a 24 by 24 square at left 92, top 60.
    button->SetF2Control(edOther);
    EXPECT_EQ(button->BoundsRect(), Rect(92, 60, 116, 84));
    // A control moved later is not followed until the button is placed again.
    edOther->SetBounds(40, 100, 50, 30);
    EXPECT_EQ(button->BoundsRect(), Rect(92, 60, 116, 84));
    // Setting Gap places the button again from edOther's new bounds: 40 + 50 + 4 = 94, top 100,
    // side 30.
    button->SetGap(4);
    EXPECT_EQ(button->BoundsRect(), Rect(94, 100, 124, 130));
    // Unbinding leaves it where it is.
    button->SetF2Control(nullptr);
    // With no control bound, a new Gap has nothing to place against, so the bounds stay.
    button->SetGap(9);
    EXPECT_EQ(button->BoundsRect(), Rect(94, 100, 124, 130));
}

TEST_F(F2ButtonTest, AFreedControlUnbindsTheButton) {
    TF2Button* button = Button("btnDate");
    button->SetF2Control(edOther);
    // Freeing the bound control clears the button's reference, and a later click then sends no
    // lookup request.
    edOther->Free();
    EXPECT_EQ(button->F2Control(), nullptr);
    form->Show();
    Automation().Click(*button);
    EXPECT_TRUE(form->requests.empty());
}

// ---- one button per control

TEST_F(F2ButtonTest, ASecondButtonForTheSameControlIsRefusedWithABox) {
    TF2Button* first = Button("btnFirst");
    first->SetF2Control(edDate);
    TF2Button* second = Button("btnSecond");
    // The box is answered with OK before the binding that raises it.
    Automation().AnswerBox(mrOk, "F2Button");
    second->SetF2Control(edDate);
    // The refused binding leaves the second button unbound and still parked, while the first keeps
    // edDate.
    EXPECT_EQ(second->F2Control(), nullptr);
    EXPECT_EQ(second->BoundsRect(), Rect(300, 200, 323, 222));
    EXPECT_EQ(first->F2Control(), edDate);
    ASSERT_EQ(Automation().Boxes().size(), 1u);
    EXPECT_EQ(Automation().LastBox().Text, "不能同时有两个 F2Button 指到同一个 Edit.");
    EXPECT_EQ(Automation().LastBox().Type, mtError);
    EXPECT_EQ(Automation().LastBox().Buttons, TMsgDlgButtons({mbOK}));

    // Binding again the control a button already has, or another one, shows nothing.
    Automation().ClearRecords();
    // Binding a button again to the control it already has is not counted as a duplicate.
    first->SetF2Control(edDate);
    second->SetF2Control(edOther);
    EXPECT_EQ(first->F2Control(), edDate);
    EXPECT_EQ(second->F2Control(), edOther);
    EXPECT_TRUE(Automation().Boxes().empty());
}

TEST_F(F2ButtonTest, ButtonsOnAnotherParentAreNotAskedAbout) {
    // The check looks at the components the button's parent owns; a panel owns none here.
    auto* panel = Make<TPanel>("pnlDates", *form);
    TF2Button* first = Button("btnFirst");
    first->SetF2Control(edDate);
    // This button is parented on the panel but owned by the form. The check walks what the panel
    // owns, finds no first button, and so lets both buttons share edDate.
    auto* inPanel = Make<TF2Button>("btnInPanel", *panel);
    inPanel->SetF2Control(edDate);
    EXPECT_EQ(inPanel->F2Control(), edDate);
    EXPECT_TRUE(Automation().Boxes().empty());
}

// ---- the click

TEST_F(F2ButtonTest, AClickFocusesTheControlThenAsksTheOwnerForTheLookup) {
    TF2Button* button = Button("btnDate");
    button->SetF2Control(edDate);
    // OnClick logs into the same events list as WndProc, which gives the order of the two.
    button->OnClick = TNotifyEvent(form, &TLookupForm::ButtonClick);
    form->Show();
    // The focus starts elsewhere, so the click has to move it to edDate.
    edOther->SetFocus();
    Automation().Click("frmLookup.btnDate");
    // The button's OnClick runs before the request is sent, and by the time the form receives the
    // request, edDate already has the focus.
    EXPECT_EQ(form->events, (std::vector<std::string>{"OnClick", "WM_F2OPEN"}));
    EXPECT_EQ(form->requests, std::vector<TWinControl*>{edDate});
    EXPECT_EQ(form->wParams, std::vector<WPARAM>{0});
    EXPECT_EQ(form->focusedThen, edDate);
    EXPECT_TRUE(edDate->Focused());
}

TEST_F(F2ButtonTest, NoLookupForAControlThatCannotTakeTheFocus) {
    // edHidden lives on a tab sheet that is not the active page, so it cannot take the focus even
    // while the form is shown.
    auto* pages = Make<TPageControl>("pcMain", *form);
    auto* shown = NewObject<TTabSheet>(form);
    shown->SetName("tsShown");
    shown->SetPageControl(pages);
    auto* hidden = NewObject<TTabSheet>(form);
    hidden->SetName("tsHidden");
    hidden->SetPageControl(pages);
    pages->SetActivePage(shown);
    auto* edHidden = Make<TEdit>("edHidden", *hidden);

    TF2Button* onHiddenPage = Button("btnHidden");
    onHiddenPage->SetF2Control(edHidden);
    TF2Button* disabled = Button("btnDisabled");
    disabled->SetF2Control(edDate);
    // edDate is disabled only after binding, so the binding is accepted and only the click's
    // lookup is withheld.
    edDate->SetEnabled(false);
    TF2Button* unbound = Button("btnUnbound");
    // Only the unbound button has an OnClick. The single logged event shows that its click still
    // runs even though it has no control to look up.
    unbound->OnClick = TNotifyEvent(form, &TLookupForm::ButtonClick);
    form->Show();

    Automation().Click(*onHiddenPage);
    Automation().Click(*disabled);
    Automation().Click(*unbound);
    EXPECT_TRUE(form->requests.empty());
    EXPECT_EQ(form->events, std::vector<std::string>{"OnClick"});
}

// ---- form descriptions

TEST_F(F2ButtonTest, AFormDescriptionBindsAndPlacesTheButton) {
    // Picture 9 is given a size, so GlyphIndex 9 from the description loads a picture and the
    // caption stays empty.
    library.sizes = {{9, {16, 16}}};
    auto* loaded = NewObject<TLookupForm>(&Application(), true);
    // The description's Left and Top are not what the button ends with: F2Control and Gap place it
    // beside edPrintDate at 40 + 90 + 4 = 134, top 8, as a 21 by 21 square.
    ReadComponentDescription(*loaded,
                             "object frmDesc: TLookupForm\n"
                             "  object edPrintDate: TEdit\n"
                             "    Left = 40\n"
                             "    Top = 8\n"
                             "    Width = 90\n"
                             "    Height = 21\n"
                             "  end\n"
                             "  object btnPrintDate: TF2Button\n"
                             "    Left = 200\n"
                             "    Top = 200\n"
                             "    F2Control = edPrintDate\n"
                             "    Gap = 4\n"
                             "    GlyphIndex = 9\n"
                             "  end\n"
                             "end\n",
                             "frmDesc.kvform");
    auto* button = dynamic_cast<TF2Button*>(loaded->FindComponent("btnPrintDate"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->F2Control(), loaded->FindComponent("edPrintDate"));
    EXPECT_EQ(button->BoundsRect(), Rect(134, 8, 155, 29));
    EXPECT_EQ(button->GlyphIndex(), 9);
    EXPECT_EQ(button->Caption(), "");
    loaded->Free();
}

}  // namespace
}  // namespace kv
