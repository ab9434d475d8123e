// Whole runs of the report form's run buttons with the real server module KPQX07S.so, which the
// host shell installs into its installation's S_PKG: what the direct query writes and opens is
// checked against the company database, the web report is fetched from the started report web
// site, and the designer is started on the registered job.
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "suite/appserver/SqliteDb.h"
#include "tests/e2e/HostRun.h"
#include "tests/suite/reportweb/HttpProbe.h"

namespace kv::test {
namespace {

namespace fs = std::filesystem;

// The conditions of every run here: two departments by lookup, a document-date range typed,
// approved orders in any repair state, the HTML page as well as the report file.
constexpr const char* kConditionSteps = R"(
    {"do": "answer_lookup", "codes": ["RD01", "RD03"], "table": "CMSME"},
    {"do": "key", "control": "sp01.ListView", "key": "F2"},
    {"do": "type", "control": "sp07.BeginEdit", "text": "20240201"},
    {"do": "type", "control": "sp07.FinalEdit", "text": "20240531"},
    {"do": "page", "control": "pgOption", "page": "高级选项"},
    {"do": "select", "control": "cbo08", "item": "已审核"},
    {"do": "select", "control": "cbo09", "item": "全部"},
    {"do": "page", "control": "pgOption", "page": "系统选项"},
    {"do": "check", "control": "chkHTML", "checked": true},)";

// The same selection, written independently of the module.
constexpr const char* kSelectedOrders =
    "SELECT TC001 || '-' || TC002 FROM RMATC WHERE TC005 IN ('RD01', 'RD03') "
    "AND TC003 BETWEEN '20240201' AND '20240531' AND TC008 = 'Y'";

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::size_t Occurrences(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

// The report web site on a free loopback port, stopped by SIGTERM at the end.
class TReportSite {
public:
    TReportSite(const fs::path& database, const fs::path& folder) {
        const std::string program = std::string(KV_BIN_DIR) + "/kvreportweb";
        const std::string portFile = (folder / "site.port").string();
        const std::string errors = (folder / "site.err").string();
        const std::string dbArg = database.string();
        std::vector<const char*> argv{program.c_str(),  "--port",     "0",           "--port-file",
                                      portFile.c_str(), "--database", dbArg.c_str(), nullptr};
        pid_ = ::fork();
        if (pid_ == 0) {
            if (!std::freopen(errors.c_str(), "w", stderr)) _exit(126);
            ::execv(program.c_str(), const_cast<char* const*>(argv.data()));
            _exit(127);
        }
        for (int i = 0; i < 500 && port_ == 0; ++i) {
            std::ifstream(portFile) >> port_;
            if (port_ == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~TReportSite() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    TReportSite(const TReportSite&) = delete;
    TReportSite& operator=(const TReportSite&) = delete;

    int Port() const { return port_; }
    std::string Address() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

class ReportOutputRunTest : public HostRunTest {
protected:
    void SetUp() override {
        if (!fs::exists(Database())) Run("");  // makes the installation
        // The real module, even where another suite of this process installed a stand-in.
        fs::create_directories(dir_ / "config" / "S_PKG");
        fs::copy_file(std::string(KV_BIN_DIR) + "/KPQX07S.so", Module(),
                      fs::copy_options::overwrite_existing);
        SetWantLog(true);
    }
    static fs::path Database() { return dir_ / "config" / "company.db"; }
    static fs::path Module() { return dir_ / "config" / "S_PKG" / "KPQX07S.so"; }
    static fs::path ReportFolder() { return dir_ / "config" / "Report" / "796"; }

    static void Sql(const std::string& statement) {
        TSqliteDb db(Database().string(), false);
        db.ExecScript(statement.c_str());
    }
    static void SetWantLog(bool on) {
        Sql(std::string("UPDATE ADMMB SET MB006 = '") + (on ? "Y" : "N") +
            "' WHERE MB001 = 'KPQX07'");
    }
    // The first column of a query's rows, read through the SQLite C API.
    static std::set<std::string> Column(const std::string& query) {
        std::set<std::string> values;
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(Database().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sqlite3_errmsg(db);
            sqlite3_close(db);
            return values;
        }
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, query.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            ADD_FAILURE() << sqlite3_errmsg(db) << ": " << query;
        while (statement != nullptr && sqlite3_step(statement) == SQLITE_ROW)
            values.insert(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return values;
    }
    // The conditions' steps between the steps before (on the first page) and after.
    static std::string Script(const std::string& steps, const std::string& before = "") {
        return std::string(R"({"steps": [)") + before + kConditionSteps + steps + "]}";
    }
    static std::vector<std::string> Registered(const THostRun& run) {
        std::vector<std::string> jobs;
        for (const auto& call : run.Calls("Request1"))
            jobs.push_back(call.value("answer", ""));
        return jobs;
    }
    // Every repair order of the company found in the page, each expected exactly once.
    static std::set<std::string> OrdersIn(const std::string& page) {
        std::set<std::string> found;
        for (const std::string& order : Column("SELECT TC001 || '-' || TC002 FROM RMATC")) {
            const std::size_t count = Occurrences(page, order);
            EXPECT_LE(count, 1u) << order;
            if (count > 0) found.insert(order);
        }
        return found;
    }
};

TEST_F(ReportOutputRunTest, DirectQueryWritesTheSelectedOrdersAndOpensThePdf) {
    const std::set<std::string> expected = Column(kSelectedOrders);
    ASSERT_GT(expected.size(), 1u);
    ASSERT_LT(expected.size(), Column("SELECT TC002 FROM RMATC").size());
    for (const bool log : {true, false}) {
        SCOPED_TRACE(log ? "with job log" : "without job log");
        SetWantLog(log);
        const THostRun run = Run(Script(R"({"do": "click", "control": "btnQuery"})"));
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_TRUE(run.Events("box").empty()) << run.output;
        const auto jobs = Registered(run);
        ASSERT_EQ(jobs.size(), log ? 1u : 0u);
        const auto launches = run.Events("launch");
        ASSERT_EQ(launches.size(), 1u) << run.output;
        EXPECT_EQ(launches[0]["kind"], "open");
        const fs::path pdf = launches[0]["target"].get<std::string>();
        EXPECT_EQ(pdf.parent_path(), ReportFolder());
        EXPECT_EQ(pdf.extension(), ".pdf");
        EXPECT_TRUE(ReadText(pdf).starts_with("%PDF-")) << pdf;
        fs::path html = pdf;
        html.replace_extension(".html");
        if (!log) {
            // Without a job the module cannot read the chosen outputs: the report file only.
            EXPECT_FALSE(fs::exists(html)) << html;
            continue;
        }
        EXPECT_EQ(pdf.filename().string(), "KPQX07_" + jobs[0] + ".pdf");
        ASSERT_TRUE(fs::exists(html)) << html;
        const std::string page = ReadText(html);
        EXPECT_EQ(OrdersIn(page), expected);
        EXPECT_NE(page.find("合计: " + std::to_string(expected.size()) + " 笔"), std::string::npos);
    }
}

// The site reads the job's HTML under the job's first sub-job, where the module stores it.
TEST_F(ReportOutputRunTest, WebReportOpensThePageTheStartedSiteServes) {
    const TReportSite site(Database(), dir_);
    ASSERT_NE(site.Port(), 0) << ReadText(dir_ / "site.err");
    Sql("UPDATE CMSMA SET MA004 = '" + site.Address() + "' WHERE MA001 = 'DAZudo60'");
    const THostRun run = Run(Script(R"({"do": "click", "control": "btnWebDesign"})"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.Events("box").empty()) << run.output;
    const auto jobs = Registered(run);
    ASSERT_EQ(jobs.size(), 1u);
    const std::string job = jobs[0];
    const std::string target =
        "/Server/ReportView.aspx?UserID=796&CompanyID=DAZudo60&DbName=DAZudo60&Culture=zh-CHS"
        "&ReportID=KPQX07&ExtName=A&MainTable=KPQX07" +
        job + job.substr(0, 8) + "0001A&IsPageBreak='N'&SendKey=";
    const auto launches = run.Events("launch");
    ASSERT_EQ(launches.size(), 1u) << run.output;
    EXPECT_EQ(launches[0]["kind"], "open");
    const std::string address = launches[0]["target"];
    ASSERT_TRUE(address.starts_with(site.Address() + target)) << address;

    const THttpAnswer answer = Get(site.Port(), address.substr(site.Address().size()));
    ASSERT_EQ(answer.status, 200) << answer.body;
    EXPECT_EQ(OrdersIn(answer.body), Column(kSelectedOrders));
    EXPECT_NE(answer.body.find(job), std::string::npos);
}

// The designer opens the registered job with the sort order's layout variant, the installation's
// work library and the company database.
TEST_F(ReportOutputRunTest, DesignStartsTheDesignerOnTheJob) {
    const THostRun run = Run(Script(R"({"do": "click", "control": "btnDesign"})",
                                    R"({"do": "select", "control": "rg05", "item": "客户编号"},)"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.Events("box").empty()) << run.output;
    const auto jobs = Registered(run);
    ASSERT_EQ(jobs.size(), 1u);
    const auto asked = run.Events("queueManager");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0]["call"], "OpenReport");
    EXPECT_EQ(asked[0]["answer"], 0);
    const auto launches = run.Events("launch");
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0]["kind"], "start");
    EXPECT_EQ(fs::path(launches[0]["target"].get<std::string>()).filename(), "kvdesigner");
    const auto& arguments = launches[0]["arguments"];
    ASSERT_EQ(arguments.size(), 10u) << arguments;
    EXPECT_EQ(arguments[0], "--program");
    EXPECT_EQ(arguments[1], "KPQX07");
    EXPECT_EQ(arguments[2], "--variant");
    EXPECT_EQ(arguments[3], "B");
    EXPECT_EQ(arguments[4], "--job");
    EXPECT_EQ(arguments[5], jobs[0]);
    EXPECT_EQ(arguments[6], "--layout-dir");
    EXPECT_TRUE(fs::equivalent(arguments[7].get<std::string>(), dir_ / "config" / "S_PKG"))
        << arguments[7];
    EXPECT_EQ(arguments[8], "--database");
    EXPECT_TRUE(fs::equivalent(arguments[9].get<std::string>(), Database())) << arguments[9];
}

}  // namespace
}  // namespace kv::test
