/*
 * Picks the route to the report-counter server object once, in the constructor, and sends every
 * call through that one Variant. The first row of the client configuration's server list gives the
 * address and port. A local address builds a TdmReportCounter in this process from the server
 * configuration; otherwise a socket connection to the daemon supplies the server object. Each
 * public method is one named call that converts its Variant answer.
 */
#include "suite/queue/QueueClient.h"

#include "platform/core/ComObj.h"
#include "platform/core/Dispatch.h"
#include "platform/core/SysUtils.h"
#include "src/runtime/LibStrs.h"
#include "src/runtime/VelmarINI.h"
#include "suite/appserver/AppServerConfig.h"
#include "suite/appserver/InboxCalls.h"
#include "suite/appserver/ReportCounter.h"

namespace kv {

namespace {

constexpr int kTimeoutMs = 30000;

}  // namespace

TQueueClient::TQueueClient(const std::string& user, const std::string& secret) : user_(user) {
    const TVelmarIniC client;
    std::string address = "127.0.0.1";
    int port = 211;
    const Variant& servers = client.ServerList;
    if (servers.IsArray() && servers.DimCount() == 2 &&
        servers.HighBound(2) >= servers.LowBound(2)) {
        address = VarToStr(servers.Get(0, servers.LowBound(2)));
        port = servers.Get(1, servers.LowBound(2)).AsInteger();
    }
    if (IsLocalAddress(address)) {
        const auto config = LoadAppServerConfig(AppServerConfigFileName());
        // The in-process object is bound to the user with an empty second session field and no
        // connection; connection_ stays null on this route.
        server_ = Variant(DispatchPtr(std::make_shared<TdmReportCounter>(
            TAppServerOptions{config.database, config.fullSync, nullptr, config.codePage},
            TSessionBinding{user, "", nullptr})));
        route_ = "in-process " + config.database;
        return;
    }
    // connection_ is held for the client's lifetime alongside server_, which it supplies.
    connection_ = std::make_unique<TSocketConnection>();
    connection_->SetAddress(address);
    connection_->SetPort(port);
    connection_->SetServerName(kReportCounterProgId);
    connection_->SetTimeout(kTimeoutMs);
    connection_->SetUserName(user);
    // Without a secret of its own the connection uses the client configuration's.
    if (!secret.empty()) connection_->SetSecret(secret);
    server_ = connection_->AppServer();
    route_ = "daemon " + address + ":" + std::to_string(port);
}

Variant TQueueClient::Call(const std::string& member, std::vector<Variant> args) {
    // All public methods funnel here, so an error raised by the call reaches the caller unchanged.
    return OleCall(server_, member, args);
}

std::vector<TJobView> TQueueClient::List() {
    return JobViewsFromVariant(Call("ListJobs", {Variant(user_)}));
}

TJobView TQueueClient::Show(const std::string& number) {
    return JobViewFromVariant(Call("ShowJob", {Variant(number)}));
}

std::string TQueueClient::Output(const std::string& number, const std::string& subJob,
                                 const std::string& kind) {
    return VarToStr(Call("GetJobOutput", {Variant(number), Variant(subJob), Variant(kind)}));
}

Variant TQueueClient::Periodic(const std::string& number, int count) {
    return Call("PeriodicJob", {Variant(number), Variant(count)});
}

std::string TQueueClient::Cancel(const std::string& number) {
    return VarToStr(Call("CancelJob", {Variant(number)}));
}

std::vector<TInboxMessage> TQueueClient::Inbox() {
    return InboxFromVariant(Call("ReadInbox", {Variant(user_)}));
}

int TQueueClient::ClearInbox(std::int64_t lastId) {
    return Call("ClearInbox", {Variant(user_), Variant(lastId)}).AsInteger();
}

}  // namespace kv
