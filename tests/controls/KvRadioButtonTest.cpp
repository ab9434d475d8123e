// The condition forms' radio button: checking unchecks its siblings and moves the tab stop,
// clicks and double clicks, the caption's accelerator, and the caption painted again at the
// indent of its point size in its own font colour, also while disabled.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/ExtCtrls.h"
#include "platform/widgetset/nogui/NoGuiWidgetset.h"
#include "src/controls/KvRadioButton.h"
#include "tests/platform/ui/UiTestFixture.h"

namespace kv::test {
namespace {

using Entries = std::vector<std::string>;
using Kind = TCanvasRecord::TKind;

// Logs each watched control's clicks as "name.event", so the order across buttons shows in one
// list.
class TKvRadioButtonLog : public TComponent {
    KV_CLASS(TKvRadioButtonLog, TComponent)
public:
    explicit TKvRadioButtonLog(TComponent* owner) : TComponent(owner) {}
    void ClickEvent(TObject* sender) { Add(sender, "Click"); }
    void DblClickEvent(TObject* sender) { Add(sender, "DblClick"); }
    void Watch(TControl& control) {
        control.OnClick = TNotifyEvent(this, &TKvRadioButtonLog::ClickEvent);
        control.OnDblClick = TNotifyEvent(this, &TKvRadioButtonLog::DblClickEvent);
    }
    Entries entries;

private:
    void Add(TObject* sender, const std::string& what) {
        // The sender is taken as a component to read its name; only components are watched here.
        entries.push_back(dynamic_cast<TComponent*>(sender)->Name() + "." + what);
    }
};
KV_PUBLISHED(TKvRadioButtonLog) {}

class KvRadioButtonTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        form = FixtureForm(NewObject<TForm>(&Application(), true));
        form->SetName("frmRadio");
        form->SetBounds(0, 0, 400, 300);
        log = NewObject<TKvRadioButtonLog>(form);
        panel = NewObject<TPanel>(form);
        panel->SetName("pnlTime");
        panel->SetBounds(0, 0, 200, 100);
        panel->SetParent(form);
        // The & marks Q, N and L as the three buttons' accelerators.
        const char* captions[] = {"&Queue", "&Now", "&Later"};
        for (int i = 0; i < 3; ++i) {
            // Owned by the form but parented on the panel, so the three are siblings of each other
            // and of nothing else. They are named rbA, rbB and rbC and placed 20 pixels apart.
            auto* rb = NewObject<TKvRadioButton>(form);
            rb->SetName(std::string("rb") + static_cast<char>('A' + i));
            rb->SetCaption(captions[i]);
            rb->SetParent(panel);
            rb->SetTop(i * 20);
            log->Watch(*rb);
            buttons.push_back(rb);
        }
        // Shown so that focus, clicks and keys reach the buttons.
        form->Show();
    }
    // One character per button, in order, with 1 for checked: "010" means only rbB.
    std::string Checks() const {
        std::string s;
        for (const TKvRadioButton* rb : buttons)
            s += rb->Checked() ? '1' : '0';
        return s;
    }
    std::string TabStops() const {
        std::string s;
        for (const TKvRadioButton* rb : buttons)
            s += rb->TabStop() ? '1' : '0';
        return s;
    }

    TForm* form = nullptr;
    TKvRadioButtonLog* log = nullptr;
    TPanel* panel = nullptr;
    std::vector<TKvRadioButton*> buttons;
};

TEST_F(KvRadioButtonTest, CheckingUnchecksTheSiblingsAndMakesTheTabStop) {
    // A checked button on the form, not on the panel, shows that unchecking siblings stops at the
    // parent.
    auto* elsewhere = NewObject<TKvRadioButton>(form);
    elsewhere->SetName("rbElsewhere");
    elsewhere->SetParent(form);
    elsewhere->SetTop(150);
    elsewhere->SetChecked(true);
    EXPECT_EQ(TabStops(), "000") << "a new button is no tab stop";

    // Checking from code unchecks the other two, makes rbB the only tab stop and raises one Click.
    buttons[1]->SetChecked(true);
    EXPECT_EQ(Checks(), "010");
    EXPECT_EQ(TabStops(), "010");
    EXPECT_EQ(log->entries, Entries{"rbB.Click"}) << "the program's check clicks once";
    Automation().Click(*buttons[2]);
    EXPECT_EQ(Checks(), "001");
    EXPECT_EQ(TabStops(), "001");
    EXPECT_TRUE(buttons[2]->Focused());
    // A second click on the button already checked raises no Click.
    Automation().Click(*buttons[2]);
    EXPECT_EQ(log->entries, (Entries{"rbB.Click", "rbC.Click"})) << "a checked button stays";
    EXPECT_TRUE(elsewhere->Checked()) << "a button of another parent is no sibling";

    // Unchecking the checked button leaves none checked and none a tab stop.
    buttons[2]->SetChecked(false);
    EXPECT_EQ(Checks(), "000");
    EXPECT_EQ(TabStops(), "000");
    EXPECT_EQ(log->entries.size(), 2u) << "unchecking raises no click";
}

TEST_F(KvRadioButtonTest, ADoubleClickChecksOnceThenRaisesOnDblClick) {
    // The first press checks the button and raises Click, then DblClick follows.
    Automation().DblClick(*buttons[0]);
    EXPECT_EQ(Checks(), "100");
    EXPECT_EQ(log->entries, (Entries{"rbA.Click", "rbA.DblClick"}));
}

TEST_F(KvRadioButtonTest, TheAcceleratorFocusesAndChecksTheButton) {
    // Clicking rbA first puts the focus among the panel's buttons; its Click is then cleared from
    // the log.
    Automation().Click(*buttons[0]);
    log->entries.clear();
    Automation().PressKey('N', {ssAlt});
    EXPECT_TRUE(buttons[1]->Focused());
    EXPECT_EQ(Checks(), "010");
    Automation().PressKey('L');  // a radio button takes no characters: no Alt needed
    EXPECT_TRUE(buttons[2]->Focused());
    EXPECT_EQ(Checks(), "001");
    EXPECT_EQ(log->entries, (Entries{"rbB.Click", "rbC.Click"}));

    // With rbA disabled, Alt+Q leaves both the focus and the checks as they were.
    buttons[0]->SetEnabled(false);
    Automation().PressKey('Q', {ssAlt});
    EXPECT_TRUE(buttons[2]->Focused()) << "a disabled button's accelerator does nothing";
    EXPECT_EQ(Checks(), "001");
}

// What the button painted after its last background fill: the caption painted again.
struct TRepaint {
    TRect fill;
    std::vector<TCanvasRecord> after;
};

// Paints into a fresh canvas and walks the records backwards to the last FillRect. Decrementing in
// the condition lets the unsigned index stop after 0. With no fill, fill keeps its default and
// after stays empty.
TRepaint CaptionRepaint(TControl& control) {
    TCanvas canvas;
    control.PaintTo(canvas);
    const auto& records = canvas.Records();
    TRepaint result;
    for (std::size_t i = records.size(); i-- > 0;) {
        if (records[i].Kind != Kind::FillRect) continue;
        result.fill = records[i].Rect;
        result.after.assign(records.begin() + static_cast<std::ptrdiff_t>(i) + 1, records.end());
        break;
    }
    return result;
}

TEST_F(KvRadioButtonTest, TheCaptionIsPaintedAgainAtTheIndentOfItsPointSize) {
    struct Case {
        int points;
        int indent;
    };
    // The indent goes by point size in bands: up to 8 gives 17, 9 to 15 gives 19, 16 and 17 give
    // 20, 18 to 23 give 21, and so on up to 44 from 81 on. 0 points falls in that last band. The
    // fill starts 4 left of the indent, so 8 points fills from 13.
    const Case cases[] = {{1, 17},  {8, 17},  {9, 19},  {15, 19},  {16, 20}, {17, 20},
                          {18, 21}, {23, 21}, {24, 23}, {29, 23},  {30, 25}, {35, 25},
                          {36, 27}, {41, 27}, {42, 29}, {43, 29},  {44, 31}, {60, 31},
                          {61, 39}, {80, 39}, {81, 44}, {150, 44}, {0, 44}};
    TKvRadioButton& rb = *buttons[0];
    rb.SetBounds(0, 0, 300, 240);
    rb.Font()->SetColor(clNavy);
    // Runs both enabled and disabled; the repainted caption is expected to be the same in both,
    // font colour included.
    for (const bool enabled : {true, false}) {
        rb.SetEnabled(enabled);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.points) + " points" + (enabled ? "" : ", disabled"));
            rb.Font()->SetSize(c.points);
            const TRepaint paint = CaptionRepaint(rb);
            EXPECT_EQ(paint.fill, Rect(c.indent - 4, 0, 300, 240)) << "the caption's background";
            ASSERT_FALSE(paint.after.empty());
            const TCanvasRecord& text = paint.after.front();
            ASSERT_EQ(text.Kind, Kind::Text);
            EXPECT_EQ(text.Text, "Queue");
            // Measured with the button's own canvas, so the expected top follows the font just
            // set, centred in 240.
            const int height = rb.Canvas()->TextHeight("Queue");
            EXPECT_EQ(text.Rect.Left, c.indent);
            EXPECT_EQ(text.Rect.Top, (240 - height) / 2) << "vertically centred";
            EXPECT_EQ(text.Color, clNavy) << "in the font's colour, never greyed";
            EXPECT_EQ(text.FontHeight, rb.Font()->Height());
            const auto texts = std::count_if(paint.after.begin(), paint.after.end(),
                                             [](const auto& r) { return r.Kind == Kind::Text; });
            EXPECT_EQ(texts, 1) << "one caption over the standard one";
        }
    }
}

TEST_F(KvRadioButtonTest, TheRepaintKeepsTheCircleAndTheFocusRectangle) {
    TKvRadioButton& rb = *buttons[0];
    rb.SetColor(clYellow);
    Automation().Click(rb);
    TRepaint paint = CaptionRepaint(rb);
    // 13 is the first band's 17 less 4; the pixels left of it, where the circle is, are not filled
    // over.
    EXPECT_EQ(paint.fill.Left, 13) << "the circle left of the caption stays";
    ASSERT_EQ(paint.after.size(), 3u) << "text, the accelerator's line, the focus rectangle";
    EXPECT_EQ(paint.after[2].Kind, Kind::Style);
    EXPECT_EQ(paint.after[2].Style.Element, TStyleElement::FocusRect);
    EXPECT_EQ(paint.after[2].Style.Rect.Left, 16);

    // Left-justified, the caption starts at 0 and the fill stops at 100, 13 short of 113, leaving
    // the circle on the right unpainted.
    rb.SetAlignment(taLeftJustify);
    paint = CaptionRepaint(rb);
    EXPECT_EQ(paint.fill, Rect(0, 0, 113 - 13, 17)) << "the circle right of the caption stays";
    ASSERT_FALSE(paint.after.empty());
    EXPECT_EQ(paint.after.front().Rect.Left, 0);
}

TEST_F(KvRadioButtonTest, EnablingOrDisablingPaintsTheButtonAgainAtOnce) {
    // The widgetset in use is the no-GUI one, whose peers count paint updates per window.
    auto& nogui = dynamic_cast<TNoGuiWidgetset&>(Widgetset());
    const auto paints = [&] {
        // Counts paint updates of rbB's peer; each change of Enabled must add at least one before
        // the call returns.
        return nogui.Peer(buttons[1]->Handle())->UpdatesOf(TPeerChange::Paint);
    };
    const int before = paints();
    buttons[1]->SetEnabled(false);
    EXPECT_GT(paints(), before);
    const int disabled = paints();
    buttons[1]->SetEnabled(true);
    EXPECT_GT(paints(), disabled);
}

}  // namespace
}  // namespace kv::test
