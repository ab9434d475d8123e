// TfrmBaseRpt: the direct query (the report produced at once on this computer and opened) and
// the report designer (the job registered, produced and opened in the designer through the
// suite's queue manager), with what both share with the web report.
#include <chrono>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/ComObj.h"
#include "platform/core/Dispatch.h"
#include "platform/core/SysUtils.h"
#include "platform/core/SystemInfo.h"
#include "platform/ui/Buttons.h"
#include "src/report/BaseRpt.h"
#include "src/report/BaseRptRunGuards.h"
#include "src/report/BaseRptStrings.h"
#include "src/runtime/CodeConverter.h"
#include "src/runtime/LibStrs.h"
#include "src/runtime/ReportFolder.h"

namespace kv {

namespace {

// The code page of the job's strings on their way to the application server.
constexpr int kJobCodePage = 936;
// The job number of a registration the server refused.
constexpr const char* kRefusedJob = "ERROR";
// The queue manager that opens a registered job in the report designer.
constexpr const char* kQueueManagerProgId = "QueueManagerC.Class1";
// How much older than the run's start a report file may look (coarse file times).
constexpr auto kFileTimeSlack = std::chrono::seconds(1);

// The sub-job of a job's first run: the first eight characters of the job number and "0001".
std::string FirstSubJob(const std::string& jobNumber) {
    return jobNumber.substr(0, 8) + "0001";
}

// The text left once every ";" is removed and blanks are trimmed.
bool HoldsMessages(const std::string& texts) {
    return !ReplaceAll(texts, ";", "", true).empty();
}

}  // namespace

std::string TfrmBaseRpt::ConvertedMessages() {
    return KvConverter != nullptr ? VarToStr(KvConverter->DBToUI(Variant(MessageTexts)))
                                  : MessageTexts;
}

std::string TfrmBaseRpt::RegisterLocalRun() {
    JobArray = VarToWideCP(JobArray, kJobCodePage);
    std::string number;
    try {
        number = VarToStr(OleCall(AppServer, "Request1", {JobArray, Variant(GetComputerName())}));
    } catch (const std::exception& error) {
        RecordError(std::string("Request1: ") + error.what());
        number = kRefusedJob;
    }
    JobArray = VarToAnsiCP(JobArray, kJobCodePage);
    return number;
}

bool TfrmBaseRpt::RunReportModule(const std::string& jobNumber) {
    const std::weak_ptr<const bool> alive = LifeToken();
    const Variant values = JobArray.IsArray() ? JobArray[2] : Variant();
    const bool ran = RunServerModule(Variant(jobNumber), ProgramCode, Variant(ReportExtName),
                                     CompanyId, UserId, ProgramServerClass, JobKind, DatabaseName,
                                     values, Variant(1), Variant(FirstSubJob(jobNumber)));
    if (alive.expired()) return false;
    // A run that failed (the module could not be loaded, or raised) produced no report: the
    // user learns why instead of waiting for one.
    if (!ran)
        ShowMessageBox(LangText(*this, sFailedReason) + "\n" + ConvertedMessages(), mtError,
                       {mbOK});
    return ran && !alive.expired();
}

void TfrmBaseRpt::ReportRunEnd(const std::string& jobNumber) {
    try {
        OleCall(AppServer, "UpdateStatus1",
                {Variant(jobNumber), Variant(MessageTexts), Variant(Now())});
    } catch (const std::exception&) {
        // The run's end is only reported; a server that cannot take it changes nothing here.
    }
}

void TfrmBaseRpt::btnQueryClick(TObject*) {
    const TRunButtonGuard guard(*this, btnQuery);
    if (!BuildJob()) return;
    const std::string jobNumber = WantLog ? RegisterLocalRun() : std::string();
    const auto started = std::filesystem::file_time_type::clock::now() - kFileTimeSlack;
    if (!RunReportModule(jobNumber)) return;
    const std::string folder = UserReportFolder(UserId);
    const std::string output = folder.empty() ? "" : FindReportOutput(folder, ProgramCode, started);
    if (!output.empty() && !ShellOpen(output))
        RecordError("The report " + output + " cannot be opened: no program opens it here");
    if (HoldsMessages(MessageTexts)) ShowMessageBox(ConvertedMessages(), mtInformation, {mbOK});
}

void TfrmBaseRpt::btnDesignClick(TObject*) {
    const TRunButtonGuard guard(*this, btnDesign);
    if (!BuildJob()) return;
    const std::string jobNumber = RegisterLocalRun();
    if (!SameText(jobNumber, kRefusedJob)) {
        ResultCode = 1;
        ResultValue = Variant(jobNumber);
        ServerRunMode = 0;
        if (!RunReportModule(jobNumber)) return;
    } else {
        ShowServerRefusal();
    }
    if (guard.FormGone()) return;
    ReportRunEnd(jobNumber);
    const TRunningWindowGuard waiting(*this);
    OpenInDesigner(jobNumber);
}

bool TfrmBaseRpt::OpenInDesigner(const std::string& jobNumber) {
    Variant manager;
    try {
        manager = CreateOleObject(kQueueManagerProgId);
    } catch (const std::exception& error) {
        RecordError(std::string(kQueueManagerProgId) + ": " + error.what());
        ShowMessageBox(LangText(*this, sFailedRunJobQ), mtError, {mbOK});
        return false;
    }
    const Variant request =
        VarArrayOf({VarArrayOf({Variant(jobNumber), Variant(FirstSubJob(jobNumber)),
                                Variant(UserId), Variant(ProductId)}),
                    Variant(UserId), Variant(true)});
    int answer = -1;
    std::string reason;
    try {
        answer = OleCall(manager, "OpenReport", {request}).AsInteger();
    } catch (const std::exception& error) {
        reason = error.what();
    }
    if (answer != 0 && reason.empty()) {
        try {
            reason = VarToStr(OleGet(manager, "ErrorDescript"));
        } catch (const std::exception&) {
            // A queue manager that keeps no reason leaves the box without one.
        }
    }
    manager = Variant();  // released before the box, as the designer no longer needs it
    if (answer == 0) return true;
    RecordError("OpenReport: " + (reason.empty() ? "answered " + IntToStr(answer) : reason));
    ShowMessageBox(LangText(*this, sFailedOpenRep) + (reason.empty() ? "" : "\n" + reason), mtError,
                   {mbOK});
    return false;
}

}  // namespace kv
