// A condition form described with every class of the condition controls: the description reads,
// each component comes out with its class, and the properties the description sets arrive,
// references between components (label and button beside their edit) included.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/ComCtrls.h"
#include "platform/ui/FormReader.h"
#include "src/controls/DBLabel.h"
#include "src/controls/ExtPage.h"
#include "src/controls/F2Button.h"
#include "src/controls/GSpdBtn.h"
#include "src/controls/KvRadioButton.h"
#include "src/controls/KvRadioGroup.h"
#include "src/controls/KvSpin.h"
#include "src/controls/KvtEdit.h"
#include "src/controls/QuilListView.h"
#include "src/controls/SelectPnl.h"
#include "tests/controls/ControlTestKit.h"
#include "tests/platform/ui/UiTestFixture.h"

namespace kv::test {
namespace {

// lblDate and btnDate give no bounds of their own; their positions come from FocusControl and
// F2Control. Both name edDate, which is described after them, so those references only resolve
// once the whole description has been read. edCustomer gives the button spacing that places its
// own lookup button.
constexpr const char* kDescription = R"(object frmAllControls: TForm
  Width = 600
  Height = 420
  object pgOption: TExtPageControl
    Left = 0
    Top = 0
    Width = 600
    Height = 420
    ActivePage = tsOption1
    object tsOption1: TTabSheet
      Caption = '基本选项'
      object spCustomer: TSelectPanel
        Left = 8
        Top = 8
        Width = 240
        Height = 120
        Caption = '客户'
        Style = sp_Discrete
        OtherWidth = 300
      end
      object lvChosen: TQuilListView
        Left = 256
        Top = 8
        Width = 200
        Height = 100
        ColumnsAutoSize = False
      end
      object cbAll: TQuilCheckBox
        Left = 8
        Top = 136
        Caption = '全部'
        Checked = True
      end
      object lblDate: TDBLabel
        Caption = '日期'
        FocusControl = edDate
        Gap = 6
      end
      object edDate: TQuilMaskEdit
        Left = 60
        Top = 160
        Width = 85
        Height = 21
        EditMask = '!9999/99/99;1;_'
      end
      object btnDate: TF2Button
        F2Control = edDate
        Gap = 3
        GlyphIndex = 9
        Hint = '日期快手'
      end
      object btnPrint: TGSpeedButton
        Left = 8
        Top = 200
        Width = 60
        Height = 25
        Caption = '打印'
        GlyphIndex = 5
      end
    end
    object tsOption2: TTabSheet
      Caption = '系统选项'
      object seCopies: TKvSpinEdit
        Left = 8
        Top = 8
        MaxValue = 99
        MinValue = 1
        Value = 3
      end
      object edRemark: TKvEdit
        Left = 260
        Top = 8
        Width = 120
        Height = 21
        Caption = '备注'
        LabelSpacing = 6
      end
      object edCode: TKvDBEdit
        Left = 260
        Top = 40
        Width = 120
        Height = 21
        Caption = '代号'
      end
      object edCustomer: TKvBtnDBEdit
        Left = 260
        Top = 72
        Width = 120
        Height = 21
        Caption = '客户'
        ButtonSpacing = 3
        GlyphIndex = 9
      end
      object rbDetail: TKvRadioButton
        Left = 8
        Top = 40
        Caption = '明细'
        Checked = True
      end
      object rgOrder: TKvRadioGroup
        Left = 8
        Top = 70
        Width = 200
        Height = 80
        Caption = '排序'
        Columns = 2
        Items.Strings = (
          '日期'
          '单号'
          '客户')
        ItemIndex = 1
      end
    end
  end
end
)";

// Each test gets a fresh form, filled by reading kDescription in SetUp.
class AllControlsFormTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        form = FixtureForm(MakeForm("frmAllControls"));
        ReadComponentDescription(*form, kDescription, "AllControls.kvform");
    }

    // The component named name, which must be of class C (the exact class, not a descendant).
    template <class C>
    C* Component(const std::string& name) {
        TComponent* component = form->FindComponent(name);
        EXPECT_NE(component, nullptr) << name;
        if (component == nullptr) return nullptr;
        EXPECT_EQ(component->ClassType(), C::StaticClass())
            << name << " is " << component->ClassName();
        return dynamic_cast<C*>(component);
    }

    TForm* form = nullptr;
};

// The checks walk the description's components in their order, page by page.
TEST_F(AllControlsFormTest, EveryControlLoadsWithItsClassAndSettings) {
    auto* pages = Component<TExtPageControl>("pgOption");
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->PageCount(), 2);
    // Compared by pointer: ActivePage must be the very sheet named tsOption1, not a sheet with
    // equal contents.
    EXPECT_EQ(pages->ActivePage(), form->FindComponent("tsOption1"));
    // The description never sets OwnerDraw, so the page control turns it on by itself.
    EXPECT_TRUE(pages->OwnerDraw());

    auto* panel = Component<TSelectPanel>("spCustomer");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Style(), sp_Discrete);
    EXPECT_EQ(panel->OtherWidth(), 300);
    EXPECT_EQ(panel->Caption(), "客户");

    auto* list = Component<TQuilListView>("lvChosen");
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->ColumnsAutoSize());

    auto* all = Component<TQuilCheckBox>("cbAll");
    ASSERT_NE(all, nullptr);
    EXPECT_TRUE(all->Checked());
    EXPECT_EQ(all->Caption(), "全部");

    auto* date = Component<TQuilMaskEdit>("edDate");
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->EditMask(), "!9999/99/99;1;_");

    auto* label = Component<TDBLabel>("lblDate");
    ASSERT_NE(label, nullptr);
    // The label precedes edDate in the description, yet it ends up bound to it, so the forward
    // reference was resolved.
    EXPECT_EQ(label->FocusControl(), date);
    EXPECT_EQ(label->Gap(), 6);
    // Placed left of its edit, Gap pixels away.
    EXPECT_EQ(label->Left() + label->Width() + 6, date->Left());

    auto* dateButton = Component<TF2Button>("btnDate");
    ASSERT_NE(dateButton, nullptr);
    EXPECT_EQ(dateButton->F2Control(), date);
    EXPECT_EQ(dateButton->GlyphIndex(), 9);
    // The button sits right of the edit: left 60 + 85 + 3 = 148, the edit's top 160, and 21 by 21
    // to match the edit's height.
    EXPECT_EQ(dateButton->BoundsRect(), Bounds(60 + 85 + 3, 160, 21, 21));

    auto* print = Component<TGSpeedButton>("btnPrint");
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(print->GlyphIndex(), 5);

    auto* copies = Component<TKvSpinEdit>("seCopies");
    ASSERT_NE(copies, nullptr);
    EXPECT_EQ(copies->MaxValue(), 99);
    EXPECT_EQ(copies->Value(), 3);

    auto* remark = Component<TKvEdit>("edRemark");
    ASSERT_NE(remark, nullptr);
    // The description's Caption arrives as the edit's label caption, and LabelSpacing arrives with
    // it.
    EXPECT_EQ(remark->LabelCaption(), "备注");
    EXPECT_EQ(remark->LabelSpacing(), 6);
    auto* code = Component<TKvDBEdit>("edCode");
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->LabelCaption(), "代号");
    auto* customer = Component<TKvBtnDBEdit>("edCustomer");
    ASSERT_NE(customer, nullptr);
    EXPECT_EQ(customer->ButtonSpacing(), 3);
    // The button edit owns a child component named "F2Button"; its left is the edit's right edge
    // 260 + 120 = 380 plus ButtonSpacing 3, giving 383.
    auto* lookup = dynamic_cast<TControl*>(customer->FindComponent("F2Button"));
    ASSERT_NE(lookup, nullptr);
    EXPECT_EQ(lookup->Left(), 260 + 120 + 3);

    auto* detail = Component<TKvRadioButton>("rbDetail");
    ASSERT_NE(detail, nullptr);
    EXPECT_TRUE(detail->Checked());

    auto* order = Component<TKvRadioGroup>("rgOrder");
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->Columns(), 2);
    // Three strings are read from Items.Strings, and ItemIndex 1 selects the second, '单号'.
    EXPECT_EQ(order->Items()->Count(), 3);
    EXPECT_EQ(order->ItemIndex(), 1);
}

}  // namespace
}  // namespace kv::test
