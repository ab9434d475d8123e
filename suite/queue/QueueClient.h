// kvqueue's way to the application server: the session the client configuration (VelmarC.ini)
// names, as the report form reaches it. Address 127.0.0.1 creates the server object in this
// process on the database of the server configuration; any other address opens a session of
// the daemon, bound to the user. Every reading goes through the server's calls.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Variant.h"
#include "platform/net/SocketConnection.h"
#include "suite/appserver/NotifyDelivery.h"
#include "suite/appserver/QueueCalls.h"

namespace kv {

class TQueueClient {
public:
    // Connects for user; secret is the installation's secret for the daemon ("" for the one of
    // the client configuration, if any).
    TQueueClient(const std::string& user, const std::string& secret);

    std::vector<TJobView> List();
    TJobView Show(const std::string& number);
    std::string Output(const std::string& number, const std::string& subJob,
                       const std::string& kind);
    // "" when cancelled, else the reason.
    std::string Cancel(const std::string& number);
    // A periodic job: [schedule, runs, next `count` runs] (PeriodicRuns.h).
    Variant Periodic(const std::string& number, int count);
    // The user's unread messages, oldest first.
    std::vector<TInboxMessage> Inbox();
    // Marks the messages up to lastId read; answers how many.
    int ClearInbox(std::int64_t lastId);
    // "in-process" or "daemon host:port".
    const std::string& Route() const { return route_; }

private:
    Variant Call(const std::string& member, std::vector<Variant> args);

    std::string user_;
    std::string route_;
    std::unique_ptr<TSocketConnection> connection_;
    Variant server_;
};

}  // namespace kv
