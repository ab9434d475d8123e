// Edits with their own caption label, and the data-aware edit with its lookup button: where
// label and button stand, how they follow the edit, and what a click on the button does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/TypInfo.h"
#include "platform/ui/DBClient.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/FormReader.h"
#include "src/controls/KvtEdit.h"
#include "src/controls/LibRTTI.h"
#include "tests/controls/ControlTestKit.h"
#include "tests/controls/GlyphTestLibrary.h"
#include "tests/platform/ui/UiTestFixture.h"

namespace kv::test {
namespace {

// A form that records the lookup requests and dialogs it is asked for.
class TEditsForm : public TForm {
    KV_CLASS(TEditsForm, TForm)
public:
    explicit TEditsForm(TComponent* owner) : TForm(owner, true) {}
    // Looks at WM_F2OPEN before the form's own handling. The message's LParam carries the control
    // the lookup is for, and ActiveControl is read at that moment, which lets a test see whether
    // the focus moved to the edit before the form was asked.
    void WndProc(TMessage& message) override {
        if (message.Msg == WM_F2OPEN) {
            events.push_back("WM_F2OPEN");
            requested = reinterpret_cast<TWinControl*>(message.LParam);
            focusedThen = ActiveControl();
        }
        // Every message, WM_F2OPEN included, still goes on to TForm::WndProc, so recording changes
        // nothing in how the form handles it.
        TForm::WndProc(message);
    }
    // Logs the sender's class name, so a test can tell whether the edit or its button raised the
    // event. It is published as "Dialog" below, which is how MethodOf and the form description
    // find it.
    void Dialog(TObject* sender) { events.push_back("OnDialog:" + sender->ClassName()); }

    std::vector<std::string> events;
    TWinControl* requested = nullptr;
    TWinControl* focusedThen = nullptr;
};
KV_PUBLISHED(TEditsForm) {
    b.Method("Dialog", &T::Dialog);
}
// Registered by class name; the form description in the last test gives TEditsForm as its class.
KV_REGISTER_CLASS(TEditsForm);

class KvtEditTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        form = FixtureForm(NewObject<TEditsForm>(&Application()));
        form->SetName("frmEdits");
        form->SetBounds(0, 0, 500, 400);
        // A second focusable control, so a test can move the focus away from the edit under test
        // before clicking.
        edOther = Place<TEdit>(*form, *form, "edOther", Bounds(10, 300, 80, 21));
    }

    // A label of 40 x 14, so that the places are easy to read.
    template <class E>
    E* Edit(const std::string& name) {
        E* edit = Place<E>(*form, *form, name, Bounds(100, 50, 120, 20));
        // AutoSize goes off first, so the fixed 40 x 14 set next is not sized again from the
        // caption.
        edit->EditLabel()->SetAutoSize(false);
        edit->EditLabel()->SetBounds(0, 0, 40, 14);
        return edit;
    }

    // Supplies glyph sizes by index for the button tests; KvBtnDBEditTest fills the entries it
    // uses.
    TGlyphTestLibrary library;
    TEditsForm* form = nullptr;
    TEdit* edOther = nullptr;
};

TEST_F(KvtEditTest, NewEditsOwnAnEmptyLabelBoundToThem) {
    auto* edName = Place<TKvEdit>(*form, *form, "edName", Bounds(100, 50, 120, 20));
    TLabel* label = edName->EditLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Name(), "EditLabel");
    EXPECT_EQ(label->Owner(), edName);
    EXPECT_EQ(label->Parent(), form);
    EXPECT_EQ(label->Caption(), "");
    EXPECT_EQ(label->FocusControl(), edName);
    EXPECT_EQ(edName->LabelPosition(), lpLeft);
    EXPECT_EQ(edName->LabelSpacing(), 4);
    // The automation path runs through the edit, since the edit and not the form owns the label.
    EXPECT_EQ(&Automation().Find("frmEdits.edName.EditLabel"), label);
    // "Caption" is the label's; the edit's own text stays "Text".
    SetStrPropByName(edName, "Caption", "名称");
    // Text is set after Caption to show that the two properties write to different places.
    edName->SetText("typed");
    EXPECT_EQ(label->Caption(), "名称");
    EXPECT_EQ(GetStrPropByName(edName, "Caption"), "名称");
    EXPECT_EQ(GetStrPropByName(edName, "Text"), "typed");
}

struct LabelCase {
    TLabelPosition position;
    int spacing;
    TPoint expected;
};

// Edit at 100, 50, 120 x 20; label 40 x 14.
TEST_F(KvtEditTest, LabelStandsOnEachSide) {
    // Worked: lpAbove with 4 gives top 50 - 14 - 4 = 32, and lpBelow gives 50 + 20 + 4 = 74.
    // lpLeft gives left 100 - 40 - 4 = 56 and top 50 + (20 - 14) / 2 = 53, and lpRight gives 100 +
    // 120 + 4 = 224. Spacing 10 on the left gives 50, and spacing 0 above gives 36.
    const LabelCase cases[] = {
        {lpAbove, 4, {100, 32}}, {lpBelow, 4, {100, 74}}, {lpLeft, 4, {56, 53}},
        {lpRight, 4, {224, 53}}, {lpLeft, 10, {50, 53}},  {lpAbove, 0, {100, 36}},
    };
    auto* edName = Edit<TKvEdit>("edName");
    auto* edCode = Edit<TKvDBEdit>("edCode");
    edCode->SetBounds(100, 50, 120, 20);
    for (const LabelCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "position " << c.position << " spacing " << c.spacing);
        // Both edit kinds must place the label alike. The properties are written by name, so this
        // also shows that LabelPosition and LabelSpacing are published on each.
        for (TWinControl* edit : std::vector<TWinControl*>{edName, edCode}) {
            SetOrdPropByName(edit, "LabelPosition", c.position);
            SetOrdPropByName(edit, "LabelSpacing", c.spacing);
            // The label is reached by its component name under the edit, not through EditLabel.
            const auto* label = dynamic_cast<TLabel*>(edit->FindComponent("EditLabel"));
            EXPECT_EQ(label->BoundsRect(), Bounds(c.expected.X, c.expected.Y, 40, 14));
        }
    }
}

TEST_F(KvtEditTest, LabelFollowsTheEdit) {
    auto* edName = Edit<TKvEdit>("edName");
    TLabel* label = edName->EditLabel();
    edName->SetBounds(200, 100, 120, 30);
    // Still on the left with spacing 4: 200 - 40 - 4 = 156 and 100 + (30 - 14) / 2 = 108.
    EXPECT_EQ(label->BoundsRect(), Bounds(156, 108, 40, 14));
    label->SetAutoSize(true);
    edName->SetLabelCaption("A much longer caption");  // placed again with its new width
    // With AutoSize on, the label takes the caption's width, and its right edge plus the spacing
    // of 4 must meet the edit's left of 200.
    EXPECT_EQ(label->Left() + label->Width() + 4, 200);

    auto* panel = Place<TPanel>(*form, *form, "pnlEdits", Bounds(0, 0, 400, 200));
    // Moving the edit to another parent takes the label with it; Enabled and Visible are passed on
    // the same way below.
    edName->SetParent(panel);
    EXPECT_EQ(label->Parent(), panel);
    edName->SetEnabled(false);
    EXPECT_FALSE(label->Enabled());
    edName->SetVisible(false);
    EXPECT_FALSE(label->Visible());
    edName->SetVisible(true);
    edName->SetEnabled(true);
    EXPECT_TRUE(label->Visible());
    EXPECT_TRUE(label->Enabled());

    label->Free();  // freed by someone else: forgotten
    // The edit drops its pointer once the label is freed. The caption write and the move that
    // follow must then do nothing, with LabelCaption reading empty.
    EXPECT_EQ(edName->EditLabel(), nullptr);
    edName->SetLabelCaption("none");
    edName->SetLeft(10);
    EXPECT_EQ(edName->LabelCaption(), "");
    panel->Free();  // the edit goes with its parent
}

TEST_F(KvtEditTest, DesigningTakesTheFieldsDisplayLabel) {
    auto* cds = NewObject<TClientDataSet>(form);
    cds->FieldDefs()->Add("CUSTNO", ftString, 10);
    cds->CreateDataSet();
    cds->FieldByName("CUSTNO")->SetDisplayLabel("客户");
    auto* source = NewObject<TDataSource>(form);
    source->SetDataSet(cds);
    auto* edCust = Edit<TKvDBEdit>("edCust");
    edCust->SetDataSource(source);
    edCust->SetDataField("CUSTNO");
    EXPECT_EQ(edCust->LabelCaption(), "");  // at run time the caption is the form's
    EXPECT_TRUE(HasPropByName(edCust, "DataField"));
    // Only in design state does setting DataField copy the field's DisplayLabel into the caption,
    // so the field is set again after switching.
    edCust->SetDesigning(true);
    edCust->SetDataField("CUSTNO");
    EXPECT_EQ(edCust->LabelCaption(), "客户");
}

// ---- the edit with its lookup button

class KvBtnDBEditTest : public KvtEditTest {
protected:
    void SetUp() override {
        KvtEditTest::SetUp();
        // Glyph sizes go in before the edit is made. Glyph 39 is 32 x 16, twice as wide as high,
        // which later reads as two glyphs.
        library.sizes[8] = {16, 16};
        library.sizes[39] = {32, 16};
        edDept = Edit<TKvBtnDBEdit>("edDept");
    }
    TKvBtnDBEdit* edDept = nullptr;
};

TEST_F(KvBtnDBEditTest, ButtonIsAFlatPictureEightBesideTheEdit) {
    TF2Button* button = edDept->Button();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->Name(), "F2Button");
    EXPECT_EQ(&Automation().Find("frmEdits.edDept.F2Button"), button);
    EXPECT_TRUE(button->Flat());
    EXPECT_EQ(button->GlyphIndex(), 8);
    EXPECT_EQ(edDept->GlyphIndex(), 8);
    EXPECT_EQ(button->F2Control(), nullptr);  // the edit decides what a click does
    EXPECT_EQ(button->Parent(), form);
    // The edit ends at 100 + 120 = 220, so the default spacing of 2 puts the button at 222; the
    // button is square, with the edit's height of 20 as its side.
    EXPECT_EQ(button->BoundsRect(), Bounds(222, 50, 20, 20));

    edDept->SetButtonSpacing(6);
    EXPECT_EQ(button->BoundsRect(), Bounds(226, 50, 20, 20));
    edDept->SetBounds(10, 10, 100, 24);
    // Edit at 10, 10, 100 x 24: 110 + 6 = 116, and the side follows the new height of 24.
    EXPECT_EQ(button->BoundsRect(), Bounds(116, 10, 24, 24));
    edDept->SetGlyphIndex(39);
    EXPECT_EQ(button->GlyphIndex(), 39);
    EXPECT_EQ(button->NumGlyphs(), 2);
    edDept->SetButtonHint("部门");
    EXPECT_EQ(button->Hint(), "部门");
    EXPECT_EQ(GetStrPropByName(edDept, "ButtonHint"), "部门");

    edDept->SetVisible(false);
    EXPECT_FALSE(button->Visible());
    edDept->SetVisible(true);
    edDept->SetEnabled(false);
    EXPECT_FALSE(button->Enabled());
}

TEST_F(KvBtnDBEditTest, ClickWithoutOnDialogAsksTheFormForTheLookup) {
    form->Show();
    // The focus starts elsewhere, so the recorded ActiveControl shows that the click moved it to
    // the edit before the form was asked.
    edOther->SetFocus();
    Automation().Click("frmEdits.edDept.F2Button");
    EXPECT_EQ(form->events, std::vector<std::string>{"WM_F2OPEN"});
    EXPECT_EQ(form->requested, edDept);
    EXPECT_EQ(form->focusedThen, edDept);
}

TEST_F(KvBtnDBEditTest, ClickWithOnDialogRaisesItInstead) {
    // The handler is bound by name, through the published event and the form's published Dialog
    // method.
    SetMethodPropByName(edDept, "OnDialog", MethodOf(form, "Dialog"));
    form->Show();
    edOther->SetFocus();
    Automation().Click("frmEdits.edDept.F2Button");
    // Only the handler runs, with the edit rather than the button as sender, and no WM_F2OPEN
    // reaches the form.
    EXPECT_EQ(form->events, std::vector<std::string>{"OnDialog:TKvBtnDBEdit"});
    EXPECT_TRUE(edOther->Focused());  // the focus stays where it was
}

TEST_F(KvBtnDBEditTest, NoLookupWhenTheEditCannotTakeTheFocus) {
    auto* panel = Place<TPanel>(*form, *form, "pnlHidden", Bounds(0, 0, 300, 100));
    edDept->SetParent(panel);
    form->Show();
    edDept->Button()->SetParent(form);  // the button alone still shows
    // A disabled parent leaves the edit unable to take the focus, so the click must neither send
    // the lookup nor raise anything.
    panel->SetEnabled(false);
    Automation().Click("frmEdits.edDept.F2Button");
    EXPECT_TRUE(form->events.empty());
}

TEST_F(KvBtnDBEditTest, FreedButtonIsForgotten) {
    edDept->Button()->Free();
    EXPECT_EQ(edDept->Button(), nullptr);
    edDept->SetButtonSpacing(3);
    edDept->SetGlyphIndex(9);
    edDept->SetLeft(20);
    // The glyph index is kept by the edit itself and outlives the button, while the hint reads
    // empty with no button to hold it.
    EXPECT_EQ(edDept->GlyphIndex(), 9);
    EXPECT_EQ(edDept->ButtonHint(), "");
}

TEST_F(KvBtnDBEditTest, FormDescriptionSetsEveryPublishedProperty) {
    auto* described = FixtureForm(NewObject<TEditsForm>(&Application()));
    ReadComponentDescription(*described, R"(object frmDescribed: TEditsForm
  object edDept: TKvBtnDBEdit
    Left = 80
    Top = 30
    Width = 100
    Height = 21
    Caption = '部门'
    LabelPosition = lpAbove
    LabelSpacing = 2
    ButtonSpacing = 3
    GlyphIndex = 39
    ButtonHint = '选择部门'
    OnDialog = Dialog
  end
end)",
                             "Described.kvform");
    auto& edit = Automation().FindAs<TKvBtnDBEdit>("frmDescribed.edDept");
    EXPECT_EQ(edit.LabelCaption(), "部门");
    EXPECT_EQ(edit.EditLabel()->Left(), 80);
    // lpAbove with spacing 2 puts the label's top its own height plus 2 above the edit's top of
    // 30.
    EXPECT_EQ(edit.EditLabel()->Top(), 30 - edit.EditLabel()->Height() - 2);
    // Left 80 plus width 100 gives 180, and ButtonSpacing 3 makes it 183; the square's side is the
    // edit's height of 21.
    EXPECT_EQ(edit.Button()->BoundsRect(), Bounds(183, 30, 21, 21));
    EXPECT_EQ(edit.GlyphIndex(), 39);
    EXPECT_EQ(edit.ButtonHint(), "选择部门");
    // OnDialog = Dialog is resolved against the published methods of the form being read.
    EXPECT_TRUE(edit.OnDialog);
}

}  // namespace
}  // namespace kv::test
