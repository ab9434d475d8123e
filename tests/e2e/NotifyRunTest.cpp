// Notification through the host shell's scripted mode: the default recipient, and a system user
// chosen in the recipient dialog with the lookup window, as entry 12 of the submitted job.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/HostRun.h"

namespace kv::test {
namespace {

// Reads entry 12 (index 11) of the first items list in the job passed to the single Request call.
// If there is no call, it returns an empty string; if the count is not exactly one, it also
// records a failure.
std::string Entry12(const THostRun& run) {
    const auto calls = run.Calls("Request");
    EXPECT_EQ(calls.size(), 1u) << run.output;
    return calls.empty() ? std::string() : calls[0]["args"][0][0]["items"][11].get<std::string>();
}

// With no recipient picked in the dialog, the expected entry holds a single R1 record with an
// empty Name, no Mob or Mail, and Type 5.
TEST_F(HostRunTest, TickedNotifySendsTheCurrentUserAlone) {
    const THostRun run = Run(R"({"steps": [
        {"do": "page", "control": "pgOption", "page": "系统选项"},
        {"do": "check", "control": "chkNotify", "checked": true},
        {"do": "answer_box", "button": "OK"},
        {"do": "click", "control": "btnOk"}
    ]})");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(Entry12(run),
              "<?xml version=\"1.0\" encoding=\"GB2312\"?><Root><R1 ID=\"796\" Name=\"\" "
              "Type=\"5\" Msg=\"YNN\"/></Root>");
}

// The lookup answer is queued before F2 on the receive grid, so the lookup returns U0102 from
// KVTMA. The expected entry then carries that user's name, mobile and mail with Type 1.
TEST_F(HostRunTest, ASystemUserChosenInTheRecipientDialogIsSent) {
    const THostRun run = Run(R"({"steps": [
        {"do": "page", "control": "pgOption", "page": "系统选项"},
        {"do": "check", "control": "chkNotify", "checked": true},
        {"do": "modal", "form": "frmNotify", "steps": [
            {"do": "answer_lookup", "codes": ["U0102"], "table": "KVTMA"},
            {"do": "key", "control": "frmNotify.grReceive", "key": "F2"},
            {"do": "click", "control": "frmNotify.BitBtn1"}
        ]},
        {"do": "click", "control": "btnNotify"},
        {"do": "answer_box", "button": "OK"},
        {"do": "click", "control": "btnOk"}
    ]})");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(Entry12(run),
              "<?xml version=\"1.0\" encoding=\"GB2312\"?><Root><R1 ID=\"U0102\" Name=\"李秀英\" "
              "Mob=\"13900000102\" Mail=\"lixy@dazudo.example.com\" Type=\"1\" "
              "Msg=\"YNN\"/></Root>");
}

}  // namespace
}  // namespace kv::test
