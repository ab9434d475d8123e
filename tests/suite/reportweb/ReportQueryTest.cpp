// MainTable back to the job it names: the program, the job number, its first 8 characters,
// "0001" and the layout variant, joined without separators.
#include <gtest/gtest.h>

#include "suite/reportweb/ReportQuery.h"

namespace kv {
namespace {

// A valid MainTable is, for example, KPQX07 + 20240315000001 + 20240315 + 0001 + A. A space, a
// wrong date part, 0002 in place of 0001, another program, or no job at all each make decoding
// fail.
TEST(ReportQueryTest, MainTableNamesTheJobAndItsSubJob) {
    struct TCase {
        std::string mainTable, program, variant;
        bool ok;
        std::string job, subJob;
    };
    const std::vector<TCase> cases{
        {"KPQX07202403150000012024031500 01A", "KPQX07", "A", false, "", ""},
        {"KPQX0720240315000001202403150001A", "KPQX07", "A", true, "20240315000001",
         "202403150001"},
        {"KPQX07202403150000012024031500 01", "KPQX07", "", false, "", ""},
        {"KPQX0720240315000001202403150001", "KPQX07", "", true, "20240315000001", "202403150001"},
        // Numbers of 8 characters or fewer are repeated whole.
        {"KPQX07ERRORERROR0001B", "KPQX07", "B", true, "ERROR", "ERROR0001"},
        {"P12345678123456780001A", "P", "A", true, "12345678", "123456780001"},
        {"KPQX07ERRORERRXR0001B", "KPQX07", "B", false, "", ""},
        {"KPQX072024031500000120240316"
         "0001A",
         "KPQX07", "A", false, "", ""},
        {"KPQX0720240315000001202403150002A", "KPQX07", "A", false, "", ""},
        {"KPQX01"
         "20240315000001202403150001A",
         "KPQX07", "A", false, "", ""},
        {"KPQX070001A", "KPQX07", "A", false, "", ""},
        {"KPQX07A", "KPQX07", "A", false, "", ""},
        {"", "KPQX07", "A", false, "", ""},
    };
    // On failure job and subJob are not compared, so only the returned flag counts.
    for (const TCase& c : cases) {
        std::string job, subJob;
        EXPECT_EQ(DecodeMainTable(c.mainTable, c.program, c.variant, job, subJob), c.ok)
            << c.mainTable;
        if (!c.ok) continue;
        EXPECT_EQ(job, c.job) << c.mainTable;
        EXPECT_EQ(subJob, c.subJob) << c.mainTable;
    }
}

TEST(ReportQueryTest, TheFullAddressOfTheReportFormIsRead) {
    // The quotes in IsPageBreak='N' belong to the value, and 'N' reads as no page break. Culture
    // zh-CHT maps to traditional Chinese.
    const auto result = ParseReportQuery(
        "UserID=796&CompanyID=DAZudo60&DbName=DAZudo60&Culture=zh-CHT&ReportID=KPQX07&ExtName=A"
        "&MainTable=KPQX0720240315000001202403150001A&IsPageBreak='N'&SendKey=20240315093000");
    ASSERT_TRUE(result.query);
    EXPECT_EQ(result.query->userId, "796");
    EXPECT_EQ(result.query->companyId, "DAZudo60");
    EXPECT_EQ(result.query->culture, TReportCulture::TraditionalChinese);
    EXPECT_EQ(result.query->job, "20240315000001");
    EXPECT_FALSE(result.query->pageBreak);
    EXPECT_EQ(result.query->sendKey, "20240315093000");
    // User codes in Chinese arrive raw or escaped alike.
    for (const std::string user : {"用户", "%E7%94%A8%E6%88%B7"}) {
        // With program P and an empty ExtName, "PAA0001" splits into P, job A, A again and 0001,
        // so the job is "A".
        const auto chinese = ParseReportQuery("UserID=" + user +
                                              "&Culture=en&ReportID=P&ExtName=&MainTable=PAA0001");
        ASSERT_TRUE(chinese.query) << user;
        EXPECT_EQ(chinese.query->userId, "用户");
        EXPECT_EQ(chinese.query->job, "A");
    }
}

}  // namespace
}  // namespace kv
