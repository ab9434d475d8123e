// The installation the queue programs serve: the configuration folder of the host shell
// (KV_HOST_CONFIG, else ~/.local/share/kvhost) with its registry.ini, VelmarC.ini and
// appserver.ini. Pointing the process at them lets the platform's readers (client and server
// configuration, class registry) and the server modules run by the queue find the same files
// the host shell uses.
#pragma once

#include <string>

namespace kv {

std::string DefaultQueueConfigDir();
// Sets KV_REGISTRY_FILE and KV_APPSERVER_CONFIG to the folder's files (when they exist) and,
// when database is not empty, KV_APPSERVER_DB. Raises EInOutError for a folder that is not.
void UseHostConfig(const std::string& folder, const std::string& database);

}  // namespace kv
