// TfrmBaseOpt: the job's environment entries 10 to 12, BuildJob and the submission of the job
// to the report server with its messages.
#include <exception>
#include <string>

#include "platform/core/Dispatch.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Mask.h"
#include "platform/ui/Spin.h"
#include "platform/ui/StdCtrls.h"
#include "src/controls/KvRadioButton.h"
#include "src/jobs/BaseOpt.h"
#include "src/runtime/DateRules.h"
#include "src/runtime/LibStrs.h"

namespace kv {

namespace {

// The texts of a job travel to the report server in this code page.
constexpr int kJobCodePage = 936;
// The server's answer to a job it refused (letter case does not matter).
constexpr const char* kRefused = "ERROR";
// Entry 10: when the job is generated.
constexpr int kGenQueue = 0;
constexpr int kGenRealTime = 1;
constexpr int kGenAtTime = 2;
// The cycle kind of an hourly schedule.
constexpr int kHourlyCycle = 3;

// Releases the submission guard however the submission ends.
class TSubmitGuard {
public:
    explicit TSubmitGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~TSubmitGuard() { flag_ = false; }
    TSubmitGuard(const TSubmitGuard&) = delete;
    TSubmitGuard& operator=(const TSubmitGuard&) = delete;

private:
    bool& flag_;
};

}  // namespace

bool TfrmBaseOpt::FillEnvArray(Variant& env, int count) {
    bool result = inherited::FillEnvArray(env, count);
    if (count < 12) return result;  // a level without room for the job options
    // The date texts of this level are written and read in this form.
    FormatSettings.ShortDateFormat = "YYYY/MM/DD";
    const bool periodic = btnPeriod != nullptr && btnPeriod->Down();
    if (periodic) env[9] = Variant(LowerCase(JobKind));
    env[11] = Variant::Date(Now());
    const int when = rdoQueue->Checked()      ? kGenQueue
                     : rdoRealTime->Checked() ? kGenRealTime
                                              : kGenAtTime;
    env[10] = Variant(when);
    if (when == kGenAtTime && !FillGenerationTime(env)) result = false;
    env[12] = Variant(chkNotify != nullptr && chkNotify->Checked() ? NotifyXml : std::string());
    return result;
}

bool TfrmBaseOpt::FillGenerationTime(Variant& env) {
    try {
        const bool periodic = btnPeriod != nullptr && btnPeriod->Down();
        std::string dateText;
        bool hourly = false;
        if (periodic) {
            BuildCycleStyle();
            const std::string start = DateToStorage(meStartDate->Text());
            FirstRunText = FirstRunDate(start, CycleStyle);
            hourly = CycleStyle.IsArray() && VarToStr(CycleStyle[0]) == IntToStr(kHourlyCycle);
            dateText = FormatDateTime(FormatSettings.ShortDateFormat, YmdToDate(FirstRunText));
            edHour->SetText(sePeriodHour->Text());
            edMin->SetText(sePeriodMin->Text());
            edSec->SetText("00");
        } else {
            const TDateTime day = ParseDateStr(edDate->Text(), GetDateForm(), GetDateSeparator());
            if (day == 0) throw EConvertError("'" + edDate->Text() + "' is not a valid date");
            dateText = FormatDateTime(FormatSettings.ShortDateFormat, day);
        }
        // An hourly schedule starts from the moment of submission.
        if (hourly) return true;
        env[11] = Variant::Date(StrToDateTime(dateText + " " + edHour->Text() + ":" +
                                              edMin->Text() + ":" + edSec->Text() + ":00"));
        return true;
    } catch (const std::exception&) {
        env[10] = Variant(kGenQueue);
        ShowMessageCode("E;000005;" + GetMessageText("I", "000009") +
                        GetMessageText("I", "000010"));
        return false;
    }
}

bool TfrmBaseOpt::BuildJob() {
    if (!inherited::BuildJob()) return false;
    if (btnPeriod == nullptr || !btnPeriod->Down()) return true;
    try {
        return AppendPeriodicJob();
    } catch (const std::exception& error) {
        RecordError(std::string("The periodic part of the job failed: ") + error.what());
        return false;
    }
}

std::string TfrmBaseOpt::SubmitJob() {
    try {
        return VarToStr(OleCall(AppServer, "Request", {JobArray}));
    } catch (const std::exception& error) {
        // A server that raises or does not answer refuses the job.
        RecordError(std::string("Request: ") + error.what());
        return kRefused;
    }
}

void TfrmBaseOpt::btnOkClick(TObject* Sender) {
    inherited::btnOkClick(Sender);
    // A click that arrives while a job is on its way (a message box runs the message loop)
    // would send the same job again.
    if (submitting_) return;
    const TSubmitGuard guard(submitting_);
    if (!BuildJob()) return;
    JobArray = VarToWideCP(JobArray, kJobCodePage);
    const std::string result = SubmitJob();
    if (SameText(result, kRefused)) {
        ShowServerRefusal();
        return;
    }
    ShowMessageCode((ShowResultMessage ? "I;000004;" : "I;-000004;") + result);
    ResultCode = 1;
    ResultValue = Variant(result);
    if (ExitAfterSubmit) Close();
}

void TfrmBaseOpt::ShowServerRefusal() {
    std::string reason;
    try {
        reason = VarToStr(OleCall(AppServer, "ErrorDescript"));
    } catch (const std::exception& error) {
        reason = error.what();
    }
    ShowMessageCode("E;000013;" + reason);
}

}  // namespace kv
