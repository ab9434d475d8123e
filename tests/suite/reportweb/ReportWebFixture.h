// A report site on a free loopback port, serving a scratch application-server database that
// holds one job of KPQX07 with its stored HTML output and one job without outputs.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "suite/appserver/AppStore.h"
#include "suite/reportweb/ReportSite.h"
#include "tests/suite/appserver/TempDir.h"
#include "tests/suite/reportweb/HttpProbe.h"

namespace kv {

inline const std::string kStoredPage =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>维修单清单</title>"
    "<style>table.rows td{border:1px solid #999}</style></head>"
    "<body><h2>维修单清单</h2><table class=\"rows\">"
    "<tr><td>RM01-20240101001</td><td>上海大卓</td></tr>"
    "<tr><td>RM02-20240102002</td><td>北京大卓</td></tr></table></body></html>";

// The address the report form builds for a job (culture, program and variant as given).
inline std::string ReportAddress(const std::string& job, const std::string& culture = "zh-CHS",
                                 const std::string& program = "KPQX07",
                                 const std::string& variant = "A") {
    // MainTable joins the program, the job, the job's first eight characters, "0001" and the
    // variant, so with the defaults and a job 20240315001 it ends KPQX0720240315001202403150001A;
    // the middle part matches the output key SetUp stores for job_.
    return "/Server/ReportView.aspx?UserID=796&CompanyID=DAZudo60&DbName=DAZudo60&Culture=" +
           culture + "&ReportID=" + program + "&ExtName=" + variant + "&MainTable=" + program +
           job + job.substr(0, 8) + "0001" + variant + "&IsPageBreak='N'&SendKey=20240315093000";
}

// Each test gets a fresh scratch folder, a freshly filled database and its own running site, which
// TearDown stops.
class ReportWebFixture : public ::testing::Test {
protected:
    void SetUp() override {
        TAppStore store(dir_.File("company.db"), false);
        TJobRecord record;
        record.program = "KPQX07";
        record.company = "DAZudo60";
        record.user = "796";
        record.database = "DAZudo60";
        record.kind = "CR";
        record.localRun = true;
        // Both jobs come from the same record and date; only job_ receives outputs, so emptyJob_
        // is the job without any.
        job_ = store.AddJob(record, "20240315");
        emptyJob_ = store.AddJob(record, "20240315");
        // An html and a pdf output are stored under the same job and key, with kStoredPage as the
        // html content.
        store.PutOutputs({{job_, job_.substr(0, 8) + "0001", "html", kStoredPage, 45366.5},
                          {job_, job_.substr(0, 8) + "0001", "pdf", "%PDF-1.5", 45366.5}});
        Start();
    }

    void TearDown() override { Stop(); }

    // Called after the defaults are set and before the site is built, so a derived fixture can
    // override any setting.
    virtual void Configure(TReportWebConfig&) {}

    void Start() {
        TReportWebConfig config;
        // Port 0 lets the site take a free port; Port() then reports the one it got, read before
        // the serving thread starts.
        config.port = 0;
        config.database = dir_.File("company.db");
        config.logFile = dir_.File("reportweb.log");
        Configure(config);
        site_ = std::make_unique<TReportSite>(config);
        port_ = site_->Port();
        serving_ = std::thread([this] { site_->Run(); });
    }

    // Returns at once when no site is running, so TearDown after an explicit Stop does nothing;
    // the site is reset only after the join, once Run has returned.
    void Stop() {
        if (!site_) return;
        site_->Stop();
        serving_.join();
        site_.reset();
    }

    TTempDir dir_;
    std::string job_;
    std::string emptyJob_;
    std::unique_ptr<TReportSite> site_;
    std::thread serving_;
    int port_ = 0;
};

}  // namespace kv
