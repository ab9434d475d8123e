// Helpers of the work-queue tests: jobs of the test modules' programs submitted through the
// server's Request, runners in this process or as kvrunner processes, and the run log the
// test modules write.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "suite/appserver/JobQueue.h"
#include "suite/appserver/QueueRunner.h"
#include "tests/suite/appserver/AppServerFixture.h"

namespace kv {

// A job of program (a test module: QNOP, QSLOW, QCRASH, QHANG) for generation 0 (queue),
// 1 (at once) or 2 (at the set time `when`).
inline Variant MakeQueueJob(const std::string& program, int generation = 0, double when = 0) {
    Variant job = MakeJob("U1", 2, generation);
    job[0][1] = Variant::Wide(program);
    if (generation == 2) job[0][11] = Variant::Date(when);
    return job;
}

class TQueueTest : public ::testing::Test {
protected:
    TQueueTest() {
        ::setenv("KV_TEST_RUN_LOG", runLog_.c_str(), 1);
        ::setenv("KV_TEST_MODULE_SLEEP_MS", "50", 1);
    }
    ~TQueueTest() override { ::unsetenv("KV_TEST_RUN_LOG"); }

    std::string Submit(const Variant& job) {
        const std::string number = VarToStr(OleCall(server_, "Request", {job}));
        EXPECT_NE(number, "ERROR") << VarToStr(OleCall(server_, "ErrorDescript", {}));
        return number;
    }

    TQueueRunnerOptions Options(int workers = 1) const {
        TQueueRunnerOptions options;
        options.databasePath = db_;
        options.workers = workers;
        options.moduleFolders = {KV_QUEUE_MODULES_DIR};
        options.childProgram = std::string(KV_BIN_DIR) + "/kvjobrun";
        options.limits = {2, 256};
        options.leaseSeconds = 1;
        options.pollMs = 10;
        return options;
    }

    // How often each job was produced, from the test modules' run log.
    std::map<std::string, int> Produced() const {
        std::map<std::string, int> counts;
        std::ifstream in(runLog_);
        for (std::string line; std::getline(in, line);)
            ++counts[line];
        return counts;
    }

    std::optional<TJobStatus> Job(const std::string& number) {
        TJobQueue queue(store_);
        return queue.Find(number);
    }

    // kvrunner on the database as a child process.
    pid_t StartRunner(const std::vector<std::string>& extra) const {
        const std::string program = std::string(KV_BIN_DIR) + "/kvrunner";
        std::vector<std::string> args = {program, "--config",  dir_.Path().string(), "--database",
                                         db_,     "--modules", KV_QUEUE_MODULES_DIR, "--quiet"};
        args.insert(args.end(), extra.begin(), extra.end());
        const pid_t pid = fork();
        if (pid == 0) {
            std::vector<char*> argv;
            for (auto& arg : args)
                argv.push_back(arg.data());
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        return pid;
    }

    static int Wait(pid_t pid) {
        int status = 0;
        waitpid(pid, &status, 0);
        return status;
    }

    TTempDir dir_;
    std::string db_ = dir_.File("company.db");
    std::string runLog_ = dir_.File("runs.log");
    TAppStore store_{db_, false};
    Variant server_ = Variant(DispatchPtr(std::make_shared<TdmReportCounter>(
        TAppServerOptions{db_, false, nullptr, kDefaultSchemeCodePage})));
};

}  // namespace kv
