// The user's report folder: where a direct query, which runs the report's server module on
// the user's own computer, leaves the report's files, and where the report form finds the one
// it opens when the run is over.
//
// The module writes one file per output, named
//     <report folder><PROGRAM>_<job number, or the time "yyyymmddhhnnss" without one>.<kind>
// with the kind "pdf" (report file) or "html" (the page for browsing); the report form opens
// the PDF a run wrote, else its HTML page, with the desktop's default viewer.
#pragma once

#include <filesystem>
#include <string>

namespace kv {

inline constexpr const char* kReportFolderName = "Report";
inline constexpr const char* kReportPdfKind = "pdf";
inline constexpr const char* kReportHtmlKind = "html";

// "<client root>Report/<user>/" of the client configuration (the registry's "ClientPath"); ""
// when the client installation is unknown. Characters of the user code that cannot stand in
// a file name ("/", "\", control characters, a leading ".") become "_".
std::string UserReportFolder(const std::string& user);
// The same below another report root ("<root>/<user>/"); "" for an empty root.
std::string ReportFolderOfUser(const std::string& reportRoot, const std::string& user);

// The file name of one output: "<PROGRAM>_<stem>.<kind>" (program in upper case; the stem's
// unsafe characters as in UserReportFolder).
std::string ReportOutputName(const std::string& program, const std::string& stem,
                             const std::string& kind);

// The file a run wrote into folder for program at or after since: the newest PDF, else the
// newest HTML page; "" when there is none.
std::string FindReportOutput(const std::string& folder, const std::string& program,
                             std::filesystem::file_time_type since);

}  // namespace kv
