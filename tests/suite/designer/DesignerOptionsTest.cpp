// The designer's command line as the queue manager gives it.
#include <gtest/gtest.h>

#include "suite/designer/DesignerOptions.h"

namespace kv::test {
namespace {

// Program and variant are upper-cased, so "kpqx07" and "b" come back as "KPQX07" and "B". A usable
// command line answers exitCode -1, unlike 0 for --help and 2 for a bad line.
TEST(DesignerOptionsTest, TheQueueManagersCommandLineIsRead) {
    const TDesignerArgs args =
        ParseDesignerArgs({"--program", "kpqx07", "--variant", "b", "--job", "20240601000001",
                           "--layout-dir", "/lib/w", "--database", "/db/c.db"});
    EXPECT_EQ(args.exitCode, -1) << args.message;
    EXPECT_EQ(args.options.program, "KPQX07");
    EXPECT_EQ(args.options.variant, "B");
    EXPECT_EQ(args.options.job, "20240601000001");
    EXPECT_EQ(args.options.layoutDir, "/lib/w");
    EXPECT_EQ(args.options.database, "/db/c.db");
    // No --screenshot argument leaves the screenshot path empty.
    EXPECT_EQ(args.options.screenshot, "");
}

TEST(DesignerOptionsTest, BadCommandLinesEndWithAReason) {
    // The bad lines are, in order: no --program, no --database, an unknown option, and an option
    // with its value missing.
    const std::vector<std::vector<std::string>> cases = {
        {"--variant", "A", "--layout-dir", "d", "--database", "f"},
        {"--program", "KPQX07", "--variant", "A", "--layout-dir", "d"},
        {"--program", "KPQX07", "--variant", "A", "--layout-dir", "d", "--database", "f", "--x"},
        {"--program"},
    };
    for (const auto& args : cases) {
        const TDesignerArgs parsed = ParseDesignerArgs(args);
        EXPECT_EQ(parsed.exitCode, 2);
        EXPECT_NE(parsed.message, "");
    }
    // --help ends with exit code 0 and no reason needed.
    EXPECT_EQ(ParseDesignerArgs({"--help"}).exitCode, 0);
}

}  // namespace
}  // namespace kv::test
