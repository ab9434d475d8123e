// The runner in this process: runs in child processes, their failures, the order of due jobs
// and the announcement of outcomes.
#include <gtest/gtest.h>

#include <mutex>

#include "platform/net/VariantCodec.h"
#include "suite/appserver/QueueCalls.h"
#include "tests/suite/queue/QueueFixture.h"

namespace kv {
namespace {

class QueueRunnerTest : public TQueueTest {};

// QCRASH is expected to end its run process with signal 11, QHANG to never return, QNONE to have
// no module file, and QNOP to complete; only the last may produce anything.
TEST_F(QueueRunnerTest, ACrashingAndAHangingModuleFailTheirJobsAndTheRunnerGoesOn) {
    const auto crash = Submit(MakeQueueJob("QCRASH"));
    const auto hang = Submit(MakeQueueJob("QHANG"));
    const auto missing = Submit(MakeQueueJob("QNONE"));
    const auto fine = Submit(MakeQueueJob("QNOP"));
    auto options = Options(1);
    // A one-second limit makes the hanging job fail quickly, and the failure message is expected
    // to quote that limit.
    options.limits.timeLimitSeconds = 1;
    std::vector<TJobNotice> notices;
    // onFinished is expected once per finished job, failed ones included, so four notices are
    // checked below.
    options.onFinished = [&](const TJobNotice& notice) { notices.push_back(notice); };
    TQueueRunner runner(options);
    // Drain counts every job it handled, failures included; 4 shows the runner went on after the
    // crash, the hang and the missing module.
    EXPECT_EQ(runner.Drain(), 4);

    EXPECT_EQ(Job(crash)->state, "failed");
    // The message must report abnormal termination with signal 11, the signal a segmentation fault
    // raises.
    EXPECT_NE(Job(crash)->messages.find("异常终止 (信号 11"), std::string::npos)
        << Job(crash)->messages;
    EXPECT_EQ(Job(hang)->state, "failed");
    EXPECT_NE(Job(hang)->messages.find("时间限制 1 秒"), std::string::npos) << Job(hang)->messages;
    EXPECT_EQ(Job(missing)->state, "failed");
    // The message names the module file that was looked for, the module name followed by "S.so".
    EXPECT_NE(Job(missing)->messages.find("QNONES.so"), std::string::npos);
    EXPECT_EQ(Job(fine)->state, "done");
    // Exactly one completed run is expected, for the QNOP job; no failed job produced anything and
    // no job ran twice.
    EXPECT_EQ(Produced(), (std::map<std::string, int>{{fine, 1}}));
    ASSERT_EQ(notices.size(), 4u);
    // The QNOP job was submitted last, and its notice must also come last, so jobs were taken in
    // submission order.
    EXPECT_EQ(notices.back().number, fine);
    EXPECT_EQ(notices.back().state, "done");
}

TEST_F(QueueRunnerTest, ADamagedJobArrayFailsThatJobOnly) {
    const auto damaged = Submit(MakeQueueJob("QNOP"));
    const auto fine = Submit(MakeQueueJob("QNOP"));
    // An SQLite blob literal replaces the stored job array of the first job with bytes that cannot
    // be decoded; the second job is left as submitted.
    TSqliteStatement damage(store_.Db(), "UPDATE jobs SET job_array = x'ff00ff' WHERE job_no = ?1");
    damage.Bind(1, damaged).Execute();
    TQueueRunner runner(Options(1));
    // The damaged job is still counted as handled, and the other job still runs.
    EXPECT_EQ(runner.Drain(), 2);
    EXPECT_EQ(Job(damaged)->state, "failed");
    EXPECT_NE(Job(damaged)->messages.find("作业数组无法解读"), std::string::npos);
    EXPECT_EQ(Job(fine)->state, "done");
    // Showing it to the user says the same instead of failing.
    const auto row = JobViewFromVariant(OleCall(server_, "ShowJob", {Variant(damaged)}));
    // Instead of throwing, ShowJob returns a single condition text saying the array cannot be
    // read.
    ASSERT_EQ(row.conditions.size(), 1u);
    EXPECT_NE(row.conditions[0].find("无法解读"), std::string::npos);
}

TEST_F(QueueRunnerTest, ASetTimeJobWaitsForItsTimeAndACancelledJobNeverStarts) {
    const double start = Now();
    double clock = start;
    // This job is due only at start + 1.0/24 on the runner's clock, so it must wait.
    const auto setTime = Submit(MakeQueueJob("QNOP", 2, start + 1.0 / 24));
    const auto cancelled = Submit(MakeQueueJob("QNOP"));
    // An empty reply means the cancel was accepted; a later test shows that a finished job gets a
    // non-empty reply instead.
    EXPECT_EQ(VarToStr(OleCall(server_, "CancelJob", {Variant(cancelled)})), "");
    auto options = Options(1);
    // The runner reads time only through options.now, so the test moves time forward without
    // waiting.
    options.now = [&clock] { return clock; };
    TQueueRunner runner(options);
    // Nothing is due yet: the set-time job waits, and the cancelled job is never taken, so the
    // count is 0.
    EXPECT_EQ(runner.Drain(), 0);
    EXPECT_EQ(Job(setTime)->state, "queued");
    // Setting the clock exactly to the set time is enough to make the job due.
    clock = start + 1.0 / 24;
    // Only the set-time job runs; the cancelled job stays cancelled and is not counted.
    EXPECT_EQ(runner.Drain(), 1);
    EXPECT_EQ(Job(setTime)->state, "done");
    EXPECT_EQ(Job(cancelled)->state, "cancelled");
    EXPECT_EQ(Produced(), (std::map<std::string, int>{{setTime, 1}}));
}

TEST_F(QueueRunnerTest, ServingWorkersTakeASubmittedJobWithoutBeingAsked) {
    auto options = Options(2);
    options.pollMs = 5000;  // only the wake-up on submission can start it in time
    // onFinished can run on a worker thread while the test thread waits on the condition variable,
    // so done is guarded by this mutex.
    std::mutex mutex;
    std::condition_variable finished;
    std::vector<std::string> done;
    options.onFinished = [&](const TJobNotice& notice) {
        std::lock_guard lock(mutex);
        done.push_back(notice.number);
        finished.notify_all();
    };
    TQueueRunner runner(options);
    runner.Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the workers are idle
    const auto number = Submit(MakeQueueJob("QNOP", 1));
    {
        std::unique_lock lock(mutex);
        // The three-second wait is shorter than the 5000 ms poll, so a notice within it shows that
        // the submission itself woke a worker.
        EXPECT_TRUE(
            finished.wait_for(lock, std::chrono::seconds(3), [&] { return !done.empty(); }));
    }
    runner.Stop();
    EXPECT_EQ(done, std::vector<std::string>{number});
}

TEST_F(QueueRunnerTest, TheQueueCallsShowAUsersJobsOnlyToThatUser) {
    const auto number = Submit(MakeQueueJob("QNOP"));
    TQueueRunner(Options(1)).Drain();
    // Store a 14-byte "pdf" output for the job's first sub-job, so ListJobs and GetJobOutput have
    // something to report.
    store_.PutOutputs({{number, FirstSubJobOf(number), "pdf", "%PDF-1.4 bytes", Now()}});
    const auto rows = JobViewsFromVariant(OleCall(server_, "ListJobs", {Variant("U1")}));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].job.state, "done");
    ASSERT_EQ(rows[0].job.outputs.size(), 1u);
    // 14 is the length of "%PDF-1.4 bytes": 8 for "%PDF-1.4", 1 for the space and 5 for "bytes".
    EXPECT_EQ(rows[0].job.outputs[0].size, 14);
    EXPECT_EQ(VarToStr(OleCall(server_, "GetJobOutput",
                               {Variant(number), Variant(FirstSubJobOf(number)), Variant("pdf")})),
              "%PDF-1.4 bytes");
    const auto shown = JobViewFromVariant(OleCall(server_, "ShowJob", {Variant(number)}));
    EXPECT_EQ(shown.conditions, (std::vector<std::string>{"条件1: A01 ~ Z99", "条件2: A01 ~ Z99"}));
    // The job is already done, so CancelJob must refuse it with a non-empty message.
    EXPECT_NE(VarToStr(OleCall(server_, "CancelJob", {Variant(number)})), "");

    // A second server object is bound to user U2 on the same database, so it sees U1's job in the
    // store but must not reveal it.
    const Variant other = Variant(DispatchPtr(std::make_shared<TdmReportCounter>(
        TAppServerOptions{db_, false, nullptr, kDefaultSchemeCodePage},
        TSessionBinding{"U2", "", nullptr})));
    // U2 can neither show U1's job nor list U1's jobs; both calls raise an OLE exception.
    EXPECT_THROW(OleCall(other, "ShowJob", {Variant(number)}), EOleException);
    EXPECT_THROW(OleCall(other, "ListJobs", {Variant("U1")}), EOleException);
    // A high bound of -1 means U2's own list is an empty array.
    EXPECT_EQ(VarArrayHighBound(OleCall(other, "ListJobs", {Variant("U2")}), 1), -1);
}

}  // namespace
}  // namespace kv
