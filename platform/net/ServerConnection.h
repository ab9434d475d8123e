// One client connection of TRemoteServer on the event loop. It receives a frame as its bytes
// arrive, hands the whole frame to a worker (decoding and the call run there), and sends the
// answer back; then it waits for the next frame. Every wait has its time limit, and the frame's
// memory is charged to the server's budget while it is held.
#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <memory>
#include <string>

#include "platform/net/RemoteServerLoop.h"
#include "platform/net/RemoteSession.h"

namespace kv {

class TServerConnection : public std::enable_shared_from_this<TServerConnection> {
public:
    using TClock = std::chrono::steady_clock;

    TServerConnection(TServerShared& shared, boost::asio::ip::tcp::socket socket, std::string peer);

    // Starts receiving; `self` is the connection's place in the shared list.
    void Start(TServerConnections::iterator self);
    // Ends the connection once, logging the reason.
    void Close(const std::string& reason);
    bool InCall() const { return state_ == TState::Calling; }
    TClock::time_point LastActivity() const { return lastActivity_; }

private:
    enum class TState { Waiting, Receiving, Calling, Answering, Closed };
    using TError = boost::system::error_code;

    void WaitForFrame();
    void ReceiveHeader();
    void OnHeader(const TError& error, std::size_t received);
    void ReceivePayload();
    void OnPayload(const TError& error, std::size_t received);
    void Call();
    void OnCalled(std::string answer, const std::string& failure);
    void OnAnswered(const TError& error);
    // Enters a state whose wait ends the connection with `reason` after timeoutMs (0: none).
    void Enter(TState state, int timeoutMs, const std::string& reason);
    bool Failed(const TError& error);
    void ReleaseFrame();

    TServerShared& shared_;
    boost::asio::ip::tcp::socket socket_;
    boost::asio::steady_timer timer_;
    std::string peer_;
    TRemoteSession session_;
    TServerConnections::iterator self_;
    TState state_ = TState::Waiting;
    unsigned timerRound_ = 0;
    std::string timeoutReason_;
    TClock::time_point lastActivity_;
    unsigned char header_[kFrameHeaderBytes] = {};
    std::size_t headerReceived_ = 0;
    std::size_t length_ = 0;
    std::string payload_;
    std::size_t payloadReceived_ = 0;
    std::string answer_;
    std::size_t charged_ = 0;
};

}  // namespace kv
