// The daemon kvappserver: serves "ReportCounterS.dmReportCounter" over TCP to many clients at
// once through the event loop of TRemoteServer, one server session per connection, opened for
// one user. A connection that sends a malformed or oversized frame, stalls or idles too long is
// closed with its reason in the log while the others go on; a client that disappears frees its
// session. Beside the sessions, QueueWorkers workers produce the queued jobs (QueueRunner.h).
#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "platform/net/RemoteServer.h"
#include "suite/appserver/AppServerConfig.h"
#include "suite/appserver/QueueRunner.h"
#include "suite/appserver/ReportCounter.h"
#include "suite/appserver/ServerLog.h"

namespace kv {

// The settings of the event loop that a daemon configuration gives.
TRemoteServerSettings RemoteServerSettingsOf(const TAppServerConfig& config);

class TAppServerDaemon {
public:
    // Opens the log and the database (bringing its schema up to date) and starts listening;
    // raises when any of them fails, so a bad setting stops the daemon at once.
    explicit TAppServerDaemon(const TAppServerConfig& config);
    ~TAppServerDaemon();
    TAppServerDaemon(const TAppServerDaemon&) = delete;
    TAppServerDaemon& operator=(const TAppServerDaemon&) = delete;

    // The port actually listened on (the configured one, or the one chosen for port 0).
    int Port() const { return server_->Port(); }
    // Serves until stop becomes true (checked several times a second), then closes every
    // connection and waits for the calls in progress.
    void Run(const std::atomic<bool>& stop);

private:
    DispatchPtr CreateSession(const TRemoteOpen& request);

    TAppServerConfig config_;
    TServerLog log_;
    std::unique_ptr<TRemoteServer> server_;
    std::unique_ptr<TQueueRunner> runner_;
};

// The queue runner's options that a daemon configuration gives.
TQueueRunnerOptions QueueRunnerOptionsOf(const TAppServerConfig& config);

}  // namespace kv
