/*
 * Builds and runs the kvappserver daemon from a TAppServerConfig. Free functions translate the
 * configuration into the event loop's settings and the queue runner's options. The constructor
 * checks the database, creates the TCP server with callbacks into this object, logs its address,
 * and creates a queue runner only when QueueWorkers is positive. Run starts that runner before
 * serving and stops it only after the server's loop has returned.
 */
#include "suite/appserver/AppServerDaemon.h"

#include "platform/core/SysUtils.h"
#include "suite/appserver/AppStore.h"

namespace kv {

namespace {

constexpr int kMsPerSecond = 1000;

}  // namespace

TRemoteServerSettings RemoteServerSettingsOf(const TAppServerConfig& config) {
    TRemoteServerSettings settings;
    settings.address = config.address;
    settings.port = config.port;
    settings.maxClients = config.maxClients;
    settings.workers = config.workers;
    // Seconds become milliseconds, for example 30 gives 30000.
    settings.readTimeoutMs = config.readTimeoutSeconds * kMsPerSecond;
    settings.idleTimeoutMs = config.idleTimeoutSeconds * kMsPerSecond;
    // MiB become bytes by shifting 20 bits. A value of zero or less is raised to 1 MiB (1048576
    // bytes).
    settings.memoryBudget = static_cast<std::size_t>(std::max(1, config.memoryBudgetMiB)) << 20;
    settings.secret = config.secret;
    return settings;
}

TQueueRunnerOptions QueueRunnerOptionsOf(const TAppServerConfig& config) {
    TQueueRunnerOptions options;
    options.databasePath = config.database;
    options.fullSync = config.fullSync;
    options.workers = config.queueWorkers;
    options.moduleFolders = config.moduleFolders;
    // The aggregate takes the time limit first, then the memory limit.
    options.limits = {config.jobTimeLimitSeconds, config.jobMemoryLimitMiB};
    options.leaseSeconds = config.jobLeaseSeconds;
    return options;
}

TAppServerDaemon::TAppServerDaemon(const TAppServerConfig& config)
    : config_(config), log_(config.logFile) {
    if (config_.database.empty()) throw EDatabaseError("No database file configured");
    // Opening a store applies the schema migrations, so a missing, unreadable or too-new file
    // raises here, before any port is opened. The store is closed again when the constructor ends.
    TAppStore check(config_.database, config_.fullSync);  // fails early on a bad file
    // The callbacks capture this. server_ is declared after config_ and log_, so it is destroyed
    // before them and its callbacks never outlive them.
    server_ = std::make_unique<TRemoteServer>(
        RemoteServerSettingsOf(config_),
        [this](const TRemoteOpen& request) { return CreateSession(request); },
        [this](const std::string& line) { log_.Write(line); });
    log_.Write("kvappserver listening on " + (config_.address.empty() ? "*" : config_.address) +
               ":" + std::to_string(server_->Port()) + ", database " + config_.database +
               (config_.secret.empty() ? ", no installation secret" : ", installation secret set"));
    // With zero or fewer queue workers runner_ stays null, and Run skips starting and stopping it.
    if (config_.queueWorkers > 0) {
        auto options = QueueRunnerOptionsOf(config_);
        options.log = [this](const std::string& line) { log_.Write(line); };
        runner_ = std::make_unique<TQueueRunner>(std::move(options));
    }
}

TAppServerDaemon::~TAppServerDaemon() = default;

// Only the report counter class, compared through SameText, opens a session; any other name raises
// EOleSysError.
DispatchPtr TAppServerDaemon::CreateSession(const TRemoteOpen& request) {
    if (!SameText(request.serverName, kReportCounterProgId))
        throw EOleSysError("Invalid class string: " + request.serverName);
    // Each connection gets its own TdmReportCounter, bound to the requesting user and peer,
    // writing to the daemon's log.
    return std::make_shared<TdmReportCounter>(
        TAppServerOptions{config_.database, config_.fullSync, nullptr, config_.codePage},
        TSessionBinding{request.user, request.peer,
                        [this](const std::string& line) { log_.Write(line); }});
}

void TAppServerDaemon::Run(const std::atomic<bool>& stop) {
    if (runner_) {
        runner_->Start();
        log_.Write("work queue: " + std::to_string(config_.queueWorkers) + " workers");
    }
    server_->Run(stop);
    // Stopped only after the server has returned, so queued jobs keep being produced while
    // connections are served.
    if (runner_) runner_->Stop();
    log_.Write("kvappserver stopped");
}

}  // namespace kv
