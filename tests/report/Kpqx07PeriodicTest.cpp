// The dynamic date fields of the repair-order form's periodic jobs: the records built from its
// date conditions, the editors each kind of record enables, the rule stored from the editors,
// and the submitted job whose values are re-dated for the first run day and whose records
// carry the position of their condition.
#include <gtest/gtest.h>

#include <string>

#include "platform/net/VariantCodec.h"
#include "platform/ui/BtChkBox.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "src/controls/KvSpin.h"
#include "src/controls/SelectPnl.h"
#include "src/report/Kpqx07CF.h"
#include "suite/appserver/AppStore.h"
#include "tests/framework/HostedFormTest.h"

namespace kv::test {
namespace {

const std::string kSep(1, '\x03');

class Kpqx07Periodic : public HostedFormTest<TfrmKpqx07> {
protected:
    void SetUp() override {
        HostedFormTest<TfrmKpqx07>::SetUp();
        // The order-number panel stands in for a year-month condition: its record ends in "M".
        form_->YearMonthFieldList = "sp06";
        Automation().Click(Path("btnPeriod"));
        ASSERT_TRUE(form_->btnPeriod->Down());
    }
    void Choose(const std::string& item) {
        Automation().Focus(Path("cbocondition"));
        Automation().Select(Path("cbocondition"), item);
    }
    // The user's rule "first day of the run day's month .. the run day" on the chosen range.
    void MonthToRunDay() {
        Automation().Check(Path("spChangeDate_B"), true);
        Automation().Focus(Path("seDay_B1"));
        Automation().SelectIndex(Path("cboDay_B1"), 1);
        Automation().Focus(Path("cboDay_B2"));
        Automation().SelectIndex(Path("cboDay_B2"), 1);
        Automation().Check(Path("spChangeDate_E"), true);
    }
    void StartOn(const std::string& day) {
        Automation().Focus(Path("meStartDate"));
        form_->meStartDate->SetText("");
        Automation().TypeText(day);
        Automation().Focus(Path("sePeriodHour"));
    }
    Variant SubmitKept() {
        form_->ExitAfterSubmit = false;  // the form stays, so the sent array can be read
        Automation().AnswerBox(mrOk);
        Automation().Click(Path("btnOk"));
        EXPECT_EQ(form_->ResultCode, 1) << Automation().LastBox().Text << form_->MessageTexts;
        return form_->JobArray;
    }
};

TEST_F(Kpqx07Periodic, DateAndYearMonthRecordsEnableTheirEditors) {
    ASSERT_TRUE(form_->gbDynamicFields->Enabled());
    ASSERT_EQ(form_->cbocondition->Items()->Count(), 2);
    EXPECT_EQ(form_->cbocondition->Items()->Strings(0), "选择单据日期");
    EXPECT_EQ(form_->cbocondition->Items()->Strings(1), "选择维修单号");
    const std::string dates = form_->DynamicFieldList->Strings(0);
    EXPECT_EQ(dates.substr(0, 7), "0" + kSep + "sp07" + kSep) << "a range record";
    EXPECT_EQ(dates.back(), 'D');
    EXPECT_EQ(form_->DynamicFieldList->Strings(1).back(), 'M');
    EXPECT_TRUE(form_->pnSp->Visible());
    EXPECT_FALSE(form_->pnEdit->Visible());

    // Each check box enables its row: all four editors for dates, only the count for a
    // year-month, whose end moves by months.
    const struct {
        const char* item;
        bool dates;
    } cases[] = {{"选择单据日期", true}, {"选择维修单号", false}};
    for (const auto& c : cases) {
        Choose(c.item);
        EXPECT_FALSE(form_->seDay_B1->Enabled()) << c.item << ": a new rule is off";
        Automation().Check(Path("spChangeDate_B"), true);
        Automation().Check(Path("spChangeDate_E"), true);
        EXPECT_TRUE(form_->seDay_B1->Enabled()) << c.item;
        EXPECT_TRUE(form_->seDay_E1->Enabled()) << c.item;
        for (TControl* editor :
             std::initializer_list<TControl*>{form_->cboDay_B1, form_->cboDay_B2, form_->seDay_B2,
                                              form_->cboDay_E1, form_->cboDay_E2, form_->seDay_E2})
            EXPECT_EQ(editor->Enabled(), c.dates) << c.item << " " << editor->Name();
        if (!c.dates) {
            EXPECT_EQ(form_->cboDay_E1->ItemIndex(), 1) << "the end counts months";
        }
        // The click stored the rule in the chosen record.
        const std::string record = form_->DynamicFieldList->Strings(c.dates ? 0 : 1);
        EXPECT_EQ(record.substr(record.find(kSep, 2) + 1, 2), "Y" + kSep) << c.item;
        Automation().Check(Path("spChangeDate_B"), false);
        EXPECT_FALSE(form_->seDay_B1->Enabled()) << c.item;
    }
    // A mode other than plus/minus leaves no days to add.
    Choose("选择单据日期");
    Automation().Check(Path("spChangeDate_B"), true);
    Automation().Focus(Path("cboDay_B2"));
    Automation().SelectIndex(Path("cboDay_B2"), 2);
    EXPECT_FALSE(form_->seDay_B2->Enabled());
    // Choosing the field again loads what was stored.
    Choose("选择维修单号");
    Choose("选择单据日期");
    EXPECT_TRUE(form_->spChangeDate_B->Checked());
    EXPECT_EQ(form_->cboDay_B2->ItemIndex(), 2);
}

// Start 2024/03/15, every day: the first run day is 15 March, so the range becomes 1 March ..
// 15 March in the job; the record names the condition's position; a rule turned off leaves
// the entered value; a second submission sends each record with one position.
TEST_F(Kpqx07Periodic, TheSubmittedJobIsReDatedForItsFirstRunDay) {
    Automation().Click(Path("btnPeriod"));  // off: the conditions' page
    Automation().TypeText(*form_->sp07->BeginEdit(), "20240601");
    Automation().TypeText(*form_->sp07->FinalEdit(), "20240630");
    Automation().Click(Path("btnPeriod"));  // on again, the records kept
    StartOn("20240315");
    Choose("选择单据日期");
    MonthToRunDay();
    EXPECT_EQ(form_->DynamicFieldList->Strings(0),
              "0" + kSep + "sp07" + kSep + "Y" + kSep + "0" + kSep + "1" + kSep + "1" + kSep + "0" +
                  kSep + "Y" + kSep + "0" + kSep + "0" + kSep + "0" + kSep + "0" + kSep + "D");

    const Variant job = SubmitKept();
    ASSERT_TRUE(job.IsArray());
    ASSERT_EQ(job.HighBound(1), 4);
    int position = 0;
    for (int j = job[1].LowBound(1); j <= job[1].HighBound(1); ++j)
        if (VarToStr(job[1][j][1]) == "sp07") position = j;
    ASSERT_GT(position, 0);
    EXPECT_EQ(VarToStr(job[2][position][1]), "20240301");
    EXPECT_EQ(VarToStr(job[2][position][2]), "20240315");
    EXPECT_EQ(VarToStr(job[4][2]).back(), '6') << "the order numbers' position";
    ASSERT_EQ(job[4][0].AsInteger(), 2) << "the date range and the year-month panel";
    const std::string sent = VarToStr(job[4][1]);
    EXPECT_EQ(sent.substr(sent.rfind(kSep) + 1), std::to_string(position));
    EXPECT_EQ(form_->DynamicFieldList->Strings(0), sent) << "the position stays in the record";
    TAppStore store(Database(), false);
    const auto stored = store.FindJob(form_->ResultValue.AsString());
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(DecodeVariant(stored->record.encodedArray), job);
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd", stored->record.generationTime), "2024-03-15");

    Choose("选择单据日期");
    Automation().Check(Path("spChangeDate_E"), false);
    const Variant again = SubmitKept();
    ASSERT_TRUE(again.IsArray());
    EXPECT_EQ(VarToStr(again[2][position][1]), "20240301");
    EXPECT_EQ(VarToStr(again[2][position][2]), "20240630") << "a rule off keeps the value";
    const std::string resent = VarToStr(again[4][1]);
    EXPECT_EQ(resent.substr(resent.rfind(kSep) + 1), std::to_string(position));
    EXPECT_EQ(resent.size(), sent.size()) << "one position, not two";
}

}  // namespace
}  // namespace kv::test
