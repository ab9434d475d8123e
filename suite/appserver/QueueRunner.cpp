/*
 * Runs stored queue jobs on worker threads. Each worker opens its own store connection and claims
 * a due job under a lease. It builds the server module's call array, runs the module in a child
 * process while renewing the lease, and then records the outcome with Finish before passing the
 * notice to the observer. Start and Stop manage long-lived workers through the shared stop_ flag,
 * while Drain runs its own workers in once mode until each finds nothing to claim. Idle workers
 * sleep on the in-process submission counter, and Stop bumps that counter so sleeping workers see
 * stop_.
 */
#include "suite/appserver/QueueRunner.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "platform/core/SysUtils.h"
#include "platform/net/VariantCodec.h"
#include "suite/appserver/PeriodicRuns.h"
#include "suite/appserver/QueueSignal.h"

namespace kv {

namespace {

// Dates are doubles counted in days, so a lease of 30 seconds adds 30 / 86400 ≈ 0.000347 to the
// current date-time.
constexpr double kSecondsPerDay = 86400.0;
constexpr int kProductId = 3;  // the host's product when it cannot be read
constexpr const char* kCodePage = "936";
constexpr const char* kModuleSuffix = "S.so";

std::string HostName() {
    char name[256] = {};
    // Passing one byte less than the buffer keeps its last byte zero, so a truncated host name
    // still ends in a terminator.
    if (gethostname(name, sizeof name - 1) != 0) return "localhost";
    return name;
}

// Counts the offset from the array's own low bound. For bounds 0..2, offset 2 passes and offset 3
// raises, naming `what` in the error.
const Variant& Element(const Variant& array, int offset, const char* what) {
    if (!array.IsArray() || array.DimCount() != 1 ||
        array.HighBound(1) < array.LowBound(1) + offset)
        throw EVariantDecodeError(std::string("作业数组缺少") + what);
    return array[array.LowBound(1) + offset];
}

// `entry` is one-based, so entry 9 reads offset 8 of the environment array. A non-string element
// raises instead of being converted.
std::string EnvText(const Variant& env, int entry, const char* what) {
    const Variant& value = Element(env, entry - 1, what);
    if (!VarIsStr(value)) throw EVariantDecodeError(std::string(what) + "不是文字");
    return value.AsString();
}

}  // namespace

// When /proc/self/exe cannot be read, the program is looked for as "./kvjobrun" relative to the
// working directory.
std::string DefaultJobChildProgram() {
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return (error ? std::filesystem::path(".") : self.parent_path()).string() + "/kvjobrun";
}

// Keeps the first eight characters and appends "0001", so "ABCDEFGH17" gives "ABCDEFGH0001". A
// shorter number is kept whole.
std::string FirstSubJobOf(const std::string& number) {
    return number.substr(0, 8) + "0001";
}

// The job array holds the environment at [0] and the condition values at [2]. The call array
// always has twelve elements, and RunJob later reads its element [1] as the sub-job that outputs
// are matched against.
Variant JobCallArray(const std::string& number, const Variant& job) {
    const Variant& env = Element(job, 0, "环境数组");
    const Variant& values = Element(job, 2, "条件值数组");
    std::string kind = EnvText(env, 9, "作业类别");
    for (char& c : kind)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return VarArrayOf({Variant(number), Variant(FirstSubJobOf(number)),
                       Variant(EnvText(env, 4, "公司代码")), Variant(EnvText(env, 5, "用户代码")),
                       Variant(EnvText(env, 6, "数据库")), values, Variant(1), Variant(kind),
                       Variant(""), Variant(kProductId), Variant(0), Variant(kCodePage)});
}

// Fills in the defaults first, so the worker names and the child program are fixed before any
// thread starts.
TQueueRunner::TQueueRunner(TQueueRunnerOptions options) : options_(std::move(options)) {
    if (options_.childProgram.empty()) options_.childProgram = DefaultJobChildProgram();
    if (options_.workerPrefix.empty())
        options_.workerPrefix = HostName() + ":" + std::to_string(getpid());
    TAppStore check(options_.databasePath, options_.fullSync);  // a bad file fails here
}

TQueueRunner::~TQueueRunner() {
    Stop();
}

double TQueueRunner::Now() const {
    return options_.now ? options_.now() : kv::Now();
}

void TQueueRunner::Log(const std::string& line) {
    if (options_.log) options_.log(line);
}

// Resets stop_ so that Start can follow a Stop. All these threads count their runs into the shared
// runs_.
void TQueueRunner::Start() {
    stop_ = false;
    for (int i = 0; i < options_.workers; ++i)
        threads_.emplace_back([this, i] { WorkerLoop(i, false, runs_); });
}

void TQueueRunner::Stop() {
    // stop_ is set before the wake-up, so a woken worker sees it at the loop test. A worker inside
    // RunJob checks it only after the run, which is why the joins wait for runs in progress.
    stop_ = true;
    WakeQueueWorkers();
    for (auto& thread : threads_)
        if (thread.joinable()) thread.join();
    threads_.clear();
}

int TQueueRunner::Drain() {
    std::atomic<int> runs{0};
    std::vector<std::thread> workers;
    // At least one worker runs even when `workers` is 0. Each worker returns at its first empty
    // claim or store error.
    for (int i = 0; i < std::max(1, options_.workers); ++i)
        workers.emplace_back([this, i, &runs] { WorkerLoop(i, true, runs); });
    for (auto& worker : workers)
        worker.join();
    return runs;
}

void TQueueRunner::WorkerLoop(int index, bool once, std::atomic<int>& runs) {
    // The worker's lease identity, for example "host:123/1" for index 0.
    const std::string worker = options_.workerPrefix + "/" + std::to_string(index + 1);
    std::unique_ptr<TAppStore> store;
    while (!stop_) {
        try {
            // The connection is opened lazily and dropped after any error, so the next pass
            // reconnects.
            if (!store)
                store = std::make_unique<TAppStore>(options_.databasePath, options_.fullSync);
            TJobQueue queue(*store);
            // The count is read before the claim. A submission arriving between an empty claim and
            // the wait then makes the wait return at once instead of sleeping through it.
            const std::uint64_t seen = JobSubmissions();
            const double now = Now();
            std::vector<TJobNotice> expired;
            const auto job =
                queue.Claim(worker, now, now + options_.leaseSeconds / kSecondsPerDay, &expired);
            // Claim reports jobs whose leases expired, and they reach the observer like finished
            // jobs.
            for (const auto& notice : expired)
                Announce(notice);
            if (job) {
                RunJob(queue, worker, *job);
                ++runs;
                // After a run the worker claims again at once, without waiting.
                continue;
            }
            if (once) return;
            WaitForJobSubmission(seen, std::chrono::milliseconds(options_.pollMs));
        } catch (const std::exception& error) {
            // The database was busy beyond patience or went away: try again on a new connection.
            Log("queue worker " + worker + ": " + error.what());
            store.reset();
            if (once) return;
            // Backs off four poll intervals, 200 ms with the default of 50.
            WaitForJobSubmission(JobSubmissions(), std::chrono::milliseconds(options_.pollMs * 4));
        }
    }
}

// Searches the folders in order; the first regular file named program + "S.so" wins, and "" means
// no folder holds one.
std::string TQueueRunner::ModuleFile(const std::string& program) const {
    for (const auto& folder : options_.moduleFolders) {
        const auto file = std::filesystem::path(folder) / (program + kModuleSuffix);
        std::error_code error;
        if (std::filesystem::is_regular_file(file, error)) return file.string();
    }
    return {};
}

void TQueueRunner::RunJob(TJobQueue& queue, const std::string& worker, const TClaimedJob& job) {
    // done stays false on a decode failure or a missing module, so both are recorded as failed
    // runs with their messages.
    bool done = false;
    std::string messages;
    try {
        const Variant array = DecodeVariant(job.record.encodedArray);
        const Variant callArray = job.record.periodic
                                      ? PeriodicCallArray(queue.Db(), job, array, Now())
                                      : JobCallArray(job.number, array);
        const std::string subJob = VarToStr(callArray[1]);
        const std::string module = ModuleFile(job.record.program);
        if (module.empty()) {
            messages = "找不到服务器模块 " + job.record.program + kModuleSuffix;
        } else {
            // Renews every third of the lease, but at least every 10 ms. A 30 s lease gives 10000
            // ms; a 0.01 s lease would give 3, raised to 10.
            const int tickMs = std::max(10, static_cast<int>(options_.leaseSeconds * 1000 / 3));
            const auto renew = [&] {
                try {
                    // Renew's answer is passed on to RunJobChild. A thrown error counts as
                    // success, so one busy moment does not end the run.
                    return queue.Renew(job.number, worker,
                                       Now() + options_.leaseSeconds / kSecondsPerDay);
                } catch (const std::exception& error) {
                    // A busy database: the next renewal comes well before the lease ends.
                    Log("job " + job.number + ": lease renewal failed: " + error.what());
                    return true;
                }
            };
            const TChildResult result =
                RunJobChild(options_.childProgram, module, EncodeVariant(callArray),
                            options_.limits, renew, tickMs, "作业的租约已被收回, 执行中止");
            messages = result.messages;
            // A run that reports an error and leaves nothing behind produced no report.
            const auto outputs = queue.Outputs(job.number);
            // A run counts as done when the child ran and either left no messages or stored an
            // output for this sub-job. Messages with no matching output make it a failure.
            done = result.ran && (messages.empty() || std::any_of(outputs.begin(), outputs.end(),
                                                                  [&](const TOutputInfo& o) {
                                                                      return o.subJob == subJob;
                                                                  }));
        }
    } catch (const std::exception& error) {
        messages = std::string("作业数组无法解读: ") + error.what();
    }
    const auto notice = queue.Finish(job.number, worker, done, messages, Now());
    // No notice means this worker no longer holds the lease, so its outcome is neither logged as a
    // failure nor announced.
    if (!notice) {
        Log("job " + job.number + ": the lease went to another worker; outcome dropped");
        return;
    }
    if (!done) Log("job " + job.number + " failed: " + messages);
    Announce(*notice);
}

void TQueueRunner::Announce(const TJobNotice& notice) {
    // Errors from the observer are caught here. If they reached WorkerLoop, its handler would drop
    // the store connection and back off as if the database had failed.
    if (!options_.onFinished) return;
    try {
        options_.onFinished(notice);
    } catch (const std::exception& error) {
        Log("job " + notice.number + ": the observer failed: " + error.what());
    }
}

}  // namespace kv
