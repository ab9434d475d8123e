// The queue runner: N workers that claim due jobs (JobQueue.h), run each in a child process
// (JobChild.h) while renewing its lease, and record the outcome. The daemon kvappserver runs
// one beside its sessions; kvrunner runs one alone on a company database. Workers of this
// process wake when a job is submitted here, and otherwise look again every poll interval.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "suite/appserver/JobChild.h"
#include "suite/appserver/JobQueue.h"

namespace kv {

struct TQueueRunnerOptions {
    std::string databasePath;
    bool fullSync = false;
    int workers = 2;
    // Folders searched, in order, for a job's server module (program code + "S.so").
    std::vector<std::string> moduleFolders;
    // The child program; "" for kvjobrun beside the running program.
    std::string childProgram;
    TChildLimits limits;
    double leaseSeconds = 30;  // renewed every third of it while a run lasts
    int pollMs = 50;
    // Names the workers "<prefix>/<n>"; "" for "<host>:<pid>".
    std::string workerPrefix;
    // The current date-time; replaceable for tests.
    std::function<double()> now;
    // The observer point: called with every finished job after its outcome is committed, from
    // the worker's thread. Deliveries (messages, mail) hang here; an exception it raises is
    // logged and the worker goes on.
    std::function<void(const TJobNotice&)> onFinished;
    std::function<void(const std::string&)> log;
};

// The child program beside the running executable.
std::string DefaultJobChildProgram();
// The sub-job number of a job's first run.
std::string FirstSubJobOf(const std::string& number);
// The call array of the server module for a stored job (raises when the array is damaged).
Variant JobCallArray(const std::string& number, const Variant& job);

class TQueueRunner {
public:
    explicit TQueueRunner(TQueueRunnerOptions options);
    ~TQueueRunner();
    TQueueRunner(const TQueueRunner&) = delete;
    TQueueRunner& operator=(const TQueueRunner&) = delete;

    // Starts the workers; they serve until Stop.
    void Start();
    // Lets every run in progress finish, then ends the workers.
    void Stop();
    // Runs the workers until none finds a due job; answers the number of runs.
    int Drain();

private:
    void WorkerLoop(int index, bool once, std::atomic<int>& runs);
    void RunJob(TJobQueue& queue, const std::string& worker, const TClaimedJob& job);
    void Announce(const TJobNotice& notice);
    void Log(const std::string& line);
    double Now() const;
    std::string ModuleFile(const std::string& program) const;

    TQueueRunnerOptions options_;
    std::atomic<bool> stop_{false};
    std::atomic<int> runs_{0};
    std::vector<std::thread> threads_;
};

}  // namespace kv
