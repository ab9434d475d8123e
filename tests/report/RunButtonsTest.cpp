// The direct query and the report designer of the report form: what they register, the
// module's call array, the report file opened, the queue manager's request, the waiting
// window, and every failure on the way.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/core/Dispatch.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Widgetset.h"
#include "tests/report/RunButtonsFixture.h"

namespace kv {
namespace {

using test::RunButtonsTest;
using test::ScopedEnvironment;

// With WantLog off, the query must reach the module with an empty job number and register nothing;
// the job count in the database file is read before the click so that the comparison after the
// call catches any job added by the run.
TEST_F(RunButtonsTest, DirectQueryWithoutLogRegistersNothingAndOpensTheReportFile) {
    TfrmRptTest* form = Open();
    form->WantLog = false;
    const std::size_t jobsBefore = TAppStore(DatabaseFile(), false).JobNumbers().size();
    Automation().Click(*form->btnQuery);

    const Variant call = ModuleCall();
    ASSERT_TRUE(call.IsArray());
    EXPECT_EQ(VarToStr(call[0]), "");          // no job number
    EXPECT_EQ(VarToStr(call[1]), "A");         // the layout variant
    EXPECT_EQ(VarToStr(call[2]), "DAZudo60");  // company
    EXPECT_EQ(VarToStr(call[3]), "u01");       // user
    EXPECT_EQ(VarToStr(call[4]), "DAZudo60");  // database
    EXPECT_EQ(VarToStr(call[5][1]), "RD01");   // the form's own condition value
    EXPECT_EQ(call[6].AsInteger(), 1);         // count
    EXPECT_EQ(VarToStr(call[7]), "R");         // job kind
    EXPECT_EQ(VarToStr(call[8]), "0001");      // sub-job of no job
    EXPECT_EQ(call[10].AsInteger(), 1);        // ServerRunMode as BuildJob left it
    EXPECT_EQ(TAppStore(DatabaseFile(), false).JobNumbers().size(), jobsBefore);

    // The PDF the run wrote is opened, not the HTML page beside it.
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].kind, TLaunchKind::Open);
    // The target must start with the report folder plus the program name KPQX07 and an underscore;
    // the next check also requires the file to exist on disk, so a launch of a name alone fails.
    EXPECT_TRUE(launches[0].target.starts_with(ReportFolder() + "KPQX07_")) << launches[0].target;
    EXPECT_TRUE(launches[0].target.ends_with(".pdf"));
    EXPECT_TRUE(std::filesystem::exists(launches[0].target));
    // No message box, the button enabled again and ResultCode 0 together show that the run ended
    // without error and handed the host nothing.
    EXPECT_TRUE(Automation().Boxes().empty());
    EXPECT_TRUE(form->btnQuery->Enabled());
    EXPECT_EQ(form->ResultCode, 0);
}

// With WantLog on, the module gets a real job number, and the job's record is stored locally with
// this computer's name.
TEST_F(RunButtonsTest, DirectQueryWithLogRegistersTheJobAndNamesItsFiles) {
    TfrmRptTest* form = Open();
    form->WantLog = true;
    // The environment setting makes the run write only the HTML page, so the opening must fall
    // back from the PDF to it.
    ScopedEnvironment htmlOnly("KV_TEST_SVR_REPORT", "html");
    Automation().Click(*form->btnQuery);
    const Variant call = ModuleCall();
    ASSERT_TRUE(call.IsArray());
    const std::string job = VarToStr(call[0]);
    // A job number has 14 characters and its sub-job is the first 8 plus "0001"; for example, job
    // "20240301000007" gives sub-job "202403010001".
    ASSERT_EQ(job.size(), 14u) << job;
    EXPECT_EQ(VarToStr(call[8]), job.substr(0, 8) + "0001");
    const auto stored = StoredJob(job);
    ASSERT_TRUE(stored.has_value());
    EXPECT_TRUE(stored->record.localRun);
    EXPECT_EQ(stored->record.computer, GetComputerName());
    // Without a PDF the HTML page is opened.
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].target, ReportFolder() + "KPQX07_" + job + ".html");
    EXPECT_EQ(form->ResultCode, 0);  // a direct query gives the host no job
}

// Each case sets the module's message text through the environment: "2 rows skipped" must give one
// information box carrying that text, while " ; ;", blanks and separators only, must give no box
// at all.
TEST_F(RunButtonsTest, DirectQueryShowsTheModulesMessagesUnlessOnlySeparatorsAreLeft) {
    struct TCase {
        const char* moduleText;
        bool box;
    };
    for (const TCase& c : {TCase{"2 rows skipped", true}, TCase{" ; ;", false}}) {
        ScopedEnvironment text("KV_TEST_SVR_ERROR", c.moduleText);
        TfrmRptTest* form = Open();
        form->WantLog = false;
        // Records are cleared after Open, so only boxes raised by the click are counted.
        Automation().ClearRecords();
        Automation().Click(*form->btnQuery);
        ASSERT_EQ(Automation().Boxes().size(), c.box ? 1u : 0u) << c.moduleText;
        if (c.box) {
            EXPECT_EQ(Automation().LastBox().Type, mtInformation);
            EXPECT_NE(Automation().LastBox().Text.find("2 rows skipped"), std::string::npos);
        }
        // Freed at the end of each case, before the next case calls Open again under its own
        // environment text.
        form_->Free();
    }
}

// Two module modes times two buttons make four runs: "raise" makes the module throw and "none"
// gives no controller, and each run must end in one error box with the fixed prefix and the mode's
// reason.
TEST_F(RunButtonsTest, AFailedModuleRunShowsTheReasonAndOpensNothing) {
    struct TCase {
        const char* mode;
        const char* reason;
    };
    for (const TCase& c :
         {TCase{"raise", "the report failed"}, TCase{"none", "gave no controller"}}) {
        ScopedEnvironment mode("KV_TEST_SVR_MODE", c.mode);
        // A pointer to member lets the same body click either the query or the design button on a
        // newly opened form.
        for (TBitBtn* TfrmRptTest::*button : {&TfrmRptTest::btnQuery, &TfrmRptTest::btnDesign}) {
            TfrmRptTest* form = Open();
            form->WantLog = false;
            // Records, launches and queue requests are cleared for each run, so the checks below
            // see only this click.
            Automation().ClearRecords();
            launches.clear();
            queueManager->requests.clear();
            Automation().Click(*(form->*button));
            ASSERT_EQ(Automation().Boxes().size(), 1u) << c.mode;
            const std::string text = Automation().LastBox().Text;
            EXPECT_EQ(Automation().LastBox().Type, mtError);
            EXPECT_TRUE(text.starts_with("产生报表失败! 原因: \n")) << text;
            EXPECT_NE(text.find(c.reason), std::string::npos) << text;
            EXPECT_TRUE(launches.empty());
            // The design button must not reach the queue manager when the module run has already
            // failed.
            EXPECT_TRUE(queueManager->requests.empty());
            EXPECT_TRUE((form->*button)->Enabled());
            form_->Free();
        }
    }
}

TEST_F(RunButtonsTest, ARefusedBuildJobCallsNoServerAndLeavesTheButtonEnabled) {
    TfrmRptTest* form = Open();
    form->EnvCount = 0;  // BuildJob refuses a job without environment entries
    // All three buttons go through BuildJob first, so each one must stop before the module is
    // called.
    for (TBitBtn* button : {form->btnQuery, form->btnDesign, form->btnWebDesign}) {
        Automation().ClearRecords();
        // The record file is removed before each click so that ModuleCall cannot return an array
        // written by an earlier click.
        std::filesystem::remove(recordFile_);
        Automation().Click(*button);
        EXPECT_FALSE(ModuleCall().IsArray()) << button->Name();
        EXPECT_TRUE(button->Enabled());
        EXPECT_EQ(form->ResultCode, 0);
    }
    EXPECT_TRUE(queueManager->requests.empty());
    EXPECT_TRUE(launches.empty());
}

TEST_F(RunButtonsTest, DesignRegistersRunsAndAsksTheQueueManagerBehindTheWaitingWindow) {
    TfrmRptTest* form = Open();
    form->WantLog = false;  // the designer registers whatever the program's flag says
    // ProductId 7 must come back as the last element of the first array in the queue manager's
    // request.
    form->ProductId = 7;
    Automation().Click(*form->btnDesign);
    EXPECT_TRUE(Automation().Boxes().empty())
        << (Automation().Boxes().empty() ? "" : Automation().LastBox().Text);
    const Variant call = ModuleCall();
    ASSERT_TRUE(call.IsArray());
    const std::string job = VarToStr(call[0]);
    EXPECT_EQ(call[10].AsInteger(), 0);  // ServerRunMode 0
    // ResultCode 1 and the job number in ResultValue hand the designed job to the host, unlike a
    // direct query, which leaves ResultCode 0.
    EXPECT_EQ(form->ResultCode, 1);
    EXPECT_EQ(VarToStr(form->ResultValue), job);
    const auto stored = StoredJob(job);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->status, "done") << "UpdateStatus1 reported the run's end";

    ASSERT_EQ(queueManager->requests.size(), 1u);
    const Variant& request = queueManager->requests[0];
    // The request has the shape [[job, sub-job, user, product id], user, true]; VarSameValue
    // compares the nested arrays element by element.
    EXPECT_TRUE(VarSameValue(
        request, VarArrayOf({VarArrayOf({Variant(job), Variant(job.substr(0, 8) + "0001"),
                                         Variant("u01"), Variant(7)}),
                             Variant("u01"), Variant(true)})));
    // The waiting window must have been shown while the request ran and must be gone once the
    // click returns.
    EXPECT_TRUE(queueManager->waitingShown);
    EXPECT_FALSE(AnyWaitingWindow());

    // The designer is started with the job's program, variant, work library and database.
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].kind, TLaunchKind::Start);
    EXPECT_EQ(launches[0].target, "kvdesigner");
    EXPECT_EQ(launches[0].arguments,
              (std::vector<std::string>{"--program", "KPQX07", "--variant", "A", "--job", job,
                                        "--layout-dir", installation_->ClientPath() + "S_PKG/",
                                        "--database", DatabaseFile()}));
    EXPECT_TRUE(form->btnDesign->Enabled());
}

TEST_F(RunButtonsTest, DesignFailures) {
    struct TCase {
        const char* name;
        bool refuseRegistration;
        bool noQueueManager;
        bool designerMissing;
        std::vector<std::string> boxes;  // the beginnings of the boxes, in order
    };
    const std::vector<TCase> cases = {
        {"queue manager missing", false, true, false, {"启动队列管理员失败! "}},
        {"designer not started", false, false, true, {"开启报表失败! "}},
        // The job "ERROR" is still asked for, and the queue manager knows no such job.
        {"registration refused", true, false, false, {"", "开启报表失败! "}},
    };
    for (const TCase& c : cases) {
        TfrmRptTest* form = Open();
        Automation().ClearRecords();
        launches.clear();
        // launchAnswer false makes the designer's start fail, giving the "designer not started"
        // case.
        launchAnswer = !c.designerMissing;
        if (c.noQueueManager) UnregisterOleClass(kQueueManagerProgId);
        if (c.refuseRegistration) form->AppServer = Variant();  // every call raises
        Automation().Click(*form->btnDesign);
        // The "registration refused" case expects two boxes; its first prefix is empty, so any
        // error text matches it, and only the second is checked by content.
        ASSERT_EQ(Automation().Boxes().size(), c.boxes.size()) << c.name;
        for (std::size_t i = 0; i < c.boxes.size(); ++i) {
            EXPECT_EQ(Automation().Boxes()[i].Type, mtError) << c.name;
            EXPECT_TRUE(Automation().Boxes()[i].Text.starts_with(c.boxes[i]))
                << c.name << ": " << Automation().Boxes()[i].Text;
        }
        if (c.refuseRegistration) {
            EXPECT_EQ(form->ResultCode, 0);
            // A refused registration leaves the code "E;000013;" in MessageCodes and no job for
            // the host.
            EXPECT_NE(form->MessageCodes.find("E;000013;"), std::string::npos) << c.name;
            ASSERT_EQ(queueManager->requests.size(), 1u);
            EXPECT_EQ(VarToStr(queueManager->requests[0][0][0]), "ERROR");
        }
        EXPECT_FALSE(AnyWaitingWindow()) << c.name;
        EXPECT_TRUE(form->btnDesign->Enabled()) << c.name;
        form_->Free();
        queueManager->requests.clear();
        // The queue manager class is registered again after each case, since the "queue manager
        // missing" case unregistered it and later cases need it back.
        RegisterOleClass(kQueueManagerProgId, [this] { return queueManager; });
    }
}

TEST_F(RunButtonsTest, TheWaitingWindowAnimatesOnTheClock) {
    TfrmRptTest* form = Open();
    auto* waiting = NewObject<TfrmRunningWinC>(form);
    EXPECT_EQ(waiting->Caption(), "报表开启中，请稍候...");
    EXPECT_EQ(waiting->Color(), clAqua);
    EXPECT_EQ(waiting->BorderStyle(), bsNone);
    ASSERT_NE(waiting->Animate1, nullptr);
    EXPECT_FALSE(waiting->Animate1->Active());
    // StopFrame 8 bounds the frames checked below.
    EXPECT_EQ(waiting->Animate1->StopFrame(), 8);
    waiting->Show();
    waiting->SetActive(true);
    const int first = waiting->Animate1->Frame();
    Widgetset().Sleep(TAnimate::kFrameInterval);
    Application().ProcessMessages();
    // One frame interval plus message processing must advance the animation by exactly one frame.
    EXPECT_EQ(waiting->Animate1->Frame(), first + 1);
    // Ten more intervals would carry a plain counter well past 8, so the bound below shows that
    // the play turns at the stop frame.
    for (int i = 0; i < 10; ++i) {
        Widgetset().Sleep(TAnimate::kFrameInterval);
        Application().ProcessMessages();
    }
    EXPECT_LE(waiting->Animate1->Frame(), 8) << "the play turns at the stop frame";
    waiting->SetActive(false);
    const int stopped = waiting->Animate1->Frame();
    // After SetActive(false), three intervals must leave the frame unchanged.
    Widgetset().Sleep(TAnimate::kFrameInterval * 3);
    Application().ProcessMessages();
    EXPECT_EQ(waiting->Animate1->Frame(), stopped);
    waiting->Free();
}

}  // namespace
}  // namespace kv
