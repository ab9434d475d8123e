// The save-scheme dialog on condition forms hosted as the controller makes them: the records it
// builds for the date conditions, choosing and editing a rule as the user does, the name and the
// replacement question, and the dates a scheme then stores.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/core/Strings.h"
#include "platform/ui/BtChkBox.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Mask.h"
#include "platform/ui/StdCtrls.h"
#include "src/controls/KvSpin.h"
#include "src/controls/SelectPnl.h"
#include "src/framework/DateRuleRecord.h"
#include "src/report/Kpqx07CF.h"
#include "src/schemes/GeneConditionCF.h"
#include "suite/appserver/AppStore.h"
#include "tests/framework/HostedFormTest.h"
#include "tests/schemes/SchemeTestForm.h"

namespace kv::test {
namespace {

constexpr const char* kDialog = "frmGeneCondition";

// Fields joined by character 3, as records and range values travel.
std::string Fields(const std::vector<std::string>& fields) {
    std::string text;
    for (std::size_t i = 0; i < fields.size(); ++i)
        text += (i == 0 ? "" : "\x03") + fields[i];
    return text;
}

std::string DialogPath(const std::string& control) {
    return std::string(kDialog) + "." + control;
}

template <class F>
class DialogTest : public HostedFormTest<F> {
protected:
    using HostedFormTest<F>::form_;

    void SetUp() override {
        HostedFormTest<F>::SetUp();
        this->DateForm(1, "/");
    }

    // Opens the dialog on the form; actions run inside it as the user's.
    Variant Open(TAutomation::TModalScript actions) {
        Automation().AnswerModal(kDialog, std::move(actions));
        return ShowGeneCondition(*form_, form_->DateFieldList, 4);
    }

    std::vector<std::string> Records() const {
        std::vector<std::string> records;
        for (int i = 0; i < form_->DateRuleList->Count(); ++i)
            records.push_back(form_->DateRuleList->Strings(i));
        return records;
    }

    // Replaces the text of a dialog's editor as the user does: focus, clear, type.
    static void Retype(const std::string& control, const std::string& text) {
        Automation().Focus(DialogPath(control));
        Automation().Find(DialogPath(control)).SetText("");
        if (!text.empty()) Automation().TypeText(text);
    }

    static TfrmGeneCondition& Dialog(TCustomForm& form) {
        return dynamic_cast<TfrmGeneCondition&>(form);
    }

    // The scheme of that name stored for a user of KPQX07.
    void StoreScheme(const std::string& name, const std::string& user) {
        TAppStore store(this->Database(), false);
        ASSERT_EQ(store.InsertScheme({name, user, "KPQX07", "", "", "20240101"}, false), "");
    }
};

using DateFormDialog = DialogTest<TfrmSchemeDates>;
using BareFormDialog = DialogTest<TfrmSchemeBare>;
using RepairOrderDialog = DialogTest<TfrmKpqx07>;

// ---- the records of the date conditions

TEST_F(DateFormDialog, EveryDateConditionGetsAnItemAndANewRecordInItsLayout) {
    std::vector<std::string> items;
    bool groupEnabled = false, rangeShown = false, singleShown = true;
    const Variant answer = Open([&](TCustomForm& form) {
        TfrmGeneCondition& dialog = Dialog(form);
        for (int i = 0; i < dialog.cbodatecondition->Items()->Count(); ++i)
            items.push_back(dialog.cbodatecondition->Items()->Strings(i));
        groupEnabled = dialog.gbDateFields->Enabled();
        rangeShown = dialog.pnSp->Visible();
        singleShown = dialog.pnEdit->Visible();
        EXPECT_EQ(dialog.Caption(), form_->Caption());
        Automation().Click(DialogPath("btnCancel"));
    });
    // A panel by its caption, an edit by each of its condition texts, by its caption label, or
    // by its name; the framework's four date fields are left out.
    EXPECT_EQ(items, (std::vector<std::string>{"选择单据日期", "起始日", "起始日(含)", "截止日",
                                               "edPlain"}));
    EXPECT_EQ(Records(),
              (std::vector<std::string>{
                  Fields({"0", "sp01", "N", "0", "0", "0", "0", "N", "0", "0", "0", "0", "D"}),
                  Fields({"1", "edFrom", "N", "0", "0", "0", "0", "D"}),
                  Fields({"1", "edFrom", "N", "0", "0", "0", "0", "D"}),
                  Fields({"1", "edTo", "N", "0", "0", "0", "0", "D"}),
                  Fields({"1", "edPlain", "N", "0", "0", "0", "0", "D"})}));
    EXPECT_TRUE(groupEnabled);
    EXPECT_TRUE(rangeShown);
    EXPECT_FALSE(singleShown);
    // Cancelled: three empty texts; the records stay for whoever reads them.
    EXPECT_EQ(answer, VarArrayOf({Variant(""), Variant(""), Variant("")}));
}

TEST_F(BareFormDialog, OnlyTheFrameworksDateFieldsLeaveTheGroupDisabled) {
    int items = -1;
    bool groupEnabled = true;
    const Variant answer = Open([&](TCustomForm& form) {
        items = Dialog(form).cbodatecondition->Items()->Count();
        groupEnabled = Dialog(form).gbDateFields->Enabled();
        Automation().TypeText(DialogPath("edConName"), "全部");
        Automation().Click(DialogPath("btnOk"));
    });
    EXPECT_EQ(items, 0);
    EXPECT_FALSE(groupEnabled);
    EXPECT_EQ(answer, VarArrayOf({Variant("全部"), Variant(form_->DateFieldList), Variant(false)}));
    EXPECT_TRUE(Records().empty());
}

// ---- editing a rule

TEST_F(DateFormDialog, TheRuleTheUserSetsIsStoredAndShownAgainWhenHeComesBack) {
    std::vector<std::string> records;
    Open([&](TCustomForm& form) {
        TfrmGeneCondition& dialog = Dialog(form);
        Automation().Select(DialogPath("cbodatecondition"), "起始日");
        EXPECT_FALSE(dialog.pnSp->Visible());
        EXPECT_TRUE(dialog.pnEdit->Visible());
        EXPECT_FALSE(dialog.seSetDay1->Enabled());
        Automation().Click(DialogPath("edSetDate"));
        EXPECT_TRUE(dialog.seSetDay1->Enabled());
        Retype("seSetDay1", "-2");
        Automation().Select(DialogPath("cboSetDay1"), "月");
        Automation().Select(DialogPath("cboSetDay2"), "第一天");
        // The days count only while the mode adds them.
        EXPECT_FALSE(dialog.seSetDay2->Enabled());
        // Another field shows its own (new) record, then the first one comes back as set.
        Automation().Select(DialogPath("cbodatecondition"), "截止日");
        EXPECT_FALSE(dialog.edSetDate->Checked());
        EXPECT_EQ(dialog.seSetDay1->Text(), "0");
        EXPECT_EQ(dialog.cboSetDay2->ItemIndex(), 0);
        Automation().Select(DialogPath("cbodatecondition"), "起始日");
        EXPECT_TRUE(dialog.edSetDate->Checked());
        EXPECT_EQ(dialog.seSetDay1->Text(), "-2");
        EXPECT_EQ(dialog.cboSetDay1->ItemIndex(), 1);
        EXPECT_EQ(dialog.cboSetDay2->ItemIndex(), 1);
        // The range's end rule, in the other panel.
        Automation().Select(DialogPath("cbodatecondition"), "选择单据日期");
        EXPECT_TRUE(dialog.pnSp->Visible());
        EXPECT_FALSE(dialog.pnEdit->Visible());
        Automation().Click(DialogPath("spDate_E"));
        Retype("seSetDay_E2", "5");
        records = Records();
        Automation().Click(DialogPath("btnCancel"));
    });
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[0],
              Fields({"0", "sp01", "N", "0", "0", "0", "0", "Y", "0", "0", "0", "5", "D"}));
    EXPECT_EQ(records[1], Fields({"1", "edFrom", "Y", "-2", "1", "1", "0", "D"}));
    EXPECT_EQ(records[3], Fields({"1", "edTo", "N", "0", "0", "0", "0", "D"}));
}

TEST_F(DateFormDialog, ACountOrDaysEditorLeftWithoutANonZeroNumberShowsZero) {
    const struct {
        const char* editor;
        const char* typed;
        const char* shown;
    } cases[] = {{"seSetDay1", "-", "0"},   {"seSetDay1", "", "0"},    {"seSetDay1", "-0", "0"},
                 {"seSetDay1", "12", "12"}, {"seSetDay_B1", "+", "0"}, {"seSetDay_E2", "-7", "-7"}};
    Open([&](TCustomForm& form) {
        TfrmGeneCondition& dialog = Dialog(form);
        Automation().Check(DialogPath("spDate_B"), true);
        Automation().Check(DialogPath("spDate_E"), true);
        for (const auto& c : cases) {
            const bool single = std::string(c.editor) == "seSetDay1";
            Automation().Select(DialogPath("cbodatecondition"), single ? "起始日" : "选择单据日期");
            if (single) Automation().Check(DialogPath("edSetDate"), true);
            Retype(c.editor, c.typed);
            Automation().Focus(DialogPath("edConName"));
            EXPECT_EQ(Automation().Find(DialogPath(c.editor)).Text(), c.shown) << c.typed;
        }
        // Letters put in by other means than typing are no number either.
        Automation().Select(DialogPath("cbodatecondition"), "起始日");
        Automation().Focus(DialogPath("seSetDay1"));
        dialog.seSetDay1->SetText("ab");
        Automation().Focus(DialogPath("edConName"));
        EXPECT_EQ(dialog.seSetDay1->Text(), "0");
        Automation().Click(DialogPath("btnCancel"));
    });
}

TEST_F(DateFormDialog, ARecordThatDoesNotLoadLeavesTheRecordAsItWas) {
    const std::string damaged = Fields({"1", "edTo", "Y", "3", "x", "0", "0", "D"});
    std::string kept;
    Open([&](TCustomForm& form) {
        form_->DateRuleList->SetStrings(3, damaged);
        Automation().Select(DialogPath("cbodatecondition"), "截止日");
        // Loaded as far as it went: the check box and the count.
        EXPECT_TRUE(Dialog(form).edSetDate->Checked());
        EXPECT_EQ(Dialog(form).seSetDay1->Text(), "3");
        kept = form_->DateRuleList->Strings(3);
        Automation().Click(DialogPath("btnCancel"));
    });
    EXPECT_EQ(kept, damaged);
}

TEST_F(DateFormDialog, EnterMovesToTheNextControl) {
    Open([&](TCustomForm& form) {
        Automation().Focus(DialogPath("edConName"));
        Automation().PressKey(VK_RETURN);
        EXPECT_EQ(form.ActiveControl(), Dialog(form).cbodatecondition);
        Automation().Click(DialogPath("btnCancel"));
    });
}

// ---- the name and the replacement

TEST_F(DateFormDialog, ABlankNameIsRefusedAndLeadingBlanksAreKept) {
    const Variant answer = Open([&](TCustomForm& form) {
        Automation().TypeText(DialogPath("edConName"), "   ");
        Automation().AnswerBox(mrOk, "方案名不可空白!");
        Automation().Click(DialogPath("btnOk"));
        EXPECT_EQ(form.ActiveControl(), Dialog(form).edConName);
        EXPECT_EQ(form.ModalResult(), mrNone);
        // Entering the name selects it: the typing replaces it.
        Automation().TypeText(DialogPath("edConName"), "  上月");
        Automation().Click(DialogPath("btnOk"));
    });
    EXPECT_EQ(Automation().Boxes().size(), 1u);
    EXPECT_EQ(answer,
              VarArrayOf({Variant("  上月"), Variant(form_->DateFieldList), Variant(false)}));
}

TEST_F(DateFormDialog, AnExistingNameIsReplacedOnlyWhenTheUserAgrees) {
    StoreScheme("上月维修单", "u01");
    // OK: replace.
    Variant answer = Open([&](TCustomForm&) {
        Automation().TypeText(DialogPath("edConName"), "上月维修单");
        Automation().AnswerBox(mrOk, "此方案名已存在！是否将原来的方案替换为此方案?");
        Automation().Click(DialogPath("btnOk"));
    });
    EXPECT_EQ(answer[0], Variant("上月维修单"));
    EXPECT_EQ(answer[2], Variant(true));
    // Cancel: the dialog stays with the name focused; the user then gives up.
    answer = Open([&](TCustomForm& form) {
        Automation().TypeText(DialogPath("edConName"), "上月维修单");
        Automation().AnswerBox(mrCancel, "此方案名已存在");
        Automation().Click(DialogPath("btnOk"));
        EXPECT_EQ(form.ModalResult(), mrNone);
        EXPECT_EQ(form.ActiveControl(), Dialog(form).edConName);
        Automation().Click(DialogPath("btnCancel"));
    });
    EXPECT_EQ(answer, VarArrayOf({Variant(""), Variant(""), Variant("")}));
    EXPECT_EQ(Automation().Boxes().size(), 2u);
}

TEST_F(DateFormDialog, OnlyTheUsersOwnSchemesOfTheProgramCountAsExisting) {
    StoreScheme("本周", "u02");
    StoreScheme("上月", "u01");
    for (const char* name : {"本周", "  上月"}) {
        const Variant answer = Open([&](TCustomForm&) {
            Automation().TypeText(DialogPath("edConName"), name);
            Automation().Click(DialogPath("btnOk"));
        });
        EXPECT_EQ(answer[0], Variant(name));
        EXPECT_EQ(answer[2], Variant(false)) << name;
    }
    EXPECT_TRUE(Automation().Boxes().empty());
}

// ---- the dates a scheme stores

// Sets the rule of the single date field edFrom in the dialog and saves under a new name.
struct TSingleRule {
    const char* count;
    const char* unit;
    const char* mode;
    const char* days;
    const char* stored;
};

TEST_F(DateFormDialog, ASingleDateIsStoredAfterItsRule) {
    const TSingleRule cases[] = {
        {"1", "月", "最后一天", "0", "20240229"},  // leap year: the month's last day
        {"0", "周", "加/减", "0", "20240115"},     // count 0: the field's own date
        {"1", "月", "第一天", "0", "20240201"},
        {"2", "周", "加/减", "3", "20240201"},
    };
    Automation().TypeText(Automation().Find(this->Path("edFrom")), "20240115");
    for (const auto& c : cases) {
        Open([&](TCustomForm&) {
            Automation().Select(DialogPath("cbodatecondition"), "起始日");
            Automation().Check(DialogPath("edSetDate"), true);
            Retype("seSetDay1", c.count);
            Automation().Select(DialogPath("cboSetDay1"), c.unit);
            Automation().Select(DialogPath("cboSetDay2"), c.mode);
            if (std::string(c.mode) == "加/减") Retype("seSetDay2", c.days);
            Automation().TypeText(DialogPath("edConName"), "规则");
            Automation().Click(DialogPath("btnOk"));
        });
        EXPECT_EQ(DateRuleSchemeValue(*form_, form_->FindComponent("edFrom")), c.stored)
            << c.count << c.unit << c.mode << c.days;
    }
    // No rule: the date as it is; an empty field: empty; a field without a record: empty.
    Open([&](TCustomForm&) {
        Automation().TypeText(DialogPath("edConName"), "无规则");
        Automation().Click(DialogPath("btnOk"));
    });
    EXPECT_EQ(DateRuleSchemeValue(*form_, form_->FindComponent("edFrom")), "20240115");
    EXPECT_EQ(DateRuleSchemeValue(*form_, form_->FindComponent("edPlain")), "");
    EXPECT_EQ(DateRuleSchemeValue(*form_, form_->FindComponent("edNotDate")), "");
}

TEST_F(RepairOrderDialog, ARangeIsStoredAfterItsBeginAndEndRules) {
    TSelectPanel& panel = *form_->sp07;
    Automation().TypeText(*panel.BeginEdit(), "20240101");
    Automation().TypeText(*panel.FinalEdit(), "20240131");
    // Only the end rule: count 0, weeks, last day: the Saturday of the week of the 31st.
    Open([&](TCustomForm&) {
        Automation().Select(DialogPath("cbodatecondition"), "选择单据日期");
        Automation().Check(DialogPath("spDate_E"), true);
        Automation().Select(DialogPath("cboSetDay_E2"), "最后一天");
        Automation().TypeText(DialogPath("edConName"), "一月");
        Automation().Click(DialogPath("btnOk"));
    });
    EXPECT_EQ(DateRuleSchemeValue(*form_, &panel), Fields({"20240101", "20240203"}));
    // An empty begin stays empty under an enabled begin rule.
    panel.BeginEdit()->SetText("");
    Open([&](TCustomForm&) {
        Automation().Check(DialogPath("spDate_B"), true);
        Retype("seSetDay_B1", "1");
        Automation().TypeText(DialogPath("edConName"), "一月");
        Automation().Click(DialogPath("btnOk"));
    });
    EXPECT_EQ(DateRuleSchemeValue(*form_, &panel), Fields({"", "20240131"}));
}

}  // namespace
}  // namespace kv::test
