// The periodic page of the job-option form: switching the mode, the cycle styles and ranges
// with their required fields, the checks on leaving a field, and the job a periodic submission
// stores (entry 9, the cycle style, the period record, the dynamic-field list).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Buttons.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Mask.h"
#include "platform/ui/Spin.h"
#include "platform/ui/StdCtrls.h"
#include "src/controls/KvRadioButton.h"
#include "src/controls/KvSpin.h"
#include "src/controls/KvtEdit.h"
#include "src/runtime/LibStrs.h"
#include "tests/jobs/JobsTestSupport.h"

namespace kv {
namespace {

// Every test starts with periodic mode switched on through btnPeriod, and asserts that the button
// stays down.
class PeriodicTest : public test::OptFormTest<> {
protected:
    void SetUp() override {
        test::OptFormTest<>::SetUp();
        Automation().Click(Path("btnPeriod"));
        ASSERT_TRUE(form_->btnPeriod->Down());
    }
    // Types text into a field that is emptied first, then leaves it.
    void Enter(const std::string& name, const std::string& text) {
        Automation().Focus(Path(name));
        // The cast needs name to be an existing control; emptying it first means typed text
        // replaces the old value.
        dynamic_cast<TControl*>(form_->FindComponent(name))->SetText("");
        // A masked date field takes the digits; the mask writes the separators.
        std::string typed = text;
        if (auto* masked = dynamic_cast<TMaskEdit*>(form_->FindComponent(name));
            masked != nullptr && masked->IsMasked())
            typed = ReplaceAll(text, "/", "", true);
        // With empty text nothing is typed, so leaving runs the check on an empty field.
        if (!typed.empty()) Automation().TypeText(typed);
        // Leaving always goes to a different field: from sePeriodHour it goes to sePeriodMin, from
        // every other field to sePeriodHour.
        Automation().Focus(Path(name == "sePeriodHour" ? "sePeriodMin" : "sePeriodHour"));
    }
    // Submits and answers the only stored job.
    Variant Submit() {
        Automation().Click(Path("btnOk"));
        const std::vector<Variant> jobs = StoredJobs();
        EXPECT_EQ(jobs.size(), 1u) << form_->MessageTexts;
        // When nothing was stored, an empty Variant is returned after the size check has already
        // failed with the messages.
        return jobs.empty() ? Variant() : jobs.front();
    }
};

TEST_F(PeriodicTest, SwitchingOnPreparesThePageAndForcesASetTime) {
    EXPECT_TRUE(form_->tsPeriodOption->TabVisible());
    EXPECT_EQ(form_->pgOption->ActivePage(), form_->tsPeriodOption);
    EXPECT_FALSE(form_->grpGenTime->Enabled());
    EXPECT_TRUE(form_->rdoExceptTime->Checked());
    EXPECT_FALSE(form_->PeriodicPrepared);
    // Switching on sets meDay to 1 and the start day to today, and copies the start day into
    // edDate.
    EXPECT_EQ(form_->meDay->Text(), "1");
    EXPECT_EQ(form_->meStartDate->Text(), FormatDateTime("yyyy/mm/dd", Date()));
    EXPECT_EQ(form_->edDate->Text(), form_->meStartDate->Text());
    EXPECT_NE(form_->RequiredFieldList.find("meDay"), std::string::npos);
    EXPECT_NE(form_->RequiredFieldList.find("meStartDate"), std::string::npos);
    // No date condition of its own: no dynamic field.
    EXPECT_FALSE(form_->gbDynamicFields->Enabled());

    // A second click switches the mode off, hides the page and goes back to a queued job.
    Automation().Click(Path("btnPeriod"));
    EXPECT_FALSE(form_->tsPeriodOption->TabVisible());
    EXPECT_TRUE(form_->grpGenTime->Enabled());
    EXPECT_TRUE(form_->rdoQueue->Checked());
    EXPECT_EQ(form_->RequiredFieldList.find("meDay"), std::string::npos);
}

TEST_F(PeriodicTest, OffAndOnKeepsTheDefaultsButResetsTheStartDay) {
    Enter("meDay", "3");
    Enter("meStartDate", "2024/01/17");
    // Off and on again keeps the typed meDay of 3 but resets the start day to today.
    Automation().Click(Path("btnPeriod"));
    Automation().Click(Path("btnPeriod"));
    EXPECT_EQ(form_->meDay->Text(), "3");
    EXPECT_EQ(form_->meStartDate->Text(), FormatDateTime("yyyy/mm/dd", Date()));
}

TEST_F(PeriodicTest, CycleStylesShowTheirPanelAndRequirements) {
    Automation().Click(Path("rbEveryHour"));
    EXPECT_TRUE(form_->pnEveryHour->Visible());
    EXPECT_EQ(form_->pnEveryHour->Left(), 103);
    EXPECT_NE(form_->RequiredFieldList.find("edEveryHour"), std::string::npos);
    Automation().Click(Path("rdoEveryday"));
    EXPECT_FALSE(form_->pnEveryHour->Visible());
    EXPECT_TRUE(form_->pnDay->Visible());
    EXPECT_EQ(form_->RequiredFieldList.find("edEveryHour"), std::string::npos);
    // An end-date range makes meEndDate required; going back to rbCycleRang_1 removes it.
    Automation().Click(Path("rbCycleRang_3"));
    EXPECT_NE(form_->RequiredFieldList.find("meEndDate"), std::string::npos);
    Automation().Click(Path("rbCycleRang_1"));
    EXPECT_EQ(form_->RequiredFieldList.find("meEndDate"), std::string::npos);
}

TEST_F(PeriodicTest, FieldChecksOnLeaving) {
    Automation().Click(Path("rdoEveryMonth"));
    // Each case types a value and expects the text left after leaving the field. For example, 45
    // in meMonth_D is cut to 31, an empty or 0 becomes 1, an empty hour becomes 0, and a valid 15
    // stays.
    const struct {
        const char* field;
        const char* typed;
        const char* left;
    } cases[] = {{"meMonth_D", "45", "31"}, {"meMonth_D", "", "1"},      {"meMonth_D", "0", "1"},
                 {"meMonth_M1", "", "1"},   {"meCycleRang_2", "0", "1"}, {"sePeriodHour", "", "0"},
                 {"meMonth_D", "15", "15"}};
    for (const auto& c : cases) {
        Enter(c.field, c.typed);
        EXPECT_EQ(dynamic_cast<TControl*>(form_->FindComponent(c.field))->Text(), c.left)
            << c.field << " typed '" << c.typed << "'";
    }
}

TEST_F(PeriodicTest, EveryHourTakesOneDecimalPoint) {
    Automation().Click(Path("rbEveryHour"));
    Automation().Focus(Path("edEveryHour"));
    form_->edEveryHour->SetText("");
    Automation().TypeText(".");
    // A decimal point is refused as the first character.
    EXPECT_EQ(form_->edEveryHour->Text(), "");
    Automation().TypeText("2.5.x");
    // From "2.5.x" the second point and the letter are refused.
    EXPECT_EQ(form_->edEveryHour->Text(), "2.5");
    Enter("edEveryHour", "");
    // An empty hour count becomes 1 on leaving.
    EXPECT_EQ(form_->edEveryHour->Text(), "1");
}

TEST_F(PeriodicTest, EndDayBeforeStartIsRefused) {
    Enter("meStartDate", "2024/03/01");
    Automation().Click(Path("rbCycleRang_3"));
    // The focus stays on the end day.
    EXPECT_ANY_THROW(Enter("meEndDate", "2024/02/01"));
    EXPECT_EQ(form_->ActiveControl(), form_->meEndDate);
    EXPECT_TRUE(form_->ValidationFailed);
    EXPECT_NE(form_->MessageTexts.find("退出日期不能早于开始日期"), std::string::npos)
        << form_->MessageTexts;
    // A valid later date clears the failure flag.
    Enter("meEndDate", "2024/12/31");
    EXPECT_FALSE(form_->ValidationFailed);
}

// 2024/01/17 is a Wednesday and index 5 is Friday; the expected first run is Friday 2024/01/26,
// 06:30.
TEST_F(PeriodicTest, EveryTwoWeeksOnFridayFromAWednesday) {
    auto server = ScriptedServer();
    Enter("sePeriodHour", "6");
    Enter("sePeriodMin", "30");
    Automation().Click(Path("rdoEveryWeek"));
    Enter("meWeek", "2");
    Automation().SelectIndex(Path("cboDayofWeek"), 5);
    Enter("meStartDate", "2024/01/17");
    // Opening the system page shows the first run computed from the periodic settings.
    Automation().Select(Path("pgOption"), "系统选项");
    EXPECT_EQ(form_->edDate->Text(), "2024/01/26");
    EXPECT_EQ(form_->edHour->Text(), "6");
    EXPECT_EQ(form_->edMin->Text(), "30");

    Automation().Click(Path("btnOk"));
    ASSERT_EQ(server->requests.size(), 1u) << form_->MessageTexts;
    const Variant& job = server->requests.front();
    // The job has five parts, 0 to 4; part 3 is the period record.
    ASSERT_EQ(job.HighBound(1), 4);
    EXPECT_EQ(VarToStr(job[0][9]), "r");
    // Entry 10 of 2 marks a job at a set time, and entry 11 holds the first run.
    EXPECT_EQ(job[0][10].AsInteger(), 2);
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn", job[0][11].AsDouble()), "2024-01-26 06:30");
    const Variant& period = job[3];
    // Record layout: [1] time as hh:nn, [2] style {kind 1, {count, weekday}}, [3] range {start as
    // yyyymmdd, range kind 0}.
    EXPECT_EQ(VarToStr(period[0]), "Y");
    EXPECT_EQ(VarToStr(period[1]), "06:30");
    EXPECT_EQ(period[2][0].AsInteger(), 1);
    EXPECT_TRUE(VarIsStr(period[2][1][0])) << "the count travels as text";
    EXPECT_EQ(VarToStr(period[2][1][0]), "2");
    EXPECT_TRUE(VarIsOrdinal(period[2][1][1])) << "the weekday travels as an index";
    EXPECT_EQ(period[2][1][1].AsInteger(), 5);
    EXPECT_EQ(VarToStr(period[3][0]), "20240117");
    EXPECT_EQ(period[3][1].AsInteger(), 0);
    EXPECT_EQ(job[4][0].AsInteger(), 0) << "no dynamic field";
}

TEST_F(PeriodicTest, LastSundayOfEveryMonthAfterThreeRuns) {
    auto server = ScriptedServer();
    Automation().Click(Path("rdoEveryMonth"));
    // The second monthly option with index 4 and index 0 is the last Sunday; the last Sunday of
    // January 2024 is the 28th.
    Automation().Click(Path("rdomonth_2"));
    Automation().SelectIndex(Path("cbo1Month_M2"), 4);
    Automation().SelectIndex(Path("cbo2Month_M2"), 0);
    Enter("meStartDate", "2024/01/17");
    Automation().Click(Path("rbCycleRang_2"));
    Enter("meCycleRang_2", "3");
    Automation().Click(Path("btnOk"));
    ASSERT_EQ(server->requests.size(), 1u) << form_->MessageTexts;
    const Variant& period = server->requests.front()[3];
    const Variant& style = period[2];
    EXPECT_EQ(style[0].AsInteger(), 2);
    EXPECT_EQ(style[1][0].AsInteger(), 1);
    EXPECT_EQ(VarToStr(style[1][1]), "1");
    EXPECT_EQ(style[1][2].AsInteger(), 4);
    EXPECT_EQ(style[1][3].AsInteger(), 0);
    // Range kind 1 holds the run count "3" as text.
    EXPECT_EQ(period[3][1].AsInteger(), 1);
    EXPECT_EQ(VarToStr(period[3][2]), "3");
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd", server->requests.front()[0][11].AsDouble()),
              "2024-01-28");
}

TEST_F(PeriodicTest, EveryOneAndAHalfHoursStartsAtSubmission) {
    auto server = ScriptedServer();
    Automation().Click(Path("rbEveryHour"));
    Enter("edEveryHour", "1.5");
    Automation().Click(Path("rbCycleRang_3"));
    Enter("meEndDate", "2099/12/31");
    const double before = Now();
    Automation().Click(Path("btnOk"));
    ASSERT_EQ(server->requests.size(), 1u) << form_->MessageTexts;
    const Variant& job = server->requests.front();
    // Hourly is style kind 3, and its interval travels as a double.
    EXPECT_EQ(job[3][2][0].AsInteger(), 3);
    EXPECT_DOUBLE_EQ(job[3][2][1].AsDouble(), 1.5);
    // The first run is the submission time, allowing one second of clock skew.
    EXPECT_GE(job[0][11].AsDouble(), before - 1.0 / 86400);
    EXPECT_EQ(VarToStr(job[3][3][2]), "20991231");
}

TEST_F(PeriodicTest, TheServerStoresAPeriodicJob) {
    Enter("meStartDate", "2024/01/17");
    // Uses the stored-job path instead of a scripted server, so the job really reaches storage.
    const Variant job = Submit();
    ASSERT_TRUE(job.IsArray());
    EXPECT_EQ(job.HighBound(1), 4);
    EXPECT_EQ(form_->ResultCode, 1);
}

}  // namespace
}  // namespace kv
