/*
 * Carries out one report run from a parsed request. RunReport checks the company database, looks
 * up the stored job to learn which outputs to make, picks the layout variant, selects the rows and
 * builds one document. It then renders PDF and HTML from that document as asked, may print, stores
 * the outputs under the job and, for a direct query, writes them to the user's report folder.
 * Messages from the layout choice and from printing collect in the outcome, one line each, and the
 * final newline is trimmed before returning.
 */
#include "suite/reportmodule/ReportRun.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "platform/net/VariantCodec.h"
#include "src/runtime/ReportFolder.h"
#include "src/runtime/VelmarINI.h"
#include "suite/appserver/AppServerConfig.h"
#include "suite/reportlayout/ReportLayout.h"
#include "suite/reportmodule/HtmlReport.h"
#include "suite/reportmodule/PdfReport.h"
#include "suite/reportmodule/ReportDocument.h"
#include "suite/reportmodule/ReportPrinter.h"

namespace kv {

namespace {

// Days since 1899-12-30 of the moment, and local "yyyymmdd" and "yyyymmddhhnnsszzz".
struct TClock {
    double dateTime = 0;
    std::string ymd;
    std::string stamp;
};

TClock Now() {
    const auto now = std::chrono::system_clock::now();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch());
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    char ymd[16], stamp[32];
    std::strftime(ymd, sizeof ymd, "%Y%m%d", &local);
    // The stamp appends hour, minute, second and milliseconds to the ymd: "20240315" at
    // 14:05:09.042 gives "20240315140509042".
    std::snprintf(stamp, sizeof stamp, "%s%02d%02d%02d%03d", ymd, local.tm_hour, local.tm_min,
                  local.tm_sec, static_cast<int>(ms.count() % 1000));
    const double unixDays = static_cast<double>(ms.count()) / 86400000.0;
    // 25569 days lie between 1899-12-30 and 1970-01-01; tm_gmtoff, converted to days, moves the
    // UTC count to local time.
    return {unixDays + 25569.0 + static_cast<double>(local.tm_gmtoff) / 86400.0, ymd, stamp};
}

std::string FirstText(TSqliteDb& db, const char* sql, const std::vector<std::string>& params) {
    try {
        TSqliteStatement select(db, sql);
        for (std::size_t i = 0; i < params.size(); ++i)
            select.Bind(static_cast<int>(i + 1), params[i]);
        // Only the first column of the first row is read; no row gives "".
        return select.Step() ? select.ColumnText(0) : std::string();
    } catch (const std::exception&) {
        return {};  // a company database without the table prints the codes instead
    }
}

TReportHeader ReadHeader(TSqliteDb& db, const std::string& program, const TReportRequest& r) {
    TReportHeader header;
    // Code page 437 takes the title from column MB003, any other code page from MB002.
    header.title = FirstText(db,
                             r.codePage == "437" ? "SELECT MB003 FROM ADMMB WHERE MB001 = ?1"
                                                 : "SELECT MB002 FROM ADMMB WHERE MB001 = ?1",
                             {program});
    // Empty lookups fall back to the program code and the company code.
    if (header.title.empty()) header.title = program;
    header.company = FirstText(db, "SELECT MA002 FROM CMSMA WHERE MA001 = ?1", {r.company});
    if (header.company.empty()) header.company = r.company;
    const auto separator = FirstText(
        db, "SELECT SS003 FROM KVTSS WHERE SS001 = ?1 AND lower(SS002) = 'sys002'", {r.company});
    // Only the first character of the setting becomes the separator; without the setting it stays
    // "/".
    if (!separator.empty()) header.dateSeparator = separator.substr(0, 1);
    return header;
}

// The job's outputs (entry 13 of its environment) when the storage knows the job; the report
// file otherwise, the form's default.
int StoredGenKinds(const std::optional<TStoredJob>& job, const std::string& program) {
    // Without a stored job only the PDF report file is made.
    if (!job) return kGenReportFile;
    // A job registered for another program is refused rather than given this program's outputs.
    if (!job->record.program.empty() && job->record.program != program)
        throw EReportError("作业 " + job->number + " 属于程序 " + job->record.program + ", 不是 " +
                           program);
    try {
        const Variant array = DecodeVariant(job->record.encodedArray);
        const Variant& env = array.Get(array.LowBound(1));
        // Entry 13 of the first element of the decoded array, masked to the three GenKinds bits;
        // zero, or a value that cannot be decoded, falls back to the PDF.
        const int kinds = env.Get(env.LowBound(1) + 12).AsInteger() & 7;
        return kinds != 0 ? kinds : kGenReportFile;
    } catch (const std::exception&) {
        return kGenReportFile;
    }
}

// The layout file from the first work folder that has one; the built-in layout otherwise.
// A file that exists but cannot be used is reported.
TReportLayout ChooseLayout(const std::vector<std::string>& folders, const std::string& program,
                           const std::string& variant, std::string& messages) {
    for (const auto& folder : folders) {
        // Folders without the file are skipped. A file that does not load adds its message; if the
        // loader still gives a layout, that layout is used, otherwise the search goes on to the
        // next folder.
        if (!std::filesystem::exists(LayoutFileName(folder, program, variant))) continue;
        auto load = LoadReportLayout(folder, program, variant);
        if (!load.fromFile) messages += load.message + "\n";
        if (load.layout) return *load.layout;
    }
    auto builtIn = BuiltInLayout(program, variant);
    // When no folder yields a layout, the program must have a built-in layout for the variant, or
    // the run fails.
    if (!builtIn) throw EReportError("程序 " + program + " 没有版面 " + variant);
    return *builtIn;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    out.flush();
    // The stream state is checked after the flush, so a failed open and a failed write both raise
    // the error.
    if (!out) throw EReportError("无法写入报表档: " + path);
}

// A job number as part of a file name: letters, digits, "-" and "_" only, so that no text of a
// call array can name a file outside the report folder.
std::string FileNamePart(const std::string& text) {
    std::string part;
    for (const char c : text.substr(0, 64))
        part += std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' ? c : '_';
    return part;
}

// The files of a direct query in the user's report folder, the PDF first; the report form
// opens the newest one it finds there (src/runtime/ReportFolder.h).
std::vector<std::string> WriteToReportFolder(const std::string& folder, const std::string& program,
                                             const std::string& name,
                                             const std::vector<TReportOutput>& outputs) {
    if (folder.empty()) throw EReportError("找不到用户的报表目录 (客户端安装目录未设定)");
    std::error_code failed;
    std::filesystem::create_directories(folder, failed);
    if (failed) throw EReportError("无法建立报表目录: " + folder);
    std::vector<std::string> files;
    // The outer loop runs over the kinds, so every PDF path comes before any HTML path in files,
    // whatever the order of the outputs.
    for (const char* kind : {kReportPdfKind, kReportHtmlKind}) {
        for (const auto& output : outputs) {
            if (output.kind != kind) continue;
            const auto path =
                (std::filesystem::path(folder) / ReportOutputName(program, name, kind)).string();
            WriteFile(path, output.bytes);
            files.push_back(path);
        }
    }
    return files;
}

}  // namespace

TReportEnvironment EnvironmentFromConfiguration() {
    TReportEnvironment environment;
    const auto config = LoadAppServerConfig(AppServerConfigFileName());
    environment.companyDatabase = config.database;
    environment.storeDatabase = config.database;
    environment.workFolders = TVelmarIniS().WorkDLLPaths;
    const TVelmarIniC client;
    if (!client.RootPath.empty()) environment.reportFolder = client.RootPath + "Report/";
    return environment;
}

TRunOutcome RunReport(const std::string& program, const TReportRequest& request,
                      const TReportEnvironment& environment) {
    TRunOutcome outcome;
    const TClock clock = Now();
    // The file is checked before anything is opened; the error names both the database from the
    // request and the configured path.
    if (environment.companyDatabase.empty() ||
        !std::filesystem::is_regular_file(environment.companyDatabase))
        throw EReportError("找不到公司数据库 " + request.database + ": " +
                           environment.companyDatabase);
    std::optional<TAppStore> store;
    std::optional<TStoredJob> job;
    if (!request.job.empty()) {
        // The storage is opened only for a run with a job number; a number it does not find leaves
        // job empty.
        store.emplace(environment.storeDatabase, false);
        job = store->FindJob(request.job);
    }
    int kinds = StoredGenKinds(job, program);
    // A web report gets HTML on top of the stored kinds.
    if (request.kind == "CR") kinds |= kGenHtml;

    // The caller's variant wins; otherwise sort order 2 selects "B" and any other order "A".
    const std::string variant = !request.variant.empty()            ? request.variant
                                : request.conditions.sortOrder == 2 ? "B"
                                                                    : "A";
    const TReportLayout layout =
        ChooseLayout(environment.workFolders, program, variant, outcome.messages);
    TSqliteDb db(environment.companyDatabase, false);
    const auto rows =
        SelectRepairOrders(db, BuildRepairOrderQuery(request.conditions, layout.grouping.field));
    outcome.rows = rows.size();
    const auto document = BuildReportDocument(rows, layout, request.conditions,
                                              ReadHeader(db, program, request), clock.ymd);

    std::string pdf;
    // The PDF is rendered once and shared by the report file and printing; when only printing is
    // asked for, it is printed but not kept as an output.
    if ((kinds & (kGenReportFile | kGenPrint)) != 0) pdf = RenderPdf(document);
    if ((kinds & kGenReportFile) != 0)
        outcome.outputs.push_back({request.job, request.subJob, "pdf", pdf, clock.dateTime});
    if ((kinds & kGenHtml) != 0)
        outcome.outputs.push_back(
            {request.job, request.subJob, "html", RenderHtml(document), clock.dateTime});
    if ((kinds & kGenPrint) != 0) {
        const std::string reason = environment.allowPrinting
                                       ? PrintPdf(pdf, document.title)
                                       : "此环境不允许直接打印, 报表未直接打印";
        if (!reason.empty()) outcome.messages += reason + "\n";
    }
    // Outputs belong to a job the server knows; a number it never gave out (such as the
    // "ERROR" of a failed registration) stores nothing.
    if (job && !outcome.outputs.empty()) store->PutOutputs(outcome.outputs);
    // Only run mode 1 writes files; without a job number the file name uses the run's stamp, such
    // as "20240315140509042".
    if (request.serverRunMode == 1)
        outcome.files = WriteToReportFolder(
            ReportFolderOfUser(environment.reportFolder, request.user), program,
            request.job.empty() ? clock.stamp : FileNamePart(request.job), outcome.outputs);
    // Every message was added with a trailing newline, so only the last one is removed here.
    if (!outcome.messages.empty() && outcome.messages.back() == '\n') outcome.messages.pop_back();
    return outcome;
}

}  // namespace kv
