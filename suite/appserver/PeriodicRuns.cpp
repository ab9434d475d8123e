/*
 * Records each run of a periodic job as a row of periodic_runs and moves the job's row in jobs
 * between runs. PeriodicCallArray runs when a claimed periodic job starts. It numbers the run,
 * inserts a running row, picks the latest run day that has come, notes the missed runs and builds
 * the call array with the conditions re-dated for that day. SchedulePeriodicAfterRun later closes
 * the newest unfinished row and sets the job back to queued at its next run time, or ends it. A
 * request left in periodic_cancels by RequestPeriodicCancel turns that step into cancelled.
 * PeriodicRuns, PeriodicForecast and PeriodicScheduleText make up PeriodicJobToVariant's answer.
 */
#include "suite/appserver/PeriodicRuns.h"

#include <algorithm>

#include "platform/core/SysUtils.h"
#include "platform/net/VariantCodec.h"
#include "suite/appserver/PeriodicSchedule.h"
#include "suite/appserver/QueueRunner.h"

namespace kv {

namespace {

// One second as a fraction of a day. Subtracting it from a run's own time makes RunIndexAfter,
// which counts runs strictly after a moment, return the index of that run itself.
constexpr double kOneSecond = 1.0 / 86400.0;
// Caps how many forecast runs one call computes, whatever count the caller asks for.
constexpr int kMaxForecast = 1000;

// Counts only rows with finished > 0, so a row left running does not raise the count, and the next
// run takes over its number.
int FinishedRuns(TSqliteDb& db, const std::string& number) {
    TSqliteStatement count(db,
                           "SELECT count(*) FROM periodic_runs WHERE job_no = ?1 AND finished > 0");
    count.Bind(1, number);
    count.Step();
    return static_cast<int>(count.ColumnInt(0));
}

// Fills in the row inserted earlier for the same job and run; a missing row is left missing.
void Note(TSqliteDb& db, const std::string& number, int run, const std::string& runDay, int missed,
          const std::string& note) {
    TSqliteStatement update(db,
                            "UPDATE periodic_runs SET run_day = ?3, missed = ?4, note = ?5 WHERE "
                            "job_no = ?1 AND run_no = ?2");
    update.Bind(1, number).Bind(2, std::int64_t{run}).Bind(3, runDay);
    update.Bind(4, std::int64_t{missed}).Bind(5, note).Execute();
}

// Run days are kept as eight-digit yyyymmdd text.
std::string Day(double when) {
    return FormatDateTime("yyyymmdd", when);
}

}  // namespace

// Takes the first eight characters of the job number and appends the run number padded to at least
// four digits, e.g. run 7 gives "…0007".
std::string PeriodicSubJob(const std::string& number, int run) {
    return number.substr(0, 8) + Format("%.4d", {run});
}

Variant PeriodicCallArray(TSqliteDb& db, const TClaimedJob& job, const Variant& array, double now) {
    // Because FinishedRuns skips unfinished rows, a run whose row was never finished gets the same
    // number, and INSERT OR REPLACE overwrites that row.
    const int run = FinishedRuns(db, job.number) + 1;
    // The job waits with its next run moment as its generation time, so this is the moment this
    // run was due.
    const double scheduled = job.record.generationTime;
    {
        // A row left by a worker that vanished is taken over by this run.
        TSqliteStatement insert(db,
                                "INSERT OR REPLACE INTO periodic_runs VALUES (?1, ?2, ?3, ?4, ?5, "
                                "0, 'running', 0, '', ?6)");
        insert.Bind(1, job.number).Bind(2, std::int64_t{run}).Bind(3, Day(scheduled));
        insert.Bind(4, scheduled).Bind(5, now).Bind(6, PeriodicSubJob(job.number, run)).Execute();
    }
    // The running row already exists when this throws, so the run's outcome still has a row to
    // complete.
    if (!array.IsArray() || array.HighBound(1) != 4) throw ESchedule("周期性作业的数组应为 0..4");
    const TPeriodSchedule schedule = ReadPeriodRecord(array[3]);
    const double anchor = job.record.submitted;
    // The run stands for the latest run day that has come; earlier missed ones are not run.
    const int due = RunIndexAfter(schedule, anchor, scheduled - kOneSecond);
    int late = std::max(due, RunIndexAfter(schedule, anchor, now) - 1);
    // Steps back over indices that lie beyond the end day, for which ScheduledRun gives none.
    // Example: daily runs, due 5, server back after the run time of index 8: RunIndexAfter gives
    // 9, late is 8 and three runs are noted as missed.
    while (late > due && !ScheduledRun(schedule, anchor, late))
        --late;
    // When even the due index has no run, the generation time stands as the run time.
    const double runTime = ScheduledRun(schedule, anchor, late).value_or(scheduled);
    const std::string runDay = Day(runTime);
    std::string note;
    if (late > due)
        note = "补跑: 服务器停机期间错过 " + std::to_string(late - due) + " 次预定运行 (" +
               Day(scheduled) + " 起), 只按运行日 " + runDay + " 运行一次";
    // Only the first run compares the first run time the client sent, and only when the
    // environment array reaches entry 11.
    if (run == 1 && array[0].IsArray() && array[0].HighBound(1) >= 11) {
        const std::string first = FirstRunDisagreement(schedule, anchor, array[0][11]);
        // The first-run note goes before the catch-up note, joined with "; ".
        if (!first.empty()) note = note.empty() ? first : first + "; " + note;
    }
    Note(db, job.number, run, runDay, late - due, note);
    Variant call = JobCallArray(job.number, RedatedRunArray(array, runDay));
    // Element 1 of the call becomes the run's sub-job number, so each run's outputs are kept
    // apart.
    call[1] = Variant(PeriodicSubJob(job.number, run));
    return call;
}

void SchedulePeriodicAfterRun(TSqliteDb& db, const std::string& number, bool done,
                              double finished) {
    TSqliteStatement select(
        db, "SELECT periodic, gen_time, submitted, job_array FROM jobs WHERE job_no = ?1");
    select.Bind(1, number);
    // Unknown and non-periodic jobs are left untouched.
    if (!select.Step() || select.ColumnInt(0) == 0) return;
    const double scheduled = select.ColumnDouble(1);
    const double anchor = select.ColumnDouble(2);
    const std::string encoded = select.ColumnBlob(3);
    // Ends the read of the jobs row before the updates that follow.
    select.Reset();
    // If no unfinished run row exists, the finish time stands in as the start for the next-run
    // search.
    double started = finished;
    {
        TSqliteStatement pending(db,
                                 "SELECT run_no, started FROM periodic_runs WHERE job_no = ?1 AND "
                                 "finished = 0 ORDER BY run_no DESC LIMIT 1");
        pending.Bind(1, number);
        if (pending.Step()) {
            const std::int64_t run = pending.ColumnInt(0);
            started = pending.ColumnDouble(1);
            pending.Reset();
            TSqliteStatement complete(db,
                                      "UPDATE periodic_runs SET finished = ?3, state = ?4 WHERE "
                                      "job_no = ?1 AND run_no = ?2");
            complete.Bind(1, number).Bind(2, run).Bind(3, finished);
            complete.Bind(4, done ? "done" : "failed").Execute();
        }
    }
    // Every exit below goes through this: it sets the status and waiting time and clears the
    // worker, attempts and lease so the queue can claim the job again.
    const auto wait = [&](double next, const char* status) {
        TSqliteStatement update(db,
                                "UPDATE jobs SET status = ?2, gen_time = ?3, worker = '', "
                                "attempts = 0, lease_until = 0 WHERE job_no = ?1");
        update.Bind(1, number).Bind(2, status).Bind(3, next).Execute();
    };
    {
        TSqliteStatement cancelled(db, "DELETE FROM periodic_cancels WHERE job_no = ?1");
        cancelled.Bind(1, number).Execute();
        // A deleted row means a cancel was requested while the run went on; the request is used
        // up, and the job keeps its last scheduled time.
        if (db.Changes() > 0) {
            wait(scheduled, "cancelled");
            return;
        }
    }
    try {
        const TPeriodSchedule schedule = ReadPeriodRecord(DecodeVariant(encoded)[3]);
        // The count already includes the run completed above, provided its finish time is above
        // zero.
        if (schedule.endRule == 1 && FinishedRuns(db, number) >= schedule.endRuns) {
            wait(scheduled, done ? "done" : "failed");
            return;
        }
        // Searching after the later of start and scheduled time keeps a late or catch-up run from
        // queuing a moment already past: scheduled day 1, started day 4, daily runs → next is day
        // 5, not day 2.
        const auto next = NextRunAfter(schedule, anchor, std::max(started, scheduled));
        // No next run means the end day has passed, so the job ends with this run's outcome.
        if (!next)
            wait(scheduled, done ? "done" : "failed");
        else
            wait(*next, "queued");
    } catch (const std::exception&) {
        // A schedule that no longer reads stays in the queue and is tried again a day later;
        // its run has failed with the reason.
        wait(finished + 1, "queued");
    }
}

// Only a periodic job that is running can take a request; a repeated request replaces the row and
// keeps one per job.
bool RequestPeriodicCancel(TSqliteDb& db, const std::string& number, double now) {
    TSqliteStatement select(db, "SELECT periodic, status FROM jobs WHERE job_no = ?1");
    select.Bind(1, number);
    if (!select.Step() || select.ColumnInt(0) == 0 || select.ColumnText(1) != "running")
        return false;
    select.Reset();
    TSqliteStatement insert(db, "INSERT OR REPLACE INTO periodic_cancels VALUES (?1, ?2)");
    insert.Bind(1, number).Bind(2, now).Execute();
    return true;
}

// The rows come back in run-number order.
std::vector<TPeriodicRun> PeriodicRuns(TSqliteDb& db, const std::string& number) {
    TSqliteStatement select(db,
                            "SELECT run_no, run_day, scheduled, started, finished, state, missed, "
                            "note, sub_job FROM periodic_runs WHERE job_no = ?1 ORDER BY run_no");
    select.Bind(1, number);
    std::vector<TPeriodicRun> runs;
    while (select.Step())
        runs.push_back({static_cast<int>(select.ColumnInt(0)), select.ColumnText(1),
                        select.ColumnDouble(2), select.ColumnDouble(3), select.ColumnDouble(4),
                        select.ColumnText(5), static_cast<int>(select.ColumnInt(6)),
                        select.ColumnText(7), select.ColumnText(8)});
    return runs;
}

std::string PeriodicScheduleText(const TJobStatus& job) {
    // Element 3 of the stored job array is the period record.
    return ScheduleText(ReadPeriodRecord(DecodeVariant(job.encodedArray)[3]));
}

std::vector<TPeriodicForecast> PeriodicForecast(TSqliteDb& db, const TJobStatus& job, int count) {
    std::vector<TPeriodicForecast> runs;
    // Any other state yields an empty forecast.
    if (job.state != "queued" && job.state != "running") return runs;
    const Variant array = DecodeVariant(job.encodedArray);
    const TPeriodSchedule schedule = ReadPeriodRecord(array[3]);
    int left = std::min(count, kMaxForecast);
    // Limits the forecast to the runs the count rule still allows. A running job's current run is
    // not finished yet, so it is taken off too. Example: endRuns 5, two finished, running → at
    // most 2. A negative result means no rows.
    if (schedule.endRule == 1)
        left = std::min(left, schedule.endRuns - FinishedRuns(db, job.number) -
                                  (job.state == "running" ? 1 : 0));
    // k starts at the run the job waits for; while it runs, that run is skipped.
    int k = RunIndexAfter(schedule, job.submitted, job.generationTime - kOneSecond);
    if (job.state == "running") ++k;
    for (; left > 0; --left, ++k) {
        const auto when = ScheduledRun(schedule, job.submitted, k);
        // Stops at the end day.
        if (!when) break;
        TPeriodicForecast run{*when, Day(*when), {}};
        try {
            run.conditions = ConditionTexts(EncodeVariant(RedatedRunArray(array, run.runDay)));
        } catch (const std::exception& error) {
            // The run will fail for this reason; the user sees it before it happens.
            run.conditions = {error.what()};
        }
        runs.push_back(std::move(run));
    }
    return runs;
}

Variant PeriodicJobToVariant(TSqliteDb& db, const TJobStatus& job, int count) {
    const auto runs = PeriodicRuns(db, job.number);
    // With no runs the bounds are 0..-1.
    Variant runRows = VarArrayCreate({0, static_cast<int>(runs.size()) - 1});
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const auto& r = runs[i];
        runRows[static_cast<int>(i)] =
            VarArrayOf({Variant(r.run), Variant(r.runDay), Variant(r.scheduled), Variant(r.started),
                        Variant(r.finished), Variant(r.state), Variant(r.missed), Variant(r.note),
                        Variant(r.subJob)});
    }
    const auto forecast = PeriodicForecast(db, job, count);
    Variant next = VarArrayCreate({0, static_cast<int>(forecast.size()) - 1});
    for (std::size_t i = 0; i < forecast.size(); ++i) {
        Variant lines = VarArrayCreate({0, static_cast<int>(forecast[i].conditions.size()) - 1});
        for (std::size_t j = 0; j < forecast[i].conditions.size(); ++j)
            lines[static_cast<int>(j)] = Variant(forecast[i].conditions[j]);
        next[static_cast<int>(i)] =
            VarArrayOf({Variant(forecast[i].when), Variant(forecast[i].runDay), lines});
    }
    // The answer holds schedule text, past runs and forecast, in that order.
    return VarArrayOf({Variant(PeriodicScheduleText(job)), runRows, next});
}

}  // namespace kv
