// kvreportweb: the report web site. Settings come from its configuration file
// (ReportWebConfig.h); the command line overrides them. SIGTERM or SIGINT stop it cleanly.
#include <CLI/CLI.hpp>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/core/ServiceProcess.h"
#include "suite/reportweb/ReportSite.h"

namespace {}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"kvreportweb: the report web site (/Server/ReportView.aspx)"};
    std::string configFile = kv::ReportWebConfigFileName();
    app.add_option("-c,--config", configFile, "configuration file (INI)");
    std::string address, database, logFile, portFile;
    // -1 marks "not given", because 0 is a valid port that asks for any free one.
    int port = -1;
    app.add_option("-a,--address", address, "listen address");
    app.add_option("-p,--port", port, "listen port (0: any free port)")
        ->check(CLI::Range(0, 65535));
    app.add_option("-d,--database", database, "the application server's SQLite database");
    app.add_option("-l,--log", logFile, "log file (default: standard error)");
    app.add_option("--port-file", portFile, "write the listening port to this file");
    std::string updateShare;
    app.add_option("--update-share", updateShare, "a folder served as /update/<name>");
    CLI11_PARSE(app, argc, argv);

    try {
        kv::TReportWebConfig config = kv::LoadReportWebConfig(configFile);
        // Address is tested by count, so an explicit empty --address still overrides; the string
        // options below treat empty as not given.
        if (app.count("--address")) config.address = address;
        if (port >= 0) config.port = port;
        if (!database.empty()) config.database = database;
        if (!logFile.empty()) config.logFile = logFile;
        if (!updateShare.empty()) config.updateShare = updateShare;
        // The signals are installed before the site is built, so a signal that arrives during
        // startup is already kept in the flag and stops the site once the watcher runs.
        std::atomic<bool>& stopRequested = kv::InstallStopSignals();
        kv::TReportSite site(config);
        // The port file is written after the socket is bound, so port 0 is written as the port
        // actually chosen.
        if (!portFile.empty()) kv::WritePortFile(portFile, site.Port());
        // The signal handler only sets the flag; stopping the server is no work for it.
        std::thread watcher([&site, &stopRequested] {
            while (!stopRequested)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            site.Stop();
        });
        const bool served = site.Run();
        // Setting the flag lets the watcher leave its loop when Run returns without a signal, for
        // example when serving failed; without it, join would wait forever.
        stopRequested = true;
        watcher.join();
        return served ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "kvreportweb: %s\n", error.what());
        return 1;
    }
}
