// The work queue on the jobs table: the states of a job, the leased claim of the next due job,
// the renewal of a lease, the outcome of a run, and what users see of their jobs.
//
// States: "queued" (waiting for a worker), "running" (claimed by one worker under a lease),
// "done", "failed", "cancelled" (by its user before it started); "local" jobs were registered
// for a run on the user's own computer and never enter the queue.
//
// Every change of state is one write transaction that changes a row only from the state it
// expects (UPDATE ... WHERE status = 'queued'), so two workers, in one process or many, on one
// machine or several against one database, never both win a job: the loser changes no row.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Variant.h"
#include "suite/appserver/AppStore.h"

namespace kv {

// Claims a job gets in all, counting the ones whose worker vanished; then it fails.
inline constexpr int kMaxJobAttempts = 3;

struct TClaimedJob {
    std::string number;
    TJobRecord record;
    int attempt = 0;  // 1 for the first claim
};

// One stored output of a job, without its bytes.
struct TOutputInfo {
    std::string subJob;
    std::string kind;
    std::int64_t size = 0;
    double created = 0;
};

// What a user sees of a job.
struct TJobStatus {
    std::string number;
    std::string program;
    std::string user;
    std::string kind;
    std::string state;
    int generation = 0;
    double generationTime = 0;
    double submitted = 0;
    double started = 0;   // 0 until a worker claimed it
    double finished = 0;  // 0 until it ended
    int attempts = 0;
    std::string worker;
    std::string messages;
    std::vector<TOutputInfo> outputs;
    std::string encodedArray;
};

// The announcement of a finished job (see TQueueRunnerOptions::onFinished).
struct TJobNotice {
    std::string number;
    std::string user;
    std::string program;
    std::string state;  // "done" or "failed"
    std::string messages;
    std::vector<TOutputInfo> outputs;
};

// The queue's statements over the connection of a store (not owned). Times are date-times (days
// since 1899-12-30) of the caller's clock; runners sharing a database keep their clocks in step.
class TJobQueue {
public:
    explicit TJobQueue(TAppStore& store) : store_(store), db_(store.Db()) {}

    // In one transaction: settles the leases that ran out (ExpireLeases), then moves the next
    // due job from queued to running for worker until leaseUntil. None when nothing is due.
    std::optional<TClaimedJob> Claim(const std::string& worker, double now, double leaseUntil,
                                     std::vector<TJobNotice>* expired = nullptr);
    // Extends the lease; false when the worker no longer holds the job.
    bool Renew(const std::string& number, const std::string& worker, double leaseUntil);
    // Records the outcome of the worker's run (state, messages, finish time, a run record) in
    // one transaction and answers its announcement; none when the worker no longer held it.
    std::optional<TJobNotice> Finish(const std::string& number, const std::string& worker,
                                     bool done, const std::string& messages, double finished);
    // Running jobs whose lease ended before now: queued again, or failed with the reason after
    // kMaxJobAttempts claims. Answers the failed ones. Runs inside the caller's transaction.
    std::vector<TJobNotice> ExpireLeases(double now);

    // Cancels a queued job of the user; "" when done, else why not.
    std::string Cancel(const std::string& number, double now);
    std::vector<TJobStatus> List(const std::string& user);
    std::optional<TJobStatus> Find(const std::string& number);
    std::vector<TOutputInfo> Outputs(const std::string& number);
    TSqliteDb& Db() { return db_; }

private:
    std::optional<std::string> NextDue(double now);
    TJobNotice Notice(const std::string& number);

    TAppStore& store_;
    TSqliteDb& db_;
};

// The display text of a condition value of a job array: a range as "from ~ to", a list joined
// with ", ", a single value as it reads.
std::string ConditionValueText(const Variant& value);
// The conditions of a stored job array as "caption: value" lines; raises when the array does
// not decode.
std::vector<std::string> ConditionTexts(const std::string& encodedArray);

}  // namespace kv
