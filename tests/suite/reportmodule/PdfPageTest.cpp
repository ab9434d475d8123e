// The PDF as a person sees it: its first page rendered to pixels is not blank, and its text
// holds the title, the page numbers, the Chinese group titles and the footer.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "suite/reportmodule/ReportController.h"
#include "tests/suite/reportmodule/ReportFixture.h"

namespace kv {
namespace {

// Runs a shell command and returns its standard output; the exit status is ignored, and a failing
// popen gives an empty string.
std::string Command(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        // Reads 4096-byte chunks until fread returns 0, at end of output or on error.
        for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

// `command -v` exits with status 0 only when the shell finds the tool.
bool HasTool(const std::string& tool) {
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// The share of dark pixels of a binary PGM picture ("P5 w h 255\n" then one byte a pixel).
double DarkShare(const std::string& pgm, int& width, int& height) {
    std::istringstream in(pgm);
    std::string magic;
    int maxValue = 0;
    in >> magic >> width >> height >> maxValue;
    // Skips the single whitespace byte that separates the header from the pixel bytes.
    in.get();
    // -1 signals an unreadable picture; the test's "> 0.01" check then fails.
    if (magic != "P5" || width <= 0 || height <= 0) return -1;
    std::size_t dark = 0,
                total = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    for (std::size_t i = 0; i < total; ++i)
        if (in.get() < 128) ++dark;
    // For example, 120 dark pixels out of 6000 give 0.02, which lies inside the test's range of
    // 0.01 to 0.5.
    return static_cast<double>(dark) / static_cast<double>(total);
}

class PdfPageTest : public ReportFixture {};

TEST_F(PdfPageTest, TheFirstPageShowsTheListing) {
    // The test needs the poppler command-line tools and is skipped where they are absent.
    if (!HasTool("pdftoppm") || !HasTool("pdftotext")) GTEST_SKIP() << "poppler-utils missing";
    TValues values;
    values.footer = VarArrayOf({Variant("每页打印页脚"), Variant(true), Variant("F001"),
                                Variant("本报表仅供内部使用"), Variant(""), Variant("")});
    TReportController controller("KPQX07", env_);
    controller.Run(CallArray(values.Array()));
    std::string error;
    controller.GetErrorText(error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(controller.LastOutcome().files.size(), 1u);
    const std::string pdf = controller.LastOutcome().files[0];

    // With -gray and no output root, pdftoppm writes the first page as a PGM picture to stdout,
    // which DarkShare reads; 40 dpi keeps it small.
    const auto picture = Command("pdftoppm -gray -r 40 -f 1 -l 1 '" + pdf + "'");
    int width = 0, height = 0;
    const double dark = DarkShare(picture, width, height);
    EXPECT_GT(width, height);  // landscape
    EXPECT_GT(dark, 0.01) << "the page is blank";
    EXPECT_LT(dark, 0.5) << "the page is mostly black";

    const auto first = Command("pdftotext -layout -f 1 -l 1 '" + pdf + "' -");
    EXPECT_NE(first.find("维修单"), std::string::npos) << first.substr(0, 400);
    EXPECT_NE(first.find("维修部门: RD01"), std::string::npos);
    EXPECT_NE(first.find("本报表仅供内部使用"), std::string::npos);  // every page
    const auto info = Command("pdfinfo '" + pdf + "'");
    // std::stoi skips the spaces after "Pages:" and stops at the line end.
    const auto pages = info.substr(info.find("Pages:") + 6);
    const int count = std::stoi(pages);
    EXPECT_GT(count, 1);
    // The first page must show "page 1 of N", where N is the page count that pdfinfo reports.
    EXPECT_NE(first.find("第 1 页 / 共 " + std::to_string(count) + " 页"), std::string::npos);
    const auto last = Command("pdftotext -layout -f " + std::to_string(count) + " -l " +
                              std::to_string(count) + " '" + pdf + "' -");
    // The last page must carry the total, equal to the number of repair orders in the table.
    EXPECT_NE(last.find("合计: " + std::to_string(CountOrders()) + " 笔"), std::string::npos)
        << last;
}

}  // namespace
}  // namespace kv
