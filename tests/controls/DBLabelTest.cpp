// The caption label of a control: where it places itself on each side (never beyond the
// parent's top or left edge), its caption from the control's data field, the refusal of a
// second label beside the same control, and the refresh on its own message.
#include <gtest/gtest.h>

#include "platform/ui/DBClient.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/FormReader.h"
#include "src/controls/DBLabel.h"
#include "tests/controls/ControlTestKit.h"
#include "tests/platform/ui/UiTestFixture.h"

namespace kv::test {
namespace {

class DBLabelTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        form = FixtureForm(MakeForm("frmLabels"));
        edCode = Place<TEdit>(*form, *form, "edCode", Bounds(100, 50, 80, 20));
        lblCode = Place<TDBLabel>(*form, *form, "lblCode", Bounds(0, 0, 40, 14));
        lblCode->SetAutoSize(false);
    }

    TForm* form = nullptr;
    TEdit* edCode = nullptr;
    TDBLabel* lblCode = nullptr;
};

TEST_F(DBLabelTest, NewLabelDefaults) {
    EXPECT_EQ(lblCode->Caption(), "挂靠标签");
    EXPECT_TRUE(lblCode->AutoAlign());
    EXPECT_TRUE(lblCode->AutoCaption());
    EXPECT_EQ(lblCode->Gap(), 4);
    EXPECT_EQ(lblCode->Pos(), psLeft);
    EXPECT_EQ(lblCode->FocusControl(), nullptr);
}

struct PlacementCase {
    TPos pos;
    TRect control;
    int labelHeight;
    TPoint expected;
};

// Label 40 wide, gap 4. Beside the control (left, right) it is centred on the control unless
// both are equally high; nothing goes above or left of the parent.
TEST_F(DBLabelTest, PlacesItselfOnEachSideClampedAtZero) {
    const PlacementCase cases[] = {
        {psTop, Bounds(100, 50, 80, 20), 14, {100, 32}},
        {psBottom, Bounds(100, 50, 80, 20), 14, {100, 74}},
        {psLeft, Bounds(100, 50, 80, 20), 14, {56, 53}},
        {psRight, Bounds(100, 50, 80, 20), 14, {184, 53}},
        {psLeft, Bounds(100, 50, 80, 20), 20, {56, 50}},  // same height: same top
        {psRight, Bounds(100, 50, 80, 21), 14, {184, 53}},
        {psTop, Bounds(10, 3, 80, 20), 14, {10, 0}},  // would stand above the form
        {psLeft, Bounds(30, 3, 80, 20), 14, {0, 6}},
        {psLeft, Bounds(100, 0, 80, 4), 14, {56, 0}},
        {psBottom, Bounds(0, 0, 80, 20), 14, {0, 24}},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "pos " << c.pos << " control " << c.control.Left << ","
                                        << c.control.Top << " label height " << c.labelHeight);
        edCode->SetBoundsRect(c.control);
        lblCode->SetHeight(c.labelHeight);
        lblCode->SetFocusControl(edCode);
        lblCode->SetPos(c.pos);
        EXPECT_EQ(lblCode->Left(), c.expected.X);
        EXPECT_EQ(lblCode->Top(), c.expected.Y);
        lblCode->SetFocusControl(nullptr);
    }
}

TEST_F(DBLabelTest, EachSettingPlacesAgainOnlyWithAutoAlign) {
    lblCode->SetFocusControl(edCode);
    EXPECT_EQ(lblCode->Left(), 56);
    lblCode->SetGap(10);
    EXPECT_EQ(lblCode->Left(), 50);
    lblCode->SetAutoAlign(false);
    lblCode->SetPos(psRight);
    EXPECT_EQ(lblCode->Left(), 50);  // stays where it was
    lblCode->SetAutoAlign(true);
    EXPECT_EQ(lblCode->Left(), 190);
    edCode->SetLeft(200);  // the control moving alone does not move the label at run time
    EXPECT_EQ(lblCode->Left(), 190);
}

TEST_F(DBLabelTest, SecondLabelForTheSameControlIsRefusedWithABox) {
    lblCode->SetFocusControl(edCode);
    auto* second = Place<TDBLabel>(*form, *form, "lblSecond", Bounds(5, 5, 40, 14));
    Automation().AnswerBox(mrOk);
    second->SetFocusControl(edCode);
    EXPECT_EQ(second->FocusControl(), nullptr);
    EXPECT_EQ(second->BoundsRect(), Bounds(5, 5, 40, 14));
    ASSERT_EQ(Automation().Boxes().size(), 1u);
    EXPECT_EQ(Automation().LastBox().Text, "不能同时有两个 DBLabel 指到同一个 Control.");
    EXPECT_EQ(Automation().LastBox().Type, mtError);
    EXPECT_EQ(Automation().LastBox().Buttons, TMsgDlgButtons{mbOK});

    lblCode->SetFocusControl(edCode);  // bound again to its own control: no box
    EXPECT_EQ(Automation().Boxes().size(), 1u);
    lblCode->SetFocusControl(nullptr);  // once free, the control takes another label
    second->SetFocusControl(edCode);
    EXPECT_EQ(second->FocusControl(), edCode);
    EXPECT_EQ(Automation().Boxes().size(), 1u);
}

TEST_F(DBLabelTest, FreedControlUnbindsTheLabel) {
    lblCode->SetFocusControl(edCode);
    edCode->Free();
    EXPECT_EQ(lblCode->FocusControl(), nullptr);
    lblCode->SetPos(psTop);  // nothing to place beside, nothing raised
}

// A control bound to a data field: the label shows the field's display label.
class DBLabelCaptionTest : public DBLabelTest {
protected:
    void SetUp() override {
        DBLabelTest::SetUp();
        cds = NewObject<TClientDataSet>(form);
        cds->FieldDefs()->Add("CUSTNO", ftString, 10);
        cds->CreateDataSet();
        cds->FieldByName("CUSTNO")->SetDisplayLabel("客户编号");
        source = NewObject<TDataSource>(form);
        source->SetDataSet(cds);
        edCust = Place<TDBEdit>(*form, *form, "edCust", Bounds(100, 100, 80, 20));
        edCust->SetDataSource(source);
        edCust->SetDataField("CUSTNO");
    }

    TClientDataSet* cds = nullptr;
    TDataSource* source = nullptr;
    TDBEdit* edCust = nullptr;
};

TEST_F(DBLabelCaptionTest, TakesTheDisplayLabelOfTheControlsField) {
    lblCode->SetFocusControl(edCust);
    EXPECT_EQ(lblCode->Caption(), "客户编号");
}

TEST_F(DBLabelCaptionTest, KeepsItsCaptionWithoutAFieldToAsk) {
    lblCode->SetCaption("mine");
    lblCode->SetAutoCaption(false);
    lblCode->SetFocusControl(edCust);
    EXPECT_EQ(lblCode->Caption(), "mine");  // AutoCaption off

    lblCode->SetFocusControl(edCode);  // no data field at all
    lblCode->SetAutoCaption(true);
    EXPECT_EQ(lblCode->Caption(), "mine");

    edCust->SetDataField("NOSUCHFIELD");
    lblCode->SetFocusControl(edCust);
    EXPECT_EQ(lblCode->Caption(), "mine");
    source->SetDataSet(nullptr);  // a data source without data set
    edCust->SetDataField("CUSTNO");
    lblCode->SetPos(psTop);
    EXPECT_EQ(lblCode->Caption(), "mine");
    edCust->SetDataSource(nullptr);
    lblCode->SetPos(psLeft);
    EXPECT_EQ(lblCode->Caption(), "mine");
}

TEST_F(DBLabelCaptionTest, ItsRegisteredMessageReadsTheCaptionAgain) {
    lblCode->SetFocusControl(edCust);
    cds->FieldByName("CUSTNO")->SetDisplayLabel("Customer");
    edCust->SetLeft(150);
    EXPECT_EQ(lblCode->Caption(), "客户编号");

    const UINT message = lblCode->RefreshMessage();
    EXPECT_GE(message, 0xC000u);
    EXPECT_EQ(message, RegisterWindowMessage("LBLCODE"));  // by name, letter case ignored
    EXPECT_NE(message, RegisterWindowMessage("lblOther"));
    lblCode->Perform(message);
    EXPECT_EQ(lblCode->Caption(), "Customer");
    EXPECT_EQ(lblCode->Left(), 150 - lblCode->Width() - 4);
}

TEST(RegisterWindowMessage, EmptyNameHasNoNumber) {
    EXPECT_EQ(RegisterWindowMessage(""), 0u);
    EXPECT_EQ(RegisterWindowMessage("kvSomeMessage"), RegisterWindowMessage("KVSOMEMESSAGE"));
}

// In a form description the label may come before its control: once read it stands beside it.
TEST_F(DBLabelTest, DescriptionPlacesTheLabelOnceRead) {
    TForm* described = FixtureForm(MakeForm("frmDescribed"));
    ReadComponentDescription(*described, R"(object frmDescribed: TForm
  object lblName: TDBLabel
    AutoSize = False
    Width = 40
    Height = 14
    FocusControl = edName
    Pos = psTop
  end
  object edName: TDBEdit
    Left = 60
    Top = 40
    Width = 80
    Height = 20
  end
end)",
                             "Described.kvform");
    auto& label = Automation().FindAs<TDBLabel>("frmDescribed.lblName");
    EXPECT_EQ(label.BoundsRect(), Bounds(60, 22, 40, 14));
}

}  // namespace
}  // namespace kv::test
