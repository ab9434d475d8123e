// kvappserver: the application server daemon. Settings come from the server configuration
// file (AppServerConfig.h); the command line overrides them. SIGTERM or SIGINT shut it down
// cleanly: no new connections, every open one closed, the database left consistent.
#include <sys/resource.h>

#include <CLI/CLI.hpp>
#include <atomic>
#include <cstdio>

#include "platform/core/ServiceProcess.h"
#include "src/runtime/VelmarINI.h"
#include "suite/appserver/AppServerDaemon.h"

namespace {

// Every connection takes a descriptor: allow as many as the system lets this process have.
void RaiseDescriptorLimit() {
    // Raises the soft limit to the hard one; it returns unchanged if the limits cannot be read or
    // the soft limit is already at the top, and a failed setrlimit is ignored.
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"kvappserver: the application server ReportCounterS.dmReportCounter"};
    std::string configFile = kv::AppServerConfigFileName();
    app.add_option("-c,--config", configFile, "server configuration file (INI)");
    std::string address, database, logFile, portFile;
    // -1 marks an option as not given, since none of the ranges below accept it; only given
    // options override the configuration file.
    int port = -1;
    bool fullSync = false;
    int workers = -1, timeLimit = -1, memoryMiB = -1;
    app.add_option("-a,--address", address, "listen address");
    app.add_option("-p,--port", port, "listen port (0: any free port)")
        ->check(CLI::Range(0, 65535));
    app.add_option("-d,--database", database, "SQLite company database file");
    app.add_option("-l,--log", logFile, "log file (default: standard error)");
    app.add_option("--port-file", portFile, "write the listening port to this file");
    app.add_flag("--full-sync", fullSync, "wait for the disk on every commit");
    app.add_option("--workers", workers, "work-queue workers (0: none)")->check(CLI::Range(0, 256));
    app.add_option("--time-limit", timeLimit, "seconds one job run may take")
        ->check(CLI::Range(1, 86400 * 7));
    app.add_option("--memory-mib", memoryMiB, "MiB one job run may use")
        ->check(CLI::Range(16, 1 << 20));
    // On a bad command line or a help request this returns from main with CLI11's exit code.
    CLI11_PARSE(app, argc, argv);

    try {
        kv::TAppServerConfig config = kv::LoadAppServerConfig(configFile);
        // Counted rather than tested for emptiness, so an empty address given on the command line
        // still overrides the file.
        if (app.count("--address")) config.address = address;
        if (port >= 0) config.port = port;
        if (!database.empty()) config.database = database;
        if (!logFile.empty()) config.logFile = logFile;
        // The flag can only turn full sync on; a configuration that sets it cannot be turned off
        // from here.
        if (fullSync) config.fullSync = true;
        if (workers >= 0) config.queueWorkers = workers;
        if (timeLimit > 0) config.jobTimeLimitSeconds = timeLimit;
        if (memoryMiB > 0) config.jobMemoryLimitMiB = memoryMiB;
        if (config.moduleFolders.empty()) config.moduleFolders = kv::TVelmarIniS().WorkDLLPaths;
        const std::atomic<bool>& stopRequested = kv::InstallStopSignals();
        RaiseDescriptorLimit();
        kv::TAppServerDaemon daemon(config);
        // Written only after the daemon is built, so with port 0 the file gets whatever Port()
        // reports at that point.
        if (!portFile.empty()) kv::WritePortFile(portFile, daemon.Port());
        daemon.Run(stopRequested);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kvappserver: %s\n", error.what());
        return 1;
    }
}
