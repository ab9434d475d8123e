// The host shell tells its user, once at start-up, the new messages about his finished jobs,
// read through the application server's inbox calls.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/SysUtils.h"
#include "suite/appserver/AppStore.h"
#include "suite/appserver/NotifyDelivery.h"
#include "tests/e2e/HostRun.h"

namespace kv::test {
namespace {

// The fixture adds nothing, so every run shares HostRunTest's suite folder and the one company
// database under dir_/config.
class InboxRunTest : public HostRunTest {};

// A script that only closes the form, so each run shows only what start-up itself reports.
constexpr const char* kClose = R"({"steps": [{"do": "close"}]})";

TEST_F(InboxRunTest, NewMessagesAreShownOnceAtStartUp) {
    // This first run creates config/company.db, so it has to come before the store below opens
    // that file.
    ASSERT_EQ(Run(kClose).exitCode, 0) << "the first run makes the installation";
    {
        // The store lives only in this block, so it is gone before the next kvhost run reads the
        // database.
        TAppStore store((dir_ / "config" / "company.db").string(), false);
        AddInboxMessage(
            store.Db(), "796",
            {"20240305000001", "KPQX07", "done", "报表 KPQX07 作业 20240305000001 已完成", Now()});
        // This message belongs to user 797, so it must not appear; only the 796 message is
        // expected.
        AddInboxMessage(store.Db(), "797",
                        {"20240305000002", "KPQX07", "done", "not for 796", Now()});
    }
    const THostRun told = Run(kClose);
    ASSERT_EQ(told.exitCode, 0) << told.output;
    const auto messages = told.Events("message");
    ASSERT_EQ(messages.size(), 1u) << told.output;
    EXPECT_EQ(messages[0]["job"], "20240305000001");
    EXPECT_NE(told.output.find("kvhost: 新消息 报表 KPQX07 作业 20240305000001 已完成"),
              std::string::npos)
        << told.output;
    // A third run must show nothing, which is how the test checks that each message is told only
    // once.
    EXPECT_TRUE(Run(kClose).Events("message").empty()) << "shown once";
}

}  // namespace
}  // namespace kv::test
