/*
 * Makes a host's configuration folder usable and copies report server modules into it.
 * PrepareHostEnvironment resolves the folder and writes the three settings files only where they
 * are missing. It then reads the database name back from appserver.ini and publishes the three
 * paths in environment variables. InstallServerModules works on the configDir that
 * PrepareHostEnvironment answered.
 */
#include "suite/kvhost/HostEnvironment.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

#include "platform/core/Exceptions.h"
#include "platform/core/IniFiles.h"
#include "platform/core/SysUtils.h"

namespace kv {

namespace {

// An existing file is never touched, so a user's edits survive; the stream check after writing
// catches both a failed open and a failed write.
void WriteIfMissing(const std::string& fileName, const std::string& text) {
    if (FileExists(fileName)) return;
    std::ofstream out(fileName, std::ios::out | std::ios::trunc);
    out << text;
    if (!out) throw EInOutError("Cannot write " + fileName);
}

std::string RegistryText(const std::string& dir) {
    // Quoted values keep backslashes and blanks of the folder as they are.
    std::string quoted;
    for (const char c : dir) {
        if (c == '\\' || c == '"') quoted += '\\';
        quoted += c;
    }
    return "[HKEY_LOCAL_MACHINE\\Software\\KVT\\Velmar]\n"
           "ClientPath=\"" +
           quoted +
           "\"\n"
           "ServerPath=\"" +
           quoted +
           "\"\n"
           "ProfileType=0\n";
}

constexpr const char* kClientText =
    "[Server Information]\n"
    "ComputerName=127.0.0.1\n"
    "ServerPort=211\n"
    "\n"
    "[CodePage]\n"
    "UICodePage=936\n"
    "DBCodePage=936\n";

constexpr const char* kServerText =
    "[AppServer]\n"
    "Database=company.db\n";

}  // namespace

std::string DefaultHostConfigDir() {
    // Empty variables count as unset.
    if (const char* dir = std::getenv("KV_HOST_CONFIG"); dir != nullptr && *dir != '\0') return dir;
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        return std::string(home) + "/.local/share/kvhost";
    return "kvhost-config";
}

THostEnvironment PrepareHostEnvironment(const std::string& configDir) {
    std::error_code error;
    // A relative folder is made absolute against the working directory before it is created.
    const std::filesystem::path dir = std::filesystem::absolute(configDir, error);
    if (error || !ForceDirectories(dir.string()))
        throw EInOutError("Cannot create the configuration folder " + configDir);
    THostEnvironment env;
    // configDir is normalised and ends in a delimiter, so every file name below is a plain
    // concatenation.
    env.configDir = IncludeTrailingPathDelimiter(dir.lexically_normal().string());
    const std::string registry = env.configDir + "registry.ini";
    const std::string server = env.configDir + "appserver.ini";
    WriteIfMissing(registry, RegistryText(env.configDir));
    WriteIfMissing(env.configDir + "VelmarC.ini", kClientText);
    WriteIfMissing(server, kServerText);
    TIniFile settings(server);
    std::string database = settings.ReadString("AppServer", "Database", "company.db");
    if (database.empty()) database = "company.db";
    // A name starting with / is used as it is; any other, such as the default company.db, lies
    // inside the folder.
    env.databasePath = database.front() == '/' ? database : env.configDir + database;
    ::setenv("KV_REGISTRY_FILE", registry.c_str(), 1);
    ::setenv("KV_APPSERVER_CONFIG", server.c_str(), 1);
    ::setenv("KV_APPSERVER_DB", env.databasePath.c_str(), 1);
    return env;
}

void InstallServerModules(const THostEnvironment& env, const std::string& fromFolder) {
    namespace fs = std::filesystem;
    std::error_code error;
    // A missing or unreadable source folder installs nothing and is not an error.
    if (fromFolder.empty() || !fs::is_directory(fromFolder, error)) return;
    // Matches KPQX07S.so but not kpqx07s.so or KPQX07.so.
    static const std::regex kModuleName("[A-Z][A-Z0-9]*S\\.so");
    const fs::path target = fs::path(env.configDir) / "S_PKG";
    for (const auto& entry : fs::directory_iterator(fromFolder, error)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file(error) || !std::regex_match(name, kModuleName)) continue;
        const fs::path copy = target / name;
        // An installed copy at least as new as the shipped one is kept; S_PKG is created only when
        // something is to be copied.
        if (fs::exists(copy, error) && fs::last_write_time(copy, error) >= entry.last_write_time())
            continue;
        fs::create_directories(target, error);
        if (!fs::copy_file(entry.path(), copy, fs::copy_options::overwrite_existing, error))
            throw EInOutError("Cannot install the server module " + name + " into " +
                              target.string() + ": " + error.message());
    }
}

}  // namespace kv
