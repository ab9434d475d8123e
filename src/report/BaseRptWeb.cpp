// TfrmBaseRpt: the web report. The job is registered and produced here as a web report (job
// kind "CR"); then the web-report site is asked for the job's page, first with a plain HTTP
// request that checks the site answers, then in a browser.
#include <exception>
#include <string>

#include "platform/core/ComObj.h"
#include "platform/core/Dispatch.h"
#include "platform/core/SysUtils.h"
#include "platform/core/SystemInfo.h"
#include "platform/net/XmlHttp.h"
#include "src/report/BaseRpt.h"
#include "src/report/BaseRptRunGuards.h"
#include "src/report/BaseRptStrings.h"

namespace kv {

namespace {

// The job kind of a web report.
constexpr const char* kWebReportKind = "CR";
constexpr const char* kRefusedJob = "ERROR";
// The fixed text when the company has no web-report site (not translated).
constexpr const char* kNoSiteText =
    "WebReportSiteUrl not Exists, Please Check the table WebReportConfig";
// The site's page of a report.
constexpr const char* kReportPage = "/Server/ReportView.aspx";
// The browser driven by automation, where the desktop has one.
constexpr const char* kBrowserProgId = "InternetExplorer.Application";

std::string CultureOf(const std::string& codePage) {
    if (codePage == "437") return "en";
    if (codePage == "936") return "zh-CHS";
    return "zh-CHT";
}

// The browser window: placed and stripped as the report wants it, then sent to the address.
void NavigateBrowser(const std::string& address) {
    Variant browser = CreateOleObject(kBrowserProgId);
    OlePut(browser, "Visible", Variant(true));
    OlePut(browser, "left", Variant(0));
    OlePut(browser, "top", Variant(0));
    OlePut(browser, "height", Variant(720));
    OlePut(browser, "width", Variant(1024));
    OlePut(browser, "menubar", Variant(0));
    OlePut(browser, "addressbar", Variant(0));
    OlePut(browser, "toolbar", Variant(0));
    OleCall(browser, "Navigate", {Variant(address)});
}

}  // namespace

std::string TfrmBaseRpt::WebReportAddress(const std::string& site,
                                          const std::string& jobNumber) const {
    // The parts go in as they are: the site reads them without URL decoding.
    return site + kReportPage + "?" + "UserID=" + UserId + "&CompanyID=" + CompanyId +
           "&DbName=" + DatabaseName + "&Culture=" + CultureOf(UICodePage()) +
           "&ReportID=" + ProgramCode + "&ExtName=" + ReportExtName + "&MainTable=" + ProgramCode +
           jobNumber + jobNumber.substr(0, 8) + "0001" + ReportExtName + "&IsPageBreak='N'" +
           "&SendKey=" + FormatDateTime("yyyymmddhhnnss", Now());
}

void TfrmBaseRpt::btnWebDesignClick(TObject*) {
    const TRunButtonGuard guard(*this, btnWebDesign);
    const TJobKindGuard kind(*this);
    if (!BuildJob()) return;
    const std::string jobNumber = RegisterLocalRun();
    if (!SameText(jobNumber, kRefusedJob)) {
        ResultCode = 1;
        ResultValue = Variant(jobNumber);
        ServerRunMode = 0;
        JobKind = kWebReportKind;
        if (!RunReportModule(jobNumber)) return;
    } else {
        ShowServerRefusal();
    }
    if (guard.FormGone()) return;
    ReportRunEnd(jobNumber);
    const TRunningWindowGuard waiting(*this);
    bool opened = false;
    try {
        opened = OpenWebReport(jobNumber);
    } catch (const std::exception& error) {
        RecordError(std::string("The web report cannot be opened: ") + error.what());
    }
    if (!opened && !guard.FormGone())
        ShowMessageBox(LangText(*this, sFailedOpenRep), mtError, {mbOK});
}

bool TfrmBaseRpt::OpenWebReport(const std::string& jobNumber) {
    Variant site;
    if (!CheckCode("CMSMA", "02", "N", -1, site, VarArrayOf({Variant("")}))) {
        ShowMessageBox(kNoSiteText, mtError, {mbOK});
        return false;
    }
    const Variant first = site.IsArray() && site.HighBound(1) >= site.LowBound(1)
                              ? site[site.LowBound(1)]
                              : Variant();
    const std::string address =
        WebReportAddress(site.IsArray() ? VarToStr(first) : std::string(), jobNumber);
    try {
        TXmlHttpRequest request;
        request.Open("GET", address, false);
        request.Send();  // only an answer counts, whatever its status
    } catch (const std::exception& error) {
        RecordError(error.what());
        ShowMessageBox(LangText(*this, sFailedReasonWeb) + "\n" + ConvertedMessages(), mtError,
                       {mbOK});
        return true;
    }
    try {
        NavigateBrowser(address);
    } catch (const std::exception&) {
        // No browser to drive here: the desktop's default browser shows the address.
        if (!ShellOpen(address)) RecordError("No browser opens " + address);
    }
    return true;
}

}  // namespace kv
