/*
 * Derives the per-user report folder and output file names, and finds the output a run left there.
 * SafeName is applied to the user code, program and stem, so none can add a folder level or start
 * with a dot. FindReportOutput matches files by the same upper-case program prefix that
 * ReportOutputName writes.
 */
#include "src/runtime/ReportFolder.h"

#include <system_error>

#include "platform/core/SysUtils.h"
#include "src/runtime/VelmarINI.h"

namespace kv {

namespace {

std::string SafeName(const std::string& text) {
    std::string safe = text;
    // Each "/", "\" and control byte becomes "_", then a leading "." does: "..x" gives "_.x".
    for (char& c : safe)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) c = '_';
    if (!safe.empty() && safe.front() == '.') safe.front() = '_';
    return safe;
}

}  // namespace

std::string UserReportFolder(const std::string& user) {
    const TVelmarIniC configuration;
    // Reads the client configuration; with no installation root there is no folder.
    if (configuration.RootPath.empty()) return {};
    return ReportFolderOfUser(
        IncludeTrailingPathDelimiter(configuration.RootPath) + kReportFolderName, user);
}

std::string ReportFolderOfUser(const std::string& reportRoot, const std::string& user) {
    if (reportRoot.empty()) return {};
    const std::string name = SafeName(Trim(user));
    // A user code that trims to nothing still gets its own folder "_".
    return IncludeTrailingPathDelimiter(reportRoot) + (name.empty() ? "_" : name) + "/";
}

std::string ReportOutputName(const std::string& program, const std::string& stem,
                             const std::string& kind) {
    return SafeName(UpperCase(Trim(program))) + "_" + SafeName(stem) + "." + kind;
}

std::string FindReportOutput(const std::string& folder, const std::string& program,
                             std::filesystem::file_time_type since) {
    namespace fs = std::filesystem;
    const std::string prefix = SafeName(UpperCase(Trim(program))) + "_";
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error) return {};
    struct TBest {
        fs::path path;
        fs::file_time_type time;
    } best[2];  // PDF, HTML
    for (const fs::directory_entry& entry : entries) {
        if (!entry.is_regular_file(error)) continue;
        const std::string name = entry.path().filename().string();
        // The extension is compared in lower case, so "X.PDF" counts as a PDF, but the name prefix
        // must match the upper-case program exactly.
        const std::string kind = LowerCase(entry.path().extension().string());
        const int slot = kind == std::string(".") + kReportPdfKind    ? 0
                         : kind == std::string(".") + kReportHtmlKind ? 1
                                                                      : -1;
        if (slot < 0 || !name.starts_with(prefix)) continue;
        const fs::file_time_type time = entry.last_write_time(error);
        if (error || time < since) continue;
        if (best[slot].path.empty() || time > best[slot].time) best[slot] = {entry.path(), time};
    }
    // A PDF wins over an HTML page even when the page is newer.
    return !best[0].path.empty() ? best[0].path.string() : best[1].path.string();
}

}  // namespace kv
