// Layout files of the report: round trip, built-in layouts and the fallback with its message.
#include <gtest/gtest.h>

#include <fstream>

#include "suite/reportlayout/ReportLayout.h"
#include "tests/suite/appserver/TempDir.h"

namespace kv {
namespace {

// Binary mode writes the text byte for byte; the temporary stream closes the file at the end of
// the statement.
void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Lookup ignores case in both program and variant: "kpqx07"/"a" and "KPQX07"/"B" are both found.
TEST(ReportLayout, BuiltInVariantsGroupByDepartmentAndByCustomer) {
    const auto a = BuiltInLayout("kpqx07", "a");
    const auto b = BuiltInLayout("KPQX07", "B");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->grouping.field, "department");
    EXPECT_EQ(b->grouping.field, "customer");
    EXPECT_EQ(a->ShownColumns().front().field, "order_no");
    // Every field of the program is in each layout once, shown or not.
    EXPECT_EQ(a->columns.size(), ReportFields("KPQX07").size());
    // An unknown variant or an unknown program gives an empty result rather than a default layout.
    EXPECT_FALSE(BuiltInLayout("KPQX07", "C"));
    EXPECT_FALSE(BuiltInLayout("KPQX08", "A"));
}

TEST(ReportLayout, SavedLayoutLoadsBackUnchanged) {
    TTempDir dir;
    auto layout = *BuiltInLayout("KPQX07", "A");
    // Quotes and a backslash in a title make the saved JSON escape them, and the load must undo
    // that.
    layout.columns[0].title = "单号 \"引号\" \\ 反斜线";
    layout.columns[1].shown = false;
    layout.columns[2].order = -5;  // moves first
    layout.columns[3].widthMm = 47.5;
    layout.grouping = {"station", false};
    layout.page = {"A3", false, 8, 11};
    // An empty reply from SaveReportLayout means success.
    ASSERT_EQ(SaveReportLayout(dir.Path().string(), layout), "");
    // The file is named <program>_<variant>.layout.json inside the given folder.
    EXPECT_TRUE(std::filesystem::exists(dir.File("KPQX07_A.layout.json")));
    const auto load = LoadReportLayout(dir.Path().string(), "KPQX07", "A");
    EXPECT_TRUE(load.fromFile);
    EXPECT_EQ(load.message, "");
    ASSERT_TRUE(load.layout);
    EXPECT_EQ(*load.layout, layout);
    // ShownColumns orders by the order field, so column 2 with order -5 comes first even though it
    // is third in columns.
    EXPECT_EQ(load.layout->ShownColumns().front().field, layout.columns[2].field);
}

TEST(ReportLayout, UnusableFilesFallBackToTheBuiltInLayoutWithAMessage) {
    TTempDir dir;
    const auto folder = dir.Path().string();
    const auto path = dir.File("KPQX07_B.layout.json");
    auto foreign = *BuiltInLayout("KPQX07", "A");
    std::string newer = LayoutToJson(foreign);
    // The 12 replaced characters are exactly "\"version\": 1", so this depends on LayoutToJson
    // writing one space after the colon.
    newer.replace(newer.find("\"version\": 1"), 12, "\"version\": 99");
    std::string unknownField = LayoutToJson(foreign);
    // The 10 replaced characters are "\"order_no\"", so the file names a field the program does
    // not have.
    unknownField.replace(unknownField.find("\"order_no\""), 10, "\"password\"");
    struct Case {
        const char* what;
        std::string text;  // empty: no file at all
        const char* says;
    } cases[] = {{"missing", "", "不存在"},
                 {"not JSON", "{ columns: [", "格式不正确"},
                 {"wrong types", R"({"version":"x"})", "格式不正确"},
                 {"newer version", newer, "版本 99"},
                 {"unknown field", unknownField, "password"},
                 {"another variant's file", LayoutToJson(foreign), "KPQX07_A"}};
    for (const auto& c : cases) {
        // Each case starts from no file, so one case's file cannot leak into the next, and the
        // "missing" case really has no file.
        std::filesystem::remove(path);
        if (!c.text.empty()) WriteFile(path, c.text);
        const auto load = LoadReportLayout(folder, "KPQX07", "B");
        EXPECT_FALSE(load.fromFile) << c.what;
        ASSERT_TRUE(load.layout) << c.what;
        // Whatever went wrong, the fallback equals the built-in layout of the requested variant B.
        EXPECT_EQ(*load.layout, *BuiltInLayout("KPQX07", "B")) << c.what;
        EXPECT_NE(load.message.find(c.says), std::string::npos) << c.what << ": " << load.message;
        // Every message names the file's full path, so the user knows which file was rejected.
        EXPECT_NE(load.message.find(path), std::string::npos) << c.what;
    }
}

TEST(ReportLayout, SaveRefusesWhatCannotBeReadBack) {
    TTempDir dir;
    auto layout = *BuiltInLayout("KPQX07", "A");
    layout.columns[0].field = "no_such_field";
    EXPECT_NE(SaveReportLayout(dir.Path().string(), layout), "");
    layout = *BuiltInLayout("KPQX07", "A");
    // A column width of zero is refused just like an unknown field.
    layout.columns[0].widthMm = 0;
    EXPECT_NE(SaveReportLayout(dir.Path().string(), layout), "");
    // Saving into a folder that does not exist must fail with a message.
    EXPECT_NE(SaveReportLayout(dir.File("missing-folder"), *BuiltInLayout("KPQX07", "A")), "");
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));  // no stray temporary file
}

}  // namespace
}  // namespace kv
