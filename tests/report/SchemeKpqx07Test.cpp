// Condition schemes of the repair-order form as its user keeps them: every kind of condition
// set, saved through the save dialog (with and without a date rule, replacing a scheme or not),
// stored with exactly the texts the scheme encoding gives, and opened into a fresh form.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/BtChkBox.h"
#include "platform/ui/ListView.h"
#include "platform/ui/StdCtrls.h"
#include "src/controls/KvRadioGroup.h"
#include "src/controls/QuilListView.h"
#include "src/controls/SelectPnl.h"
#include "src/report/Kpqx07CF.h"
#include "tests/framework/SchemeFixture.h"

namespace kv::test {
namespace {

constexpr const char* kDialog = "frmGeneCondition";

class Kpqx07Schemes : public SchemeFixture<TfrmKpqx07> {
protected:
    template <class C>
    static C& Part(TfrmKpqx07& form, const char* name) {
        return *form.FindComponentAs<C>(name);
    }
    TSelectPanel& Panel(const char* name) { return Part<TSelectPanel>(*form_, name); }

    // Every kind of condition of the form, as its user sets them (list rows as a lookup adds
    // them).
    void FillEveryCondition() {
        Panel("sp01").ListView()->AddItem({"RD01", "总部维修部"});
        Panel("sp01").ListView()->AddItem({"RD02", "分部"});
        Automation().TypeText(*Panel("sp02").BeginEdit(), "S001");
        Automation().TypeText(*Panel("sp02").FinalEdit(), "S009");
        Automation().TypeText(*Panel("sp04").BeginEdit(), "C0030");
        Automation().Select(Path("rg05"), "客户编号");
        Automation().TypeText(*Panel("sp07").BeginEdit(), "20240101");
        Automation().TypeText(*Panel("sp07").FinalEdit(), "20240131");  // a Wednesday
        Automation().Select(Path("pgOption"), "高级选项");
        Automation().Select(Path("cbo08"), "作废");
        Automation().Select(Path("cbo09"), "完成");
        Automation().Select(Path("pgOption"), "系统选项");
        Automation().TypeText(Path("edNote1"), "第一行");
        Automation().Check(Path("chkNoteEPPrint"), true);
        Automation().TypeText(Path("edSignIn2"), "主管");
        Automation().Select(Path("pgOption"), "基本选项");
    }

    // Saves through the scheme panel's button: the dialog gets the name (and the actions).
    void SaveThroughDialog(const std::string& name,
                           std::function<void(TCustomForm&)> more = nullptr) {
        Automation().AnswerModal(kDialog, [name, more](TCustomForm& dialog) {
            Automation().TypeText(std::string(kDialog) + ".edConName", name);
            if (more) more(dialog);
            Automation().Click(std::string(kDialog) + ".btnOk");
        });
        Automation().Click(Path("btnInsert"));
    }

    std::string StoredValues(const std::string& name) {
        for (const auto& scheme : Stored())
            if (scheme.name == name) return scheme.values;
        return "<not stored>";
    }

    const std::string controls_ =
        "sp01.style;sp02.style;sp03.style;sp04.style;rg05.itemindex;sp06.style;sp07.style;"
        "cbo08.itemindex;cbo09.itemindex;edNoteID.text;edNote1.text;edNote2.text;edNote3.text;"
        "chkNoteEPPrint.checked;edSignInID.text;edSignIn1.text;edSignIn2.text;edSignIn3.text;"
        "chkSignInEPPrint.checked;";

    std::string Expected(const std::string& end) const {
        return "sp_UserChoice" + F + "False" + F + "RD01" + C + "总部维修部" + R + "RD02" + C +
               "分部" + R + E +                                              // sp01
               "sp_UserChoice" + F + "True" + F + "S001" + F + "S009" + E +  // sp02
               "sp_UserChoice" + F + "False" + F + E +                       // sp03
               "sp_UserChoice" + F + "True" + F + "C0030" + F + E +          // sp04
               "1" + E +                                                     // rg05
               "sp_UserChoice" + F + "True" + F + F + E +                    // sp06
               "sp_Range" + F + "20240101" + F + end + E +                   // sp07
               "2" + E + "3" + E +                                           // cbo08, cbo09
               // The footer and sign-off as the company's defaults fill them, one line retyped.
               "F00001" + E + "第一行" + E + "大卓电器维修服务有限公司" + E +
               "客服热线 400-820-0000" + E + "True" + E +  //
               "S00003" + E + "维修员:" + E + "主管" + E + "部门经理:" + E + "False" + E;
    }
};

TEST_F(Kpqx07Schemes, EveryConditionIsStoredExactlyAndOpensIntoAFreshForm) {
    EXPECT_EQ(form_->SchemeControlList, controls_);
    FillEveryCondition();
    SaveThroughDialog("每周维修单");
    const auto stored = Stored();
    ASSERT_EQ(stored.size(), 1u) << (Automation().Boxes().empty() ? ""
                                                                  : Automation().LastBox().Text);
    EXPECT_EQ(stored[0].name, "每周维修单");
    EXPECT_EQ(stored[0].controls, controls_);
    EXPECT_EQ(stored[0].values, Expected("20240131"));
    // The list shows the new scheme at once.
    ASSERT_EQ(form_->lstCondition->Items()->Count(), 1);
    EXPECT_EQ(form_->lstCondition->Items()->Item(0)->Caption(), "每周维修单");

    TfrmKpqx07& fresh = *NewForm();
    ASSERT_EQ(fresh.lstCondition->Items()->Count(), 1);
    Automation().Focus(*fresh.lstCondition);
    fresh.lstCondition->SetSelected(fresh.lstCondition->Items()->Item(0));
    Automation().DblClick(*fresh.lstCondition);
    EXPECT_TRUE(Automation().Boxes().empty()) << Automation().LastBox().Text;
    for (const char* name : {"sp01", "sp02", "sp03", "sp04", "sp06", "sp07"}) {
        TSelectPanel& saved = Panel(name);
        TSelectPanel& opened = Part<TSelectPanel>(fresh, name);
        EXPECT_EQ(opened.UserChoice(), saved.UserChoice()) << name;
        EXPECT_EQ(opened.BeginEdit()->Text(), saved.BeginEdit()->Text()) << name;
        EXPECT_EQ(opened.FinalEdit()->Text(), saved.FinalEdit()->Text()) << name;
        ASSERT_EQ(opened.ListView()->Items()->Count(), saved.ListView()->Items()->Count()) << name;
        for (int i = 0; i < opened.ListView()->Items()->Count(); ++i) {
            EXPECT_EQ(opened.ListView()->Items()->Item(i)->Caption(),
                      saved.ListView()->Items()->Item(i)->Caption());
            EXPECT_EQ(opened.ListView()->Items()->Item(i)->SubItems()->Text(),
                      saved.ListView()->Items()->Item(i)->SubItems()->Text());
        }
    }
    EXPECT_EQ(Part<TSelectPanel>(fresh, "sp07").BeginEdit()->Text(), "2024/01/01");
    EXPECT_EQ(Part<TKvRadioGroup>(fresh, "rg05").ItemIndex(), 1);
    EXPECT_EQ(Part<TComboBox>(fresh, "cbo08").Text(), "作废");
    EXPECT_EQ(Part<TComboBox>(fresh, "cbo09").Text(), "完成");
    for (const char* name :
         {"edNoteID", "edNote1", "edNote2", "edNote3", "edSignInID", "edSignIn1", "edSignIn2"})
        EXPECT_EQ(Part<TEdit>(fresh, name).Text(), Part<TEdit>(*form_, name).Text()) << name;
    EXPECT_TRUE(Part<TBitCheckBox>(fresh, "chkNoteEPPrint").Checked());
    EXPECT_FALSE(Part<TBitCheckBox>(fresh, "chkSignInEPPrint").Checked());
}

// The end of the date range moves to the last day of its week by the dialog's rule; the scheme
// keeps the moved date, and opening it later shows that date.
TEST_F(Kpqx07Schemes, ADateRuleMovesTheStoredDate) {
    FillEveryCondition();
    SaveThroughDialog("周末", [](TCustomForm&) {
        Automation().Check(std::string(kDialog) + ".spDate_E", true);
        Automation().Select(std::string(kDialog) + ".cboSetDay_E2", "最后一天");
    });
    EXPECT_EQ(StoredValues("周末"), Expected("20240203"));
    TfrmKpqx07& fresh = *NewForm();
    fresh.lstCondition->SetSelected(fresh.lstCondition->Items()->Item(0));
    Automation().Click(*fresh.btnOpen);
    EXPECT_EQ(Part<TSelectPanel>(fresh, "sp07").FinalEdit()->Text(), "2024/02/03");
}

TEST_F(Kpqx07Schemes, ReplacingAnExistingNameOnlyWhenConfirmed) {
    Store("周报", "sp04.style;", "old" + E);
    ASSERT_TRUE(form_->LoadSchemeList());
    Automation().TypeText(*Panel("sp04").BeginEdit(), "C0099");
    // Declined: the dialog stays open with the name; cancelling it saves nothing.
    Automation().AnswerModal(kDialog, [](TCustomForm&) {
        Automation().TypeText(std::string(kDialog) + ".edConName", "周报");
        Automation().AnswerBox(mrCancel);
        Automation().Click(std::string(kDialog) + ".btnOk");
        Automation().Click(std::string(kDialog) + ".btnCancel");
    });
    Automation().Click(Path("btnInsert"));
    EXPECT_EQ(StoredValues("周报"), "old" + E);
    // Confirmed: the scheme is replaced.
    Automation().AnswerBox(mrOk);
    SaveThroughDialog("周报");
    ASSERT_EQ(Stored().size(), 1u);
    EXPECT_NE(StoredValues("周报").find("C0099"), std::string::npos);
    EXPECT_EQ(form_->lstCondition->Items()->Count(), 1);
}

// A control whose exit check fails keeps the focus: nothing is asked and nothing saved.
TEST_F(Kpqx07Schemes, AFailedExitCheckStopsTheSave) {
    Automation().TypeText(*Panel("sp07").BeginEdit(), "20241399");
    Automation().AnswerBox(mrOk);
    Automation().Click(Path("btnInsert"));
    EXPECT_EQ(Automation().Boxes().size(), 1u) << "the date check's message";
    EXPECT_EQ(Automation().ModalForms().size(), 0u) << "no save dialog";
    EXPECT_TRUE(Stored().empty());
}

}  // namespace
}  // namespace kv::test
