/*
 * Reads the [AppServer] section of an INI file into a TAppServerConfig that starts from the
 * struct's defaults, so each key the file lacks keeps its default. Relative database, log and
 * module-folder paths are resolved against the configuration file's own folder. KV_APPSERVER_DB is
 * applied last, so it overrides whatever the file names. AppServerConfigFileName chooses which
 * file to read.
 */
#include "suite/appserver/AppServerConfig.h"

#include <cstdlib>
#include <filesystem>

#include "platform/core/IniFiles.h"

namespace kv {

namespace {

constexpr const char* kSection = "AppServer";

// An empty path stays empty, so an empty LogFile still means standard error. An absolute path is
// kept as given. A relative one is joined to the folder and normalised: "data/../company.db" with
// folder /etc/kv gives "/etc/kv/company.db".
std::string Resolve(const std::string& path, const std::filesystem::path& folder) {
    if (path.empty() || std::filesystem::path(path).is_absolute()) return path;
    return (folder / path).lexically_normal().string();
}

// Splits on ';', trims spaces and tabs from each piece and drops pieces left empty. For example, "
// a ; ;b;" gives "a" and "b".
std::vector<std::string> SplitFolders(const std::string& text) {
    std::vector<std::string> folders;
    std::size_t start = 0;
    // The `<=` lets the piece after the last ';' (or the whole text when there is none) be taken.
    // The min clamps the npos from find to the end of the text.
    while (start <= text.size()) {
        const auto end = std::min(text.find(';', start), text.size());
        std::string folder = text.substr(start, end - start);
        folder.erase(0, folder.find_first_not_of(" \t"));
        // For an all-blank piece, the first erase has already emptied it, and npos + 1 wraps to 0,
        // so this erase does nothing.
        folder.erase(folder.find_last_not_of(" \t") + 1);
        if (!folder.empty()) folders.push_back(folder);
        start = end + 1;
    }
    return folders;
}

}  // namespace

std::string AppServerConfigFileName() {
    const char* fromEnv = std::getenv("KV_APPSERVER_CONFIG");
    // An empty variable counts as unset.
    return fromEnv && *fromEnv ? fromEnv : "/etc/kv/appserver.ini";
}

TAppServerConfig LoadAppServerConfig(const std::string& fileName) {
    TMemIniFile ini(fileName);
    // Made absolute first so that a bare relative file name such as "appserver.ini" still has a
    // parent folder to resolve against.
    const auto folder = std::filesystem::absolute(fileName).parent_path();
    TAppServerConfig config;
    config.address = ini.ReadString(kSection, "Address", config.address);
    config.port = ini.ReadInteger(kSection, "Port", config.port);
    // Without a Database key, the default "company.db" lands beside the configuration file.
    config.database = Resolve(ini.ReadString(kSection, "Database", "company.db"), folder);
    config.logFile = Resolve(ini.ReadString(kSection, "LogFile", ""), folder);
    config.fullSync = ini.ReadBool(kSection, "FullSync", config.fullSync);
    config.maxClients = ini.ReadInteger(kSection, "MaxClients", config.maxClients);
    config.workers = ini.ReadInteger(kSection, "Workers", config.workers);
    config.readTimeoutSeconds = ini.ReadInteger(kSection, "ReadTimeout", config.readTimeoutSeconds);
    config.idleTimeoutSeconds = ini.ReadInteger(kSection, "IdleTimeout", config.idleTimeoutSeconds);
    config.memoryBudgetMiB = ini.ReadInteger(kSection, "MemoryBudget", config.memoryBudgetMiB);
    const int codePage = ini.ReadInteger(kSection, "CodePage", static_cast<int>(config.codePage));
    // Zero or negative keeps the default code page, 936.
    if (codePage > 0) config.codePage = static_cast<unsigned int>(codePage);
    config.secret = ini.ReadString(kSection, "Secret", "");
    config.queueWorkers = ini.ReadInteger(kSection, "QueueWorkers", config.queueWorkers);
    config.jobTimeLimitSeconds =
        ini.ReadInteger(kSection, "JobTimeLimit", config.jobTimeLimitSeconds);
    config.jobMemoryLimitMiB =
        ini.ReadInteger(kSection, "JobMemoryLimit", config.jobMemoryLimitMiB);
    config.jobLeaseSeconds = ini.ReadInteger(kSection, "JobLease", config.jobLeaseSeconds);
    for (const auto& entry : SplitFolders(ini.ReadString(kSection, "ModuleFolders", "")))
        config.moduleFolders.push_back(Resolve(entry, folder));
    // Taken exactly as given, without being resolved against the configuration folder.
    if (const char* database = std::getenv("KV_APPSERVER_DB"); database && *database)
        config.database = database;
    return config;
}

}  // namespace kv
