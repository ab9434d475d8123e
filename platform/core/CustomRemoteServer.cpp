/*
 * Registers TCustomRemoteServer through KV_REGISTER_CLASS; its KV_PUBLISHED block is empty.
 */
#include "platform/core/CustomRemoteServer.h"

namespace kv {

KV_PUBLISHED(TCustomRemoteServer) {}
KV_REGISTER_CLASS(TCustomRemoteServer);

}  // namespace kv
