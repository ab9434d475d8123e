// The designer's preview reads the repair orders a stored job selects, with every condition
// value bound as a parameter, and reports jobs and databases it cannot read instead of failing.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "suite/designer/PreviewRows.h"
#include "suite/reportlayout/ReportLayout.h"
#include "tests/suite/designer/DesignerScratch.h"

namespace kv::test {
namespace {

// Checks LoadPreviewRows against a scratch database. Most tests build a condition-value array from
// AllOrders, change a few slots, and store it as a job through the fixture. They then compare the
// preview with an independently written count query, the chosen sort order, the error text or the
// truncation flag. FieldIndex finds a named field in the KPQX07 report's field list, and that
// position is also the column index into each preview row; a name not in the list yields
// fields.size(), one past the last field.
std::size_t FieldIndex(const std::string& field) {
    const auto& fields = ReportFields("KPQX07");
    return static_cast<std::size_t>(
        std::find_if(fields.begin(), fields.end(),
                     [&](const TReportField& f) { return f.field == field; }) -
        fields.begin());
}

class PreviewRowsTest : public ::testing::Test {
protected:
    // Stores the values as a new job in the scratch database and previews it with 0 as the third
    // argument. The job-less test below passes 10 and gets exactly 10 rows with truncated set.
    TPreviewRows Preview(const Variant& values) {
        return LoadPreviewRows(db_.Path(), db_.AddJob(values), 0);
    }
    // Each test gets its own scratch database, because gtest builds a new fixture per test, so
    // db_.Count sees the same data the preview reads.
    TScratchDatabase db_;
};

// One condition under test: change edits slots of the all-orders values, and the count of rows
// matching where must equal the number of preview rows.
struct TConditionCase {
    const char* name;
    std::function<void(Variant&)> change;
    const char* where;  // the same selection, written independently
};

TEST_F(PreviewRowsTest, EachConditionSelectsWhatTheIndependentQuerySelects) {
    // The cases show how the values map to SQL. An empty upper bound keeps only the lower one:
    // Range("C0030", "") becomes TC004 >= 'C0030'. An order number is split into two columns, four
    // characters and eleven, so 'RM0120240101001' becomes TC001 = 'RM01' with TC002 from
    // '20240101001'. Status pairs select by their code, not by their caption.
    const TConditionCase cases[] = {
        {"all", [](Variant&) {}, "1 = 1"},
        {"department list",
         [](Variant& v) {
             v[1] = List({"RD02", "RD05"});
         },
         "TC005 IN ('RD02', 'RD05')"},
        {"station range", [](Variant& v) { v[2] = Range("BJ", "SH~"); },
         "TC006 BETWEEN 'BJ' AND 'SH~'"},
        {"repairer list", [](Variant& v) { v[3] = List({"R0023"}); }, "TC007 = 'R0023'"},
        {"customer from", [](Variant& v) { v[4] = Range("C0030", ""); }, "TC004 >= 'C0030'"},
        {"order range", [](Variant& v) { v[6] = Range("RM0120240101001", "RM0120240301999"); },
         "TC001 = 'RM01' AND TC002 BETWEEN '20240101001' AND '20240301999'"},
        {"document dates", [](Variant& v) { v[7] = Range("20240201", "20240331"); },
         "TC003 BETWEEN '20240201' AND '20240331'"},
        {"approved", [](Variant& v) { v[8] = Pair(1, "已审核"); }, "TC008 = 'Y'"},
        {"void", [](Variant& v) { v[8] = Pair(3, "作废"); }, "TC008 = 'V'"},
        {"done", [](Variant& v) { v[9] = Pair(3, "完成"); }, "TC009 = 3"},
        {"together",
         [](Variant& v) {
             v[1] = List({"RD02", "RD03"});
             v[8] = Pair(2, "未审核");
             v[9] = Pair(0, "维修中");
         },
         "TC005 IN ('RD02', 'RD03') AND TC008 = 'N' AND TC009 = 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the unfiltered values, so no change carries over into the next
        // case.
        Variant values = AllOrders();
        c.change(values);
        const TPreviewRows preview = Preview(values);
        EXPECT_EQ(preview.error, "");
        EXPECT_FALSE(preview.truncated);
        EXPECT_EQ(static_cast<long long>(preview.rows.size()), db_.Count(c.where));
        // This guards against a vacuous pass, because a condition matching no demo row would
        // satisfy the count equality as 0 = 0.
        EXPECT_GT(preview.rows.size(), 0u);
    }
}

TEST_F(PreviewRowsTest, RowsComeInTheChosenSortOrderWithNamesJoined) {
    Variant values = AllOrders();
    // Slot 5 is the sort choice; code 2, whose caption names the customer code, must order rows by
    // the customer column.
    values[5] = Pair(2, "客户编号");
    const TPreviewRows preview = Preview(values);
    ASSERT_FALSE(preview.rows.empty());
    const std::size_t customer = FieldIndex("customer");
    // is_sorted with < checks non-decreasing order, so neighbouring rows with the same customer
    // still pass.
    EXPECT_TRUE(
        std::is_sorted(preview.rows.begin(), preview.rows.end(),
                       [&](const auto& a, const auto& b) { return a[customer] < b[customer]; }));
    // A non-empty department name on every row shows that each order got its department's name
    // joined in.
    for (const auto& row : preview.rows)
        EXPECT_NE(row[FieldIndex("department_name")], "");
}

TEST_F(PreviewRowsTest, HostileTextsSelectExactlyWhatTheySay) {
    // Counted before the hostile values run, so the table can be shown unchanged afterwards.
    const long long orders = db_.Count("1 = 1");
    // Each text is a quote-breaking clause, a LIKE wildcard, a backslash or a stacked statement.
    // Bound as a parameter, each one is compared literally, matches no department code, and gives
    // no rows and no error.
    for (const char* text : {"' OR '1'='1", "RD0%", "RD\\02", "RD02; DROP TABLE RMATC; --"}) {
        SCOPED_TRACE(text);
        Variant values = AllOrders();
        values[1] = List({text});
        const TPreviewRows preview = Preview(values);
        EXPECT_EQ(preview.error, "");
        EXPECT_TRUE(preview.rows.empty());
    }
    EXPECT_EQ(db_.Count("1 = 1"), orders);
}

TEST_F(PreviewRowsTest, ValuesOfTheWrongShapeAreReportedByCondition) {
    // The report's reader names each condition by its caption.
    const std::pair<std::function<void(Variant&)>, const char*> cases[] = {
        {[](Variant& v) { v[1] = Variant("RD01"); }, "维修部门应为区间或列表数组"},
        {[](Variant& v) {
             v[2] = VarArrayOf({Variant("\x07"), Variant("a")});
         },
         "维修站别的标记不正确"},
        {[](Variant& v) { v[5] = Pair(7, "x"); }, "排序的代码不正确: 7"},
        {[](Variant& v) { v[7] = VarArrayOf({Variant("\x04")}); }, "单据日期应为区间数组"},
        {[](Variant& v) { v[8] = Pair(0, "?"); }, "审核状态的代码不正确: 0"},
        {[](Variant& v) { v[9] = VarArrayOf({Variant("many")}); }, "状态码的代码不是整数"},
        {[](Variant& v) {
             // Replaces the whole array with five elements, indices 0 to 4, where the reader
             // expects 13.
             v = VarArrayCreate({0, 4});
         },
         "条件值数组应有 13 个元素, 收到 5 个"},
        {[](Variant& v) { v = Variant("not an array"); }, "条件值应为一维数组"},
    };
    for (const auto& [change, expected] : cases) {
        SCOPED_TRACE(expected);
        Variant values = AllOrders();
        change(values);
        const TPreviewRows preview = Preview(values);
        // Only containment of the condition's message is checked, so the reader may add context
        // around it.
        EXPECT_NE(preview.error.find(expected), std::string::npos) << preview.error;
        EXPECT_TRUE(preview.rows.empty());
    }
}

TEST_F(PreviewRowsTest, WithoutAJobTheFirstRowsOfTheTableAreShown) {
    // An empty job id previews the table itself, with 10 as the row limit.
    const TPreviewRows preview = LoadPreviewRows(db_.Path(), "", 10);
    EXPECT_EQ(preview.error, "");
    EXPECT_EQ(preview.rows.size(), 10u);
    // Set because the table holds more rows than the limit.
    EXPECT_TRUE(preview.truncated);
    // The demo data's earliest repair order comes first.
    EXPECT_EQ(preview.rows[0][FieldIndex("order_no")], "RM01-20220102001");
}

TEST_F(PreviewRowsTest, UnknownJobsAndMissingDatabasesAreReported) {
    EXPECT_NE(LoadPreviewRows(db_.Path(), "20990101000001", 0).error.find("20990101000001"),
              std::string::npos);
    const TPreviewRows missing = LoadPreviewRows(db_.Folder() + "/none.db", "", 0);
    EXPECT_NE(missing.error.find("none.db"), std::string::npos);
    // The preview must not create the database file it failed to find.
    EXPECT_FALSE(std::filesystem::exists(db_.Folder() + "/none.db"));
}

}  // namespace
}  // namespace kv::test
