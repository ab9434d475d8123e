// The inside of TRemoteServer: the Boost.Asio event loop, its worker pool and what its
// connections share. Only RemoteServer.cpp and the connections include it.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <chrono>
#include <list>
#include <memory>

#include "platform/net/RemoteServer.h"

namespace kv {

class TServerConnection;
using TServerConnections = std::list<std::shared_ptr<TServerConnection>>;

// What the connections of one server share; touched on the loop's thread only, apart from the
// pool, the factory and the log, which the workers use.
struct TServerShared {
    TServerShared(const TRemoteServerSettings& settings, TRemoteSessionFactory factory,
                  TRemoteServerLog log);

    // Takes bytes of frame memory from the budget; false (nothing taken) when they would
    // pass it.
    bool Charge(std::size_t bytes);
    void Release(std::size_t bytes) { charged -= bytes; }

    boost::asio::io_context io;
    boost::asio::thread_pool pool;
    TRemoteServerSettings settings;
    TRemoteSessionFactory factory;
    TRemoteServerLog log;
    std::size_t charged = 0;
    TServerConnections connections;
};

class TRemoteServer::TImpl {
public:
    TImpl(const TRemoteServerSettings& settings, TRemoteSessionFactory factory,
          TRemoteServerLog log);

    int Port() const { return port_; }
    void Run(const std::atomic<bool>& stop);

private:
    void Accept();
    void OnAccept(const boost::system::error_code& error, boost::asio::ip::tcp::socket socket);
    void PauseAccepting(const boost::system::error_code& error);
    void Admit(boost::asio::ip::tcp::socket socket);
    // Closes the connection quiet the longest that is not in a call; false when there is none.
    bool MakeRoom(const std::string& reason);
    void WatchStop(const std::atomic<bool>& stop);
    void Shutdown();

    TServerShared shared_;
    boost::asio::ip::tcp::acceptor acceptor_;
    boost::asio::steady_timer pause_;
    boost::asio::steady_timer stopWatch_;
    std::chrono::milliseconds pauseLength_;
    bool pausing_ = false;
    int port_ = 0;
};

}  // namespace kv
