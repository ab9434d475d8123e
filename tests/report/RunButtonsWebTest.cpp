// The web report of the report form: the job produced as a web report, the address of its
// page checked against a site on the loopback interface and opened, and what the user sees
// when the site is missing or does not answer.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "platform/core/ComObj.h"
#include "platform/core/Dispatch.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/Buttons.h"
#include "tests/helpers/LoopbackHttpServer.h"
#include "tests/report/RunButtonsFixture.h"

namespace kv {
namespace {

using test::LoopbackHttpServer;
using test::RunButtonsTest;
using test::ScopedEnvironment;

// The text that the first error box must begin with when CMSMA holds no site address for the
// company.
constexpr const char* kNoSite =
    "WebReportSiteUrl not Exists, Please Check the table WebReportConfig";

// A browser driven by automation, as a desktop with one offers it: records what it was told.
class TBrowserStandIn : public TAutoObject {
public:
    // Each of the eight window properties reads as an empty Variant and records "name=value" when
    // set; Navigate records "Navigate " plus its first argument, so told keeps the calls in the
    // order they were made.
    TBrowserStandIn() {
        for (const char* name :
             {"Visible", "left", "top", "height", "width", "menubar", "addressbar", "toolbar"})
            RegisterProperty(
                name, [] { return Variant(); },
                [this, name](const Variant& v) {
                    told.push_back(std::string(name) + "=" + VarToStr(v));
                });
        RegisterMethod(
            "Navigate",
            [this](std::vector<Variant>& args) {
                told.push_back("Navigate " + VarToStr(args[0]));
                return Variant();
            },
            1, 1);
    }
    std::vector<std::string> told;
};

class RunButtonsWebTest : public RunButtonsTest {
protected:
    // Writes the site address into MA004 of the company DAZudo60's CMSMA row; an empty address
    // stands for no site configured.
    void Site(const std::string& address) {
        Sql("UPDATE CMSMA SET MA004 = '" + address + "' WHERE MA001 = 'DAZudo60'");
    }
    // The page's address as the form must write it for the job, up to the time stamp.
    static std::string Expected(const std::string& site, const std::string& job,
                                const std::string& culture = "zh-CHS") {
        // MainTable joins the program, the job, the sub-job and the variant "A"; for job "ERROR"
        // it gives "KPQX07ERRORERROR0001A", since the first 8 characters of "ERROR" are the whole
        // word. The address stops at "SendKey=", and the time stamp follows it.
        return site +
               "/Server/ReportView.aspx?UserID=u01&CompanyID=DAZudo60&DbName=DAZudo60"
               "&Culture=" +
               culture + "&ReportID=KPQX07&ExtName=A&MainTable=KPQX07" + job + job.substr(0, 8) +
               "0001A&IsPageBreak='N'&SendKey=";
    }
    static void ExpectSendKey(const std::string& address, const std::string& prefix) {
        ASSERT_TRUE(address.starts_with(prefix)) << address << "\n" << prefix;
        // The part after the prefix must be exactly 14 digits, the time stamp.
        EXPECT_TRUE(std::regex_match(address.substr(prefix.size()), std::regex("[0-9]{14}")))
            << address;
    }
    // The job number is the first element of the recorded module call.
    std::string Job() const { return VarToStr(ModuleCall()[0]); }
};

TEST_F(RunButtonsWebTest, ThePageIsCheckedAndOpenedInTheDefaultBrowser) {
    const LoopbackHttpServer site;
    Site(site.Site());
    TfrmRptTest* form = Open();
    Automation().Click(*form->btnWebDesign);
    EXPECT_TRUE(Automation().Boxes().empty())
        << (Automation().Boxes().empty() ? "" : Automation().LastBox().Text);
    ASSERT_TRUE(ModuleCall().IsArray());
    // The module is called with job kind "CR", yet the form's JobKind reads "R" again after the
    // run.
    EXPECT_EQ(VarToStr(ModuleCall()[7]), "CR");
    EXPECT_EQ(ModuleCall()[10].AsInteger(), 0);
    const std::string job = Job();
    EXPECT_EQ(form->ResultCode, 1);
    EXPECT_EQ(VarToStr(form->ResultValue), job);

    ASSERT_EQ(site.Targets().size(), 1u);
    // The site must have received exactly one request, and its path appended to the site address
    // must equal the page address.
    ExpectSendKey(site.Site() + site.Targets()[0], Expected(site.Site(), job));
    // No browser to drive on this desktop: the shell opens the same address.
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].kind, TLaunchKind::Open);
    ExpectSendKey(launches[0].target, Expected(site.Site(), job));
    EXPECT_EQ(form->JobKind, "R");
    EXPECT_TRUE(form->btnWebDesign->Enabled());
    EXPECT_FALSE(AnyWaitingWindow());
}

TEST_F(RunButtonsWebTest, ABrowserDrivenByAutomationIsPlacedAndSentToThePage) {
    // The status of the answer does not matter, only that one came.
    const LoopbackHttpServer site(404, "not here");
    Site(site.Site() + "/");
    auto browser = std::make_shared<TBrowserStandIn>();
    RegisterOleClass("InternetExplorer.Application", [browser] { return browser; });
    TfrmRptTest* form = Open();
    Automation().Click(*form->btnWebDesign);
    UnregisterOleClass("InternetExplorer.Application");
    EXPECT_TRUE(Automation().Boxes().empty());
    EXPECT_TRUE(launches.empty());
    // Nine calls: the eight property settings in order, then Navigate last.
    ASSERT_EQ(browser->told.size(), 9u);
    EXPECT_EQ(std::vector<std::string>(browser->told.begin(), browser->told.end() - 1),
              (std::vector<std::string>{"Visible=True", "left=0", "top=0", "height=720",
                                        "width=1024", "menubar=0", "addressbar=0", "toolbar=0"}));
    // A site address ending in "/" keeps the doubled "/", also on the wire.
    ExpectSendKey(browser->told.back(), "Navigate " + Expected(site.Site() + "/", Job()));
    ASSERT_EQ(site.Targets().size(), 1u);
    // The doubled slash from the trailing "/" reaches the site as the start of the request path.
    EXPECT_TRUE(site.Targets()[0].starts_with("//Server/ReportView.aspx?")) << site.Targets()[0];
}

// (A form in code page 950 needs the suite's language library, which this machine lacks.)
TEST_F(RunButtonsWebTest, TheCultureFollowsTheCodePage) {
    // Code page 936 must give culture "zh-CHS" and 437 must give "en"; each case installs its
    // settings and prepares the server before opening a form.
    for (const auto& [codePage, culture] :
         std::vector<std::pair<std::string, std::string>>{{"936", "zh-CHS"}, {"437", "en"}}) {
        test::TClientSettings settings;
        settings.uiCodePage = codePage;
        Install(settings);
        PrepareServer();
        TfrmRptTest* form = Open();
        // The variant is set in lower case, but Expected writes "A", so the address must carry it
        // upper-cased.
        form->SetReportExtName("a");
        // WebReportAddress is called directly with a fixed site and job, with no click and no
        // server run.
        ExpectSendKey(form->WebReportAddress("http://s", "20240301000007"),
                      Expected("http://s", "20240301000007", culture));
        form_->Free();
    }
}

TEST_F(RunButtonsWebTest, FailuresOfTheOpening) {
    struct TCase {
        const char* name;
        std::string site;  // "" none configured
        std::vector<std::string> boxes;
    };
    const std::vector<TCase> cases = {
        {"no site configured", "", {kNoSite, "开启报表失败! "}},
        {"site not reachable",
         "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::ClosedPort()),
         {"web报表网址配置不正确或无法访问！\n"}},
    };
    for (const TCase& c : cases) {
        Site(c.site);
        TfrmRptTest* form = Open();
        Automation().ClearRecords();
        launches.clear();
        Automation().Click(*form->btnWebDesign);
        ASSERT_EQ(Automation().Boxes().size(), c.boxes.size()) << c.name;
        for (std::size_t i = 0; i < c.boxes.size(); ++i) {
            EXPECT_EQ(Automation().Boxes()[i].Type, mtError);
            EXPECT_TRUE(Automation().Boxes()[i].Text.starts_with(c.boxes[i]))
                << c.name << ": " << Automation().Boxes()[i].Text;
        }
        EXPECT_TRUE(launches.empty()) << c.name;
        // A failed opening still leaves JobKind at "R", and the button is enabled again.
        EXPECT_EQ(form->JobKind, "R");
        EXPECT_TRUE(form->btnWebDesign->Enabled());
        EXPECT_FALSE(AnyWaitingWindow());
        form_->Free();
    }
}

TEST_F(RunButtonsWebTest, ARaisingModuleEndsTheRunAndARefusedJobIsStillAskedFor) {
    const LoopbackHttpServer site;
    Site(site.Site());
    {
        ScopedEnvironment raising("KV_TEST_SVR_MODE", "raise");
        TfrmRptTest* form = Open();
        Automation().Click(*form->btnWebDesign);
        ASSERT_EQ(Automation().Boxes().size(), 1u);
        EXPECT_TRUE(Automation().LastBox().Text.starts_with("产生报表失败! 原因: \n"));
        EXPECT_NE(Automation().LastBox().Text.find("the report failed"), std::string::npos);
        // A throwing module ends the run before the site is asked anything.
        EXPECT_TRUE(site.Targets().empty());
        EXPECT_EQ(form->JobKind, "R");
        form_->Free();
    }
    TfrmRptTest* form = Open();
    Automation().ClearRecords();
    // The record file is removed so that ModuleCall cannot show the call from the first part.
    std::filesystem::remove(recordFile_);
    form->AppServer = Variant();  // the registration fails
    Automation().Click(*form->btnWebDesign);
    ASSERT_EQ(Automation().Boxes().size(), 1u);  // "E;000013;" with the reason, only
    EXPECT_EQ(Automation().LastBox().Type, mtError);
    EXPECT_NE(Automation().LastBox().Text.find("automation object"), std::string::npos)
        << Automation().LastBox().Text;
    EXPECT_FALSE(ModuleCall().IsArray()) << "nothing produced without a job";
    ASSERT_EQ(site.Targets().size(), 1u);
    // Without a job the address is still built and requested, with "ERROR" standing as both job
    // and sub-job prefix.
    EXPECT_NE(site.Targets()[0].find("&MainTable=KPQX07ERRORERROR0001A&"), std::string::npos)
        << site.Targets()[0];
    EXPECT_EQ(form->ResultCode, 0);
    EXPECT_EQ(form->JobKind, "R");
}

}  // namespace
}  // namespace kv
