// Submitting a job from the job-option form: the generation time in entries 10 and 11, the
// server's answers (accepted, refused in any letter case, raising), closing or staying after
// the OK menu and Cancel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/Buttons.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Mask.h"
#include "platform/ui/Widgetset.h"
#include "platform/widgetset/nogui/NoGuiWidgetset.h"
#include "src/controls/KvRadioButton.h"
#include "tests/jobs/JobsTestSupport.h"

namespace kv {
namespace {

class SubmitTest : public test::OptFormTest<> {
protected:
    // The environment entry of the only job the server stored.
    Variant StoredEntry(int entry) const {
        const std::vector<Variant> jobs = StoredJobs();
        EXPECT_EQ(jobs.size(), 1u);
        return jobs.empty() ? Variant() : jobs.front()[0][entry];
    }
};

TEST_F(SubmitTest, QueuedJobIsStoredAsBuiltAndClosesTheForm) {
    Automation().TypeText(Path("edName"), "维修一部");
    Automation().Click(Path("btnOk"));
    // With the default ExitAfterSubmit, an accepted job closes the form.
    EXPECT_FALSE(FormAlive()) << "an accepted job closes the form";
    const std::vector<Variant> jobs = StoredJobs();
    ASSERT_EQ(jobs.size(), 1u);
    const Variant& env = jobs.front()[0];
    ASSERT_EQ(env.HighBound(1), 12);
    EXPECT_EQ(env[2].AsInteger(), 12);
    // A queued job has "R" in entry 9 and 0 in entry 10, and entry 12 is empty because
    // notification is off.
    EXPECT_EQ(env[9].AsString(), "R");
    EXPECT_EQ(env[10].AsInteger(), 0);
    EXPECT_EQ(env[12].AsString(), "");
    EXPECT_EQ(VarType(env[1]), varOleStr) << "texts travel as wide strings";
    // Part 2, slot 1 is the edName value that TfrmOptTest::FillValueArray puts there.
    EXPECT_EQ(jobs.front()[2][1].AsString(), "维修一部");
}

TEST_F(SubmitTest, AcceptedJobShowsItsNumberAndSetsTheResult) {
    auto server = ScriptedServer();
    // Keeps the form open so its result can be read after the accepted job.
    form_->ExitAfterSubmit = false;
    Automation().Click(Path("btnOk"));
    ASSERT_TRUE(FormAlive());
    EXPECT_EQ(form_->ResultCode, 1);
    EXPECT_EQ(VarToStr(form_->ResultValue), "20240305000001");
    EXPECT_EQ(Automation().LastBox().Text, "作业已送出, 作业编号: 20240305000001");
    // Without a result message the message is only recorded.
    Automation().ClearRecords();
    // Without the box, the message survives only as the code string "I;-000004;" followed by the
    // job number.
    form_->ShowResultMessage = false;
    Automation().Click(Path("btnOk"));
    EXPECT_TRUE(Automation().Boxes().empty());
    EXPECT_NE(form_->MessageCodes.find("I;-000004;20240305000001"), std::string::npos);
    EXPECT_EQ(server->requests.size(), 2u);
}

TEST_F(SubmitTest, RealTimeJobIsGeneratedNowWithTheTimeEntryDisabled) {
    Automation().Select(Path("pgOption"), "系统选项");
    Automation().Click(Path("rdoRealTime"));
    // A real-time job disables the time entry.
    EXPECT_FALSE(form_->pnlTime->Enabled());
    const TDateTime before = Now();
    Automation().Click(Path("btnOk"));
    const TDateTime after = Now();
    // Entry 10 of 1 marks a real-time job; entry 11 must fall between the two clock readings.
    EXPECT_EQ(StoredEntry(10).AsInteger(), 1);
    const TDateTime when = VarToDateTime(StoredEntry(11));
    EXPECT_GE(when, before);
    EXPECT_LE(when, after);
}

TEST_F(SubmitTest, JobAtASetTimeCarriesThatDateAndTime) {
    SetTime("20240305", "8", "7", "0");
    EXPECT_TRUE(form_->pnlTime->Enabled());
    // SetTime's yyyymmdd is shown with slashes.
    EXPECT_EQ(form_->edDate->Text(), "2024/03/05");
    Automation().Click(Path("btnOk"));
    // Entry 10 of 2 marks a set-time job with that exact date and time in entry 11.
    EXPECT_EQ(StoredEntry(10).AsInteger(), 2);
    EXPECT_DOUBLE_EQ(VarToDateTime(StoredEntry(11)), EncodeDateTime(2024, 3, 5, 8, 7, 0, 0));
}

TEST_F(SubmitTest, SetDateIsReadInTheCompanysDateForm) {
    struct Case {
        const char* form;
        const char* separator;
        const char* typed;
    };
    // Each case's digits must read as 5 March 2024: day-month-year for form 3, month-day-year for
    // form 2, and year 113 read as 2024 for form 5.
    const Case cases[] = {{"3", ".", "05032024"}, {"2", "-", "03052024"}, {"5", "/", "1130305"}};
    auto server = ScriptedServer();
    form_->ExitAfterSubmit = false;
    for (const Case& c : cases) {
        form_->SysSettings->SetValues("Sys001", c.form);
        form_->SysSettings->SetValues("Sys002", c.separator);
        // Emptied first so the previous case's date does not mix with the new digits.
        form_->edDate->SetText("");
        SetTime(c.typed, "23", "59", "58");
        Automation().Click(Path("btnOk"));
        ASSERT_FALSE(server->requests.empty()) << c.typed << " " << form_->MessageCodes;
        EXPECT_DOUBLE_EQ(VarToDateTime(server->requests.back()[0][11]),
                         EncodeDateTime(2024, 3, 5, 23, 59, 58, 0))
            << c.typed;
        server->requests.clear();
    }
}

TEST_F(SubmitTest, TimeThatDoesNotReadStopsTheJobWithTheDateMessage) {
    auto server = ScriptedServer();
    // An empty hour makes the time unreadable.
    SetTime("20240305", "", "7", "0");
    Automation().Click(Path("btnOk"));
    EXPECT_TRUE(server->requests.empty());
    EXPECT_TRUE(FormAlive());
    EXPECT_EQ(Automation().LastBox().Text,
              "日期或时间格式不正确! 请检查指定生成的日期和时间是否正确。");
    EXPECT_EQ(form_->ResultCode, 0);
    // Entry 10 falls back to the work queue in the array that was not sent.
    Variant env = VarArrayCreate({1, 12});
    // A fresh array shows FillEnvArray failing on the same input and leaving 0 in entry 10.
    EXPECT_FALSE(form_->FillEnvArray(env, 12));
    EXPECT_EQ(env[10].AsInteger(), 0);
}

TEST_F(SubmitTest, RefusalInAnyLetterCaseOrARaisingServerKeepsTheFormOpen) {
    struct Case {
        const char* answer;
        bool raise;
        const char* message;
    };
    const Case cases[] = {
        {"ERROR", false, "服务器拒绝了此作业! 原因: 作业被拒绝"},
        {"error", false, "服务器拒绝了此作业! 原因: 作业被拒绝"},
        {"Error", false, "服务器拒绝了此作业! 原因: 作业被拒绝"},
        {"", true, "服务器拒绝了此作业! 原因: 作业被拒绝"},
    };
    auto server = ScriptedServer();
    for (const Case& c : cases) {
        Automation().ClearRecords();
        server->answer = Variant(c.answer);
        // A raising server gives the same refusal message as an "error" answer.
        server->raise = c.raise;
        Automation().Click(Path("btnOk"));
        ASSERT_TRUE(FormAlive()) << c.answer;
        EXPECT_EQ(form_->ResultCode, 0) << c.answer;
        EXPECT_TRUE(form_->ResultValue.IsEmpty()) << c.answer;
        EXPECT_EQ(Automation().LastBox().Text, c.message) << c.answer;
    }
    // Each of the four cases sent exactly one request.
    EXPECT_EQ(server->requests.size(), 4u);
}

TEST_F(SubmitTest, RealServerRefusalShowsItsReason) {
    // The server refuses a job of another user's session: the user code is wrong here.
    form_->UserId = "";
    Automation().Click(Path("btnOk"));
    ASSERT_TRUE(FormAlive());
    EXPECT_TRUE(StoredJobs().empty());
    EXPECT_EQ(form_->ResultCode, 0);
    EXPECT_NE(Automation().LastBox().Text.find("服务器拒绝了此作业! 原因: "), std::string::npos);
    // The reason after the prefix must not be empty.
    EXPECT_GT(Automation().LastBox().Text.size(), std::string("服务器拒绝了此作业! 原因: ").size());
}

TEST_F(SubmitTest, StayingOpenLastsUntilTheExitChoice) {
    auto server = ScriptedServer();
    Automation().Click(Path("btnSpd"));
    ASSERT_EQ(dynamic_cast<TNoGuiWidgetset&>(Widgetset()).TrackedMenu(), form_->pmOKExit);
    // The menu opens at btnOk's bottom-left corner in screen coordinates.
    EXPECT_EQ(dynamic_cast<TNoGuiWidgetset&>(Widgetset()).TrackedPoint(),
              form_->btnOk->ClientToScreen(TPoint{0, form_->btnOk->Height()}));
    // "No exit" submits once and keeps the form open for later OK clicks too.
    Automation().ClickMenuItem(Path("pmOKExit.miOKNoExit"));
    ASSERT_TRUE(FormAlive());
    Automation().Click(Path("btnOk"));
    ASSERT_TRUE(FormAlive()) << "a plain OK keeps staying";
    EXPECT_EQ(server->requests.size(), 2u);
    Automation().Click(Path("btnSpd"));
    // The exit choice submits a third time and closes the form.
    Automation().ClickMenuItem(Path("pmOKExit.miOKExit"));
    EXPECT_FALSE(FormAlive());
    EXPECT_EQ(server->requests.size(), 3u);
}

TEST_F(SubmitTest, ClickArrivingWhileTheJobIsOnItsWayIsNotSentAgain) {
    auto server = ScriptedServer();
    form_->ExitAfterSubmit = false;
    int clicks = 0;  // bounded, so that a form without the guard fails instead of recursing
    server->onRequest = [&] {
        // Clicks OK again while the request is being sent, as a user might.
        if (++clicks < 3) form_->btnOk->Click();
    };
    Automation().Click(Path("btnOk"));
    EXPECT_EQ(server->requests.size(), 1u);
    server->onRequest = nullptr;
    // The guard lasts only while that request is being sent.
    Automation().Click(Path("btnOk"));
    EXPECT_EQ(server->requests.size(), 2u) << "the next OK submits again";
}

TEST_F(SubmitTest, CancelClosesWithResultTwo) {
    auto server = ScriptedServer();
    Automation().Click(Path("btnCancel"));
    // The form frees itself once the pending messages run; the controller reads the result
    // before that.
    ASSERT_FALSE(life_.expired());
    EXPECT_EQ(form_->ResultCode, 2);
    EXPECT_FALSE(FormAlive());
    EXPECT_TRUE(server->requests.empty());
}

}  // namespace
}  // namespace kv
