/*
 * Validates a submitted job variant and extracts a TJobSummary from it. CheckJobArray checks the
 * outer array and its 1-based environment array, then the condition text and value arrays against
 * the announced count. For a five-entry job it also checks the period record and the dynamic-field
 * list. Every failure goes through Refuse, which throws EJobRefused, so a summary is returned only
 * for an array that passed every check.
 */
#include "suite/appserver/JobArray.h"

#include <cctype>

#include "suite/appserver/PeriodicSchedule.h"

namespace kv {

namespace {

// Puts one fixed prefix before every reason and never returns, so the helpers below may end with a
// call to it.
[[noreturn]] void Refuse(const std::string& reason) {
    throw EJobRefused("作业数组不正确: " + reason);
}

// The low bound is part of the check: the environment and condition arrays start at 1, all others
// at 0.
bool IsVector(const Variant& v, int low) {
    return v.IsArray() && v.DimCount() == 1 && v.LowBound(1) == low;
}

int Count(const Variant& v) {
    return v.HighBound(1) - v.LowBound(1) + 1;
}

std::string Text(const Variant& v, const char* what) {
    if (!VarIsStr(v)) Refuse(std::string(what) + "不是文字");
    return v.AsString();
}

// Accepts ordinal and string variants and converts them. A string that does not convert is refused
// with the same reason as a wrong type.
int Integer(const Variant& v, const char* what) {
    if (!VarIsOrdinal(v) && !VarIsStr(v)) Refuse(std::string(what) + "不是整数");
    try {
        return v.AsInteger();
    } catch (const Exception&) {
        Refuse(std::string(what) + "不是整数");
    }
}

// True only for text with at least one lowercase letter and no uppercase one: "ab1" passes, while
// "Ab", "12" and the empty text do not.
bool IsLowerKind(const std::string& kind) {
    bool letter = false;
    for (const char c : kind) {
        if (std::isupper(static_cast<unsigned char>(c))) return false;
        letter = letter || std::islower(static_cast<unsigned char>(c));
    }
    return letter;
}

// Job entries 1 and 2 must each be a 1-based array of exactly `conditions` items. With zero
// conditions, a value that is not an array is also accepted.
void CheckConditions(const Variant& job, int conditions) {
    for (int part = 1; part <= 2; ++part) {
        const Variant& list = job[part];
        const char* what = part == 1 ? "条件文字数组" : "条件值数组";
        if (conditions == 0 && !list.IsArray()) continue;
        if (!IsVector(list, 1) || Count(list) != conditions)
            Refuse(std::string(what) + "的个数与环境项 3 不符");
    }
}

// The style is [kind, detail]: kinds 0 and 3 take a single value, kind 1 a 0-based pair, and kind
// 2 a 0-based array of three or four items; any other kind is refused.
void CheckCycleStyle(const Variant& style) {
    if (!IsVector(style, 0) || Count(style) != 2) Refuse("循环模式应为 0..1 的数组");
    const int kind = Integer(style[0], "循环模式");
    const Variant& detail = style[1];
    switch (kind) {
        case 0:
        case 3:
            if (detail.IsArray()) Refuse("循环模式的间隔不是单一值");
            return;
        case 1:
        case 2:
            if (!IsVector(detail, 0) || (kind == 1 && Count(detail) != 2) ||
                (kind == 2 && Count(detail) != 3 && Count(detail) != 4))
                Refuse("循环模式的明细不正确");
            return;
        default:
            Refuse("未知的循环模式 " + std::to_string(kind));
    }
}

// The range is [start date text, kind, ...]: kind 0 has exactly two entries, kinds 1 and 2 exactly
// three. [d, 1, x] passes and [d, 1] is refused.
void CheckCycleRange(const Variant& range) {
    if (!IsVector(range, 0) || Count(range) < 2) Refuse("循环范围不正确");
    const int kind = Integer(range[1], "循环范围");
    if (kind < 0 || kind > 2 || Count(range) != (kind == 0 ? 2 : 3)) Refuse("循环范围不正确");
    Text(range[0], "开始日期");
}

// The shape checks run before ReadPeriodRecord so that a malformed record gets a specific reason.
// Errors from ReadPeriodRecord pass on as EJobRefused with the same text.
TPeriodSchedule CheckPeriodic(const Variant& job) {
    const Variant& period = job[3];
    if (!IsVector(period, 0) || Count(period) != 4) Refuse("周期记录应为 0..3 的数组");
    if (Text(period[0], "周期记录标记") != "Y") Refuse("周期记录标记不是 Y");
    Text(period[1], "运行时间");
    CheckCycleStyle(period[2]);
    CheckCycleRange(period[3]);
    TPeriodSchedule schedule;
    try {
        schedule = ReadPeriodRecord(period);
    } catch (const ESchedule& error) {
        throw EJobRefused(error.what());
    }
    const Variant& dynamic = job[4];
    if (!IsVector(dynamic, 0)) Refuse("变动字段清单不是数组");
    // Entry 0 counts the names after it: [2, a, b] passes, [3, a, b] is refused.
    if (Integer(dynamic[0], "变动字段个数") != Count(dynamic) - 1) Refuse("变动字段个数与清单不符");
    return schedule;
}

}  // namespace

// The job is 0..2 for a plain job or 0..4 for a periodic one. The environment needs at least 9
// entries because entry 9 is always read, and entry 2 must equal its real size.
TJobSummary CheckJobArray(const Variant& job, double now) {
    if (!IsVector(job, 0) || (job.HighBound(1) != 2 && job.HighBound(1) != 4))
        Refuse("应为 0..2 或 0..4 的数组");
    const Variant& env = job[0];
    if (!IsVector(env, 1) || Count(env) < 9) Refuse("环境数组应为 1..个数 的数组");
    const int count = Integer(env[2], "环境项 2");
    if (count != Count(env)) Refuse("环境项个数与环境项 2 不符");
    TJobSummary summary;
    summary.program = Text(env[1], "程序代码");
    summary.company = Text(env[4], "公司代码");
    summary.user = Text(env[5], "用户代码");
    summary.database = Text(env[6], "数据库");
    summary.kind = Text(env[9], "作业类别");
    if (summary.program.empty() || summary.user.empty()) Refuse("缺少程序代码或用户代码");
    const int conditions = Integer(env[3], "环境项 3");
    if (conditions < 0) Refuse("条件个数为负数");
    CheckConditions(job, conditions);
    summary.generationTime = now;
    // Entries 10 and 11 are read only when entry 2 says they exist.
    if (count >= 10) {
        summary.generation = Integer(env[10], "生成时间方式");
        if (summary.generation < 0 || summary.generation > 2) Refuse("生成时间方式应为 0, 1 或 2");
    }
    if (count >= 11) {
        try {
            summary.generationTime = VarToDateTime(env[11]);
        } catch (const Exception&) {
            Refuse("生成时间不是日期时间");
        }
    }
    summary.periodic = job.HighBound(1) == 4;
    // A 0..4 array and a lowercase job kind must go together; either one without the other is
    // refused.
    if (summary.periodic != IsLowerKind(summary.kind))
        Refuse(summary.periodic ? "周期性作业的作业类别应为小写" : "缺少周期记录");
    if (summary.periodic) {
        // The queue waits for the first run the schedule gives, not for the time the client
        // sent (kept as sent in the stored array; the first run notes a disagreement).
        const TPeriodSchedule schedule = CheckPeriodic(job);
        const auto first = FirstRun(schedule, now);
        if (!first) Refuse("退出日期 " + schedule.endDay + " 之前没有运行日");
        summary.generationTime = *first;
    }
    return summary;
}

}  // namespace kv
