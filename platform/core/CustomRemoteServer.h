// TCustomRemoteServer: the component a client data set asks for the application server
// (RemoteServer = MainMidas). It holds the server as a variant (an automation object, local or
// remote); a connection component derives from it and answers AppServer from its connection.
// It lives beside the variants so that the data sets and the connections both build on it
// without depending on each other.
#pragma once

#include "platform/core/Classes.h"
#include "platform/core/Variant.h"

namespace kv {

class TCustomRemoteServer : public TComponent {
    KV_CLASS(TCustomRemoteServer, TComponent)
public:
    explicit TCustomRemoteServer(TComponent* owner) : TComponent(owner) {}
    // The server; unassigned when there is none.
    virtual Variant AppServer() { return appServer_; }
    void SetAppServer(const Variant& server) { appServer_ = server; }

private:
    Variant appServer_;
};

}  // namespace kv
