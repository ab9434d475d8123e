/*
 * Implements the client component: the published properties for form descriptions, settings that
 * change only while closed, and Open, which connects to one host or tries the object broker's
 * hosts in turn. A successful OpenAt replaces the channel and wraps it in a TRemoteDispatch proxy
 * held as a variant; Close drops both. The secret comes from SetSecret when it was set, and from
 * the client configuration otherwise. AppServer prefers a local server handed in through
 * SetAppServer over the remote proxy.
 */
#include "platform/net/SocketConnection.h"

#include "platform/core/IniFiles.h"
#include "platform/core/Registry.h"
#include "platform/net/RemoteDispatch.h"

namespace kv {

namespace {

// The installation's secret from the client configuration; "" when there is none.
std::string ClientConfigurationSecret() {
    // Any platform error while reading the registry or the file means no secret, so a client
    // without configuration still reaches a server without a secret.
    try {
        TRegistry registry;
        registry.SetRootKey(HKEY_LOCAL_MACHINE);
        if (!registry.OpenKeyReadOnly("Software\\KVT\\Velmar")) return "";
        std::string root = registry.ReadString("ClientPath");
        if (root.empty()) return "";
        // A path without a trailing slash gets one: "C:/App" becomes "C:/App/".
        if (root.back() != '/') root += '/';
        return TMemIniFile(root + "VelmarC.ini").ReadString("Server Information", "Secret", "");
    } catch (const Exception&) {
        return "";
    }
}

}  // namespace

// UserName, Timeout and the secret are not published, so form descriptions never hold them.
KV_PUBLISHED(TSocketConnection) {
    b.Property("Address", &T::Address, &T::SetAddress);
    b.Property("Host", &T::Host, &T::SetHost);
    b.Property("Port", &T::Port, &T::SetPort).Default(211);
    b.Property("ServerName", &T::ServerName, &T::SetServerName);
    b.Property("ObjectBroker", &T::ObjectBroker, &T::SetObjectBroker);
    b.Property("SupportCallbacks", &T::SupportCallbacks, &T::SetSupportCallbacks).Default(0);
    // Connected is not written to form descriptions.
    b.Property("Connected", &T::Connected, &T::SetConnected).Stored(false);
}
KV_REGISTER_CLASS(TSocketConnection);

TSocketConnection::~TSocketConnection() {
    Close();
}

void TSocketConnection::Notification(TComponent* component, TOperation operation) {
    inherited::Notification(component, operation);
    // The broker is not owned, and forgetting it here keeps a freed broker from being used.
    if (operation == opRemove && component == broker_) broker_ = nullptr;
}

// Every setter calls this first, so a change never applies to an open channel.
void TSocketConnection::RequireClosed(const char* what) const {
    if (Connected())
        throw ESocketConnectionError(std::string("Cannot change ") + what +
                                     " on an open connection");
}

void TSocketConnection::SetAddress(const std::string& value) {
    RequireClosed("the address");
    address_ = value;
}

void TSocketConnection::SetHost(const std::string& value) {
    RequireClosed("the host");
    host_ = value;
}

void TSocketConnection::SetPort(int value) {
    RequireClosed("the port");
    port_ = value;
}

void TSocketConnection::SetServerName(const std::string& value) {
    RequireClosed("the server name");
    serverName_ = value;
}

void TSocketConnection::SetUserName(const std::string& value) {
    RequireClosed("the user name");
    userName_ = value;
}

void TSocketConnection::SetSecret(const std::string& value) {
    RequireClosed("the secret");
    secret_ = value;
}

std::string TSocketConnection::Secret() const {
    // The configuration is read again on each call; an explicitly set "" counts as set and
    // overrides it.
    return secret_ ? *secret_ : ClientConfigurationSecret();
}

void TSocketConnection::SetObjectBroker(TSimpleObjectBroker* value) {
    RequireClosed("the object broker");
    // The free notification moves from the old broker to the new one, so only the current broker
    // can clear broker_.
    if (broker_) broker_->RemoveFreeNotification(this);
    broker_ = value;
    if (broker_) broker_->FreeNotification(this);
}

bool TSocketConnection::Connected() const {
    return channel_ && channel_->IsOpen();
}

void TSocketConnection::SetConnected(bool value) {
    if (value)
        Open();
    else
        Close();
}

void TSocketConnection::OpenAt(const std::string& host, int port) {
    // channel_ is replaced only after OpenServer succeeds, so a failure leaves the connection
    // closed.
    auto channel = std::make_shared<TRemoteChannel>(TTcpSocket::Connect(host, port, timeoutMs_),
                                                    limits_, timeoutMs_);
    channel->OpenServer(serverName_, Secret(), userName_);
    channel_ = std::move(channel);
    proxy_ = Variant(DispatchPtr(std::make_shared<TRemoteDispatch>(channel_)));
}

void TSocketConnection::Open() {
    if (Connected()) return;
    // Clears a channel that exists but is no longer open.
    Close();
    if (serverName_.empty()) throw ESocketConnectionError("No server name for the connection");
    // Address wins over Host.
    const std::string& host = !address_.empty() ? address_ : host_;
    // A directly given host is used even when a broker is set; with neither a host nor a broker,
    // Open fails.
    if (!host.empty() || !broker_) {
        if (host.empty()) throw ESocketConnectionError("No address or host for the connection");
        return OpenAt(host, port_);
    }
    const auto candidates = broker_->Candidates();
    if (candidates.empty()) throw ESocketConnectionError("The object broker lists no server");
    std::string reasons;
    for (const auto& server : candidates) {
        try {
            OpenAt(server.ComputerName, server.Port);
            broker_->SetFailed(server.ComputerName, server.Port, false);
            return;
        } catch (const ESocketConnectionError& error) {
            broker_->SetFailed(server.ComputerName, server.Port, true);
            // The reasons are joined with "; " in candidate order for the final message.
            reasons += (reasons.empty() ? "" : "; ") + error.Message();
        }
    }
    throw ESocketConnectionError("No server of the object broker answers: " + reasons);
}

void TSocketConnection::Close() {
    if (channel_) channel_->Close();
    channel_.reset();
    proxy_ = Variant();
}

Variant TSocketConnection::AppServer() {
    // A local server that was handed in wins, and no connection is made.
    Variant local = inherited::AppServer();
    if (!VarIsClear(local)) return local;
    if (!Connected()) Open();
    return proxy_;
}

void TSocketConnection::SetAppServer(const Variant& server) {
    // Switching to a local server closes any remote channel first.
    Close();
    inherited::SetAppServer(server);
}

}  // namespace kv
