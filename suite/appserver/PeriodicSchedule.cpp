/*
 * Reads a period record into TPeriodSchedule, checking every field and raising ESchedule through
 * Bad with the reason, and computes the moments of its runs. Day, week and month runs count from
 * the first run day that FirstRunDate gives for the start day. Hourly runs count from the anchor.
 * RawRun gives run k without the end rule, ScheduledRun adds the end day, and RunIndexAfter
 * inverts RawRun by estimating from the cycle length and stepping up. The same parsed schedule
 * also feeds the display text and the check of a client's first run time, and RedatedRunArray
 * re-dates a job array's value array for one run day.
 */
#include "suite/appserver/PeriodicSchedule.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SysUtils.h"
#include "src/runtime/DateRules.h"
#include "src/runtime/LibStrs.h"

namespace kv {

namespace {

// Upper bound of n for the day, week and month cycles.
constexpr int kMaxEvery = 9999;
constexpr double kMinutesPerDay = 1440.0;
// Hourly intervals are divided by this to get days.
constexpr double kHoursPerDay = 24.0;
// How far a client's first run time may lie from the schedule's, in minutes.
constexpr double kMinuteTolerance = 1.0;
// Minutes of tolerance for the hourly cycle, whose first run is the submission moment rather than
// a whole minute.
constexpr double kHourlyTolerance = 10.0;
// Below one minute an hourly job would flood the queue.
constexpr double kMinHours = 1.0 / 60.0;
// Indexed by weekday, 0 being Sunday.
const char* const kWeekdays[] = {"星期日", "星期一", "星期二", "星期三",
                                 "星期四", "星期五", "星期六"};

// Every parse error goes through here, so all reasons share one prefix.
[[noreturn]] void Bad(const std::string& reason) {
    throw ESchedule("周期记录不正确: " + reason);
}

// A count below zero accepts any length; the lower bound must always be 0.
bool IsVector(const Variant& v, int count) {
    return v.IsArray() && v.DimCount() == 1 && v.LowBound(1) == 0 &&
           (count < 0 || v.HighBound(1) == count - 1);
}

// Accepts a string or an ordinal variant whose trimmed text parses as an integer; arrays and other
// variants are rejected.
int Whole(const Variant& v, const char* what) {
    int value = 0;
    if (v.IsArray() || !(VarIsStr(v) || VarIsOrdinal(v)) || !TryStrToInt(Trim(VarToStr(v)), value))
        Bad(std::string(what) + "不是整数");
    return value;
}

int InRange(const Variant& v, const char* what, int low, int high) {
    const int value = Whole(v, what);
    if (value < low || value > high)
        Bad(std::string(what) + " " + std::to_string(value) + " 不在 " + std::to_string(low) +
            ".." + std::to_string(high) + " 之内");
    return value;
}

std::string Ymd(const Variant& v, const char* what) {
    // An array becomes empty text and so fails the date check.
    const std::string text = v.IsArray() ? std::string() : Trim(VarToStr(v));
    if (!IsValidYmd(text)) Bad(std::string(what) + "不是日期 (yyyymmdd)");
    return text;
}

// Accepts a numeric variant or a numeric string. NaN, infinities and anything below one minute
// (1/60 hour) are rejected.
double Hours(const Variant& v) {
    double hours = 0;
    if (VarIsNumeric(v) && !v.IsArray())
        hours = v.AsDouble();
    else if (!VarIsStr(v) || !TryStrToFloat(Trim(v.AsString()), hours))
        Bad("每小时的间隔不是数字");
    if (!std::isfinite(hours) || hours < kMinHours)
        Bad("每小时的间隔应至少为一分钟 (" + FloatToStr(hours) + ")");
    return hours;
}

void ReadCycle(const Variant& style, TPeriodSchedule& s) {
    if (!IsVector(style, 2)) Bad("循环模式应为 0..1 的数组");
    s.kind = InRange(style[0], "循环模式", 0, 3);
    const Variant& detail = style[1];
    switch (s.kind) {
        case 0:
            s.every = InRange(detail, "天数", 1, kMaxEvery);
            return;
        case 1:
            if (!IsVector(detail, 2)) Bad("每周的明细应为 [周数, 星期]");
            s.every = InRange(detail[0], "周数", 1, kMaxEvery);
            s.weekday = InRange(detail[1], "星期", 0, 6);
            return;
        case 2:
            // At least three elements are checked first so that detail[0] can be read. The exact
            // length, 3 by day or 4 by weekday, follows once the mode is known.
            if (!IsVector(detail, -1) || detail.HighBound(1) < 2) Bad("每月的明细不正确");
            s.byWeekday = InRange(detail[0], "每月的方式", 0, 1) == 1;
            if (!IsVector(detail, s.byWeekday ? 4 : 3)) Bad("每月的明细不正确");
            s.every = InRange(detail[1], "月数", 1, kMaxEvery);
            if (s.byWeekday) {
                s.occurrence = InRange(detail[2], "第几个", 0, 4);
                s.weekday = InRange(detail[3], "星期", 0, 6);
            } else {
                s.day = InRange(detail[2], "日", 1, 31);
            }
            return;
        default:
            s.hours = Hours(detail);
    }
}

void ReadRange(const Variant& range, TPeriodSchedule& s) {
    if (!IsVector(range, -1) || range.HighBound(1) < 1) Bad("循环范围不正确");
    s.start = Ymd(range[0], "开始日期");
    s.endRule = InRange(range[1], "循环范围", 0, 2);
    // End rule 0 takes two elements; rules 1 and 2 take a third, the run count or the end day.
    if (!IsVector(range, s.endRule == 0 ? 2 : 3)) Bad("循环范围不正确");
    if (s.endRule == 1) s.endRuns = InRange(range[2], "运行次数", 1, 999999);
    if (s.endRule == 2) s.endDay = Ymd(range[2], "退出日期");
}

// Consecutive months differ by one, e.g. March 2024 gives 2024·12 + 2 = 24290.
int MonthIndex(TDateTime day) {
    int y = 0, m = 0, d = 0;
    DecodeDate(day, y, m, d);
    return y * 12 + (m - 1);
}

// The run day of the month with index mi.
TDateTime MonthRunDay(const TPeriodSchedule& s, int mi) {
    // By day, the day is clamped to the month's length, so day 31 falls on February's last day.
    const int year = mi / 12;
    const int month = mi % 12 + 1;
    const int days = DaysOfMonth(year, month);
    if (!s.byWeekday) return EncodeDate(year, month, std::min(s.day, days));
    // The weekday is shifted by one to the scale the code compares with DayOfWeek.
    const int t = s.weekday + 1;
    if (s.occurrence == 4) {
        const TDateTime last = EncodeDate(year, month, days);
        // Steps back from the month's last day to the wanted weekday. Example: last day DayOfWeek
        // 3, wanted 6 → e = -3 → last + 3 - 7 = last - 4.
        const int e = DayOfWeek(last) - t;
        return e < 0 ? last - e - 7 : last - e;
    }
    const TDateTime first = EncodeDate(year, month, 1);
    // c ≥ 0 puts the first such weekday at first + c; otherwise at first + c + 7. Each further
    // occurrence adds 7. Example: first has DayOfWeek 4, wanted 2 → c = -2 → first + 5 for
    // occurrence 0.
    const int c = t - DayOfWeek(first);
    return c < 0 ? first + c + 7 * (s.occurrence + 1) : first + c + 7 * s.occurrence;
}

// Recomputed on each call, and raises when FirstRunDate gives no valid day.
TDateTime FirstDay(const TPeriodSchedule& s) {
    const std::string first = FirstRunDate(s.start, s.cycleStyle);
    if (!IsValidYmd(first)) Bad("无法计算第一个运行日");
    return YmdToDate(first);
}

double RunTimeOfDay(const TPeriodSchedule& s) {
    // For example, 06:30 gives 390/1440 of a day.
    return (s.hour * 60 + s.minute) / kMinutesPerDay;
}

// Run k without the end rule.
double RawRun(const TPeriodSchedule& s, TDateTime firstDay, double anchor, long long k) {
    switch (s.kind) {
        case 0:
            return firstDay + static_cast<double>(k * s.every) + RunTimeOfDay(s);
        case 1:
            return firstDay + static_cast<double>(k * 7 * s.every) + RunTimeOfDay(s);
        case 2:
            return MonthRunDay(s, MonthIndex(firstDay) + static_cast<int>(k * s.every)) +
                   RunTimeOfDay(s);
        default:
            return anchor + static_cast<double>(k) * s.hours / kHoursPerDay;
    }
}

// The cycle's length in days (months count 28, the least, so that estimates stay below).
double StepDays(const TPeriodSchedule& s) {
    switch (s.kind) {
        case 0:
            return s.every;
        case 1:
            return 7.0 * s.every;
        case 2:
            return 28.0 * s.every;
        default:
            return s.hours / kHoursPerDay;
    }
}

}  // namespace

// The time is split at its first colon. The raw cycle style is kept for FirstRunDate. For
// day-based cycles FirstDay is called only so that an uncomputable first day raises here.
TPeriodSchedule ReadPeriodRecord(const Variant& period) {
    if (!IsVector(period, 4)) Bad("应为 0..3 的数组");
    if (period[0].IsArray() || VarToStr(period[0]) != "Y") Bad("标记不是 Y");
    TPeriodSchedule s;
    const std::string time = period[1].IsArray() ? std::string() : Trim(VarToStr(period[1]));
    const auto colon = time.find(':');
    if (colon == std::string::npos) Bad("运行时间不是 hh:nn");
    s.hour = InRange(Variant(time.substr(0, colon)), "运行时间的时", 0, 23);
    s.minute = InRange(Variant(time.substr(colon + 1)), "运行时间的分", 0, 59);
    ReadCycle(period[2], s);
    s.cycleStyle = period[2];
    ReadRange(period[3], s);
    if (s.kind != 3) FirstDay(s);
    return s;
}

std::optional<double> ScheduledRun(const TPeriodSchedule& s, double anchor, int k) {
    // A negative index has no run.
    if (k < 0) return std::nullopt;
    const TDateTime firstDay = s.kind == 3 ? 0 : FirstDay(s);
    const double run = RawRun(s, firstDay, anchor, k);
    // yyyymmdd text compares in date order; a run on the end day itself still counts.
    if (s.endRule == 2 && FormatDateTime("yyyymmdd", run) > s.endDay) return std::nullopt;
    return run;
}

// Ignores the end rule; the caller's ScheduledRun applies it. The result is capped at 2^30 to fit
// an int.
int RunIndexAfter(const TPeriodSchedule& s, double anchor, double after) {
    const TDateTime firstDay = s.kind == 3 ? 0 : FirstDay(s);
    const double first = RawRun(s, firstDay, anchor, 0);
    if (after < first) return 0;
    // An estimate at or below the answer, then a few steps up.
    long long k = static_cast<long long>(std::floor((after - first) / StepDays(s)));
    if (s.kind == 2)
        k = std::max(
            0LL, static_cast<long long>((MonthIndex(after) - MonthIndex(firstDay)) / s.every) - 1);
    k = std::max(0LL, k - 1);
    while (RawRun(s, firstDay, anchor, k) <= after)
        ++k;
    return static_cast<int>(std::min<long long>(k, 1LL << 30));
}

std::optional<double> NextRunAfter(const TPeriodSchedule& s, double anchor, double after) {
    return ScheduledRun(s, anchor, RunIndexAfter(s, anchor, after));
}

std::optional<double> FirstRun(const TPeriodSchedule& s, double anchor) {
    return ScheduledRun(s, anchor, 0);
}

std::string FirstRunDisagreement(const TPeriodSchedule& s, double anchor, const Variant& sent) {
    const auto first = FirstRun(s, anchor);
    // With no first run there is nothing to compare.
    if (!first) return {};
    double told = 0;
    try {
        told = VarToDateTime(sent);
    } catch (const std::exception&) {
        return "客户端送来的首次运行时间不是日期时间, 按周期计算为 " +
               FormatDateTime("yyyy/mm/dd hh:nn", *first);
    }
    // The form writes whole minutes; the hourly cycle starts at the client's own clock.
    const double tolerance = (s.kind == 3 ? kHourlyTolerance : kMinuteTolerance) / kMinutesPerDay;
    // Within the tolerance, strictly, no note is made.
    if (std::fabs(told - *first) < tolerance) return {};
    return "客户端送来的首次运行时间 " + FormatDateTime("yyyy/mm/dd hh:nn", told) +
           " 与周期不符, 按周期计算的首次运行时间为 " + FormatDateTime("yyyy/mm/dd hh:nn", *first);
}

// Occurrence 4 is shown as the last, others as occurrence + 1. The hourly cycle shows no time of
// day.
std::string ScheduleText(const TPeriodSchedule& s) {
    std::string text;
    const std::string time = Format("%.2d:%.2d", {s.hour, s.minute});
    switch (s.kind) {
        case 0:
            text = "每 " + std::to_string(s.every) + " 天 " + time;
            break;
        case 1:
            text = "每 " + std::to_string(s.every) + " 周的" + kWeekdays[s.weekday] + " " + time;
            break;
        case 2:
            text = "每 " + std::to_string(s.every) + " 个月的" +
                   (s.byWeekday
                        ? (s.occurrence == 4 ? std::string("最后一个")
                                             : "第 " + std::to_string(s.occurrence + 1) + " 个") +
                              kWeekdays[s.weekday]
                        : std::to_string(s.day) + " 日") +
                   " " + time;
            break;
        default:
            text = "每隔 " + FloatToStr(s.hours) + " 小时";
    }
    text += ", 自 " + s.start;
    if (s.endRule == 0) text += ", 没有退出日期";
    if (s.endRule == 1) text += ", 运行 " + std::to_string(s.endRuns) + " 次后退出";
    if (s.endRule == 2) text += ", 退出日期 " + s.endDay;
    return text;
}

Variant RedatedRunArray(const Variant& job, const std::string& runDay) {
    if (!IsVector(job, 5)) throw ESchedule("周期性作业的数组应为 0..4");
    const Variant& dynamic = job[4];
    if (!IsVector(dynamic, -1) || dynamic.HighBound(1) < 0)
        throw ESchedule("变动字段清单不是 0..c 的数组");
    int count = 0;
    // dynamic[0] holds the field count, which must equal the list's high bound: a count of c with
    // c entries after it.
    if (!TryStrToInt(VarToStr(dynamic[0]), count) || count != dynamic.HighBound(1))
        throw ESchedule("变动字段个数与清单不符");
    Variant copy = job;
    // With no dynamic fields the copy goes out unchanged.
    if (count == 0) return copy;
    // RedateDynamicFields gets a four-element array: an empty first slot, the job's elements 2 and
    // 3 and the list. Anything but an array back counts as failure.
    const Variant values =
        RedateDynamicFields(VarArrayOf({Variant(), job[2], job[3], dynamic}), runDay);
    if (!values.IsArray())
        throw ESchedule("变动字段无法为运行日 " + runDay +
                        " 重算 (位置超出条件值数组, 规则不是数字或记录不完整)");
    copy[2] = values;
    return copy;
}

}  // namespace kv
