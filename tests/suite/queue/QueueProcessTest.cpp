// Runners as separate processes on one database: exactly-once production under concurrency,
// and recovery after a runner is killed in the middle of runs. kvqueue reads the outcome.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>

#include "suite/appserver/NotifyDelivery.h"
#include "tests/suite/queue/QueueFixture.h"

namespace kv {
namespace {

class QueueProcessTest : public TQueueTest {
protected:
    // Submits count jobs of program through the server, one after another, so the numbers come
    // back in submission order.
    std::vector<std::string> SubmitMany(const std::string& program, int count) {
        std::vector<std::string> numbers;
        for (int i = 0; i < count; ++i)
            numbers.push_back(Submit(MakeQueueJob(program)));
        return numbers;
    }
    // Counts jobs per status straight from the jobs table. A status with no jobs is absent from
    // the map rather than 0.
    std::map<std::string, int> States() {
        std::map<std::string, int> states;
        TSqliteStatement select(store_.Db(), "SELECT status, count(*) FROM jobs GROUP BY status");
        while (select.Step())
            states[select.ColumnText(0)] = static_cast<int>(select.ColumnInt(1));
        return states;
    }
    // Runs kvqueue through the shell with the fixture's config folder and the given user, with
    // stderr merged into the output. args is pasted in unquoted, so each word becomes its own
    // argument. If popen fails, the output is empty.
    std::string RunQueueCommand(const std::string& args, const std::string& user = "U1") {
        const std::string command = std::string(KV_BIN_DIR) + "/kvqueue --config " +
                                    dir_.Path().string() + " --user " + user + " " + args + " 2>&1";
        std::string output;
        if (FILE* pipe = popen(command.c_str(), "r")) {
            std::array<char, 4096> buffer;
            // Reads until end of file, that is, until kvqueue closes its output.
            while (const std::size_t n = fread(buffer.data(), 1, buffer.size(), pipe))
                output.append(buffer.data(), n);
            pclose(pipe);
        }
        return output;
    }
};

TEST_F(QueueProcessTest, TwoRunnersDrainAThousandJobsEachExactlyOnce) {
    const auto numbers = SubmitMany("QNOP", 1000);
    // Both runners use --once and two workers each, so they compete on the same queue and exit
    // once it is drained. Wait's raw status 0 means a normal exit with code 0.
    const pid_t a = StartRunner({"--once", "--workers", "2"});
    const pid_t b = StartRunner({"--once", "--workers", "2"});
    EXPECT_EQ(Wait(a), 0);
    EXPECT_EQ(Wait(b), 0);
    EXPECT_EQ(States(), (std::map<std::string, int>{{"done", 1000}}));
    const auto produced = Produced();
    // The run log holds exactly 1000 distinct lines, so nothing else was produced, and each
    // submitted number must appear exactly once.
    EXPECT_EQ(produced.size(), 1000u);
    for (const auto& number : numbers)
        EXPECT_EQ(produced.count(number) ? produced.at(number) : 0, 1) << number;
    // The database shows exactly-once too: 1000 run rows for 1000 distinct jobs.
    TSqliteStatement runs(store_.Db(), "SELECT count(*), count(DISTINCT job_no) FROM job_runs");
    ASSERT_TRUE(runs.Step());
    EXPECT_EQ(runs.ColumnInt(0), 1000);
    EXPECT_EQ(runs.ColumnInt(1), 1000);
    TSqliteStatement workers(store_.Db(), "SELECT count(DISTINCT worker) FROM jobs");
    ASSERT_TRUE(workers.Step());
    EXPECT_GE(workers.ColumnInt(0), 2);  // both processes took part
}

TEST_F(QueueProcessTest, ARunnerKilledInTheMiddleLosesNothingAndRepeatsNothing) {
    const auto numbers = SubmitMany("QSLOW", 40);
    // Without --once the runner keeps going. The 1 second lease lets the jobs it holds expire soon
    // after the kill.
    const pid_t killed = StartRunner({"--workers", "2", "--lease", "1"});
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    // SIGKILL gives the runner no chance to finish or release its claims.
    kill(killed, SIGKILL);
    Wait(killed);
    const auto running = States()["running"];
    EXPECT_GT(running, 0);                                         // it died holding jobs
    // 1100 ms outlasts the 1 second lease, so the restarted runner finds the killed runner's jobs
    // claimable again.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));  // their leases run out
    const pid_t restarted = StartRunner({"--once", "--workers", "2", "--lease", "1"});
    EXPECT_EQ(Wait(restarted), 0);
    const auto states = States();
    // No job may be left waiting or held; each must have ended done or failed.
    EXPECT_EQ(states.count("queued") + states.count("running"), 0u);
    EXPECT_EQ(states.at("done") + (states.count("failed") ? states.at("failed") : 0), 40);
    for (const auto& number : numbers) {
        // Each job keeps one run record. The run log may show no production for a job, since a run
        // cut short by the kill may not have logged.
        EXPECT_EQ(store_.RunCount(number), 1) << number;
        const auto produced = Produced();
        EXPECT_LE(produced.count(number) ? produced.at(number) : 0, 1) << number;
    }
}

TEST_F(QueueProcessTest, KvqueueListsShowsOpensAndCancelsThroughTheServer) {
    const auto done = Submit(MakeQueueJob("QNOP"));
    const pid_t runner = StartRunner({"--once"});
    EXPECT_EQ(Wait(runner), 0);
    const auto waiting = Submit(MakeQueueJob("QNOP"));
    // Gives the done job an HTML output so that open has something to write.
    store_.PutOutputs({{done, FirstSubJobOf(done), "html", "<html>report</html>", Now()}});
    // The host shell's client configuration: the server in this process, on this database.
    std::ofstream(dir_.File("appserver.ini")) << "[AppServer]\nDatabase=company.db\n";

    const std::string list = RunQueueCommand("--json list");
    EXPECT_NE(list.find("\"job\": \"" + done + "\""), std::string::npos) << list;
    EXPECT_NE(list.find("\"state\": \"done\""), std::string::npos) << list;
    // show prints the condition texts, the same lines ConditionTexts gives for MakeQueueJob.
    EXPECT_NE(RunQueueCommand("show " + done).find("条件1: A01 ~ Z99"), std::string::npos);
    const auto file = dir_.File("report.html");
    RunQueueCommand("open " + done + " --to " + file);
    std::ifstream in(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "<html>report</html>");
    EXPECT_NE(RunQueueCommand("cancel " + waiting).find("已取消"), std::string::npos);
    EXPECT_EQ(Job(waiting)->state, "cancelled");
    // U2 did not submit the job, so kvqueue prints an error prefixed "kvqueue:" instead of the
    // job.
    EXPECT_NE(RunQueueCommand("show " + done, "U2").find("kvqueue:"), std::string::npos);
}

// kvqueue inbox reads the user's new messages through the server the client configuration
// names, in this process or through the daemon, and clears them once shown.
TEST_F(QueueProcessTest, KvqueueInboxShowsTheUsersNewMessagesOnceOnEitherRoute) {
    std::ofstream(dir_.File("appserver.ini")) << "[AppServer]\nDatabase=company.db\n";
    // registry.ini points ClientPath at the fixture folder, where VelmarC.ini names the server.
    std::ofstream(dir_.File("registry.ini"))
        << "[HKEY_LOCAL_MACHINE\\Software\\KVT\\Velmar]\nClientPath=" << dir_.Path().string()
        << "/\n";
    auto tell = [&](const std::string& user, const std::string& text) {
        AddInboxMessage(store_.Db(), user, {"20240305000001", "QNOP", "done", text, Now()});
    };
    // Each call rewrites VelmarC.ini, so the next kvqueue run follows the address and port written
    // last.
    auto useServer = [&](const std::string& address, int port) {
        std::ofstream(dir_.File("VelmarC.ini"))
            << "[Server Information]\nComputerName=" << address << "\nServerPort=" << port << "\n";
    };
    useServer("127.0.0.1", 211);
    tell("U1", "报表 QNOP 作业 20240305000001 已完成");
    tell("U2", "U2 的消息");
    EXPECT_NE(RunQueueCommand("inbox").find("报表 QNOP 作业 20240305000001 已完成"),
              std::string::npos);
    // The first inbox run cleared U1's message, so a second run reports no new messages. U2's
    // message is never shown to U1.
    EXPECT_NE(RunQueueCommand("inbox").find("没有新消息"), std::string::npos);

    // The second route is a daemon on the same database, reached through the port it reports.
    TDaemonProcess daemon(db_, dir_.File("server.log"), dir_.File("port"));
    useServer("localhost", daemon.Port());
    tell("U1", "through the daemon");
    const std::string json = RunQueueCommand("--json inbox");
    EXPECT_NE(json.find("\"text\": \"through the daemon\""), std::string::npos) << json;
    EXPECT_EQ(json.find("U2 的消息"), std::string::npos) << json;
    // Once shown, the message is gone, and the JSON list is just "[]" and a newline.
    EXPECT_EQ(RunQueueCommand("--json inbox"), "[]\n");
    EXPECT_EQ(ReadInbox(store_.Db(), "U2", false).size(), 1u) << "U2's message stays new";
}

}  // namespace
}  // namespace kv
