// Whole runs of the repair-order report through the host shell: the conditions filled through
// lookups and typing, the outputs and footer chosen, and the job submitted to the work queue, at
// a set time, at once, twice from a form that stays open, refused by the server, or cancelled.
#include <string>

#include "suite/appserver/SqliteDb.h"
#include "tests/e2e/HostRun.h"

namespace kv::test {
namespace {

using TJson = nlohmann::ordered_json;

// Each test runs the host shell once or more with a JSON step script and then reads the server
// calls and events from the run's transcript; lookup and box answers are queued in the script
// before the step that shows the lookup or box.
class ReportRunTest : public HostRunTest {
protected:
    // The one job a run sent to the server's Request.
    static TJson SentJob(const THostRun& run) {
        // EXPECT rather than ASSERT, so a wrong call count is reported while the helper still
        // returns; with no call it returns an empty JSON value instead of indexing an empty list,
        // and otherwise only the first call's first argument.
        const auto calls = run.Calls("Request");
        EXPECT_EQ(calls.size(), 1u) << run.output;
        return calls.empty() ? TJson() : calls[0]["args"][0];
    }
    // The company database the installation run creates; ARefusedJobKeepsTheFormOpen edits its
    // schema directly.
    static std::string DatabasePath() { return (dir_ / "config" / "company.db").string(); }
};

// Every condition filled (lists by lookup, ranges typed and looked up, the document dates typed
// the wrong way round), both combos and the sort order chosen, HTML instead of the report
// file, the footer by lookup: the job carries exactly these arrays.
TEST_F(ReportRunTest, EveryConditionGoesToTheWorkQueue) {
    // The dates are typed as 20240630 then 20220101 and come back in job[2] as "20220101",
    // "20240630", so the range reaches the job ordered. The looked-up order "RM03-20240625001" is
    // expected as "RM0320240625001", without the hyphen.
    const THostRun run = Run(R"({"steps": [
        {"do": "answer_lookup", "codes": ["RD01", "RD03"], "table": "CMSME"},
        {"do": "key", "control": "sp01.ListView", "key": "F2"},
        {"do": "type", "control": "sp02.BeginEdit", "text": "SH-JA01"},
        {"do": "answer_lookup", "codes": ["SH-YC01"], "table": "RMAMA"},
        {"do": "click", "control": "sp02.FinalButton"},
        {"do": "answer_lookup", "codes": ["R0002", "R0011"], "table": "RMAMB"},
        {"do": "click", "control": "sp03.OpenWinButton"},
        {"do": "type", "control": "sp04.BeginEdit", "text": "C0001"},
        {"do": "answer_lookup", "codes": ["C0030"], "table": "COPMA"},
        {"do": "key", "control": "sp04.FinalEdit", "key": "F2"},
        {"do": "select", "control": "rg05", "item": "客户编号"},
        {"do": "type", "control": "sp06.BeginEdit", "text": "RM0120240101001"},
        {"do": "answer_lookup", "codes": ["RM03-20240625001"], "table": "RMATC"},
        {"do": "key", "control": "sp06.FinalEdit", "key": "F2"},
        {"do": "type", "control": "sp07.BeginEdit", "text": "20240630"},
        {"do": "type", "control": "sp07.FinalEdit", "text": "20220101"},
        {"do": "page", "control": "pgOption", "page": "高级选项"},
        {"do": "select", "control": "cbo08", "item": "已审核"},
        {"do": "select", "control": "cbo09", "item": "全部"},
        {"do": "page", "control": "pgOption", "page": "系统选项"},
        {"do": "check", "control": "chkHTML", "checked": true},
        {"do": "check", "control": "chkView", "checked": false},
        {"do": "answer_lookup", "codes": ["F00002"], "table": "CMSMS"},
        {"do": "key", "control": "edNoteID", "key": "F2"},
        {"do": "answer_box", "button": "OK"},
        {"do": "click", "control": "btnOk"}
    ]})");
    // Stops the test before any transcript is read from a run that did not finish cleanly.
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const TJson job = SentJob(run);
    ASSERT_EQ(job.size(), 3u) << "a job that is not periodic has three arrays";

    const TJson& env = job[0];
    EXPECT_EQ(env["low"], 1);
    ASSERT_EQ(env["items"].size(), 14u);
    const TJson expectedEnv = TJson::parse(R"(["KPQX07", 14, 13, "DAZudo60", "796", "DAZudo60",
        null, "KPQX07S.Class1", "R", 0, null, "", 2, "B"])");
    // The loop index is zero-based but the message prints i + 1, so failures name the one-based
    // entry. A null in expectedEnv means only that the entry must be a date. Entry 14 is "B"
    // because rg05 was set to 客户编号; without that choice it is "A", as
    // StayingOpenAfterAJobSendsTheNextOne shows.
    for (std::size_t i = 0; i < 14; ++i) {
        if (expectedEnv[i].is_null())  // entries 7 and 11: the moment of filling
            EXPECT_TRUE(env["items"][i].contains("date")) << "entry " << i + 1;
        else
            EXPECT_EQ(env["items"][i], expectedEnv[i]) << "entry " << i + 1;
    }

    // job[1] pairs each condition's caption with its control name, thirteen entries in form order;
    // job[2] below gives the values in the same order.
    EXPECT_EQ(job[1], TJson::parse(R"({"low": 1, "items": [
        ["选择维修部门", "sp01"], ["选择维修站别", "sp02"], ["选择维修人员", "sp03"],
        ["选择客户编号", "sp04"], ["选择排序", "rg05"], ["选择维修单号", "sp06"],
        ["选择单据日期", "sp07"], ["选择审核状态", "cbo08"], ["选择状态码", "cbo09"],
        ["签核", "grpSignIn"], ["页脚", "grpNote"], ["日期类型", "cboDateType"],
        ["制表日期", "edPrintDate"]]})"));

    // Lookup answers arrive as whole rows of the looked-up table, and the combos as an index with
    // its text. The sign-in group carries S00003 although the script never chose it. edPrintDate,
    // which was left untouched, is the final "".
    EXPECT_EQ(job[2], TJson::parse(R"({"low": 1, "items": [
        ["\u0005", ["RD01", "家电维修一部", "Appliance Repair 1", "U0101"],
                   ["RD03", "空调维修部", "Air Conditioner Repair", "U0103"]],
        ["\u0004", "SH-JA01", "SH-YC01"],
        ["\u0005", ["R0002", "许文斌", "SH-JA01", "RD03"], ["R0011", "于明", "HZ-XH01", "RD03"]],
        ["\u0004", "C0001", "C0030"],
        [2, "客户编号"],
        ["\u0004", "RM0120240101001", "RM0320240625001"],
        ["\u0004", "20220101", "20240630"],
        [1, "已审核"],
        [9, "全部"],
        ["每页打印签核", false, "S00003", "维修员:", "站长:", "部门经理:"],
        ["每页打印页脚", false, "F00002", "感谢您选择大卓电器维修服务。", "如有疑问请联系所属维修站。", ""],
        [1, "公历 YYYYMMDD"],
        ""]})"));

    // The job number the server answered to Request becomes the form's result value, with result
    // code 1.
    const auto result = run.Events("result");
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(result[0]["resultCode"], 1);
    EXPECT_EQ(result[0]["resultValue"], run.Calls("Request")[0]["answer"]);
    // Passes when the run left no unused answers, or left some but no lookups among them.
    EXPECT_TRUE(run.Events("unusedAnswers").empty() ||
                run.Events("unusedAnswers")[0]["lookups"] == 0);
}

TEST_F(ReportRunTest, AJobAtASetDateAndTime) {
    const THostRun run = Run(R"({"steps": [
        {"do": "page", "control": "pgOption", "page": "系统选项"},
        {"do": "click", "control": "rdoExceptTime"},
        {"do": "type", "control": "edDate", "text": "20240320"},
        {"do": "type", "control": "edHour", "text": "8"},
        {"do": "type", "control": "edMin", "text": "30"},
        {"do": "type", "control": "edSec", "text": "15"},
        {"do": "answer_box", "button": "OK"},
        {"do": "click", "control": "btnOk"}
    ]})");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const TJson env = SentJob(run)[0]["items"];
    // Picking rdoExceptTime puts 2 in entry 10 and builds entry 11 from the four edits: 20240320
    // with 8, 30 and 15 becomes "2024-03-20 08:30:15", the hour padded to two digits.
    EXPECT_EQ(env[9], 2);
    EXPECT_EQ(env[10], TJson::parse(R"({"date": "2024-03-20 08:30:15"})"));
    EXPECT_EQ(run.Events("result")[0]["resultCode"], 1);
}

TEST_F(ReportRunTest, AJobAtOnce) {
    const THostRun run = Run(R"({"steps": [
        {"do": "page", "control": "pgOption", "page": "系统选项"},
        {"do": "click", "control": "rdoRealTime"},
        {"do": "answer_box", "button": "OK"},
        {"do": "click", "control": "btnOk"}
    ]})");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const TJson env = SentJob(run)[0]["items"];
    // rdoRealTime puts 1 in entry 10, and entry 11 still holds a date.
    EXPECT_EQ(env[9], 1);
    EXPECT_TRUE(env[10].contains("date"));
    EXPECT_EQ(run.Events("result")[0]["resultCode"], 1);
}

// "处理后并不退出作业" submits and keeps the form open for the next job, which OK sends again.
TEST_F(ReportRunTest, StayingOpenAfterAJobSendsTheNextOne) {
    // The first job goes out with the default sort, so variant "A". After the menu choice the form
    // stays open, the sort change gives the second job "B", and only Cancel ends the run. Each
    // send has its box answer queued ahead of it.
    const THostRun run = Run(R"({"steps": [
        {"do": "click", "control": "btnSpd"},
        {"do": "answer_box", "button": "OK"},
        {"do": "menu", "item": "pmOKExit.miOKNoExit"},
        {"do": "select", "control": "rg05", "item": "客户编号"},
        {"do": "answer_box", "button": "OK"},
        {"do": "click", "control": "btnOk"},
        {"do": "click", "control": "btnCancel"}
    ]})");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto calls = run.Calls("Request");
    ASSERT_EQ(calls.size(), 2u) << run.output;
    // Distinct answers show the server stored two separate jobs.
    EXPECT_NE(calls[0]["answer"], calls[1]["answer"]);
    EXPECT_EQ(calls[0]["args"][0][0]["items"][13], "A");
    EXPECT_EQ(calls[1]["args"][0][0]["items"][13], "B") << "the second job is the changed form's";
    const auto boxes = run.Events("box");
    ASSERT_EQ(boxes.size(), 2u);
    for (const auto& box : boxes)
        EXPECT_EQ(box["kind"], "mtInformation");
    const auto result = run.Events("result");
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(result[0]["resultCode"], 2) << "closed by Cancel";
    EXPECT_EQ(result[0]["resultValue"], calls[1]["answer"]) << "the last accepted job";
    // The same sequence CancelSendsNothing expects, so these notifications do not depend on how
    // many jobs were sent.
    EXPECT_EQ(run.Notifications(), (std::vector<int>{256, 272, 288, 304}));
}

// A server that cannot store the job answers "ERROR": its reason is shown, the form stays open
// and nothing is the result.
TEST_F(ReportRunTest, ARefusedJobKeepsTheFormOpen) {
    // An empty script creates the installation, so the trigger can be added before the real run.
    ASSERT_EQ(Run("").exitCode, 0);  // the company database exists
    {
        // The trigger aborts every insert into jobs with its own message. The block closes this
        // connection before the shell runs.
        TSqliteDb db(DatabasePath(), false);
        db.ExecScript(
            "CREATE TRIGGER refuse_jobs BEFORE INSERT ON jobs "
            "BEGIN SELECT RAISE(ABORT, 'the job table is closed'); END;");
    }
    // After the refusal the form is still open, so the second OK sends the job again and Cancel
    // ends the run.
    const THostRun run = Run(R"({"steps": [
        {"do": "answer_box", "button": "OK"},
        {"do": "click", "control": "btnOk"},
        {"do": "answer_box", "button": "OK"},
        {"do": "click", "control": "btnOk"},
        {"do": "click", "control": "btnCancel"}
    ]})");
    {
        // The trigger is dropped before any ASSERT can return early, so later tests on the same
        // directory are not refused.
        TSqliteDb db(DatabasePath(), false);
        db.ExecScript("DROP TRIGGER refuse_jobs;");
    }
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto calls = run.Calls("Request");
    ASSERT_EQ(calls.size(), 2u) << "each OK sends the job once";
    EXPECT_EQ(calls[0]["answer"], "ERROR");
    const auto boxes = run.Events("box");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0]["kind"], "mtError");
    EXPECT_NE(boxes[0]["text"].get<std::string>().find("the job table is closed"),
              std::string::npos)
        << boxes[0]["text"];
    const auto result = run.Events("result");
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(result[0]["resultCode"], 2);
    // No job was accepted, so the result value is null or empty.
    EXPECT_TRUE(result[0]["resultValue"].is_null() || result[0]["resultValue"] == "")
        << result[0]["resultValue"];
}

// Typing a condition alone sends nothing when the form is cancelled.
TEST_F(ReportRunTest, CancelSendsNothing) {
    const THostRun run = Run(R"({"steps": [
        {"do": "type", "control": "sp02.BeginEdit", "text": "SH-JA01"},
        {"do": "click", "control": "btnCancel"}
    ]})");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.Calls("Request").empty());
    EXPECT_TRUE(run.Events("box").empty());
    EXPECT_EQ(run.Events("result")[0]["resultCode"], 2);
    EXPECT_EQ(run.Notifications(), (std::vector<int>{256, 272, 288, 304}));
}

}  // namespace
}  // namespace kv::test
