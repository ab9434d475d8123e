// The server half of the socket connection: answers the frames of clients with the automation
// objects they opened, so that a daemon serves an in-process class to remote clients. Each
// connection has its own object (its session), freed when the connection ends.
//
// TRemoteServer is the daemon's server: one event loop (Boost.Asio) holds every connection,
// so an idle or slow connection costs a socket and a few bytes, never a thread; the calls run
// on a bounded pool of worker threads, one call of a connection at a time. It bounds what a
// client can take:
//   - time: a frame must arrive whole within the read timeout once its first byte came, an
//     answer must be taken within the same time, and a connection that starts no frame within
//     the idle timeout is closed;
//   - memory: a frame's buffer grows as its bytes arrive (never to the announced length up
//     front), one frame per connection at most limits.maxFrameBytes, and all connections'
//     frames together at most memoryBudget; decoding is bounded by limits.variant;
//   - descriptors: at maxClients, or when the system has no descriptor left, the connection
//     that has been quiet longest (never one in a call) makes room for the newcomer, and a
//     failing accept is retried after a growing pause instead of at once.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "platform/net/RemoteProtocol.h"
#include "platform/net/RemoteSession.h"
#include "platform/net/Socket.h"

namespace kv {

struct TRemoteServerSettings {
    std::string address = "127.0.0.1";  // numeric IPv4 or IPv6; "" for every IPv4 address
    int port = 0;                       // 0: a free port, which Port() tells
    int maxClients = 4096;
    int workers = 4;
    int readTimeoutMs = 30'000;
    int idleTimeoutMs = 3'600'000;
    std::size_t memoryBudget = std::size_t{256} << 20;
    TFrameLimits limits;
    // The installation's secret; empty: clients open sessions without one.
    std::string secret;
};

// One line of the server's log (connections, disconnections with their reason, refusals).
using TRemoteServerLog = std::function<void(const std::string& line)>;

class TRemoteServer {
public:
    // Listens at once; raises ESocketConnectionError when it cannot.
    TRemoteServer(const TRemoteServerSettings& settings, TRemoteSessionFactory factory,
                  TRemoteServerLog log);
    ~TRemoteServer();
    TRemoteServer(const TRemoteServer&) = delete;
    TRemoteServer& operator=(const TRemoteServer&) = delete;

    int Port() const;
    // Serves until stop becomes true (checked several times a second), then closes every
    // connection and waits for the calls in progress.
    void Run(const std::atomic<bool>& stop);

private:
    class TImpl;
    std::unique_ptr<TImpl> impl_;
};

// Creates the object for a server name a client asks for; raises (any platform exception)
// for a name that this server does not serve.
using TRemoteObjectFactory = std::function<DispatchPtr(const std::string& serverName)>;

// Serves one blocking connection in the calling thread until the client closes it, the socket
// fails or a frame breaks the protocol. Errors inside a call go back to the client as Fault
// frames and the session goes on. Returns why the connection ended, for the log ("closed by
// the client", or the reason).
std::string ServeConnection(TTcpSocket& socket, const TRemoteObjectFactory& factory,
                            const TFrameLimits& limits = {});

}  // namespace kv
