/*
 * Event loop behind TRemoteServer. TImpl accepts on shared_.io and admits sockets into
 * shared_.connections, evicting the quietest idle connection when the list is full. When the
 * system runs out of descriptors, it retries with doubling pauses. TServerShared holds what every
 * TServerConnection uses: the io context, worker pool, settings, factory, log, connection list and
 * charged memory. Run drives the loop until WatchStop sees stop. It then joins the pool and runs
 * the loop once more, so answers posted by calls that were still running are handled.
 */
#include "platform/net/RemoteServerLoop.h"

#include <algorithm>
#include <boost/asio/ip/address.hpp>
#include <cerrno>

#include "platform/net/ServerConnection.h"

namespace kv {

namespace asio = boost::asio;
using asio::ip::tcp;

namespace {

// Accept back-off runs 50, 100, 200, 400 and 800 ms, then stays at 1000 ms.
constexpr std::chrono::milliseconds kFirstPause{50};
constexpr std::chrono::milliseconds kLongestPause{1000};
constexpr std::chrono::milliseconds kStopCheck{100};

tcp::endpoint ListenEndpoint(const std::string& address, int port) {
    if (port < 0 || port > 65535)
        throw ESocketConnectionError("Invalid port for " + address + ":" + std::to_string(port));
    const auto portNumber = static_cast<unsigned short>(port);
    // An empty address listens on every IPv4 address.
    if (address.empty()) return {tcp::v4(), portNumber};
    boost::system::error_code error;
    const auto ip = asio::ip::make_address(address, error);
    if (error)
        throw ESocketConnectionError("Invalid listen address " + address + ": " + error.message());
    return {ip, portNumber};
}

// The system ran out of descriptors or buffers: accepting again at once would only fail again.
bool OutOfResources(const boost::system::error_code& error) {
    const int code = error.value();
    return error.category() == boost::system::system_category() &&
           (code == EMFILE || code == ENFILE || code == ENOBUFS || code == ENOMEM);
}

std::string PeerOf(const tcp::socket& socket) {
    boost::system::error_code error;
    const auto peer = socket.remote_endpoint(error);
    if (error) return "?";
    const std::string host = peer.address().to_string();
    return (peer.address().is_v6() ? "[" + host + "]" : host) + ":" + std::to_string(peer.port());
}

}  // namespace

TServerShared::TServerShared(const TRemoteServerSettings& settings_, TRemoteSessionFactory factory_,
                             TRemoteServerLog log_)
    : pool(static_cast<std::size_t>(std::max(1, settings_.workers))),
      settings(settings_),
      factory(std::move(factory_)),
      log(std::move(log_)) {}

bool TServerShared::Charge(std::size_t bytes) {
    // The room left is computed by subtraction so charged + bytes cannot overflow. The min covers
    // a charge already above the budget. With a 256 MiB budget and 250 MiB charged, a request for
    // 8 MiB is refused because only 6 MiB remain.
    if (bytes > settings.memoryBudget - std::min(charged, settings.memoryBudget)) return false;
    charged += bytes;
    return true;
}

TRemoteServer::TImpl::TImpl(const TRemoteServerSettings& settings, TRemoteSessionFactory factory,
                            TRemoteServerLog log)
    : shared_(settings, std::move(factory), std::move(log)),
      acceptor_(shared_.io),
      pause_(shared_.io),
      stopWatch_(shared_.io),
      pauseLength_(kFirstPause) {
    const auto endpoint = ListenEndpoint(settings.address, settings.port);
    const std::string where =
        (settings.address.empty() ? "*" : settings.address) + ":" + std::to_string(settings.port);
    try {
        acceptor_.open(endpoint.protocol());
        // Address reuse lets a restarted server bind its port again while old connections linger
        // in TIME_WAIT.
        acceptor_.set_option(tcp::acceptor::reuse_address(true));
        acceptor_.bind(endpoint);
        acceptor_.listen(tcp::socket::max_listen_connections);
        // Read back from the socket, so port 0 reports the port the system chose.
        port_ = acceptor_.local_endpoint().port();
    } catch (const boost::system::system_error& error) {
        throw ESocketConnectionError("Cannot listen on " + where + ": " + error.code().message());
    }
}

void TRemoteServer::TImpl::Run(const std::atomic<bool>& stop) {
    Accept();
    WatchStop(stop);
    // run returns once no work is left. That happens after Shutdown closes the acceptor, cancels
    // the pause and closes the connections, and WatchStop stops re-arming.
    shared_.io.run();
    // The calls still running post their answers to the loop; let them finish, then drop them.
    shared_.pool.join();
    // A run that has returned leaves the context stopped, so restart is needed before it can run
    // again.
    shared_.io.restart();
    shared_.io.run();
}

void TRemoteServer::TImpl::WatchStop(const std::atomic<bool>& stop) {
    if (stop) return Shutdown();
    stopWatch_.expires_after(kStopCheck);
    stopWatch_.async_wait([this, &stop](const boost::system::error_code& error) {
        // A cancelled wait ends the polling chain instead of re-arming it.
        if (!error) WatchStop(stop);
    });
}

void TRemoteServer::TImpl::Shutdown() {
    boost::system::error_code ignored;
    acceptor_.close(ignored);
    pause_.cancel();
    shared_.log("stopping: no new connections, closing " +
                std::to_string(shared_.connections.size()));
    // The list is copied because each Close removes its entry from the list being walked.
    const auto open = shared_.connections;  // closing removes a connection from the list
    for (const auto& connection : open)
        connection->Close("server stopping");
}

void TRemoteServer::TImpl::Accept() {
    acceptor_.async_accept([this](const boost::system::error_code& error, tcp::socket socket) {
        OnAccept(error, std::move(socket));
    });
}

void TRemoteServer::TImpl::OnAccept(const boost::system::error_code& error, tcp::socket socket) {
    // Once Shutdown has closed the acceptor, the pending accept completes aborted. Returning
    // without Accept ends the chain.
    if (!acceptor_.is_open() || error == asio::error::operation_aborted) return;
    // Errors other than running out of resources drop that one socket, and accepting goes on at
    // once.
    if (OutOfResources(error)) return PauseAccepting(error);
    if (!error) {
        // A success resets the back-off to its first pause.
        pausing_ = false;
        pauseLength_ = kFirstPause;
        Admit(std::move(socket));
    }
    Accept();
}

void TRemoteServer::TImpl::PauseAccepting(const boost::system::error_code& error) {
    if (!pausing_)
        shared_.log("accepting paused: " + error.message() + "; retrying with growing pauses");
    pausing_ = true;
    // Closing an idle connection frees a descriptor for the next attempt.
    MakeRoom("closed to free a descriptor");
    pause_.expires_after(pauseLength_);
    pauseLength_ = std::min(pauseLength_ * 2, kLongestPause);
    pause_.async_wait([this](const boost::system::error_code& waitError) {
        if (!waitError) Accept();
    });
}

void TRemoteServer::TImpl::Admit(tcp::socket socket) {
    const std::string peer = PeerOf(socket);
    const int limit = shared_.settings.maxClients;
    // With maxClients 4096, 4096 connections open and every one of them in a call, nothing can be
    // evicted. The newcomer is refused, and its socket closes when it goes out of scope.
    if (static_cast<int>(shared_.connections.size()) >= limit &&
        !MakeRoom("closed to make room for a new client")) {
        shared_.log(peer + " refused: " + std::to_string(limit) + " clients already connected");
        return;
    }
    boost::system::error_code ignored;
    socket.set_option(tcp::no_delay(true), ignored);
    // Keep-alive lets the server notice a client whose machine vanished without a word.
    socket.set_option(asio::socket_base::keep_alive(true), ignored);
    auto connection = std::make_shared<TServerConnection>(shared_, std::move(socket), peer);
    // The entry is added before Start, which receives the position of its own entry.
    shared_.connections.push_back(connection);
    connection->Start(std::prev(shared_.connections.end()));
}

bool TRemoteServer::TImpl::MakeRoom(const std::string& reason) {
    // The quietest connection is the one with the oldest LastActivity among those not in a call.
    // On a tie, the first one found wins.
    std::shared_ptr<TServerConnection> quietest;
    for (const auto& connection : shared_.connections)
        if (!connection->InCall() &&
            (!quietest || connection->LastActivity() < quietest->LastActivity()))
            quietest = connection;
    if (!quietest) return false;
    quietest->Close(reason);
    return true;
}

}  // namespace kv
