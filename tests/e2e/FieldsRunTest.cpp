// The date fields of the report form in whole runs of the host shell: a date that is no date
// stops the user in the field, an empty print date goes with the job as the empty text, a
// required date that is missing stops the job.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/HostRun.h"

namespace kv::test {
namespace {

constexpr const char* kBadDateText = "日期或时间格式不正确! ";

TEST_F(HostRunTest, InvalidPrintDateKeepsTheUserInTheField) {
    // The second click on OK leaves the print date again: the focus went back to it.
    const THostRun run = Run(R"({"steps": [
        {"do": "page", "control": "pgOption", "page": "系统选项"},
        {"do": "type", "control": "edPrintDate", "text": "20241340"},
        {"do": "answer_box", "button": "OK", "contains": "日期"},
        {"do": "click", "control": "btnOk"},
        {"do": "answer_box", "button": "OK", "contains": "日期"},
        {"do": "click", "control": "btnOk"},
        {"do": "click", "control": "btnCancel"}
    ]})");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto boxes = run.Events("box");
    ASSERT_EQ(boxes.size(), 2u) << run.output;
    for (const auto& box : boxes) {
        EXPECT_EQ(box["text"], kBadDateText);
        EXPECT_EQ(box["kind"], "mtError");
        EXPECT_EQ(box["answer"], "OK");
        EXPECT_TRUE(box["scripted"].get<bool>());
    }
    EXPECT_TRUE(run.Calls("Request").empty()) << "no job was sent";
    EXPECT_EQ(run.Events("result")[0]["resultCode"], 2);
    EXPECT_TRUE(run.Events("unusedAnswers").empty());
}

// A job at a set time needs its date: OK without it stops at the empty field, which gets the
// focus (F2 there opens its date quick entry); once filled, the job goes.
TEST_F(HostRunTest, MissingRequiredDateStopsTheJobUntilItIsTyped) {
    const THostRun run = Run(R"({"steps": [
        {"do": "page", "control": "pgOption", "page": "系统选项"},
        {"do": "click", "control": "rdoExceptTime"},
        {"do": "answer_box", "button": "OK", "contains": "必须输入"},
        {"do": "click", "control": "btnOk"},
        {"do": "answer_date", "date": "20240320"},
        {"do": "key", "key": "F2"},
        {"do": "answer_box", "button": "OK"},
        {"do": "click", "control": "btnOk"}
    ]})");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto boxes = run.Events("box");
    ASSERT_EQ(boxes.size(), 2u) << run.output;
    EXPECT_EQ(boxes[0]["kind"], "mtError");
    EXPECT_EQ(boxes[1]["kind"], "mtInformation");
    ASSERT_EQ(run.Events("date").size(), 1u) << "F2 reached the date field";
    const auto calls = run.Calls("Request");
    ASSERT_EQ(calls.size(), 1u) << "only the second OK sent a job";
    EXPECT_EQ(calls[0]["args"][0][0]["items"][9], 2);
    EXPECT_EQ(calls[0]["args"][0][0]["items"][10]["date"], "2024-03-20 00:00:00");
}

TEST_F(HostRunTest, EmptyMaskedPrintDateGoesWithTheJob) {
    const THostRun run = Run(R"({"steps": [
        {"do": "page", "control": "pgOption", "page": "系统选项"},
        {"do": "focus", "control": "edPrintDate"},
        {"do": "answer_box", "button": "OK"},
        {"do": "click", "control": "btnOk"}
    ]})");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto boxes = run.Events("box");
    ASSERT_EQ(boxes.size(), 1u) << run.output;
    EXPECT_EQ(boxes[0]["kind"], "mtInformation") << "only the job's number, no date error";
    const auto calls = run.Calls("Request");
    ASSERT_EQ(calls.size(), 1u) << run.output;
    EXPECT_EQ(calls[0]["call"], "Request");
    // The print date is the last condition, after the report's own.
    EXPECT_EQ(calls[0]["args"][0][2]["items"].back(), "");
    EXPECT_EQ(calls[0]["args"][0][1]["items"].back(),
              nlohmann::ordered_json::parse(R"(["制表日期", "edPrintDate"])"));
    EXPECT_EQ(run.Events("result")[0]["resultCode"], 1);
}

}  // namespace
}  // namespace kv::test
