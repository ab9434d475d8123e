// One client's session on an application server, apart from how its bytes travel: it answers
// each frame the client sends with the automation object the client opened, so the blocking
// ServeConnection and the event loop of TRemoteServer answer in the same way.
//
// Opening a session proves that the client belongs to the installation when the server has a
// secret: the Open frame is then [version, server name, secret, user] and the secret must
// match (compared in constant time, never logged). The old form [version, server name] is
// answered only when neither side has a secret. The user names the one user the session acts
// for ("" lets the server object take the first user a call names).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Dispatch.h"
#include "platform/net/RemoteProtocol.h"

namespace kv {

struct TRemoteOpen {
    std::string serverName;
    std::string user;
    std::string peer;  // the client's address, for logs
};

// Creates the object for an Open request; raises (any platform exception) for a server name
// this server does not serve.
using TRemoteSessionFactory = std::function<DispatchPtr(const TRemoteOpen& request)>;

// Equality of two secrets in a time that depends only on the length of `expected`.
bool SameSecret(std::string_view given, std::string_view expected);

class TRemoteSession {
public:
    TRemoteSession(TRemoteSessionFactory factory, std::string secret, const TFrameLimits& limits,
                   std::string peer = "");

    // The whole answer frame (length included) to one frame's bytes after the length. Errors
    // inside a call become Fault answers and the session goes on. Raises EFrameError when the
    // frame breaks the protocol: the connection then ends.
    std::string Answer(std::string_view payload);
    // Set once the session refused its client: the connection ends after this answer.
    bool Refused() const { return !refusal_.empty(); }
    const std::string& Refusal() const { return refusal_; }

private:
    Variant Open(const Variant& body);

    TRemoteSessionFactory factory_;
    std::string secret_;
    TFrameLimits limits_;
    std::string peer_;
    DispatchPtr object_;
    std::string refusal_;
};

}  // namespace kv
