// The claim, lease and outcome of jobs on the database, without running anything.
#include <gtest/gtest.h>

#include "platform/net/VariantCodec.h"
#include "suite/appserver/AppSchema.h"
#include "tests/suite/queue/QueueFixture.h"

namespace kv {
namespace {

// Times are counted in days, as in the jobs' date values, so one second is 1/86400 of a day.
constexpr double kDay = 1.0;
constexpr double kSecond = 1.0 / 86400;

class QueueClaimTest : public TQueueTest {
protected:
    // Each claim holds a lease until 10 seconds past now. A fresh queue object on the shared store
    // is enough, because the queue's state lives in the database.
    std::optional<TClaimedJob> Claim(const std::string& worker, double now) {
        TJobQueue queue(store_);
        return queue.Claim(worker, now, now + 10 * kSecond);
    }
    // Claims and finishes every due job; answers them in the order claimed.
    std::vector<std::string> ClaimAll(double now) {
        std::vector<std::string> order;
        TJobQueue queue(store_);
        // Stops at the first claim that finds no due job. Each claimed job is finished as
        // successful at the same now, so it never comes back as due.
        while (auto job = Claim("w", now)) {
            order.push_back(job->number);
            EXPECT_TRUE(queue.Finish(job->number, "w", true, "", now));
        }
        return order;
    }
};

TEST_F(QueueClaimTest, AtOnceFirstThenQueuedBySubmissionAndSetTimeOnlyWhenDue) {
    const double now = Now();
    const auto queued1 = Submit(MakeQueueJob("QNOP", 0));
    const auto later = Submit(MakeQueueJob("QNOP", 2, now + kDay));
    const auto due = Submit(MakeQueueJob("QNOP", 2, now - kDay));
    const auto queued2 = Submit(MakeQueueJob("QNOP", 0));
    const auto atOnce = Submit(MakeQueueJob("QNOP", 1));
    // A periodic job waits for its run time like a set-time job; its first one has passed.
    const auto periodic = Submit(MakePeriodicJob("U1"));
    // The expected order is the at-once job first, then the periodic job and the past set-time
    // job, then the queued jobs in submission order. The set-time job a day ahead is not yet due.
    EXPECT_EQ(ClaimAll(now), (std::vector<std::string>{atOnce, periodic, due, queued1, queued2}));
    EXPECT_EQ(Job(later)->state, "queued");
    // Two days later, the set-time job that was a day ahead is due.
    auto second = ClaimAll(now + 2 * kDay);
    std::erase(second, periodic);  // its next run day may fall within the two days
    EXPECT_EQ(second, std::vector<std::string>{later});
}

TEST_F(QueueClaimTest, AClaimedJobIsNobodyElses) {
    const auto number = Submit(MakeQueueJob("QNOP"));
    const double now = Now();
    const auto first = Claim("a", now);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->number, number);
    EXPECT_EQ(first->attempt, 1);
    // While the lease runs, a second worker gets nothing, and it can neither renew nor finish a
    // job it does not hold.
    EXPECT_FALSE(Claim("b", now));
    TJobQueue queue(store_);
    EXPECT_FALSE(queue.Renew(number, "b", now + kDay));
    EXPECT_FALSE(queue.Finish(number, "b", true, "", now));
    EXPECT_TRUE(queue.Renew(number, "a", now + 10 * kSecond));
    // Finishing returns a notice carrying the final state and the submitting user, U1 from
    // MakeQueueJob.
    const auto notice = queue.Finish(number, "a", true, "ok", now);
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->state, "done");
    EXPECT_EQ(notice->user, "U1");
    EXPECT_EQ(store_.RunCount(number), 1);
    EXPECT_FALSE(queue.Finish(number, "a", true, "", now));  // recorded once
}

TEST_F(QueueClaimTest, ExpiredLeasesAreQueuedAgainThreeTimesThenFailWithTheReason) {
    const auto number = Submit(MakeQueueJob("QNOP"));
    double now = Now();
    // Each lease ends 10 seconds after its claim, so moving a day on lets the next claim take the
    // same job again, with the attempt count raised by one.
    for (int attempt = 1; attempt <= kMaxJobAttempts; ++attempt) {
        const auto job = Claim("w" + std::to_string(attempt), now);
        ASSERT_TRUE(job);
        EXPECT_EQ(job->attempt, attempt);
        now += kDay;  // the worker vanished; its lease ran out
    }
    TJobQueue queue(store_);
    std::vector<TJobNotice> failed;
    // After the last allowed attempt has expired, the claim returns nothing and reports the job it
    // failed through the out list, with the expiry reason in the job's messages.
    EXPECT_FALSE(queue.Claim("w", now, now + kSecond, &failed));
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].number, number);
    const auto job = Job(number);
    EXPECT_EQ(job->state, "failed");
    EXPECT_NE(job->messages.find("租约到期"), std::string::npos);
    // Despite its several claims, the job has only one run recorded.
    EXPECT_EQ(store_.RunCount(number), 1);
    // The vanished worker's late outcome changes nothing.
    EXPECT_FALSE(queue.Finish(number, "w3", true, "", now));
}

TEST_F(QueueClaimTest, OnlyQueuedJobsCanBeCancelled) {
    const auto queued = Submit(MakeQueueJob("QNOP"));
    const auto running = Submit(MakeQueueJob("QNOP"));
    TJobQueue queue(store_);
    // The names run against the states: the job named queued is claimed here and so is running,
    // while the one named running is still queued.
    EXPECT_EQ(Claim("w", Now())->number, queued);
    // Cancel answers an empty string on success and a message otherwise, so a claimed job cannot
    // be cancelled.
    EXPECT_NE(queue.Cancel(queued, Now()), "");
    EXPECT_EQ(queue.Cancel(running, Now()), "");
    EXPECT_EQ(Job(running)->state, "cancelled");
    EXPECT_FALSE(Claim("w", Now()));
    // An unknown job number gets a non-empty message with the not-found text rather than an empty
    // answer.
    EXPECT_NE(queue.Cancel("20990101000001", Now()).find("不存在"), std::string::npos);
}

TEST_F(QueueClaimTest, ADatabaseOfTheEarlierSchemaKeepsItsWaitingJobsQueued) {
    TTempDir dir;
    const auto path = dir.File("old.db");
    {
        // Builds a database by hand at the earlier schema, with one job in status 'waiting',
        // through two migration steps named for the appserver schema.
        TSqliteDb db(path, false);
        const char* const steps[] = {
            "CREATE TABLE jobs(job_no TEXT PRIMARY KEY, program TEXT NOT NULL, company TEXT NOT "
            "NULL, user_id TEXT NOT NULL, database_name TEXT NOT NULL, job_kind TEXT NOT NULL, "
            "periodic INTEGER NOT NULL, gen_mode INTEGER NOT NULL, gen_time REAL NOT NULL, "
            "submitted REAL NOT NULL, computer TEXT NOT NULL, local_run INTEGER NOT NULL, status "
            "TEXT NOT NULL, job_array BLOB NOT NULL); CREATE TABLE schemes(x); CREATE TABLE "
            "job_numbers(x); CREATE TABLE job_runs(x); CREATE TABLE rights(x); "
            "INSERT INTO jobs VALUES('20240101000001','QNOP','C','U1','D','R',0,0,0,0,'',0,"
            "'waiting',x'00');",
            "CREATE TABLE outputs(x);"};
        ApplyMigrations(db, "appserver", steps);
    }
    // Opening the store migrates the file to schema version 4, and the waiting job must then be
    // claimable.
    TAppStore upgraded(path, false);
    EXPECT_EQ(SchemaVersion(upgraded.Db(), "appserver"), 4);
    TJobQueue queue(upgraded);
    const auto job = queue.Claim("w", Now(), Now() + kSecond);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->number, "20240101000001");
}

// The leading element picks the form. After '\x04', the two values read as a range "from ~ to".
// After '\x05', the first value of each following pair is joined with ", ". Other arrays join
// their values, and a scalar reads as itself.
TEST(ConditionTextTest, RangesListsAndValuesReadAsDisplayTexts) {
    EXPECT_EQ(ConditionValueText(
                  VarArrayOf({Variant(std::string(1, '\x04')), Variant("A01"), Variant("Z99")})),
              "A01 ~ Z99");
    EXPECT_EQ(ConditionValueText(
                  VarArrayOf({Variant("\x05"), VarArrayOf({Variant("RD01"), Variant("一部")}),
                              VarArrayOf({Variant("RD03"), Variant("三部")})})),
              "RD01, RD03");
    EXPECT_EQ(ConditionValueText(VarArrayOf({Variant(2), Variant("客户编号")})), "2, 客户编号");
    EXPECT_EQ(ConditionValueText(Variant(2)), "2");
    // The encoded job from MakeQueueJob holds two conditions, each ranging from A01 to Z99,
    // numbered from 1.
    const auto lines = ConditionTexts(EncodeVariant(MakeQueueJob("QNOP")));
    EXPECT_EQ(lines, (std::vector<std::string>{"条件1: A01 ~ Z99", "条件2: A01 ~ Z99"}));
    // Bytes that do not decode as a job raise.
    EXPECT_THROW(ConditionTexts("garbage"), std::exception);
}

}  // namespace
}  // namespace kv
