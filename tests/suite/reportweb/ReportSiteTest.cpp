// The report page: the stored output of the job MainTable names, in the reader's language,
// and the readable refusals of everything else.
#include <gtest/gtest.h>

#include "suite/reportweb/ReportPage.h"
#include "tests/suite/reportweb/ReportWebFixture.h"

namespace kv {
namespace {

using ReportSiteTest = ReportWebFixture;

TEST_F(ReportSiteTest, TheAddressOfTheReportFormGetsTheStoredOutput) {
    // The stored output of job_ is wrapped in the site's own page, which also shows the job number
    // and when the output was produced.
    const THttpAnswer answer = Get(port_, ReportAddress(job_));
    ASSERT_EQ(answer.status, 200) << answer.body;
    // Besides the HTML type, the page must carry a Content-Security-Policy that starts from
    // allowing nothing.
    EXPECT_NE(answer.headers.find("Content-Type: text/html; charset=utf-8"), std::string::npos);
    EXPECT_NE(answer.headers.find("Content-Security-Policy: default-src 'none'"),
              std::string::npos);
    // The rows as stored, the stored style sheet in the head, the stored title kept.
    EXPECT_NE(answer.body.find("<tr><td>RM01-20240101001</td><td>上海大卓</td></tr>"),
              std::string::npos);
    EXPECT_NE(answer.body.find("<td>RM02-20240102002</td>"), std::string::npos);
    // The stored style sheet must sit before the end of the head, not in the body.
    const auto headEnd = answer.body.find("</head>");
    EXPECT_LT(answer.body.find("table.rows td{border:1px solid #999}"), headEnd);
    EXPECT_NE(answer.body.find("<title>维修单清单</title>"), std::string::npos);
    // One document: the stored page's own html and body tags are not nested inside the site's.
    EXPECT_EQ(answer.body.find("<body", answer.body.find("<body") + 1), std::string::npos);
    EXPECT_NE(answer.body.find(job_), std::string::npos);
    EXPECT_NE(answer.body.find("2024-03-15 12:00:00"), std::string::npos);
}

TEST_F(ReportSiteTest, TheSiteSpeaksTheCultureOfTheAddress) {
    struct TCase {
        std::string culture;
        std::string lang;
        std::vector<std::string> texts;
    };
    // Each culture sets the lang attribute and the site's own labels. The culture is matched
    // regardless of case, as "ZH-cht" shows.
    const std::vector<TCase> cases{
        {"zh-CHS", "zh-Hans", {"网页报表", "作业编号", "产生时间", "程序"}},
        {"zh-CHT", "zh-Hant", {"網頁報表", "作業編號", "產生時間", "程式"}},
        {"en", "en", {"Web report", "Job number", "Produced", "Program"}},
        {"ZH-cht", "zh-Hant", {"網頁報表"}},
    };
    for (const TCase& c : cases) {
        const THttpAnswer answer = Get(port_, ReportAddress(job_, c.culture));
        ASSERT_EQ(answer.status, 200) << c.culture;
        EXPECT_NE(answer.body.find("<html lang=\"" + c.lang + "\">"), std::string::npos)
            << c.culture;
        for (const std::string& text : c.texts)
            EXPECT_NE(answer.body.find(text), std::string::npos) << c.culture << ": " << text;
        // The report's own content is served as stored, whatever the culture.
        EXPECT_NE(answer.body.find("<h2>维修单清单</h2>"), std::string::npos) << c.culture;
    }
}

TEST_F(ReportSiteTest, AddressVariantsOfTheSamePageAreServed) {
    // A site address configured with a trailing "/" doubles the slash; HEAD answers without
    // a body; escapes in values are decoded.
    EXPECT_EQ(Get(port_, "/" + ReportAddress(job_)).status, 200);
    EXPECT_EQ(Get(port_, "///server/reportview.ASPX" +
                             ReportAddress(job_).substr(ReportAddress(job_).find('?')))
                  .status,
              200);
    std::string escaped = ReportAddress(job_);
    // 15 is the length of "IsPageBreak='N'", which is swapped for its percent-escaped form.
    escaped.replace(escaped.find("IsPageBreak='N'"), 15, "IsPageBreak=%27N%27");
    EXPECT_EQ(Get(port_, escaped).status, 200);
    // HEAD gives the status of GET without a body.
    const THttpAnswer head = Get(port_, ReportAddress(job_), "HEAD");
    EXPECT_EQ(head.status, 200);
    EXPECT_TRUE(head.body.empty());
}

TEST_F(ReportSiteTest, AJobWithoutStoredOutputIsNotFoundInTheReadersLanguage) {
    struct TCase {
        std::string address;
        std::string text;
    };
    // Each case gets 404 and a message in the address's culture. Jobs asked for under another
    // program, or under user 123 rather than 796, show nothing.
    const std::vector<TCase> cases{
        {ReportAddress(emptyJob_), "作业 " + emptyJob_ + " 没有可供浏览的网页报表"},
        {ReportAddress(emptyJob_, "zh-CHT"), "作業 " + emptyJob_ + " 沒有可供瀏覽的網頁報表"},
        {ReportAddress("20990101000001", "en"), "No web report is stored for job 20990101000001"},
        // The job number of a failed registration.
        {ReportAddress("ERROR", "en"), "No web report is stored for job ERROR"},
        // The stored job belongs to KPQX07 and user 796: another program or user sees nothing.
        {ReportAddress(job_, "en", "KPQX01"), "No web report is stored for job " + job_},
        {"/Server/"
         "ReportView.aspx?UserID=123&Culture=en&ReportID=KPQX07&ExtName=A&MainTable=KPQX07" +
             job_ + job_.substr(0, 8) + "0001A",
         "No web report is stored for job " + job_},
    };
    for (const TCase& c : cases) {
        const THttpAnswer answer = Get(port_, c.address);
        EXPECT_EQ(answer.status, 404) << c.address;
        EXPECT_NE(answer.body.find(c.text), std::string::npos) << c.address << "\n" << answer.body;
        EXPECT_EQ(answer.body.find("RM01-20240101001"), std::string::npos) << c.address;
    }
}

TEST_F(ReportSiteTest, AMalformedQueryIsRefusedWithItsReason) {
    const std::string page = "/Server/ReportView.aspx?";
    const std::string main = "MainTable=KPQX07" + job_ + job_.substr(0, 8) + "0001A";
    const std::string good = "Culture=en&ReportID=KPQX07&ExtName=A&" + main;
    struct TCase {
        std::string query;
        std::string text;
    };
    // Missing, repeated, badly valued or badly escaped keys give 400 with a reason. The reason
    // follows Culture when it is valid, and is simplified Chinese when Culture is missing or
    // unknown. Key names match regardless of case, so "culture" counts as a second "Culture".
    const std::vector<TCase> cases{
        {"", "缺少参数“Culture”"},
        {"Culture=en&ReportID=KPQX07&ExtName=A", "The key \"MainTable\" is missing"},
        {"Culture=zh-CHT&ReportID=KPQX07&" + main, "缺少參數「ExtName」"},
        {good + "&culture=en", "The key \"Culture\" appears more than once"},
        {"Culture=fr&ReportID=KPQX07&ExtName=A&" + main, "参数“Culture”的值不正确"},
        {"Culture=en&ReportID=KPQX07&ExtName=B&" + main, "The value of \"MainTable\" is not valid"},
        {"Culture=en&ReportID=KPQ'X07&ExtName=A&" + main, "The value of \"ReportID\" is not valid"},
        {"Culture=en&ReportID=KPQX07&ExtName=A&MainTable=KPQX07../../etc/passwd0001A",
         "The value of \"MainTable\" is not valid"},
        {"Culture=en&ReportID=KPQX07&ExtName=A&MainTable=KPQX07%2F" + job_ + "0001A",
         "The value of \"MainTable\" is not valid"},
        {good + "&SendKey=2024", "The value of \"SendKey\" is not valid"},
        {good + "&IsPageBreak='X'", "The value of \"IsPageBreak\" is not valid"},
        {good + "&UserID=" + std::string(257, 'u'), "The value of \"UserID\" is not valid"},
        {good + "&UserID=%zz", "not correctly encoded"},
        {good + "&UserID=%ff%fe", "not correctly encoded"},
        {good + "&UserID=a%00b", "not correctly encoded"},
        {good + "&UserID=%", "not correctly encoded"},
        {good + "&IsPageBreak", "not correctly encoded"},
    };
    for (const TCase& c : cases) {
        const THttpAnswer answer = Get(port_, page + c.query);
        EXPECT_EQ(answer.status, 400) << c.query;
        // The reason is looked for in its HTML-escaped form, because the quotes in it are escaped
        // in the body.
        EXPECT_NE(answer.body.find(HtmlEscape(c.text)), std::string::npos) << c.query << "\n"
                                                                           << answer.body;
    }
    // Keys the page does not know are no fault.
    EXPECT_EQ(Get(port_, page + good + "&Extra=1&=&&").status, 200);
}

TEST_F(ReportSiteTest, NoOtherPathIsServed) {
    const std::string query = ReportAddress(job_).substr(ReportAddress(job_).find('?'));
    // Any other path, encoded or not, gets 404 or 400. Its answer must show no report row, no
    // database message and no system file content.
    const std::vector<std::string> targets{
        "/",
        "/Server/",
        "/Server/ReportView.aspx/",
        "/Server/ReportView.aspx/../../company.db",
        "/Server/../Server/ReportView.aspx" + query,
        "/../company.db",
        "/company.db",
        "/reportweb.log",
        "/etc/passwd",
        "/Server%2FReportView.aspx" + query,
        "/Server/ReportView%2Easpx" + query,
        "/%53erver/ReportView.aspx" + query,
        "/%2e%2e/%2e%2e/etc/passwd",
        "/..%2f..%2fetc%2fpasswd",
        "/Server/ReportView.aspx%00" + query,
        "/Server/ReportView.aspx;.css" + query,
        "/Server\\ReportView.aspx" + query,
        "Server/ReportView.aspx" + query,
        "http://127.0.0.1/etc/passwd",
    };
    for (const std::string& target : targets) {
        const THttpAnswer answer = Get(port_, target);
        EXPECT_TRUE(answer.status == 404 || answer.status == 400) << target << " " << answer.status;
        EXPECT_EQ(answer.body.find("RM01-20240101001"), std::string::npos) << target;
        EXPECT_EQ(answer.body.find("SQLite"), std::string::npos) << target;
        EXPECT_EQ(answer.body.find("root:"), std::string::npos) << target;
    }
    // An unknown page gets 404 with a text saying the site serves only the report page.
    const THttpAnswer other = Get(port_, "/index.html?Culture=en");
    EXPECT_EQ(other.status, 404);
    EXPECT_NE(other.body.find("This site serves only the report page"), std::string::npos);
    // Other methods reach no page either.
    for (const std::string method : {"POST", "PUT", "DELETE", "OPTIONS"}) {
        const THttpAnswer answer =
            Exchange(port_, method + " " + ReportAddress(job_) +
                                " HTTP/1.1\r\nHost: a\r\nContent-Length: 0\r\n"
                                "Connection: close\r\n\r\n");
        EXPECT_GE(answer.status, 400) << method;
        EXPECT_EQ(answer.body.find("RM01-20240101001"), std::string::npos) << method;
    }
}

}  // namespace
}  // namespace kv
