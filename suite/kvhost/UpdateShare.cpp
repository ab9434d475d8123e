/*
 * Publishes server modules as one zip archive each in an update share folder under the
 * configuration directory, lists those archives and records the list in a database table.
 * PublishServerModules also makes sure the registry file carries the update switch, and it only
 * refreshes archives older than their modules. ShareFiles sees only what has been published, so
 * publishing comes first. RecordShareFileList replaces the table's whole contents in one
 * transaction.
 */
#include "suite/kvhost/UpdateShare.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "platform/core/Exceptions.h"
#include "platform/core/IniFiles.h"
#include "platform/core/SysUtils.h"
#include "suite/appserver/SqliteDb.h"
#include "suite/hostsvc/DemoDatabase.h"
#include "suite/libs/KvDownLoad/ZipPack.h"

namespace kv {

namespace {

namespace fs = std::filesystem;

constexpr const char* kArchiveSuffix = ".zip";
// Matched case-insensitively against the registry file, so a differently cased existing section
// still counts.
constexpr const char* kSwitchSection = "[HKEY_LOCAL_MACHINE\\Software\\TOVQ\\Morlandi]";

std::string Lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Adds the update switch, allowing updates, when the registry file has no key for it.
void EnsureUpdateSwitch(const std::string& registryFile) {
    // A missing file reads as empty, so the section is appended to a new file. A newline is
    // inserted first only when existing text does not end with one.
    std::ifstream in(registryFile);
    std::stringstream text;
    text << in.rdbuf();
    if (Lower(text.str()).find(Lower(kSwitchSection)) != std::string::npos) return;
    std::ofstream out(registryFile, std::ios::app);
    out << (text.str().empty() || text.str().back() == '\n' ? "" : "\n") << kSwitchSection
        << "\nGoAhead=1\n";
    if (!out) throw EInOutError("Cannot write " + registryFile);
}

// Read from the UpdateShare section of appserver.ini and trimmed. An empty address falls back to
// the local share folder, and a trailing separator is added so names can be appended directly.
std::string ShareAddress(const THostEnvironment& env) {
    TIniFile settings(env.configDir + "appserver.ini");
    std::string address = Trim(settings.ReadString("UpdateShare", "Address", ""));
    if (address.empty()) return UpdateShareFolder(env);
    if (address.back() != '/' && address.back() != '\\') address += '/';
    return address;
}

// The modification time in local time as 14 digits, year down to second. A failed stat gives an
// empty string.
std::string Stamp(const fs::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return {};
    const std::time_t moment = info.st_mtim.tv_sec;
    std::tm local{};
    ::localtime_r(&moment, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &local);
    return text;
}

}  // namespace

std::string UpdateShareFolder(const THostEnvironment& env) {
    return env.configDir + "update/";
}

// Even with an empty or missing source folder, the switch and the share folder are ensured first.
// The pattern takes names such as "ABCS.so", published as "abcs.zip". A module is skipped when its
// archive is at least as new.
void PublishServerModules(const THostEnvironment& env, const std::string& fromFolder) {
    EnsureUpdateSwitch(env.configDir + "registry.ini");
    std::error_code error;
    const fs::path share = UpdateShareFolder(env);
    fs::create_directories(share, error);
    if (!fs::is_directory(share, error))
        throw EInOutError("Cannot create the update share " + share.string());
    if (fromFolder.empty() || !fs::is_directory(fromFolder, error)) return;
    static const std::regex kModuleName("[A-Z][A-Z0-9]*S\\.so");
    for (const auto& entry : fs::directory_iterator(fromFolder, error)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file(error) || !std::regex_match(name, kModuleName)) continue;
        const fs::path archive = share / (Lower(name) + kArchiveSuffix);
        if (fs::exists(archive, error) &&
            fs::last_write_time(archive, error) >= entry.last_write_time())
            continue;
        const std::string reason =
            download::WriteZipArchive(archive.string(), {{name, entry.path().string()}});
        if (!reason.empty())
            throw EInOutError("Cannot publish the server module " + name + ": " + reason);
    }
}

// Only names that are all lowercase and end in ".zip" are listed. Each entry is the name without
// the suffix, its stamp, and the address plus that name. An unreadable folder gives an empty list,
// and results are sorted by name.
std::vector<TShareFile> ShareFiles(const THostEnvironment& env) {
    std::vector<TShareFile> files;
    const std::string address = ShareAddress(env);
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(UpdateShareFolder(env), error)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file(error) || !name.ends_with(kArchiveSuffix) || Lower(name) != name)
            continue;
        const std::string file = name.substr(0, name.size() - std::strlen(kArchiveSuffix));
        files.push_back({file, Stamp(entry.path()), address + file});
    }
    std::sort(files.begin(), files.end(),
              [](const TShareFile& a, const TShareFile& b) { return a.name < b.name; });
    return files;
}

// Runs under the database write lock in one immediate transaction: all rows are deleted, then the
// list is inserted with a single rebound statement. Any exception rolls back and is rethrown, so
// the previous list survives.
void RecordShareFileList(const std::vector<TShareFile>& files, TDemoDatabase& database) {
    TSqliteDb& db = database.Db();
    std::lock_guard lock(db.WriteLock());
    db.ExecScript("BEGIN IMMEDIATE; DELETE FROM KVTFL;");
    try {
        TSqliteStatement insert(db, "INSERT INTO KVTFL(FL001, FL002, FL003) VALUES(?1, ?2, ?3)");
        for (const TShareFile& file : files) {
            insert.Bind(1, file.name).Bind(2, file.stamp).Bind(3, file.path);
            insert.Execute();
        }
        db.ExecScript("COMMIT;");
    } catch (...) {
        db.ExecScript("ROLLBACK;");
        throw;
    }
}

}  // namespace kv
