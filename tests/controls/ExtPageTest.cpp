// The condition forms' page control: what it paints for the selected tab and the others, which
// captions the tabs carry when a page's tab is hidden, and a handler that draws instead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/ui/Canvas.h"
#include "src/controls/ExtPage.h"
#include "tests/controls/ControlTestKit.h"
#include "tests/platform/ui/UiTestFixture.h"

namespace kv::test {
namespace {

using TKind = TCanvasRecord::TKind;

// Notes every tab a handler was asked to draw.
class TTabLog : public TComponent {
    KV_CLASS(TTabLog, TComponent)
public:
    explicit TTabLog(TComponent* owner) : TComponent(owner) {}
    // Records the tab index, with "*" added when that tab is the active one, so the active second
    // tab logs as "1*".
    void DrawTab(TCustomTabControl*, int tabIndex, const TRect&, bool active) {
        tabs.push_back(std::to_string(tabIndex) + (active ? "*" : ""));
    }
    std::vector<std::string> tabs;
};
KV_PUBLISHED(TTabLog) {}

class ExtPageTest : public UiTest {
protected:
    // Three sheets are attached in caption order and the first is made active. The form is shown
    // before any test paints.
    void SetUp() override {
        UiTest::SetUp();
        form = FixtureForm(MakeForm("frmPages"));
        form->SetBounds(0, 0, 400, 300);
        pgOption = Place<TExtPageControl>(*form, *form, "pgOption", Bounds(0, 0, 400, 300));
        for (const char* caption : {"基本选项", "系统选项", "周期选项"}) {
            auto* sheet = NewObject<TTabSheet>(form);
            sheet->SetPageControl(pgOption);
            sheet->SetCaption(caption);
        }
        pgOption->SetActivePageIndex(0);
        form->Show();
    }

    // The records of one paint of the page control.
    std::vector<TCanvasRecord> Paint() {
        TCanvas canvas;
        pgOption->PaintTo(canvas);
        return canvas.Records();
    }
    static std::vector<TCanvasRecord> OfKind(const std::vector<TCanvasRecord>& records,
                                             TKind kind) {
        std::vector<TCanvasRecord> found;
        for (const TCanvasRecord& r : records)
            if (r.Kind == kind) found.push_back(r);
        return found;
    }
    // The first text record whose string matches exactly; null when the caption was not drawn.
    static const TCanvasRecord* TextOf(const std::vector<TCanvasRecord>& records,
                                       const std::string& text) {
        for (const TCanvasRecord& r : records)
            if (r.Kind == TKind::Text && r.Text == text) return &r;
        return nullptr;
    }
    // The first filled rectangle in the given colour; null when no tab was filled with it.
    static const TCanvasRecord* FillIn(const std::vector<TCanvasRecord>& records, TColor color) {
        for (const TCanvasRecord& r : records)
            if (r.Kind == TKind::FillRect && r.Color == color) return &r;
        return nullptr;
    }

    TForm* form = nullptr;
    TExtPageControl* pgOption = nullptr;
};

TEST_F(ExtPageTest, TabsAreOwnerDrawn) {
    EXPECT_TRUE(pgOption->OwnerDraw());
    // No handler is set by default, so the control paints the tabs itself.
    EXPECT_FALSE(pgOption->OnDrawTab);
}

TEST_F(ExtPageTest, SelectedTabIsBoldOnTheActiveCaptionColour) {
    const auto records = Paint();
    const TRect tab = pgOption->TabRect(0);
    // The platform hands the selected tab two pixels larger; shrunk by two on each side.
    const TRect expected = Rect(tab.Left, tab.Top, tab.Right, tab.Bottom - 1);
    const TCanvasRecord* fill = FillIn(records, clActiveCaption);
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->Rect, expected);
    const TCanvasRecord* text = TextOf(records, "基本选项");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Color, clCaptionText);
    EXPECT_TRUE(text->FontStyle.Contains(fsBold));
    // Centred both ways in the fill.
    EXPECT_EQ(text->Rect.Left - expected.Left, expected.Right - text->Rect.Right);
    // The vertical check allows one pixel, because an odd leftover height cannot be split evenly
    // above and below the text.
    EXPECT_LE(std::abs((text->Rect.Top - expected.Top) - (expected.Bottom - text->Rect.Bottom)), 1);
}

TEST_F(ExtPageTest, OtherTabsArePlainOnTheInactiveCaptionColour) {
    const auto records = Paint();
    std::vector<TRect> fills;
    for (const TCanvasRecord& r : OfKind(records, TKind::FillRect))
        if (r.Color == clInactiveCaption) fills.push_back(r.Rect);
    // The inactive fills come in tab order and cover exactly tabs 1 and 2, with no shrinking.
    EXPECT_EQ(fills, (std::vector<TRect>{pgOption->TabRect(1), pgOption->TabRect(2)}));
    const TRect tab = pgOption->TabRect(2);
    const TCanvasRecord* text = TextOf(records, "周期选项");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Color, clInactiveCaptionText);
    EXPECT_FALSE(text->FontStyle.Contains(fsBold));
    // Centred in the tab with its top moved down by 2.
    EXPECT_EQ(text->Rect.Left - tab.Left, tab.Right - text->Rect.Right);
    // The top of the band used for centring is tab.Top + 2, and the one-pixel tolerance covers an
    // odd leftover height.
    EXPECT_LE(std::abs((text->Rect.Top - (tab.Top + 2)) - (tab.Bottom - text->Rect.Bottom)), 1);
}

TEST_F(ExtPageTest, UsersPickMovesTheBoldTab) {
    // The tab is picked by its caption, as a user would click it, rather than by calling
    // SetActivePageIndex.
    Automation().Select("frmPages.pgOption", "周期选项");
    const auto records = Paint();
    EXPECT_TRUE(TextOf(records, "周期选项")->FontStyle.Contains(fsBold));
    EXPECT_FALSE(TextOf(records, "基本选项")->FontStyle.Contains(fsBold));
}

TEST_F(ExtPageTest, HiddenTabsAreNotCounted) {
    pgOption->Pages(1)->SetTabVisible(false);
    const auto records = Paint();
    EXPECT_EQ(TextOf(records, "系统选项"), nullptr);
    const TCanvasRecord* third = TextOf(records, "周期选项");
    ASSERT_NE(third, nullptr);
    const TRect second = pgOption->TabRect(1);  // the third page stands on the second tab
    EXPECT_GE(third->Rect.Left, second.Left);
    EXPECT_LE(third->Rect.Right, second.Right);
    // Only two captions are drawn, so a hidden page gets no tab at all, not even an empty one.
    EXPECT_EQ(OfKind(records, TKind::Text).size(), 2u);
}

TEST_F(ExtPageTest, HandlerDrawsEveryTabInstead) {
    auto* log = NewObject<TTabLog>(form);
    pgOption->OnDrawTab = TDrawTabEvent(log, &TTabLog::DrawTab);
    pgOption->SetActivePageIndex(1);
    const auto records = Paint();
    // The inactive tabs are drawn first in index order, and the active tab is drawn last.
    EXPECT_EQ(log->tabs, (std::vector<std::string>{"0", "2", "1*"}));
    // With a handler set, the control paints neither the active nor the inactive background.
    EXPECT_EQ(FillIn(records, clActiveCaption), nullptr);
    EXPECT_EQ(FillIn(records, clInactiveCaption), nullptr);
}

}  // namespace
}  // namespace kv::test
