/*
 * Implements the late-bound queue manager object. The constructor registers OpenReport and the
 * ErrorDescript property. OpenReport first checks the shape of the request and the user it names.
 * It then reads the stored job from the application store, takes the program and the layout
 * variant from it, picks the work library, and starts the designer with DesignerArguments. Every
 * refusal goes through Refuse, which stores its reason in lastError_. Each OpenReport call clears
 * lastError_ first, so ErrorDescript only ever describes the latest call.
 */
#include "suite/queuemanager/QueueManager.h"

#include <exception>
#include <utility>

#include "platform/core/Exceptions.h"
#include "platform/core/SysUtils.h"
#include "platform/core/SystemInfo.h"
#include "platform/net/VariantCodec.h"
#include "src/runtime/VelmarINI.h"
#include "suite/appserver/AppStore.h"

namespace kv {

namespace {

// Environment entries of a stored job array: the program and the layout variant.
constexpr int kProgramEntry = 1;
constexpr int kLayoutVariantEntry = 14;
// The layout variant of a job that names none.
constexpr const char* kDefaultVariant = "A";

// True for a one-dimensional array with at least `minimum` elements. For example, bounds 1..3 give
// 3 elements, which passes a minimum of 3.
bool IsList(const Variant& value, int minimum) {
    return value.IsArray() && value.DimCount() == 1 &&
           value.HighBound(1) - value.LowBound(1) + 1 >= minimum;
}

// The offset is counted from the low bound, so offset 0 is the first element whatever the bounds
// are. Nothing is checked here, so callers must pass IsList first.
std::string Element(const Variant& list, int offset) {
    return Trim(VarToStr(list[list.LowBound(1) + offset]));
}

// An environment entry of the stored job array; "" when the array lacks it.
std::string EnvironmentEntry(const std::string& encoded, int entry) {
    // The first element of the stored array must be the environment list. Any other shape answers
    // "".
    const Variant job = DecodeVariant(encoded);
    if (!job.IsArray() || job.DimCount() != 1) return {};
    const Variant env = job[job.LowBound(1)];
    // `entry` is an absolute index checked against the list's own bounds, not an offset. With
    // bounds 0..20, entry 14 reads the fifteenth element.
    if (!env.IsArray() || env.DimCount() != 1 || entry < env.LowBound(1) ||
        entry > env.HighBound(1))
        return {};
    return Trim(VarToStr(env[entry]));
}

}  // namespace

// The folder is joined to the file name with no separator added, so the probe only matches when
// the configured folder ends with one. For program "ab", it looks for folder + "ABS.so".
std::string ProgramWorkLibrary(const std::string& program) {
    const TVelmarIniS configuration;
    const std::vector<std::string>& folders = configuration.WorkDLLPaths;
    if (folders.empty()) return {};
    for (const std::string& folder : folders)
        if (FileExists(folder + UpperCase(program) + "S.so")) return folder;
    for (const std::string& folder : folders)
        if (UpperCase(folder).find("S_PKG") != std::string::npos) return folder;
    return folders.front();
}

TQueueManager::TQueueManager(TQueueManagerOptions options) : options_(std::move(options)) {
    // Both lambdas capture `this`, so the names stay bound to this object for its whole lifetime.
    RegisterMethod(
        "OpenReport", [this](std::vector<Variant>& args) { return Variant(OpenReport(args[0])); },
        1, 1);
    RegisterProperty("ErrorDescript", [this] { return Variant(lastError_); });
}

// Returns the code it is given, so each failure path is a single return statement.
int TQueueManager::Refuse(int code, const std::string& reason) {
    lastError_ = reason;
    return code;
}

std::vector<std::string> TQueueManager::DesignerArguments(const std::string& program,
                                                          const std::string& variant,
                                                          const std::string& job,
                                                          const std::string& layoutDir,
                                                          const std::string& database) {
    return {"--program", program,        "--variant", variant,      "--job",
            job,         "--layout-dir", layoutDir,   "--database", database};
}

int TQueueManager::OpenReport(const Variant& request) {
    lastError_.clear();
    // Extra trailing elements are accepted. Only the minimum lengths of the outer list and of the
    // key are enforced.
    if (!IsList(request, 3) || !IsList(request[request.LowBound(1)], 4))
        return Refuse(kOpenReportBadRequest,
                      "OpenReport: the request is no [[job, sub-job, user, product], user, show]");
    const Variant& key = request[request.LowBound(1)];
    const std::string job = Element(key, 0);
    const std::string user = Element(request, 1);
    if (job.empty() || user.empty())
        return Refuse(kOpenReportBadRequest, "OpenReport: the request names no job or no user");
    // The key's third element must match the requesting user, ignoring case (SameText).
    if (!SameText(Element(key, 2), user))
        return Refuse(kOpenReportBadRequest, "OpenReport: the job's user and the user differ");
    std::string program;
    std::string variant;
    try {
        // Exceptions from opening the store or looking up the job are mapped to
        // kOpenReportUnknownJob below, with their text.
        TAppStore store(options_.databasePath, false);
        const auto stored = store.FindJob(job);
        // A missing job and another user's job get the same code, and the same message form.
        if (!stored || !SameText(stored->record.user, user))
            return Refuse(kOpenReportUnknownJob,
                          "OpenReport: job " + job + " of user " + user + " does not exist");
        program = UpperCase(stored->record.program);
        variant = UpperCase(EnvironmentEntry(stored->record.encodedArray, kLayoutVariantEntry));
        // Environment entry 1 is used only when the record's own program is empty. Both values are
        // upper-cased.
        if (program.empty())
            program = UpperCase(EnvironmentEntry(stored->record.encodedArray, kProgramEntry));
    } catch (const std::exception& error) {
        return Refuse(kOpenReportUnknownJob,
                      "OpenReport: the jobs cannot be read: " + std::string(error.what()));
    }
    if (variant.empty()) variant = kDefaultVariant;
    // This may be "" when the server configuration lists no work folders. The designer is still
    // started with it.
    const std::string layoutDir = ProgramWorkLibrary(program);
    const auto arguments =
        DesignerArguments(program, variant, job, layoutDir, options_.databasePath);
    if (!StartProgram(options_.designer, arguments))
        return Refuse(kOpenReportNotStarted, "OpenReport: the report designer " +
                                                 options_.designer + " cannot be started");
    // kOpenReportDone only means StartProgram reported success, not that the designer went on to
    // open the job.
    return kOpenReportDone;
}

}  // namespace kv
