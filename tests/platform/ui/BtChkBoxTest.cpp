// The bitmap check box: behaves as a check box through the automation interface and draws
// the glyph image of its state beside its caption.
#include <gtest/gtest.h>

#include "platform/ui/BtChkBox.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FormReader.h"
#include "tests/platform/ui/UiTestFixture.h"

namespace kv::test {
namespace {

// Its handler only counts calls, and it is published so that the description's "OnClick =
// chkViewClick" can bind to it by name.
class TfrmBitCheck : public TForm {
    KV_CLASS(TfrmBitCheck, TForm)
public:
    explicit TfrmBitCheck(TComponent* owner) : TForm(owner, true) {}
    void chkViewClick(TObject*) { ++clicks; }
    int clicks = 0;
};
KV_PUBLISHED(TfrmBitCheck) {
    b.Method("chkViewClick", &T::chkViewClick);
}

class BitCheckBoxTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        form_ = FixtureForm(NewObject<TfrmBitCheck>(&Application()));
        ReadComponentDescription(*form_,
                                 "object frmBitCheck: TfrmBitCheck\n"
                                 "  object chkView: TBitCheckBox\n"
                                 "    Width = 120\n"
                                 "    Height = 17\n"
                                 "    Caption = 'View'\n"
                                 "    Checked = True\n"
                                 "    NumGlyphs = 3\n"
                                 "    OnClick = chkViewClick\n"
                                 "  end\n"
                                 "end\n",
                                 "bitcheck.kvform");
        form_->Show();
        box_ = &Automation().FindAs<TBitCheckBox>("frmBitCheck.chkView");
        // The count is reset after loading and showing, so each test counts only the clicks it
        // makes itself.
        form_->clicks = 0;
    }
    TfrmBitCheck* form_ = nullptr;
    TBitCheckBox* box_ = nullptr;
};

// Trace: Check(false) leaves the box unchecked (click 1) and Space checks it again (click 2). Once
// AllowGrayed is on, clicks step from checked to grayed to unchecked.
TEST_F(BitCheckBoxTest, ClicksSpaceAndCheckStepTheState) {
    EXPECT_TRUE(box_->Checked());
    Automation().Check("frmBitCheck.chkView", false);
    EXPECT_FALSE(box_->Checked());
    Automation().PressKey("frmBitCheck.chkView", VK_SPACE);
    EXPECT_TRUE(box_->Checked());
    EXPECT_EQ(form_->clicks, 2);
    box_->SetAllowGrayed(true);
    Automation().Click("frmBitCheck.chkView");
    EXPECT_EQ(box_->State(), cbGrayed);
    Automation().Click("frmBitCheck.chkView");
    EXPECT_EQ(box_->State(), cbUnchecked);
}

TEST_F(BitCheckBoxTest, DrawsTheGlyphImageOfItsState) {
    TBitmap glyph(39, 13);  // three images: unchecked, checked, grayed
    box_->SetGlyph(&glyph);
    // With NumGlyphs 3, each image is 39 / 3 = 13 wide, so the box is 13 x 13 and the checked
    // image is the second one, at left 13.
    EXPECT_EQ(box_->BoxSize(), (TSize{13, 13}));
    EXPECT_EQ(box_->GlyphRect(), Bounds(13, 0, 13, 13));  // checked
    box_->SetState(cbUnchecked);
    EXPECT_EQ(box_->GlyphRect().Left, 0);
    box_->SetNumGlyphs(2);  // a state without an image of its own shows the first
    box_->SetAllowGrayed(true);
    box_->SetState(cbGrayed);
    // With NumGlyphs 2, each image is 39 / 2 = 19 wide in integer division. Grayed has no image of
    // its own, so it uses image 0 at left 0, 19 wide.
    EXPECT_EQ(box_->GlyphRect(), Bounds(0, 0, 19, 13));

    box_->Canvas()->ClearRecords();
    box_->PaintTo(*box_->Canvas());
    const auto& records = box_->Canvas()->Records();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().Kind, TCanvasRecord::TKind::Text);
    EXPECT_EQ(records.back().Text, "View");
    // The caption is the last record, and its left is the 19-wide box plus Spacing.
    EXPECT_EQ(records.back().Rect.Left, 19 + box_->Spacing());  // right of the box
}

}  // namespace
}  // namespace kv::test
