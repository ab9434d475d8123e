/*
 * Builds the site's settings by starting from the defaults in TReportWebConfig and overwriting
 * each one the INI section supplies. Numbers pass through Bounded, which falls back to the default
 * when a value is out of range. Paths pass through Resolve, which ties relative ones to the
 * configuration file's folder. KV_APPSERVER_DB is read last, so it wins over the file.
 */
#include "suite/reportweb/ReportWebConfig.h"

#include <cstdlib>
#include <filesystem>

#include "platform/core/IniFiles.h"

namespace kv {

namespace {

constexpr const char* kSection = "ReportWeb";

// An empty path stays empty, so an unset LogFile or UpdateShare still means none; otherwise
// "logs/site.log" beside /etc/kv/reportweb.ini becomes /etc/kv/logs/site.log, with any "../"
// collapsed by lexically_normal.
std::string Resolve(const std::string& path, const std::filesystem::path& folder) {
    if (path.empty() || std::filesystem::path(path).is_absolute()) return path;
    return (folder / path).lexically_normal().string();
}

// A setting out of its range keeps the default rather than disabling a bound.
int Bounded(TMemIniFile& ini, const char* name, int fallback, int low, int high) {
    // For example, Port=70000 lies outside 0..65535, so the port stays 8088.
    const int value = ini.ReadInteger(kSection, name, fallback);
    return value >= low && value <= high ? value : fallback;
}

}  // namespace

std::string ReportWebConfigFileName() {
    // An empty variable counts as unset.
    const char* fromEnv = std::getenv("KV_REPORTWEB_CONFIG");
    return fromEnv && *fromEnv ? fromEnv : "/etc/kv/reportweb.ini";
}

TReportWebConfig LoadReportWebConfig(const std::string& fileName) {
    TMemIniFile ini(fileName);
    // A relative file name is taken against the current working directory, even when the file does
    // not exist.
    const auto folder = std::filesystem::absolute(fileName).parent_path();
    TReportWebConfig config;
    config.address = ini.ReadString(kSection, "Address", config.address);
    config.port = Bounded(ini, "Port", config.port, 0, 65535);
    config.database = Resolve(ini.ReadString(kSection, "Database", "company.db"), folder);
    config.logFile = Resolve(ini.ReadString(kSection, "LogFile", ""), folder);
    config.threads = Bounded(ini, "Threads", config.threads, 1, 256);
    config.readTimeoutSeconds = Bounded(ini, "ReadTimeout", config.readTimeoutSeconds, 1, 300);
    config.writeTimeoutSeconds = Bounded(ini, "WriteTimeout", config.writeTimeoutSeconds, 1, 300);
    config.keepAliveTimeoutSeconds =
        Bounded(ini, "KeepAliveTimeout", config.keepAliveTimeoutSeconds, 1, 300);
    config.keepAliveRequests =
        Bounded(ini, "KeepAliveRequests", config.keepAliveRequests, 1, 100000);
    config.maxBodyBytes = Bounded(ini, "MaxBodyBytes", config.maxBodyBytes, 0, 1 << 20);
    config.updateShare = Resolve(ini.ReadString(kSection, "UpdateShare", ""), folder);
    // A Culture that ParseCulture does not accept leaves the default culture in place.
    if (const auto culture = ParseCulture(ini.ReadString(kSection, "Culture", "")))
        config.culture = *culture;
    // The variable is used exactly as given and is not resolved against the file's folder.
    if (const char* database = std::getenv("KV_APPSERVER_DB"); database && *database)
        config.database = database;
    return config;
}

}  // namespace kv
