// The runs of periodic jobs in the work queue. A periodic job waits as "queued" with the
// moment of its next run as its generation time; the queue claims it when that moment has
// come, the run re-dates the job's conditions for its own run day, and after the run the job
// waits again for the next run of its schedule, or ends ("done") when the end rule says so.
// A server that was down over several run days runs the job once when it comes back (for the
// latest of the missed run days) and notes the missed ones; the next run comes from the
// schedule. Each run keeps a row in periodic_runs: run number, run day, times, outcome, the
// missed runs, and the sub-job number under which its outputs are stored.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Variant.h"
#include "suite/appserver/JobQueue.h"
#include "suite/appserver/SqliteDb.h"

namespace kv {

struct TPeriodicRun {
    int run = 0;
    std::string runDay;  // ymd
    double scheduled = 0;
    double started = 0;
    double finished = 0;
    std::string state;  // running, done, failed
    int missed = 0;
    std::string note;
    std::string subJob;
};

struct TPeriodicForecast {
    double when = 0;
    std::string runDay;
    std::vector<std::string> conditions;  // "caption: value" after re-dating
};

// The sub-job number of run `run` (1-based) of a job.
std::string PeriodicSubJob(const std::string& number, int run);

// Starts the run of a claimed periodic job at `now`: records it and answers the server
// module's call array with the conditions re-dated for its run day. Raises with the reason
// when the period record or the dynamic-field list is damaged (the run then fails; the
// schedule stays).
Variant PeriodicCallArray(TSqliteDb& db, const TClaimedJob& job, const Variant& array, double now);
// Inside the transaction that records a run's outcome: completes the run's row and lets the
// job wait for its next run, or ends it. Does nothing for a job that is not periodic.
void SchedulePeriodicAfterRun(TSqliteDb& db, const std::string& number, bool done, double finished);
// A periodic job that is running is cancelled when its run ends; true when so marked.
bool RequestPeriodicCancel(TSqliteDb& db, const std::string& number, double now);

std::vector<TPeriodicRun> PeriodicRuns(TSqliteDb& db, const std::string& number);
// The schedule's display text; raises when the stored record is damaged.
std::string PeriodicScheduleText(const TJobStatus& job);
// The next `count` runs of a waiting periodic job with the conditions each will use.
std::vector<TPeriodicForecast> PeriodicForecast(TSqliteDb& db, const TJobStatus& job, int count);

// PeriodicJob call's answer: [schedule text, runs [[run, run day, scheduled, started,
// finished, state, missed, note, sub-job]...], forecast [[when, run day, [lines...]]...]].
Variant PeriodicJobToVariant(TSqliteDb& db, const TJobStatus& job, int count);

}  // namespace kv
