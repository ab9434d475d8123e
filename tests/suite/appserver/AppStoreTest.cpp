// Storage of the application server on a fresh database file per test.
#include <gtest/gtest.h>

#include <filesystem>

#include "suite/appserver/AppSchema.h"
#include "suite/appserver/AppStore.h"
#include "tests/suite/appserver/TempDir.h"

namespace kv {
namespace {

// Each test gets a fresh temporary directory and a new database file inside it. Members are built
// in declaration order, so dir_ exists before store_ opens its file, and store_ is destroyed
// before dir_.
class AppStoreTest : public ::testing::Test {
protected:
    TTempDir dir_;
    // This must stay declared after dir_, because its initializer calls dir_.File and would
    // otherwise use a directory that is not yet constructed.
    TAppStore store_{dir_.File("company.db"), false};

    // Builds a scheme row for user U1 and program KPQX07 unless told otherwise, so each test
    // varies only what it checks. The values string carries a CR LF pair that the load has to
    // return byte for byte.
    TSchemeRecord Scheme(const std::string& name, const std::string& user = "U1",
                         const std::string& program = "KPQX07") {
        return {name, user, program, "cbo08.itemindex;", "2\r\n", "20240305"};
    }
};

// The three rows differ only in user or program. Loading U1 with KPQX07 has to return just the
// first one, so that pair scopes what a user sees.
TEST_F(AppStoreTest, SchemesAreSeparatedByUserAndProgram) {
    ASSERT_EQ(store_.InsertScheme(Scheme("A"), false), "");
    ASSERT_EQ(store_.InsertScheme(Scheme("A", "U2"), false), "");
    ASSERT_EQ(store_.InsertScheme(Scheme("B", "U1", "KPQX08"), false), "");
    const auto rows = store_.LoadSchemes("U1", "KPQX07");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, "A");
    EXPECT_EQ(rows[0].values, "2\r\n");
    EXPECT_EQ(rows[0].createDate, "20240305");
    // Another user's scheme of the same name is out of reach of U1's delete and rename.
    EXPECT_NE(store_.DeleteScheme("B", "U1", "KPQX07"), "");
    // Deleting U1's "A" must leave U2's row of the same name, which is what the count of one for
    // U2 shows.
    EXPECT_EQ(store_.DeleteScheme("A", "U1", "KPQX07"), "");
    EXPECT_EQ(store_.LoadSchemes("U2", "KPQX07").size(), 1u);
}

// A non-empty result is the refusal message and an empty one is success. Without the replace flag
// the stored values stay as they were; with it they are overwritten.
TEST_F(AppStoreTest, InsertRefusesAnExistingNameUnlessReplacing) {
    ASSERT_EQ(store_.InsertScheme(Scheme("A"), false), "");
    auto changed = Scheme("A");
    changed.values = "3\r\n";
    EXPECT_NE(store_.InsertScheme(changed, false), "");
    EXPECT_EQ(store_.LoadSchemes("U1", "KPQX07")[0].values, "2\r\n");
    EXPECT_EQ(store_.InsertScheme(changed, true), "");
    EXPECT_EQ(store_.LoadSchemes("U1", "KPQX07")[0].values, "3\r\n");
}

// Empty and blank names are refused. Width is counted, not bytes: twenty ASCII characters fit, and
// a twenty-first makes 21 and is refused. Ten wide characters make 20 and fit, and one more x
// makes 21.
TEST_F(AppStoreTest, SchemeNamesAreCheckedByWidth) {
    struct Case {
        std::string name;
        bool accepted;
    } cases[] = {{"", false},
                 {"   ", false},
                 {std::string(20, 'x'), true},
                 {std::string(21, 'x'), false},
                 {"方案方案方案方案方案", true},  // ten characters count twenty
                 {"方案方案方案方案方案x", false}};
    // Streaming c.name names the failing case in the test output.
    for (const auto& c : cases)
        EXPECT_EQ(store_.InsertScheme(Scheme(c.name), false).empty(), c.accepted) << c.name;
}

TEST_F(AppStoreTest, RenameRefusesMissingAndTakenNames) {
    ASSERT_EQ(store_.InsertScheme(Scheme("A"), false), "");
    ASSERT_EQ(store_.InsertScheme(Scheme("B"), false), "");
    // Refused because no scheme "X" exists for U1.
    EXPECT_NE(store_.RenameScheme("X", "Y", "U1", "KPQX07"), "");
    // Refused because "B" is already taken for this user and program.
    EXPECT_NE(store_.RenameScheme("A", "B", "U1", "KPQX07"), "");
    // Refused because U2 owns no scheme "A" at all.
    EXPECT_NE(store_.RenameScheme("A", "B", "U2", "KPQX07"), "");
    EXPECT_EQ(store_.RenameScheme("A", "a", "U1", "KPQX07"), "");  // names are case-sensitive
    // The expected order puts "B" before "a", as byte order does, since uppercase letters sort
    // before lowercase ones.
    const auto rows = store_.LoadSchemes("U1", "KPQX07");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "B");
    EXPECT_EQ(rows[1].name, "a");
}

// A job number is the given day string followed by a six-digit counter. The second job of a day
// gets 000002, and the next day starts again at 000001.
TEST_F(AppStoreTest, JobNumbersAreOrderedPerDayAndKeepTheArray) {
    TJobRecord job;
    job.program = "KPQX07";
    // The length argument is needed: built from the bare literal, the string would stop at the
    // leading NUL. The NUL and the 0xff byte check that the array is kept as binary.
    job.encodedArray = std::string("\0\x01\xff", 3);
    const auto first = store_.AddJob(job, "20240305");
    const auto second = store_.AddJob(job, "20240305");
    const auto nextDay = store_.AddJob(job, "20240306");
    EXPECT_EQ(first, "20240305000001");
    EXPECT_EQ(second, "20240305000002");
    EXPECT_EQ(nextDay, "20240306000001");
    // A job that has not run yet reports the status "queued".
    const auto stored = store_.FindJob(second);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->record.encodedArray, job.encodedArray);
    EXPECT_EQ(stored->status, "queued");
    // This number has the right shape, but its counter was never issued, so no job is found.
    EXPECT_FALSE(store_.FindJob("20240305000009").has_value());
}

// RecordRun returns true only for a job number that exists. One recorded run moves the job's
// status to "done".
TEST_F(AppStoreTest, RunsAreRecordedOnlyForKnownJobs) {
    TJobRecord job;
    job.localRun = true;
    const auto number = store_.AddJob(job, "20240305");
    EXPECT_TRUE(store_.RecordRun(number, "I;000001;", 45356.5));
    EXPECT_FALSE(store_.RecordRun("20240305999999", "", 45356.5));
    EXPECT_EQ(store_.RunCount(number), 1);
    EXPECT_EQ(store_.FindJob(number)->status, "done");
}

// The "*"/"*" row is the default. A row for the exact user and program wins, limits included, and
// any other user or program falls back to the default.
TEST_F(AppStoreTest, RightsFallBackFromExactRowToDefault) {
    TRightsRecord everybody;
    everybody.rightsCode = "7";
    TRightsRecord exact;
    exact.rightsCode = "9";
    exact.limits = {"A01", "A02"};
    store_.PutRights("*", "*", everybody);
    store_.PutRights("U1", "KPQX07", exact);
    EXPECT_EQ(store_.FindRights("U1", "KPQX07").rightsCode, "9");
    EXPECT_EQ(store_.FindRights("U1", "KPQX07").limits, exact.limits);
    EXPECT_EQ(store_.FindRights("U1", "KPQX08").rightsCode, "7");
    EXPECT_EQ(store_.FindRights("U2", "KPQX07").rightsCode, "7");
}

TEST(AppSchemaTest, ReopeningKeepsDataAndNewerFilesAreRefused) {
    TTempDir dir;
    const auto path = dir.File("company.db");
    {
        TAppStore store(path, false);
        ASSERT_EQ(store.InsertScheme({"A", "U1", "P", "", "", "20240101"}, false), "");
    }
    TAppStore reopened(path, false);
    EXPECT_EQ(reopened.LoadSchemes("U1", "P").size(), 1u);
    EXPECT_EQ(SchemaVersion(reopened.Db(), "appserver"), 4);
    // The span is deliberately empty; the array only supplies a pointer. With no migrations known
    // while the file records version 4, the file is newer than the code and must be refused.
    const char* const none[] = {"SELECT 1;"};
    EXPECT_THROW(ApplyMigrations(reopened.Db(), "appserver", std::span(none, 0)), EDatabaseError);
    // A component of its own upgrades beside the server's tables.
    const char* const demo[] = {"CREATE TABLE demo(x);", "ALTER TABLE demo ADD COLUMN y;"};
    // Versions are counted per component, apart from "appserver". The second call finds version 2
    // and runs nothing; running CREATE TABLE again on the existing table would raise an error.
    ApplyMigrations(reopened.Db(), "demo", demo);
    ApplyMigrations(reopened.Db(), "demo", demo);
    EXPECT_EQ(SchemaVersion(reopened.Db(), "demo"), 2);
}

TEST(AppSchemaTest, UnopenableFileRaisesDatabaseError) {
    // A path inside a directory that does not exist makes the constructor throw rather than return
    // a store.
    EXPECT_THROW(TAppStore("/nonexistent-dir/x/company.db", false), EDatabaseError);
}

}  // namespace
}  // namespace kv
