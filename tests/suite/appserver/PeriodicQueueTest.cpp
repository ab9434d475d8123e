// Periodic jobs in the work queue on a simulated calendar: every run is claimed on its run
// day and re-dated for it, the end rules stop the runs, a gap gives one catch-up run, a damaged
// dynamic-field list fails one run and keeps the schedule, cancelling stops the future runs;
// the first run comes from the schedule whatever time the client sent; an older database gains
// the tables of periodic runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/SysUtils.h"
#include "platform/net/VariantCodec.h"
#include "suite/appserver/AppSchema.h"
#include "suite/appserver/AppStore.h"
#include "suite/appserver/JobQueue.h"
#include "suite/appserver/PeriodicRuns.h"
#include "tests/suite/appserver/AppServerFixture.h"
#include "tests/suite/appserver/TempDir.h"

namespace kv {
namespace {

// A range from the first day of the run day's month to the run day, at position 1.
const std::string kMonthToDay = std::string("0\x03sp07\x03Y\x03") + "0\x03" + "1\x03" + "1\x03" +
                                "0\x03Y\x03" + "0\x03" + "0\x03" + "0\x03" + "0\x03" + "D\x03" +
                                "1";

// Each test gets its own app.db in a fresh directory. queue_ is built on store_ and declared after
// it, so the store exists first.
class PeriodicQueueTest : public ::testing::Test {
protected:
    TTempDir dir_;
    TAppStore store_{dir_.File("app.db"), false};
    TJobQueue queue_{store_};

    // Builds a periodic job array in the layout the client sends: environment, condition texts,
    // condition values, a period record with a 06:30 run time, and the dynamic-field rule list. It
    // then stores the job with AddJob. firstRun becomes generationTime, and the queue does not
    // hand the job out before that time, as the one-minute-early claim in
    // TheFirstRunComesFromTheScheduleNotFromTheClient shows.
    std::string Submit(const Variant& style, const Variant& range, double firstRun,
                       const std::string& rule = kMonthToDay) {
        // Environment entries are 1-based, from 1 to 12, and each is first set to an empty string
        // so that no entry stays unassigned.
        Variant env = VarArrayCreate({1, 12});
        for (int i = 1; i <= 12; ++i)
            env[i] = Variant("");
        env[1] = Variant("KPQX07");
        env[4] = Variant("01");
        env[5] = Variant("u1");
        env[6] = Variant("demo");
        env[9] = Variant("r");
        Variant texts = VarArrayCreate({1, 1});
        texts[1] = VarArrayOf({Variant("日期"), Variant("sp07")});
        Variant values = VarArrayCreate({1, 1});
        // These two dates are what re-dating replaces; RunCalendar reads them back from the call
        // array as begin and end.
        values[1] =
            VarArrayOf({Variant(std::string(1, '\x04')), Variant("20240101"), Variant("20240101")});
        const Variant job = VarArrayOf({env, texts, values,
                                        VarArrayOf({Variant("Y"), Variant("06:30"), style, range}),
                                        VarArrayOf({Variant(1), Variant(rule)})});
        TJobRecord record;
        record.program = "KPQX07";
        record.user = "u1";
        record.kind = "r";
        record.periodic = true;
        record.generation = 2;
        record.generationTime = firstRun;
        record.submitted = EncodeDate(2024, 1, 1);
        record.encodedArray = EncodeVariant(job);
        return store_.AddJob(record, "20240101");
    }

    // One claimed run: the calendar day it was claimed on, the begin and end of its re-dated
    // condition, and whether building the call array threw.
    struct TRun {
        std::string runDay, begin, end;
        bool failed = false;
    };
    // Each day of the calendar at 07:00: runs what is due, as a worker does.
    std::vector<TRun> RunCalendar(double from, double to) {
        std::vector<TRun> runs;
        // Both ends of the range are included, one step per day, each at 07:00, which is half an
        // hour after the 06:30 run time of the submitted jobs.
        for (double day = from; day <= to; day += 1) {
            const double now = day + 7.0 / 24;
            // Claims again and again until nothing is due at that moment, so every job due that
            // day runs, one after another.
            while (auto job = queue_.Claim("w", now, now + 1)) {
                TRun run;
                try {
                    // A throw here leaves runDay, begin and end empty and marks the run failed.
                    // Finish is still called, with success false and the message "damaged".
                    const Variant call = PeriodicCallArray(
                        store_.Db(), *job, DecodeVariant(job->record.encodedArray), now);
                    run.runDay = FormatDateTime("yyyymmdd", day);
                    run.begin = VarToStr(call[5][1][1]);
                    run.end = VarToStr(call[5][1][2]);
                } catch (const std::exception&) {
                    run.failed = true;
                }
                queue_.Finish(job->number, "w", !run.failed, run.failed ? "damaged" : "", now);
                runs.push_back(run);
            }
        }
        return runs;
    }
};

TEST_F(PeriodicQueueTest, EveryCycleRunsOnItsDaysWithReDatedConditions) {
    // Start day 20240101 with end mode 0; the same range is used for all four cycles.
    const Variant range = VarArrayOf({Variant("20240101"), Variant(0)});
    const struct {
        Variant style;
        double first;
        std::vector<std::string> days;  // the first few run days
        std::size_t count;              // runs from January to March
    } cases[] = {
        {VarArrayOf({Variant(0), Variant("10")}),
         EncodeDate(2024, 1, 1) + 6.5 / 24,
         {"20240101", "20240111", "20240121"},
         10},
        {VarArrayOf({Variant(1), VarArrayOf({Variant("2"), Variant(5)})}),
         EncodeDate(2024, 1, 12) + 6.5 / 24,
         {"20240112", "20240126", "20240209"},
         6},
        {VarArrayOf({Variant(2), VarArrayOf({Variant(0), Variant("1"), Variant("31")})}),
         EncodeDate(2024, 1, 31) + 6.5 / 24,
         {"20240131", "20240229", "20240331"},
         3},
        {VarArrayOf({Variant(2), VarArrayOf({Variant(1), Variant("1"), Variant(4), Variant(0)})}),
         EncodeDate(2024, 1, 28) + 6.5 / 24,
         {"20240128", "20240225", "20240331"},
         3},
    };
    // Each case submits its own job and runs the calendar from 1 January to 31 March. Every 10
    // days from 1 January gives 10 runs: Jan 1, 11, 21, 31, Feb 10, 20, Mar 1 (across the leap
    // day), 11, 21, 31. Day 31 falls back to Feb 29. The last case lands on 28 January, 25
    // February and 31 March, which is March's fifth Sunday.
    for (const auto& c : cases) {
        const std::string number = Submit(c.style, range, c.first);
        const auto runs = RunCalendar(EncodeDate(2024, 1, 1), EncodeDate(2024, 3, 31));
        ASSERT_EQ(runs.size(), c.count);
        for (std::size_t i = 0; i < c.days.size(); ++i)
            EXPECT_EQ(runs[i].runDay, c.days[i]);
        for (const auto& run : runs) {
            // Each run's range is re-dated to its own month: it ends on the run day and begins on
            // the 1st. For example, a run on 20240229 gives 20240201 to 20240229.
            EXPECT_EQ(run.end, run.runDay);
            EXPECT_EQ(run.begin, run.runDay.substr(0, 6) + "01");
        }
        // Cancel returns an empty string on success. Cancelling here keeps this job out of the
        // next case's calendar, which again starts on 1 January.
        EXPECT_EQ(queue_.Cancel(number, EncodeDate(2024, 4, 1)), "");
    }
}

TEST_F(PeriodicQueueTest, EndRulesStopTheRuns) {
    const Variant daily = VarArrayOf({Variant(0), Variant("1")});
    // End mode 1 with "3": the job stops after three runs and its state becomes done.
    const std::string afterThree =
        Submit(daily, VarArrayOf({Variant("20240101"), Variant(1), Variant("3")}),
               EncodeDate(2024, 1, 1) + 6.5 / 24);
    EXPECT_EQ(RunCalendar(EncodeDate(2024, 1, 1), EncodeDate(2024, 1, 31)).size(), 3u);
    EXPECT_EQ(queue_.Find(afterThree)->state, "done");
    // End mode 2 with an end day: runs every day from 1 to 5 February give five runs, the last on
    // the end day. The first job is already done, so only this one is claimed in February.
    const std::string endDay =
        Submit(daily, VarArrayOf({Variant("20240101"), Variant(2), Variant("20240205")}),
               EncodeDate(2024, 2, 1) + 6.5 / 24);
    const auto runs = RunCalendar(EncodeDate(2024, 2, 1), EncodeDate(2024, 2, 29));
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(runs.back().runDay, "20240205");
    EXPECT_EQ(queue_.Find(endDay)->state, "done");
}

TEST_F(PeriodicQueueTest, AGapGivesOneCatchUpRunAndTheScheduleGoesOn) {
    // Weekly on Monday, starting Monday 1 January.
    const Variant weekly = VarArrayOf({Variant(1), VarArrayOf({Variant("1"), Variant(1)})});
    const std::string number = Submit(weekly, VarArrayOf({Variant("20240101"), Variant(0)}),
                                      EncodeDate(2024, 1, 1) + 6.5 / 24);
    // Only the first Monday runs; the calendar is not run again until 25 January.
    EXPECT_EQ(RunCalendar(EncodeDate(2024, 1, 1), EncodeDate(2024, 1, 1)).size(), 1u);
    // Down from 2 to 24 January: three Mondays missed; back on Thursday the 25th.
    const auto back = RunCalendar(EncodeDate(2024, 1, 25), EncodeDate(2024, 1, 31));
    // Two runs, not four: one catch-up on the 25th for the three missed Mondays, then the regular
    // Monday, the 29th.
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].end, "20240122") << "the catch-up run stands for the latest missed day";
    EXPECT_EQ(back[1].runDay, "20240129");
    // The history holds the first run, the catch-up and the run on the 29th. The catch-up stands
    // for the 22nd, so it counts the other two, the 8th and the 15th, as missed and carries the
    // catch-up note.
    const auto runs = PeriodicRuns(store_.Db(), number);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[1].missed, 2);
    EXPECT_NE(runs[1].note.find("补跑"), std::string::npos);
    // A sub-job number adds a four-digit sequence to the day passed to AddJob, not to the run day:
    // the third run is 20240101 followed by 0003.
    EXPECT_EQ(runs[2].subJob, "20240101" + std::string("0003"));
}

TEST_F(PeriodicQueueTest, DamagedDynamicFieldsFailOneRunAndKeepTheSchedule) {
    const Variant daily = VarArrayOf({Variant(0), Variant("1")});
    // The rule's last character changes from 1 to 9, the same kind of change that RedatedRunArray
    // refuses in PeriodicScheduleTest, so building the call array throws.
    const std::string number = Submit(daily, VarArrayOf({Variant("20240101"), Variant(0)}),
                                      EncodeDate(2024, 1, 1) + 6.5 / 24,
                                      kMonthToDay.substr(0, kMonthToDay.size() - 1) + "9");
    const auto runs = RunCalendar(EncodeDate(2024, 1, 1), EncodeDate(2024, 1, 3));
    // The daily schedule still claims a run on each of the three days. The first run failed, yet
    // the job stays queued for its next run.
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_TRUE(runs[0].failed);
    EXPECT_EQ(queue_.Find(number)->state, "queued");
    // The forecast still lists the next two runs; the first one's condition text carries the
    // dynamic-field marker where the dates would be.
    const auto next = PeriodicForecast(store_.Db(), *queue_.Find(number), 2);
    ASSERT_EQ(next.size(), 2u);
    EXPECT_NE(next[0].conditions.at(0).find("变动字段"), std::string::npos);
}

TEST_F(PeriodicQueueTest, ForecastShowsTheNextRunsWithTheirConditions) {
    // Every 2 weeks on Friday, starting Wednesday 17 January: 26 January, 9 February, 23 February.
    const Variant weekly = VarArrayOf({Variant(1), VarArrayOf({Variant("2"), Variant(5)})});
    const std::string number = Submit(weekly, VarArrayOf({Variant("20240117"), Variant(0)}),
                                      EncodeDate(2024, 1, 26) + 6.5 / 24);
    // Nothing has been claimed yet; the forecast is computed from the stored job and its schedule
    // alone.
    const auto next = PeriodicForecast(store_.Db(), *queue_.Find(number), 3);
    ASSERT_EQ(next.size(), 3u);
    EXPECT_EQ(next[2].runDay, "20240223");
    ASSERT_EQ(next[2].conditions.size(), 1u);
    // The third run's condition is month-to-day for its own run day: 1 to 23 February.
    EXPECT_NE(next[2].conditions[0].find("20240201 ~ 20240223"), std::string::npos)
        << next[2].conditions[0];
    // Cancelled on the 20th, before the first run, so no later day claims the job.
    EXPECT_EQ(queue_.Cancel(number, EncodeDate(2024, 1, 20)), "");
    EXPECT_TRUE(RunCalendar(EncodeDate(2024, 1, 20), EncodeDate(2024, 3, 1)).empty());
}

// The queue waits for the first run its schedule gives (every 2 weeks on Friday from Wednesday
// 2024/01/17 at 06:30: Friday 2024/01/26), keeps the client's entry 11 as sent, and the first
// run's history says when the two disagreed. A schedule without a run before its end day is
// refused.
TEST_F(PeriodicQueueTest, TheFirstRunComesFromTheScheduleNotFromTheClient) {
    // An in-process server object on the same app.db. Request goes through it, so the server sets
    // generationTime from the period record.
    const Variant server = Variant(DispatchPtr(std::make_shared<TdmReportCounter>(
        TAppServerOptions{dir_.File("app.db"), false, nullptr, kDefaultSchemeCodePage})));
    const double schedule = EncodeDateTime(2024, 1, 26, 6, 30, 0, 0);
    // When the client's time differs from the schedule, the first run's history notes it; when it
    // is equal, there is no note.
    const struct {
        double sent;
        bool noted;
    } cases[] = {{EncodeDateTime(2024, 3, 5, 8, 7, 0, 0), true}, {schedule, false}};
    for (const auto& c : cases) {
        Variant job = MakePeriodicJob("U1");
        job[0][11] = Variant::Date(c.sent);
        // Starting Wednesday 17 January with no end, the first run is Friday 26 January at 06:30.
        job[3][3] = VarArrayOf({Variant::Wide("20240117"), Variant(0)});
        job[4] = VarArrayOf({Variant(0)});
        const std::string number = VarToStr(OleCall(server, "Request", {job}));
        ASSERT_NE(number, "ERROR") << VarToStr(OleGet(server, "ErrorDescript"));
        const auto stored = store_.FindJob(number);
        // In both cases generationTime is the schedule's first run, while the stored array keeps
        // entry 11 exactly as the client sent it.
        EXPECT_DOUBLE_EQ(stored->record.generationTime, schedule);
        EXPECT_EQ(DecodeVariant(stored->record.encodedArray)[0][11].AsDouble(), c.sent);
        // 1/1440 of a day is one minute: the job cannot be claimed just before the scheduled time,
        // and it can be claimed at that time.
        EXPECT_FALSE(queue_.Claim("w", schedule - 1.0 / 1440, schedule));
        const auto claimed = queue_.Claim("w", schedule, schedule + 1);
        ASSERT_TRUE(claimed);
        PeriodicCallArray(store_.Db(), *claimed, DecodeVariant(claimed->record.encodedArray),
                          schedule);
        queue_.Finish(number, "w", true, "", schedule);
        const auto runs = PeriodicRuns(store_.Db(), number);
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0].runDay, "20240126");
        EXPECT_EQ(runs[0].note.find("2024/03/05 08:07") != std::string::npos, c.noted)
            << runs[0].note;
        // Cancelled so that the second case's claims see only its own job.
        EXPECT_EQ(queue_.Cancel(number, schedule), "");
    }
    Variant early = MakePeriodicJob("U1");
    // The end day, 25 January, comes before the first run day, the 26th, so Request answers
    // "ERROR" and ErrorDescript gives the reason.
    early[3][3] = VarArrayOf({Variant::Wide("20240117"), Variant(2), Variant::Wide("20240125")});
    EXPECT_EQ(VarToStr(OleCall(server, "Request", {early})), "ERROR");
    EXPECT_NE(VarToStr(OleGet(server, "ErrorDescript")).find("没有运行日"), std::string::npos)
        << VarToStr(OleGet(server, "ErrorDescript"));
}

// A database of the three earlier steps holding a periodic job gains the tables of periodic
// runs, and the job runs on it.
TEST(PeriodicSchemaTest, AnEarlierDatabaseGainsThePeriodicTables) {
    TTempDir dir;
    const auto path = dir.File("old.db");
    const double first = EncodeDateTime(2024, 1, 26, 6, 30, 0, 0);
    {
        // Opened in its own scope, so this store is closed before the upgrade opens the file.
        TAppStore current(path, false);
        Variant job = MakePeriodicJob("U1");
        job[4] = VarArrayOf({Variant(0)});
        // A periodic job due at first, 06:30 on 26 January, is stored before the periodic tables
        // are dropped.
        TJobRecord record{"KPQX07", "C01", "U1",  "DEMO", "r",   true,
                          2,        first, first, "",     false, EncodeVariant(job)};
        current.AddJob(record, "20240117");
        // Back to the file the three earlier steps made.
        current.Db().ExecScript(
            "DROP TABLE periodic_runs; DROP TABLE periodic_cancels; UPDATE kv_schema SET "
            "version = 3 WHERE component = 'appserver';");
    }
    // Opening the file again moves the appserver schema from 3 to 4 and creates the periodic
    // tables again.
    TAppStore upgraded(path, false);
    EXPECT_EQ(SchemaVersion(upgraded.Db(), "appserver"), 4);
    TJobQueue queue(upgraded);
    const auto job = queue.Claim("w", first, first + 1);
    ASSERT_TRUE(job);
    PeriodicCallArray(upgraded.Db(), *job, DecodeVariant(job->record.encodedArray), first);
    // Finish succeeds, one run is recorded in the new table, and the job stays queued for its
    // second run.
    ASSERT_TRUE(queue.Finish(job->number, "w", true, "", first));
    EXPECT_EQ(PeriodicRuns(upgraded.Db(), job->number).size(), 1u);
    EXPECT_EQ(queue.Find(job->number)->state, "queued") << "waits for its second run";
}

}  // namespace
}  // namespace kv
