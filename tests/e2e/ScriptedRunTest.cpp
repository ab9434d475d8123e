// Whole runs of the plug-in through the host shell's scripted mode, checked on the transcript.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/HostRun.h"

namespace kv::test {
namespace {

// The notification sequence each test here expects from any run that loads the plug-in, including
// the run whose step fails, so it does not depend on how the form was closed.
const std::vector<int> kWholeLife{256, 272, 288, 304};

TEST_F(HostRunTest, ASubmittedJobIsTheResult) {
    // The date answer is queued before the F2 press that asks for it. The box answer is queued
    // before the OK click whose submission shows the box. The system page is selected first
    // because the print date sits on it.
    const THostRun run = Run(R"({"steps": [
        {"do": "answer_date", "date": "20240315"},
        {"do": "page", "control": "pgOption", "page": "系统选项"},
        {"do": "key", "control": "edPrintDate", "key": "F2"},
        {"do": "answer_box", "button": "OK"},
        {"do": "click", "control": "btnOk"}
    ]})");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.Notifications(), kWholeLife);

    const auto dates = run.Events("date");
    ASSERT_EQ(dates.size(), 1u);
    // The date request's first argument is false and its third is the database name given to the
    // plug-in; the event also records that the answer came from the script and not from a user.
    EXPECT_EQ(dates[0]["request"][0], false);
    EXPECT_EQ(dates[0]["request"][2], "DAZudo60");
    EXPECT_EQ(dates[0]["answer"], "20240315");
    EXPECT_TRUE(dates[0]["scripted"].get<bool>());

    // Exactly one submission goes to the server; its first argument is the job array, whose
    // element 0 carries the environment and element 2 the condition values.
    const auto calls = run.Calls("Request");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0]["call"], "Request");
    const auto& job = calls[0]["args"][0];
    // Item 0 of the environment is the program code and item 4 the user; HostCommandsDriveTheForm
    // puts its scripted user at the same index.
    EXPECT_EQ(job[0]["items"][0], "KPQX07");
    EXPECT_EQ(job[0]["items"][4], "796");
    // The print date is the last condition value, after the report's own conditions.
    EXPECT_EQ(job[2]["items"].back(), "20240315");
    // The Request call answers with the job number; its 14 characters are checked here, then the
    // same text is looked for in the box, the last notification and the result.
    const std::string jobNumber = calls[0]["answer"].get<std::string>();
    EXPECT_EQ(jobNumber.size(), 14u);

    const auto boxes = run.Events("box");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]["kind"], "mtInformation");
    EXPECT_NE(boxes[0]["text"].get<std::string>().find(jobNumber), std::string::npos);
    EXPECT_EQ(boxes[0]["buttons"], nlohmann::ordered_json::array({"OK"}));
    EXPECT_EQ(boxes[0]["answer"], "OK");

    // The last notify event is the form's destruction; it already holds result code 1 and the job
    // number, which the separate result event repeats along with the freeing of the form.
    const auto destroyed = run.Events("notify").back();
    EXPECT_EQ(destroyed["resultCode"], 1);
    EXPECT_EQ(destroyed["resultValue"], jobNumber);
    const auto result = run.Events("result");
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(result[0]["resultCode"], 1);
    EXPECT_EQ(result[0]["resultValue"], jobNumber);
    EXPECT_TRUE(result[0]["formFreed"].get<bool>());
    EXPECT_NE(run.output.find("ResultCode 1"), std::string::npos) << run.output;
}

TEST_F(HostRunTest, ACancelledModelessFormReportsCancel) {
    // With --modeless the script is a bare array of steps instead of an object with "steps", and
    // the cancel button is named through its form.
    const THostRun run = Run(R"([
        {"do": "form_info"},
        {"do": "click", "control": "frmKpqx07.btnCancel"}
    ])",
                             "--modeless");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.Notifications(), kWholeLife);
    const auto info = run.Events("formInfo");
    ASSERT_EQ(info.size(), 1u);
    // The form info lists the user, the database, the program code and the program name, in that
    // order.
    EXPECT_EQ(info[0]["info"],
              nlohmann::ordered_json::parse(R"(["796", "DAZudo60", "KPQX07", "维修单清单"])"));
    // A modeless form reports no modal result; cancelling yields result code 2 and submits
    // nothing.
    EXPECT_TRUE(run.Events("modalResult").empty());
    EXPECT_EQ(run.Events("result")[0]["resultCode"], 2);
    EXPECT_TRUE(run.Calls("Request").empty());
}

TEST_F(HostRunTest, HostCommandsDriveTheForm) {
    // Mode 2 submits without showing the result; kind 7 is not a command kind.
    const THostRun run = Run(R"({"user": "U0101", "steps": [
        {"do": "typed_command", "kind": 7, "command": [1]},
        {"do": "command", "command": ["host", [2, [true, [[["", "edPrintDate"]], [""]]]]]}
    ]})");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The typed command of kind 7 answers -1. The host command answers 0: mode 2, then an entry
    // list naming edPrintDate with a parallel list holding one empty value.
    const auto commands = run.Events("command");
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0]["result"], -1);
    EXPECT_EQ(commands[1]["result"], 0);
    EXPECT_TRUE(run.Events("box").empty());
    // The user from the script's header, not the default one, becomes item 4 of the submitted
    // environment.
    EXPECT_EQ(run.Calls("Request")[0]["args"][0][0]["items"][4], "U0101");
    EXPECT_EQ(run.Events("result")[0]["resultCode"], 1);
    EXPECT_EQ(run.Notifications(), kWholeLife);
}

TEST_F(HostRunTest, WithoutAScriptTheFormIsClosedAsItsUserWould) {
    const THostRun run = Run("");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.Notifications(), kWholeLife);
    // An empty script still closes the form, with result code 0, which differs from cancel's 2 and
    // a submission's 1.
    EXPECT_EQ(run.Events("result")[0]["resultCode"], 0);
}

TEST_F(HostRunTest, AFailingStepEndsTheRunAndStillFreesTheForm) {
    const THostRun run = Run(R"([
        {"do": "type", "control": "edNowhere", "text": "x"},
        {"do": "click", "control": "btnOk"}
    ])");
    // Steps are counted from 1. The failing first step ends the run with exit code 1. Even so, the
    // notifications run to the end and the form is freed.
    EXPECT_EQ(run.exitCode, 1) << run.output;
    const auto errors = run.Events("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0]["step"], 1);
    EXPECT_NE(errors[0]["message"].get<std::string>().find("edNowhere"), std::string::npos);
    EXPECT_EQ(run.Events("step").size(), 1u);  // the click never ran
    EXPECT_EQ(run.Notifications(), kWholeLife);
    EXPECT_TRUE(run.Events("result")[0]["formFreed"].get<bool>());
}

TEST_F(HostRunTest, AnUnusableScriptOrPlugInRunsNothing) {
    // Exit code 2 marks a run that never starts: an unknown action is refused before anything
    // opens, and a missing module delivers no notification and is named in the output.
    const THostRun badScript = Run(R"([{"do": "jump"}])");
    EXPECT_EQ(badScript.exitCode, 2);
    EXPECT_TRUE(badScript.Events("open").empty());
    EXPECT_NE(badScript.output.find("unknown action"), std::string::npos) << badScript.output;

    const THostRun noPlugIn = Run("", "--plugin /nonexistent/KPQX99C.so");
    EXPECT_EQ(noPlugIn.exitCode, 2);
    EXPECT_TRUE(noPlugIn.Events("notify").empty());
    EXPECT_NE(noPlugIn.output.find("KPQX99C.so"), std::string::npos) << noPlugIn.output;
}

}  // namespace
}  // namespace kv::test
