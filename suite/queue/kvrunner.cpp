// kvrunner: the work queue's workers on a company database without a daemon, by default that
// of the host shell's installation (the embedded default). --once produces what is due and
// exits; otherwise it serves until SIGTERM or SIGINT. The workers are those of kvappserver.
#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <regex>

#include "platform/core/ServiceProcess.h"
#include "platform/core/SysUtils.h"
#include "src/runtime/VelmarINI.h"
#include "suite/appserver/AppServerConfig.h"
#include "suite/appserver/AppServerDaemon.h"
#include "suite/appserver/QueueRunner.h"
#include "suite/queue/HostConfig.h"

namespace {

// A test facility: KV_RUNNER_CLOCK="yyyymmdd hh:nn" starts the runner's clock at that moment;
// it then advances with the real time. Tests run periodic jobs on a simulated calendar with it.
// Only kvrunner reads it; the daemon and the clients keep the system clock.
std::function<double()> SimulatedClock() {
    const char* setting = std::getenv("KV_RUNNER_CLOCK");
    if (setting == nullptr || *setting == '\0') return {};
    static const std::regex form(R"((\d{4})(\d{2})(\d{2}) (\d{2}):(\d{2}))");
    std::cmatch parts;
    kv::TDateTime start = 0;
    const auto part = [&parts](std::size_t i) { return std::stoi(parts[i].str()); };
    if (!std::regex_match(setting, parts, form) ||
        !kv::TryEncodeDate(part(1), part(2), part(3), start) || part(4) > 23 || part(5) > 59)
        throw kv::Exception(std::string("KV_RUNNER_CLOCK is not \"yyyymmdd hh:nn\": ") + setting);
    start += kv::EncodeTime(part(4), part(5), 0, 0);
    const auto began = std::chrono::steady_clock::now();
    return [start, began] {
        const std::chrono::duration<double> passed = std::chrono::steady_clock::now() - began;
        return start + passed.count() / 86400.0;
    };
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"kvrunner: produces the jobs of the application server's work queue"};
    std::string configDir = kv::DefaultQueueConfigDir();
    std::string database;
    int workers = -1, timeLimit = -1, memoryMiB = -1, leaseSeconds = -1;
    bool once = false, quiet = false;
    std::vector<std::string> modules;
    app.add_option("--config", configDir, "the host shell's configuration folder");
    app.add_option("-d,--database", database, "company database file (default: the folder's)");
    app.add_option("--workers", workers, "workers (default 2)")->check(CLI::Range(1, 256));
    app.add_option("--time-limit", timeLimit, "seconds one job run may take")
        ->check(CLI::Range(1, 86400 * 7));
    app.add_option("--memory-mib", memoryMiB, "MiB one job run may use")
        ->check(CLI::Range(16, 1 << 20));
    app.add_option("--lease", leaseSeconds, "seconds of a claim's lease")
        ->check(CLI::Range(1, 86400));
    app.add_option("--modules", modules, "folder of server modules (instead of the configured)");
    app.add_flag("--once", once, "produce what is due, then exit");
    app.add_flag("-q,--quiet", quiet, "no line per finished job");
    CLI11_PARSE(app, argc, argv);

    try {
        kv::UseHostConfig(configDir, database);
        const std::atomic<bool>& stop = kv::InstallStopSignals();
        kv::TAppServerConfig config = kv::LoadAppServerConfig(kv::AppServerConfigFileName());
        if (workers > 0) config.queueWorkers = workers;
        if (config.queueWorkers <= 0) config.queueWorkers = 2;
        if (timeLimit > 0) config.jobTimeLimitSeconds = timeLimit;
        if (memoryMiB > 0) config.jobMemoryLimitMiB = memoryMiB;
        if (leaseSeconds > 0) config.jobLeaseSeconds = leaseSeconds;
        if (!modules.empty()) config.moduleFolders = modules;
        if (config.moduleFolders.empty()) config.moduleFolders = kv::TVelmarIniS().WorkDLLPaths;
        auto options = kv::QueueRunnerOptionsOf(config);
        options.now = SimulatedClock();
        std::mutex output;
        options.log = [&output](const std::string& line) {
            std::lock_guard lock(output);
            std::fprintf(stderr, "kvrunner: %s\n", line.c_str());
        };
        // The line of a finished job, before its recipients are told.
        if (!quiet)
            options.onFinished = [&output,
                                  deliver = options.onFinished](const kv::TJobNotice& notice) {
                std::lock_guard lock(output);
                std::printf("%s %s %s", notice.number.c_str(), notice.state.c_str(),
                            notice.program.c_str());
                for (const auto& out : notice.outputs)
                    std::printf(" %s/%s", out.subJob.c_str(), out.kind.c_str());
                std::printf("\n");
                std::fflush(stdout);
                if (deliver) deliver(notice);
            };
        kv::TQueueRunner runner(std::move(options));
        if (once) {
            runner.Drain();
            return 0;
        }
        runner.Start();
        while (!stop)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        runner.Stop();
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kvrunner: %s\n", error.what());
        return 1;
    }
}
