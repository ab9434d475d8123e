/*
 * TRemoteServer forwards everything to its TImpl, the event loop in RemoteServerLoop.
 * ServeConnection is the blocking alternative for one socket. It hands each payload to a
 * TRemoteSession and sends that session's answer back, until the peer closes, a frame is
 * malformed, the socket fails or the session refuses.
 */
#include "platform/net/RemoteServer.h"

#include "platform/net/RemoteServerLoop.h"

namespace kv {

TRemoteServer::TRemoteServer(const TRemoteServerSettings& settings, TRemoteSessionFactory factory,
                             TRemoteServerLog log)
    : impl_(std::make_unique<TImpl>(settings, std::move(factory), std::move(log))) {}

TRemoteServer::~TRemoteServer() = default;

int TRemoteServer::Port() const {
    return impl_->Port();
}

void TRemoteServer::Run(const std::atomic<bool>& stop) {
    impl_->Run(stop);
}

std::string ServeConnection(TTcpSocket& socket, const TRemoteObjectFactory& factory,
                            const TFrameLimits& limits) {
    TRemoteSession session(
        [&factory](const TRemoteOpen& request) { return factory(request.serverName); }, "", limits);
    std::string reason = "closed by the client";
    try {
        while (auto payload = ReadFramePayload(socket, limits)) {
            const std::string answer = session.Answer(*payload);
            socket.SendAll(answer.data(), answer.size());
            // The refusal answer has already been sent, so the client learns why before the loop
            // ends.
            if (session.Refused()) {
                reason = session.Refusal();
                break;
            }
        }
    } catch (const EFrameError& error) {
        reason = "malformed frame: " + error.Message();
    } catch (const std::exception& error) {
        reason = std::string("connection failed: ") + error.what();
    }
    // The peer learns at once that the session is over; the owner closes the socket.
    socket.Shutdown();
    return reason;
}

}  // namespace kv
