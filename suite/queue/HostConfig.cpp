/*
 * Finds the host shell's configuration folder and exports the paths of its files through the
 * environment for later readers.
 */
#include "suite/queue/HostConfig.h"

#include <cstdlib>
#include <filesystem>

#include "platform/core/Exceptions.h"

namespace kv {

std::string DefaultQueueConfigDir() {
    // An empty KV_HOST_CONFIG counts as unset; with no usable variable, the relative folder
    // kvhost-config is the last choice.
    if (const char* dir = std::getenv("KV_HOST_CONFIG"); dir != nullptr && *dir != '\0') return dir;
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        return std::string(home) + "/.local/share/kvhost";
    return "kvhost-config";
}

void UseHostConfig(const std::string& folder, const std::string& database) {
    namespace fs = std::filesystem;
    std::error_code error;
    // Paths are made absolute before export so they stay valid if the working directory changes;
    // setenv replaces existing values.
    const fs::path dir = fs::absolute(folder, error);
    if (error || !fs::is_directory(dir, error))
        throw EInOutError("The configuration folder " + folder + " does not exist");
    if (const auto registry = dir / "registry.ini"; fs::exists(registry, error))
        ::setenv("KV_REGISTRY_FILE", registry.c_str(), 1);
    if (const auto server = dir / "appserver.ini"; fs::exists(server, error))
        ::setenv("KV_APPSERVER_CONFIG", server.c_str(), 1);
    if (!database.empty()) ::setenv("KV_APPSERVER_DB", fs::absolute(database, error).c_str(), 1);
}

}  // namespace kv
