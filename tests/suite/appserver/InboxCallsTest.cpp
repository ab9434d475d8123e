// The inbox calls of the server (ReadInbox, ClearInbox): a user reads his new messages about
// finished jobs and clears the ones he has seen, in-process and through the daemon, and never
// reaches another user's messages.
#include <gtest/gtest.h>

#include "suite/appserver/InboxCalls.h"
#include "suite/appserver/NotifyDelivery.h"
#include "tests/suite/appserver/AppServerFixture.h"

namespace kv {
namespace {

// An in-process server object, or a session through a running daemon.
enum class TRoute { InProcess, Daemon };

// Each test runs once for each route.
class InboxCallsTest : public ::testing::TestWithParam<TRoute> {
protected:
    // A session of the server for user, by the route of the test.
    Variant Session(const std::string& user) {
        // The in-process route builds the server directly on the same database file, bound to the
        // user. The daemon route starts the daemon on its first session and keeps each session in
        // sessions_, so its connection stays open for the test.
        if (GetParam() == TRoute::InProcess)
            return Variant(DispatchPtr(std::make_shared<TdmReportCounter>(
                TAppServerOptions{db_, false, nullptr, kDefaultSchemeCodePage},
                TSessionBinding{user, "", nullptr})));
        if (!daemon_)
            daemon_ =
                std::make_unique<TDaemonProcess>(db_, dir_.File("server.log"), dir_.File("port"));
        sessions_.push_back(ConnectRemote(daemon_->Port(), user));
        return sessions_.back().server;
    }
    // Writes straight into the database, bypassing the server, with the state "done".
    void Tell(const std::string& user, const std::string& job, const std::string& text) {
        AddInboxMessage(store_.Db(), user, {job, "KPQX07", "done", text, Now()});
    }
    static std::vector<TInboxMessage> Read(const Variant& server, const std::string& user) {
        return InboxFromVariant(OleCall(server, "ReadInbox", {Variant(user)}));
    }

    TTempDir dir_;
    std::string db_ = dir_.File("company.db");
    // Opened on the same file as both routes, so the messages Tell writes are what the server
    // reads.
    TAppStore store_{db_, false};
    std::unique_ptr<TDaemonProcess> daemon_;
    std::vector<TRemoteSession> sessions_;
};

// Messages come back in id order. ClearInbox clears up to the given id and returns the count it
// cleared, so a later message with a higher id stays new.
TEST_P(InboxCallsTest, TheUserReadsHisMessagesAndClearsOnlyTheOnesHeSaw) {
    const Variant server = Session("U1");
    EXPECT_TRUE(Read(server, "U1").empty()) << "an empty inbox, even before any delivery";
    Tell("U1", "20240305000001", "报表 KPQX07 作业 20240305000001 已完成");
    Tell("U1", "20240305000002", "报表 KPQX07 作业 20240305000002 失败");
    const auto seen = Read(server, "U1");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].job, "20240305000001");
    EXPECT_EQ(seen[0].text, "报表 KPQX07 作业 20240305000001 已完成");
    EXPECT_EQ(seen[1].state, "done");
    EXPECT_LT(seen[0].id, seen[1].id);
    // Now is in days, so 1.0 / 24 allows one hour.
    EXPECT_NEAR(seen[1].created, Now(), 1.0 / 24);

    // A message that arrives between reading and clearing stays new.
    Tell("U1", "20240305000003", "later");
    EXPECT_EQ(OleCall(server, "ClearInbox", {Variant("U1"), Variant(seen.back().id)}).AsInteger(),
              2);
    const auto after = Read(server, "U1");
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].text, "later");
    // A clear id that is not a number is refused with an exception.
    EXPECT_THROW(OleCall(server, "ClearInbox", {Variant("U1"), Variant("not a number")}),
                 EOleException);
}

// U2's message is written before U1's session opens. The refused calls must leave it unread, which
// the direct read from the database checks.
TEST_P(InboxCallsTest, NoSessionReadsOrClearsAnotherUsersInbox) {
    Tell("U2", "20240305000004", "for U2 only");
    const Variant server = Session("U1");
    EXPECT_THROW(OleCall(server, "ReadInbox", {Variant("U2")}), EOleException);
    EXPECT_THROW(OleCall(server, "ClearInbox", {Variant("U2"), Variant(1000)}), EOleException);
    EXPECT_TRUE(Read(server, "U1").empty());
    const auto kept = ReadInbox(store_.Db(), "U2", false);
    ASSERT_EQ(kept.size(), 1u) << "the refused calls leave U2's message new";
    EXPECT_EQ(kept[0].text, "for U2 only");
}

// Names each instance by its route in the test output.
std::string RouteName(const ::testing::TestParamInfo<TRoute>& route) {
    return route.param == TRoute::InProcess ? "InProcess" : "Daemon";
}

INSTANTIATE_TEST_SUITE_P(Routes, InboxCallsTest,
                         ::testing::Values(TRoute::InProcess, TRoute::Daemon), RouteName);

}  // namespace
}  // namespace kv
