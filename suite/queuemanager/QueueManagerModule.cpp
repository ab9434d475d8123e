// The queue manager's library: a client process creates "QueueManagerC.Class1" through the
// class-registry file, which names this library and its factory:
//
//     [QueueManagerC.Class1]
//     Library=libkvqueuemanager.so
//     Factory=KvCreateQueueManager
//
// The jobs are those of the application server's database (its configuration,
// AppServerConfig.h); the designer is the kvdesigner beside this library, else the one on PATH.
#include "platform/core/Dispatch.h"
#include "platform/core/Modules.h"
#include "platform/core/SysUtils.h"
#include "suite/appserver/AppServerConfig.h"
#include "suite/queuemanager/QueueManager.h"

namespace {

std::string Designer() {
    const std::string beside =
        kv::ExtractFilePath(kv::ModuleFileNameOf(&Designer)) + kv::kDesignerProgram;
    return kv::FileExists(beside) ? beside : kv::kDesignerProgram;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) kv::Dispatch* KvCreateQueueManager(
    const char* progId) {
    if (!progId || !kv::SameText(progId, kv::kQueueManagerProgId)) return nullptr;
    const auto config = kv::LoadAppServerConfig(kv::AppServerConfigFileName());
    return new kv::TQueueManager({config.database, Designer()});
}
