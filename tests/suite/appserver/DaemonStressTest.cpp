// The daemon under stress: killed with SIGKILL at random moments while clients write, and
// sixteen clients working at once. Loops are bounded so each test takes a few seconds.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#include "platform/core/ProviderRows.h"
#include "platform/net/VariantCodec.h"
#include "suite/appserver/AppStore.h"
#include "tests/suite/appserver/AppServerFixture.h"

namespace kv {
namespace {

// Builds the seven-element array that InsertConTable takes. Its field order differs from
// TSchemeRecord's: the date comes before the program here.
Variant SchemeRecord(const std::string& name, const std::string& user, const std::string& values) {
    return VarArrayOf({Variant(name), Variant(user), Variant("20240305"), Variant("KPQX07"),
                       Variant("sp01.style;"), Variant(values), Variant(false)});
}

// A name, user and program triple, the form that ChangeConName and DeleteConTable take.
Variant Key(const std::string& name, const std::string& user) {
    return VarArrayOf({Variant(name), Variant(user), Variant("KPQX07")});
}

std::string IntegrityCheck(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr);
    std::string result = "no answer";
    // The text is copied into the string before sqlite3_finalize, because the column pointer is no
    // longer valid after that.
    if (sqlite3_step(stmt) == SQLITE_ROW)
        result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return result;
}

// The client threads and the test thread share this; the mutex guards both vectors. Only writes
// the daemon answered successfully are recorded.
struct TAcknowledged {
    std::mutex mutex;
    std::vector<std::pair<std::string, std::string>> jobs;     // number, encoded array
    std::vector<std::pair<std::string, std::string>> schemes;  // name, values
};

// Writes jobs and schemes until the daemon dies, recording what it acknowledged.
void WriteUntilKilled(int port, int client, int round, TAcknowledged& acknowledged) {
    // Any exception ends this client's round, since the daemon dies under it.
    try {
        auto session = ConnectRemote(port);
        // This is only an upper bound. A round ends when the daemon is killed and the next call
        // throws.
        for (int i = 0; i < 100000; ++i) {
            const std::string user = "K" + std::to_string(client);
            Variant job = MakeJob(user, 1 + i % 3);
            // Each job gets a unique text, so every acknowledged job has its own encoded bytes to
            // compare later.
            job[2][1] =
                Variant::Wide("round " + std::to_string(round) + " item " + std::to_string(i));
            const std::string number = VarToStr(OleCall(session.server, "Request", {job}));
            // In this void function a failed ASSERT records the failure and returns, ending this
            // client.
            ASSERT_NE(number, "ERROR");
            {
                std::lock_guard lock(acknowledged.mutex);
                // The job is recorded only after the daemon returned its number, and the encoded
                // copy is what FindJob must give back.
                acknowledged.jobs.emplace_back(number, EncodeVariant(job));
            }
            const std::string name = "R" + std::to_string(round) + "-" + std::to_string(i);
            const std::string values = "sp_Range\x03" + std::to_string(i) + "\x03" + "Z\r\n";
            Variant record = SchemeRecord(name, user, values);
            // An empty reply means the insert succeeded; only then does the scheme count as
            // acknowledged.
            if (VarToStr(OleCall(session.server, "InsertConTable", {VarRef(record)})).empty()) {
                std::lock_guard lock(acknowledged.mutex);
                acknowledged.schemes.emplace_back(user + "/" + name, values);
            }
        }
    } catch (const Exception&) {
        // The daemon was killed in the middle of a call: that call was never acknowledged.
    }
}

// Six rounds each start a daemon on the same file, run three writers, wait for a first
// acknowledgement, sleep a random delay and SIGKILL the daemon. Afterwards the file must be sound
// and hold every acknowledged job and scheme unchanged.
TEST(DaemonDurabilityTest, AcknowledgedWritesSurviveSigkillAndNothingIsDamaged) {
    TTempDir dir;
    const std::string database = dir.File("company.db");
    TAcknowledged acknowledged;
    // A fixed seed makes the kill delays the same from run to run.
    std::mt19937 random(20261211);
    std::uniform_int_distribution<int> delayMs(30, 300);
    for (int round = 0; round < 6; ++round) {
        // Each round opens the file as the previous kill left it.
        TDaemonProcess daemon(database, dir.File("server.log"), dir.File("port"));
        // The count is taken before the round, so the wait below reacts only to this round's
        // acknowledgements.
        std::size_t before = 0;
        {
            std::lock_guard lock(acknowledged.mutex);
            before = acknowledged.jobs.size();
        }
        std::vector<std::thread> clients;
        for (int client = 0; client < 3; ++client)
            clients.emplace_back(WriteUntilKilled, daemon.Port(), client, round,
                                 std::ref(acknowledged));
        // Kill only once this round has had writes acknowledged, however slow the machine.
        for (int wait = 0; wait < 500; ++wait) {
            {
                std::lock_guard lock(acknowledged.mutex);
                if (acknowledged.jobs.size() > before) break;
            }
            // This waits at most 500 × 10 ms = 5 s.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
        // Signal returns the wait status. SIGKILL cannot be caught, so the process must end by the
        // signal.
        const int status = daemon.Signal(SIGKILL);
        EXPECT_TRUE(WIFSIGNALED(status));
        // Once the daemon is dead, each writer's next call throws, and the thread returns.
        for (auto& thread : clients)
            thread.join();
    }
    ASSERT_EQ(IntegrityCheck(database), "ok");
    // Without any acknowledged job the checks below would pass without checking anything.
    ASSERT_FALSE(acknowledged.jobs.empty());
    TAppStore store(database, false);
    for (const auto& [number, encoded] : acknowledged.jobs) {
        const auto job = store.FindJob(number);
        ASSERT_TRUE(job.has_value()) << number;
        EXPECT_EQ(job->record.encodedArray, encoded) << number;
    }
    // Every stored job decodes: nothing half-written was kept.
    for (const auto& number : store.JobNumbers())
        EXPECT_NO_THROW(DecodeVariant(store.FindJob(number)->record.encodedArray)) << number;
    // The keys take the same user/name form as acknowledged.schemes. Unacknowledged writes may or
    // may not be stored; only acknowledged ones are required.
    std::map<std::string, std::string> stored;
    for (int client = 0; client < 3; ++client) {
        const std::string user = "K" + std::to_string(client);
        for (const auto& s : store.LoadSchemes(user, "KPQX07"))
            stored[user + "/" + s.name] = s.values;
    }
    for (const auto& [key, values] : acknowledged.schemes) {
        ASSERT_TRUE(stored.count(key)) << key;
        EXPECT_EQ(stored[key], values) << key;
    }
}

// One client's round of scheme work and jobs; every surprise is counted and reported.
void WorkAsUser(int port, int client, std::atomic<int>& failures, std::atomic<int>& jobs) {
    // The failure is reported without stopping the client, so one surprise does not hide the
    // others.
    auto fail = [&](const std::string& what) {
        ++failures;
        ADD_FAILURE() << "client " << client << ": " << what;
    };
    try {
        auto session = ConnectRemote(port);
        const std::string user = "C" + std::to_string(client);
        std::set<std::string> expected;
        // Over fifteen steps, i values 1, 4, 7, 10 and 13 are renamed with a trailing "r", and 4,
        // 9 and 14 are deleted. Step 4 does both, so "S4r" is deleted, and 12 names are expected
        // to remain.
        for (int i = 0; i < 15; ++i) {
            std::string name = "S" + std::to_string(i);
            Variant record = SchemeRecord(name, user, user + "\r\n");
            if (!VarToStr(OleCall(session.server, "InsertConTable", {VarRef(record)})).empty())
                fail("insert " + name);
            if (i % 3 == 1) {
                Variant from = Key(name, user);
                Variant to = Key(name + "r", user);
                if (!VarToStr(OleCall(session.server, "ChangeConName", {VarRef(from), VarRef(to)}))
                         .empty())
                    fail("rename " + name);
                // The delete and the expected set below both use the new name.
                name += "r";
            }
            expected.insert(name);
            if (i % 5 == 4) {
                Variant key = Key(name, user);
                if (!VarToStr(OleCall(session.server, "DeleteConTable", {VarRef(key)})).empty())
                    fail("delete " + name);
                expected.erase(name);
            }
            // One job per step. Only jobs that did not return "ERROR" are counted, so the total
            // can be compared with the stored jobs.
            if (VarToStr(OleCall(session.server, "Request", {MakeJob(user)})) == "ERROR")
                fail("request");
            else
                ++jobs;
        }
        // LoadTable fills the scheme provider for this user, and FetchProviderRows then reads its
        // rows.
        OleCall(session.server, "LoadTable", {VarArrayOf({Variant(user), Variant("KPQX07")})});
        const auto rows = FetchProviderRows(session.server, kSchemeProvider);
        std::set<std::string> seen;
        for (std::size_t r = 0; r < rows.rows.size(); ++r) {
            // Each client writes its own user as the values, so a row from another client fails
            // either check.
            if (VarToStr(rows.Value(r, "CREATOR")) != user ||
                VarToStr(rows.Value(r, "VCONDITION")) != user + "\r\n")
                fail("another user's scheme");
            seen.insert(VarToStr(rows.Value(r, "NCONDITION")));
        }
        // Comparing the sets catches both missing names and extra ones.
        if (seen != expected) fail("the selection differs from what was saved");
    } catch (const std::exception& error) {
        fail(error.what());
    }
}

// Sixteen clients work on one daemon at once. With no failures there are 16 × 15 = 240 jobs, and
// each must be stored exactly once.
TEST(DaemonConcurrencyTest, SixteenClientsLoseNothingAndSeeOnlyTheirOwnSchemes) {
    TTempDir dir;
    TDaemonProcess daemon(dir.File("company.db"), dir.File("server.log"), dir.File("port"));
    std::atomic<int> failures{0};
    std::atomic<int> jobs{0};
    std::vector<std::thread> clients;
    for (int client = 0; client < 16; ++client)
        clients.emplace_back(WorkAsUser, daemon.Port(), client, std::ref(failures), std::ref(jobs));
    for (auto& thread : clients)
        thread.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(daemon.Signal(SIGTERM), 0) << "a clean shutdown exits with 0";
    TAppStore store(dir.File("company.db"), false);
    const auto numbers = store.JobNumbers();
    EXPECT_EQ(static_cast<int>(numbers.size()), jobs.load());
    // The set keeps the same size only if no two clients were given the same job number.
    EXPECT_EQ(std::set<std::string>(numbers.begin(), numbers.end()).size(), numbers.size());
}

TEST(DaemonLifecycleTest, MalformedFramesAreLoggedAndVanishedClientsFreeTheirSession) {
    TTempDir dir;
    TDaemonProcess daemon(dir.File("company.db"), dir.File("server.log"), dir.File("port"));
    {
        TTcpSocket raw = TTcpSocket::Connect("127.0.0.1", daemon.Port(), 2000);
        // These four bytes are read as the frame's length header, announcing a frame the daemon
        // must refuse.
        const char oversized[] = "\xff\xff\xff\x7f";
        raw.SendAll(oversized, 4);
        raw.SetTimeout(2000);
        char byte;
        // false means the daemon closed the connection without answering, within the two-second
        // timeout.
        EXPECT_FALSE(raw.ReceiveAll(&byte, 1));
    }
    {
        // The session is dropped at the end of the scope without closing the call properly. The
        // daemon has to log this and free the session.
        auto vanished = ConnectRemote(daemon.Port());  // closes without a word at scope end
    }
    auto session = ConnectRemote(daemon.Port());
    EXPECT_EQ(VarToStr(OleCall(session.server, "ErrorDescript")), "");
    session.connection->Close();
    EXPECT_EQ(daemon.Signal(SIGTERM), 0);
    // The log is read only after SIGTERM, so the shutdown line is in it.
    std::ifstream logFile(dir.File("server.log"));
    const std::string log((std::istreambuf_iterator<char>(logFile)), {});
    EXPECT_NE(log.find("malformed frame: Announced frame of"), std::string::npos) << log;
    EXPECT_NE(log.find("closed by the client"), std::string::npos) << log;
    EXPECT_NE(log.find("kvappserver stopped"), std::string::npos) << log;
}

}  // namespace
}  // namespace kv
