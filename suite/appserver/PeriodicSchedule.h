// The schedule of a periodic job, read from the period record the job-option form sends
// (["Y", "hh:nn", cycle style, cycle range]), and its run times.
//
// Run k (0-based) of a schedule: for the day-based cycles the run day k at the run time, the
// first run day being FirstRunDate of the start day:
//   every n days            first + k·n days
//   every n weeks           first + k·7n days (the first run day has the chosen weekday)
//   every n months, day d   the month of first + k·n, day d or that month's last day
//   every n months, k-th    the month of first + k·n, the occurrence (0..3, 4 last) of the weekday
// and for the hourly cycle the moment of submission + k·hours. The end rule stops the run
// days after an end day; the count of runs is the queue's to keep.
#pragma once

#include <optional>
#include <string>

#include "platform/core/Exceptions.h"
#include "platform/core/Variant.h"

namespace kv {

KV_DECLARE_EXCEPTION(ESchedule, Exception);

struct TPeriodSchedule {
    int hour = 0;
    int minute = 0;
    int kind = 0;      // 0 days, 1 weeks, 2 months, 3 hours
    int every = 1;     // n of the day, week and month cycles
    double hours = 0;  // the hourly interval
    int weekday = 0;   // 0 = Sunday .. 6 (weekly, and monthly by weekday)
    bool byWeekday = false;
    int day = 1;         // monthly by day
    int occurrence = 0;  // monthly by weekday: 0..3 first to fourth, 4 last
    std::string start;   // ymd
    int endRule = 0;     // 0 none, 1 after endRuns runs, 2 no run after endDay
    int endRuns = 0;
    std::string endDay;  // ymd
    Variant cycleStyle;  // as stored, for FirstRunDate
};

// Reads a period record; raises ESchedule with the reason for a record of the wrong shape,
// a field that is no number, n <= 0, a weekday outside 0..6, an occurrence outside 0..4, an
// hourly interval that is 0, negative or no number, a start or end day that is no date.
TPeriodSchedule ReadPeriodRecord(const Variant& period);

// The moment (date-time) of run k; anchor is the moment of submission (hourly cycle). None
// beyond the end day.
std::optional<double> ScheduledRun(const TPeriodSchedule& schedule, double anchor, int k);
// The index of the first run after the moment `after` (strictly), or of the first run at all.
// The runs are increasing in k; O(1) steps for every cycle.
int RunIndexAfter(const TPeriodSchedule& schedule, double anchor, double after);
// The first run strictly after `after`; none when the end day lies before it.
std::optional<double> NextRunAfter(const TPeriodSchedule& schedule, double anchor, double after);

// The first run of a schedule submitted at `anchor`, as the server computes it from the start
// day and the cycle (FirstRunDate at the run time; the moment of submission for the hourly
// cycle); none when the end day comes before it.
std::optional<double> FirstRun(const TPeriodSchedule& schedule, double anchor);
// "" when the first run time a client sent (entry 11 of the environment) agrees with FirstRun,
// else a note naming both; the queue keeps to the schedule either way.
std::string FirstRunDisagreement(const TPeriodSchedule& schedule, double anchor,
                                 const Variant& sent);

// The display text of a schedule ("每 2 周的星期五 06:30, 自 2024/01/17, 没有退出日期").
std::string ScheduleText(const TPeriodSchedule& schedule);

// The job array of one run: a copy of job whose value array (element 2) is re-dated for the
// ymd runDay by the job's dynamic-field list (element 4). Raises ESchedule with the reason when
// the list is damaged (wrong shape, a position outside the value array, a rule part that is
// no number).
Variant RedatedRunArray(const Variant& job, const std::string& runDay);

}  // namespace kv
