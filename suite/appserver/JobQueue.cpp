/*
 * Keeps the server's job queue in SQLite. It chooses the next due job, leases it to a worker,
 * renews and finishes leases, cancels jobs and reads job states. Claim runs in one transaction: it
 * first settles overdue leases, then picks a job with NextDue and takes it with an UPDATE that
 * requires the row to still be queued. Renew and Finish match job number, worker and the running
 * state, so a worker whose lease was given away cannot touch the row. ConditionTexts and
 * ConditionValueText turn a stored job array's conditions into readable lines.
 */
#include "suite/appserver/JobQueue.h"

#include "platform/core/SysUtils.h"
#include "platform/net/VariantCodec.h"
#include "suite/appserver/PeriodicRuns.h"

namespace kv {

namespace {

// ReadStatus reads these columns by position, so the two must change together.
constexpr const char* kJobColumns =
    "job_no, program, user_id, job_kind, status, gen_mode, gen_time, submitted, started, "
    "finished, attempts, worker, messages, job_array";

// The due jobs: each query answers at most one candidate and the moment since which it waits.
// Every kind of job the queue serves has its query here.
struct TDueQuery {
    const char* sql;
    bool bindsNow;  // ?1 is the current date-time
};
// "At once" jobs go before everything else.
constexpr TDueQuery kAtOnce{
    "SELECT job_no, submitted FROM jobs WHERE status = 'queued' AND gen_mode = 1 AND "
    "periodic = 0 ORDER BY submitted, job_no LIMIT 1",
    false};
// Then queued jobs in submission order and set-time jobs whose time has come; of the two, the
// one that has waited longer.
constexpr TDueQuery kWaiting[] = {
    {"SELECT job_no, submitted FROM jobs WHERE status = 'queued' AND gen_mode = 0 AND "
     "periodic = 0 ORDER BY submitted, job_no LIMIT 1",
     false},
    {"SELECT job_no, gen_time FROM jobs WHERE status = 'queued' AND gen_mode = 2 AND "
     "periodic = 0 AND gen_time <= ?1 ORDER BY gen_time, job_no LIMIT 1",
     true},
    // A periodic job waits with the moment of its next run (PeriodicRuns.h).
    {"SELECT job_no, gen_time FROM jobs WHERE status = 'queued' AND periodic = 1 AND "
     "gen_time <= ?1 ORDER BY gen_time, job_no LIMIT 1",
     true},
};

// One due job and the time since which it waits: the submission time for queued jobs, gen_time for
// set-time and periodic jobs.
struct TCandidate {
    std::string number;
    double since = 0;
};

// Each query has LIMIT 1, so at most the first row is read.
std::optional<TCandidate> RunDueQuery(TSqliteDb& db, const TDueQuery& query, double now) {
    TSqliteStatement select(db, query.sql);
    if (query.bindsNow) select.Bind(1, now);
    if (!select.Step()) return std::nullopt;
    return TCandidate{select.ColumnText(0), select.ColumnDouble(1)};
}

// Reads one row of kJobColumns by position; the caller fills in outputs afterwards.
TJobStatus ReadStatus(const TSqliteStatement& row) {
    TJobStatus job;
    job.number = row.ColumnText(0);
    job.program = row.ColumnText(1);
    job.user = row.ColumnText(2);
    job.kind = row.ColumnText(3);
    job.state = row.ColumnText(4);
    job.generation = static_cast<int>(row.ColumnInt(5));
    job.generationTime = row.ColumnDouble(6);
    job.submitted = row.ColumnDouble(7);
    job.started = row.ColumnDouble(8);
    job.finished = row.ColumnDouble(9);
    job.attempts = static_cast<int>(row.ColumnInt(10));
    job.worker = row.ColumnText(11);
    job.messages = row.ColumnText(12);
    job.encodedArray = row.ColumnBlob(13);
    return job;
}

void AddRunRecord(TSqliteDb& db, const std::string& number, double finished,
                  const std::string& messages) {
    TSqliteStatement insert(db,
                            "INSERT INTO job_runs(job_no, finished, messages) VALUES (?1, ?2, ?3)");
    insert.Bind(1, number).Bind(2, finished).Bind(3, messages).Execute();
}

}  // namespace

// At-once jobs win outright. Otherwise the smallest since wins, and a tie keeps the earlier query
// in kWaiting. A queued job submitted at 100.5 loses to a set-time job due at 100.2, and at equal
// times the queued job wins.
std::optional<std::string> TJobQueue::NextDue(double now) {
    if (auto atOnce = RunDueQuery(db_, kAtOnce, now)) return atOnce->number;
    std::optional<TCandidate> best;
    for (const auto& query : kWaiting) {
        auto candidate = RunDueQuery(db_, query, now);
        if (candidate && (!best || candidate->since < best->since)) best = std::move(candidate);
    }
    if (!best) return std::nullopt;
    return best->number;
}

// Jobs whose lease has passed and that already used kMaxJobAttempts attempts are failed first,
// each with a run record and a notice. The requeue then finds only the rest; requeuing first would
// give those jobs another attempt. The numbers are collected before any update, so the select has
// finished before rows change.
std::vector<TJobNotice> TJobQueue::ExpireLeases(double now) {
    std::vector<std::string> failed;
    {
        TSqliteStatement select(db_,
                                "SELECT job_no FROM jobs WHERE status = 'running' AND "
                                "lease_until < ?1 AND attempts >= ?2");
        select.Bind(1, now).Bind(2, std::int64_t{kMaxJobAttempts});
        while (select.Step())
            failed.push_back(select.ColumnText(0));
    }
    const std::string reason = "作业执行 " + std::to_string(kMaxJobAttempts) +
                               " 次均未完成: 执行者中断 (租约到期), 不再重试";
    std::vector<TJobNotice> notices;
    for (const auto& number : failed) {
        TSqliteStatement fail(db_,
                              "UPDATE jobs SET status = 'failed', finished = ?2, lease_until = 0, "
                              "messages = ?3 WHERE job_no = ?1 AND status = 'running'");
        fail.Bind(1, number).Bind(2, now).Bind(3, reason).Execute();
        AddRunRecord(db_, number, now, reason);
        notices.push_back(Notice(number));
    }
    // Every other running job with an expired lease returns to the queue without a worker, and its
    // attempts stay counted.
    TSqliteStatement requeue(db_,
                             "UPDATE jobs SET status = 'queued', worker = '', lease_until = 0, "
                             "messages = ?2 WHERE status = 'running' AND lease_until < ?1");
    requeue.Bind(1, now).Bind(2, "上次执行者中断 (租约到期), 重新排队").Execute();
    return notices;
}

// Leases are settled inside the same transaction before the due query, so a job freed by expiry
// can be claimed at once. The notices go to expired when a pointer is given.
std::optional<TClaimedJob> TJobQueue::Claim(const std::string& worker, double now,
                                            double leaseUntil, std::vector<TJobNotice>* expired) {
    TSqliteTransaction transaction(db_);
    auto notices = ExpireLeases(now);
    if (expired) *expired = std::move(notices);
    std::optional<TClaimedJob> claimed;
    if (const auto number = NextDue(now)) {
        // Conditional on the state read above: a database that lets two claimers read the same
        // row (not SQLite, whose write transaction is exclusive) still lets only one win.
        TSqliteStatement take(db_,
                              "UPDATE jobs SET status = 'running', worker = ?2, lease_until = ?3, "
                              "attempts = attempts + 1, started = ?4 WHERE job_no = ?1 AND "
                              "status = 'queued' RETURNING attempts");
        take.Bind(1, *number).Bind(2, worker).Bind(3, leaseUntil).Bind(4, now);
        // No row means the job was no longer queued, and nothing is claimed; the transaction still
        // commits the lease expiries.
        if (take.Step()) {
            const int attempt = static_cast<int>(take.ColumnInt(0));
            // Reset ends the RETURNING statement before the store is queried.
            take.Reset();
            auto stored = store_.FindJob(*number);
            if (!stored) db_.Fail("claimed job");
            claimed = TClaimedJob{*number, std::move(stored->record), attempt};
        }
    }
    transaction.Commit();
    return claimed;
}

// True only while this worker still holds the running job. False means the lease went to another
// worker or the job has ended.
bool TJobQueue::Renew(const std::string& number, const std::string& worker, double leaseUntil) {
    TSqliteTransaction transaction(db_);
    TSqliteStatement renew(db_,
                           "UPDATE jobs SET lease_until = ?3 WHERE job_no = ?1 AND worker = ?2 "
                           "AND status = 'running'");
    renew.Bind(1, number).Bind(2, worker).Bind(3, leaseUntil).Execute();
    const bool held = db_.Changes() == 1;
    transaction.Commit();
    return held;
}

std::optional<TJobNotice> TJobQueue::Finish(const std::string& number, const std::string& worker,
                                            bool done, const std::string& messages,
                                            double finished) {
    TSqliteTransaction transaction(db_);
    TSqliteStatement finish(db_,
                            "UPDATE jobs SET status = ?3, finished = ?4, messages = ?5, "
                            "lease_until = 0 WHERE job_no = ?1 AND worker = ?2 AND "
                            "status = 'running'");
    finish.Bind(1, number).Bind(2, worker).Bind(3, done ? "done" : "failed");
    finish.Bind(4, finished).Bind(5, messages).Execute();
    // When no row matches, no run record or notice is written.
    if (db_.Changes() != 1) return std::nullopt;  // the lease went to another worker
    AddRunRecord(db_, number, finished, messages);
    // The notice is read before SchedulePeriodicAfterRun, so it reflects the row as this run left
    // it.
    auto notice = Notice(number);
    SchedulePeriodicAfterRun(db_, number, done, finished);
    transaction.Commit();
    return notice;
}

// A missing job goes to db_.Fail. The notice also carries the job's outputs.
TJobNotice TJobQueue::Notice(const std::string& number) {
    TSqliteStatement select(
        db_, "SELECT job_no, user_id, program, status, messages FROM jobs WHERE job_no = ?1");
    select.Bind(1, number);
    if (!select.Step()) db_.Fail("job notice");
    return {select.ColumnText(0), select.ColumnText(1), select.ColumnText(2),
            select.ColumnText(3), select.ColumnText(4), Outputs(number)};
}

std::vector<TOutputInfo> TJobQueue::Outputs(const std::string& number) {
    TSqliteStatement select(db_,
                            "SELECT sub_job, kind, length(bytes), created FROM outputs WHERE "
                            "job_no = ?1 ORDER BY sub_job, kind");
    select.Bind(1, number);
    std::vector<TOutputInfo> outputs;
    while (select.Step())
        outputs.push_back({select.ColumnText(0), select.ColumnText(1), select.ColumnInt(2),
                           select.ColumnDouble(3)});
    return outputs;
}

// A queued job is cancelled directly. Otherwise a missing job is reported, a periodic job may take
// a cancel request through RequestPeriodicCancel, and any other state is refused by name. An empty
// string means cancelled or requested.
std::string TJobQueue::Cancel(const std::string& number, double now) {
    TSqliteTransaction transaction(db_);
    TSqliteStatement cancel(db_,
                            "UPDATE jobs SET status = 'cancelled', finished = ?2, messages = ?3 "
                            "WHERE job_no = ?1 AND status = 'queued'");
    cancel.Bind(1, number).Bind(2, now).Bind(3, "用户取消").Execute();
    if (db_.Changes() == 1) {
        transaction.Commit();
        return {};
    }
    const auto job = Find(number);
    if (!job) return "作业编号不存在: " + number;
    if (RequestPeriodicCancel(db_, number, now)) {
        transaction.Commit();
        return {};
    }
    if (job->state == "running") return "作业 " + number + " 已开始执行, 不能取消";
    return "作业 " + number + " 不在队列中 (" + job->state + "), 不能取消";
}

std::vector<TJobStatus> TJobQueue::List(const std::string& user) {
    TSqliteStatement select(db_, std::string("SELECT ") + kJobColumns +
                                     " FROM jobs WHERE user_id = ?1 ORDER BY job_no");
    select.Bind(1, user);
    std::vector<TJobStatus> jobs;
    while (select.Step())
        jobs.push_back(ReadStatus(select));
    // Outputs are read with their own queries after the job select has stepped through all its
    // rows.
    for (auto& job : jobs)
        job.outputs = Outputs(job.number);
    return jobs;
}

std::optional<TJobStatus> TJobQueue::Find(const std::string& number) {
    TSqliteStatement select(db_,
                            std::string("SELECT ") + kJobColumns + " FROM jobs WHERE job_no = ?1");
    select.Bind(1, number);
    if (!select.Step()) return std::nullopt;
    auto job = ReadStatus(select);
    job.outputs = Outputs(number);
    return job;
}

namespace {

// A range travels as ["\x04", from, to], a list as ["\x05", [key, name, ...], ...].
constexpr char kRangeMarker = '\x04';
constexpr char kListMarker = '\x05';

// For a non-empty one-dimensional array whose first entry is a one-character string, returns that
// character; otherwise 0.
char Marker(const Variant& value) {
    if (!value.IsArray() || value.DimCount() != 1 || value.HighBound(1) < value.LowBound(1))
        return 0;
    const Variant& first = value[value.LowBound(1)];
    if (!VarIsStr(first)) return 0;
    const std::string text = first.AsString();
    return text.size() == 1 ? text[0] : '\0';
}

}  // namespace

// Renders a condition value recursively. A range ["\x04", from, to] becomes "from ~ to" and a list
// ["\x05", [k1, ...], [k2, ...]] becomes "k1, k2". Another one-dimensional array joins its items
// with ", ", a multi-dimensional one shows "(...)". A scalar shows its text without control
// characters, or nothing when clear or null.
std::string ConditionValueText(const Variant& value) {
    const char marker = Marker(value);
    const int low = value.IsArray() ? value.LowBound(1) : 0;
    // A range with other than two values is rendered as a plain array. Its marker item then loses
    // its control character, becomes empty and is skipped.
    if (marker == kRangeMarker && value.HighBound(1) - low == 2)
        return ConditionValueText(value[low + 1]) + " ~ " + ConditionValueText(value[low + 2]);
    if (value.IsArray() && value.DimCount() == 1) {
        std::string text;
        for (int i = low + (marker == kListMarker ? 1 : 0); i <= value.HighBound(1); ++i) {
            const Variant& item = value[i];
            // A list row shows its key.
            const bool row = marker == kListMarker && item.IsArray() && item.DimCount() == 1 &&
                             item.HighBound(1) >= item.LowBound(1);
            const std::string part = ConditionValueText(row ? item[item.LowBound(1)] : item);
            // Empty parts are skipped, so no separator appears twice.
            if (part.empty()) continue;
            if (!text.empty()) text += ", ";
            text += part;
        }
        return text;
    }
    if (value.IsArray()) return "(...)";
    std::string text = VarIsClear(value) || VarIsNull(value) ? "" : VarToStr(value);
    std::erase_if(text, [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    return text;
}

// Captions come from entry low+1 and values from low+2, paired by the same index. A caption that
// is an array shows its first item. A caption without a value at its index still gives a line
// ending in ": ".
std::vector<std::string> ConditionTexts(const std::string& encodedArray) {
    const Variant job = DecodeVariant(encodedArray);
    if (!job.IsArray() || job.DimCount() != 1 || job.HighBound(1) < job.LowBound(1) + 2)
        throw EVariantDecodeError("作业数组不正确");
    const int low = job.LowBound(1);
    const Variant& texts = job[low + 1];
    const Variant& values = job[low + 2];
    std::vector<std::string> lines;
    // Without a caption array the job has no condition lines.
    if (!texts.IsArray() || texts.DimCount() != 1) return lines;
    for (int i = texts.LowBound(1); i <= texts.HighBound(1); ++i) {
        const Variant& text = texts[i];
        std::string caption = text.IsArray() && text.DimCount() == 1
                                  ? ConditionValueText(text[text.LowBound(1)])
                                  : ConditionValueText(text);
        const bool hasValue = values.IsArray() && values.DimCount() == 1 &&
                              i >= values.LowBound(1) && i <= values.HighBound(1);
        lines.push_back(caption + ": " + (hasValue ? ConditionValueText(values[i]) : ""));
    }
    return lines;
}

}  // namespace kv
