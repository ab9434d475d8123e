// Whole runs of the report form's direct query, report designer and web report through the
// host shell: the test's server module stands in as KPQX07S.so in the installation's S_PKG,
// a site on the loopback interface stands in for the web-report site, and what the plug-in
// opens or starts is read from the transcript.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "suite/appserver/SqliteDb.h"
#include "tests/e2e/HostRun.h"
#include "tests/helpers/LoopbackHttpServer.h"

namespace kv::test {
namespace {

// The test server module is copied in as KPQX07S.so, and its two environment variables are set for
// each test and removed in TearDown.
class RunButtonsRunTest : public HostRunTest {
protected:
    void SetUp() override {
        const std::filesystem::path config = dir_ / "config";
        // The installation is only made when the company database is missing.
        if (!std::filesystem::exists(config / "company.db")) Run("");  // makes the installation
        std::filesystem::create_directories(config / "S_PKG");
        // overwrite_existing replaces whatever module is already in S_PKG, including the real one
        // that ReportOutputRunTest copies there.
        std::filesystem::copy_file(std::string(KV_BIN_DIR) + "/libkvtestsvrmodule.so",
                                   config / "S_PKG" / "KPQX07S.so",
                                   std::filesystem::copy_options::overwrite_existing);
        ::setenv("KV_TEST_SVR_REPORT", "pdf", 1);
        ::setenv("KV_TEST_SVR_MODE", "", 1);
        // Job logging is on by default; the direct-query test switches it off and on itself.
        Sql("UPDATE ADMMB SET MB006 = 'Y' WHERE MB001 = 'KPQX07'");
    }
    void TearDown() override {
        ::unsetenv("KV_TEST_SVR_REPORT");
        ::unsetenv("KV_TEST_SVR_MODE");
    }
    static void Sql(const std::string& statement) {
        TSqliteDb db((dir_ / "config" / "company.db").string(), false);
        db.ExecScript(statement.c_str());
    }
    // more is pasted unchanged before "steps", so it must end with a comma: Clicks("btnDesign",
    // R"("withoutClasses": ["X"], )") gives {"withoutClasses": ["X"], "steps": [{"do": "click",
    // "control": "btnDesign"}]}.
    static std::string Clicks(const std::string& button, const std::string& more = "") {
        return R"({)" + more + R"("steps": [{"do": "click", "control": ")" + button + R"("}]})";
    }
    // The job numbers the plug-in registered (Request1 answers).
    static std::vector<std::string> Registered(const THostRun& run) {
        // Only appserver events whose call is Request1 are kept; one without an answer adds "".
        std::vector<std::string> jobs;
        for (const auto& call : run.Events("appserver"))
            if (call["call"] == "Request1") jobs.push_back(call.value("answer", ""));
        return jobs;
    }
};

TEST_F(RunButtonsRunTest, DirectQueryWithAndWithoutLogOpensTheReportFile) {
    for (const bool log : {true, false}) {
        Sql(std::string("UPDATE ADMMB SET MB006 = '") + (log ? "Y" : "N") +
            "' WHERE MB001 = 'KPQX07'");
        const THostRun run = Run(Clicks("btnQuery"));
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const auto jobs = Registered(run);
        // One job is registered with the log on and none with it off; the report file opens either
        // way.
        EXPECT_EQ(jobs.size(), log ? 1u : 0u);
        const auto launches = run.Events("launch");
        ASSERT_EQ(launches.size(), 1u) << run.output;
        EXPECT_EQ(launches[0]["kind"], "open");
        const std::string file = launches[0]["target"];
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
        EXPECT_EQ(std::filesystem::path(file).parent_path(), dir_ / "config" / "Report" / "796");
        // The file name can only be predicted when a job number exists.
        if (log) {
            EXPECT_EQ(std::filesystem::path(file).filename().string(),
                      "KPQX07_" + jobs[0] + ".pdf");
        }
        EXPECT_TRUE(run.Events("box").empty());
        // A direct query returns result code 0, while the designer run below returns 1 with the
        // job as its value.
        EXPECT_EQ(run.Events("result")[0]["resultCode"], 0);
    }
}

TEST_F(RunButtonsRunTest, DesignRegistersTheJobAndTheQueueManagerStartsTheDesigner) {
    const THostRun run = Run(Clicks("btnDesign"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto jobs = Registered(run);
    ASSERT_EQ(jobs.size(), 1u);
    const std::string job = jobs[0];
    const auto asked = run.Events("queueManager");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0]["call"], "OpenReport");
    // The second element joins the job's first eight characters with "0001", the same value the
    // web-report test appends to MainTable.
    EXPECT_EQ(asked[0]["args"],
              nlohmann::ordered_json::parse(R"([[[")" + job + R"(", ")" + job.substr(0, 8) +
                                            R"(0001", "796", 1], "796", true]])"));
    EXPECT_EQ(asked[0]["answer"], 0);
    const auto launches = run.Events("launch");
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0]["kind"], "start");
    EXPECT_TRUE(std::string(launches[0]["target"]).ends_with("kvdesigner"));
    // Index 5 follows "--job", as ReportOutputRunTest checks in full.
    EXPECT_EQ(launches[0]["arguments"][5], job);
    EXPECT_TRUE(run.Events("box").empty());
    EXPECT_EQ(run.Events("result")[0]["resultCode"], 1);
    EXPECT_EQ(run.Events("result")[0]["resultValue"], job);
}

// With QueueManagerC.Class1 withheld, the designer path shows one box and starts nothing.
TEST_F(RunButtonsRunTest, DesignWithoutTheQueueManager) {
    const THostRun run =
        Run(Clicks("btnDesign", R"("withoutClasses": ["QueueManagerC.Class1"], )"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto boxes = run.Events("box");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]["text"], "启动队列管理员失败! ");
    EXPECT_TRUE(run.Events("launch").empty());
}

// TearDown clears the mode again. Both buttons must show the module's message after the fixed
// prefix and reach neither a launch nor the queue manager.
TEST_F(RunButtonsRunTest, ARaisingModuleIsReportedByBothButtons) {
    ::setenv("KV_TEST_SVR_MODE", "raise", 1);
    for (const char* button : {"btnQuery", "btnDesign"}) {
        const THostRun run = Run(Clicks(button));
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const auto boxes = run.Events("box");
        ASSERT_EQ(boxes.size(), 1u) << button;
        const std::string text = boxes[0]["text"];
        EXPECT_TRUE(text.starts_with("产生报表失败! 原因: \n")) << text;
        EXPECT_NE(text.find("the report failed"), std::string::npos) << text;
        EXPECT_TRUE(run.Events("launch").empty());
        EXPECT_TRUE(run.Events("queueManager").empty());
    }
}

// The company's MA004 points at the loopback site. The plug-in requests the page there once and
// then opens the site address joined with the requested target.
TEST_F(RunButtonsRunTest, WebReportAsksTheSiteAndOpensTheAddress) {
    const LoopbackHttpServer site;
    Sql("UPDATE CMSMA SET MA004 = '" + site.Site() + "' WHERE MA001 = 'DAZudo60'");
    const THostRun run = Run(Clicks("btnWebDesign"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto jobs = Registered(run);
    ASSERT_EQ(jobs.size(), 1u);
    const std::string job = jobs[0];
    const std::string page =
        "/Server/ReportView.aspx?UserID=796&CompanyID=DAZudo60"
        "&DbName=DAZudo60&Culture=zh-CHS&ReportID=KPQX07&ExtName=A"
        "&MainTable=KPQX07" +
        job + job.substr(0, 8) + "0001A&IsPageBreak='N'&SendKey=";
    // Exactly one request reached the site before it was opened.
    ASSERT_EQ(site.Targets().size(), 1u);
    EXPECT_TRUE(site.Targets()[0].starts_with(page)) << site.Targets()[0];
    const auto launches = run.Events("launch");
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0]["kind"], "open");
    EXPECT_EQ(launches[0]["target"], site.Site() + site.Targets()[0]);
    EXPECT_TRUE(run.Events("box").empty());
}

// An empty address gives two boxes, and a closed port gives one. Boxes are compared by prefix, and
// each case overwrites MA004 before its run.
TEST_F(RunButtonsRunTest, WebReportWithoutASiteOrWithoutAnAnswer) {
    struct TCase {
        std::string site;
        std::vector<std::string> boxes;
    };
    const std::vector<TCase> cases = {
        {"",
         {"WebReportSiteUrl not Exists, Please Check the table WebReportConfig", "开启报表失败! "}},
        {"http://127.0.0.1:" + std::to_string(LoopbackHttpServer::ClosedPort()),
         {"web报表网址配置不正确或无法访问！\n"}}};
    for (const TCase& c : cases) {
        Sql("UPDATE CMSMA SET MA004 = '" + c.site + "' WHERE MA001 = 'DAZudo60'");
        const THostRun run = Run(Clicks("btnWebDesign"));
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const auto boxes = run.Events("box");
        ASSERT_EQ(boxes.size(), c.boxes.size()) << c.site;
        for (std::size_t i = 0; i < boxes.size(); ++i)
            EXPECT_TRUE(std::string(boxes[i]["text"]).starts_with(c.boxes[i])) << boxes[i]["text"];
        EXPECT_TRUE(run.Events("launch").empty());
    }
}

}  // namespace
}  // namespace kv::test
