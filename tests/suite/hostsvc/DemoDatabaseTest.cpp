// The demo company database: created once, in the application server's file, beside its
// tables.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/core/Exceptions.h"
#include "suite/appserver/AppSchema.h"
#include "suite/appserver/AppStore.h"
#include "suite/hostsvc/DemoDatabase.h"
#include "tests/suite/hostsvc/HostSvcFixture.h"

namespace kv {
namespace {

// Checks TDemoDatabase. Opening a new file seeds the demo tables, and later openings leave both
// data and edits alone. Several threads opening one new file at once all succeed with a single
// seeding. The file is shared with TAppStore, each recording its own component version in
// kv_schema. Further tests cover refusing a file with a newer recorded version or a path that
// cannot be opened, and the spread of the seeded repair orders. Count returns a table's count(*);
// the name is pasted into the SQL, so it must be a plain table name.
int Count(TDemoDatabase& db, const std::string& table) {
    return db.Query("SELECT count(*) FROM " + table, {})[0][0].AsInteger();
}

TEST(DemoDatabase, FirstOpeningBringsTheDemoDataAndLaterOnesKeepIt) {
    TTempFolder folder;
    const std::string path = folder.File("company.db");
    {
        TDemoDatabase db(path);
        EXPECT_EQ(Count(db, "RMATC"), 680);
        EXPECT_EQ(db.Query("SELECT MA002 FROM COPMA WHERE MA001 = 'C0003'", {})[0][0].AsString(),
                  "深圳锦江酒店");
        db.Query("UPDATE KVTMA SET MA002 = '改过的名字' WHERE MA001 = '796'", {});
    }
    TDemoDatabase again(path);
    EXPECT_EQ(Count(again, "RMATC"), 680);
    // Nothing was seeded twice, and what the company changed stays changed.
    EXPECT_EQ(again.Query("SELECT MA002 FROM KVTMA WHERE MA001 = '796'", {})[0][0].AsString(),
              "改过的名字");
    // The demo component records version 4 in the schema table.
    EXPECT_EQ(SchemaVersion(again.Db(), "hostsvc"), 4);
}

TEST(DemoDatabase, HostsOpeningANewFileAtOnceSeedItOnce) {
    TTempFolder folder;
    const std::string path = folder.File("company.db");
    std::vector<std::thread> hosts;
    // Counts constructors that threw, so losing a race shows as a failure rather than an exception
    // escaping the thread.
    std::atomic<int> failures = 0;
    for (int i = 0; i < 4; ++i)
        hosts.emplace_back([&] {
            try {
                TDemoDatabase db(path);
            } catch (const Exception&) {
                ++failures;
            }
        });
    for (auto& host : hosts)
        host.join();
    EXPECT_EQ(failures, 0);
    TDemoDatabase db(path);
    // These counts match a single opening's seed.
    EXPECT_EQ(Count(db, "RMATC"), 680);
    EXPECT_EQ(Count(db, "KVTMS"), 25);
}

TEST(DemoDatabase, EveryRepairOrderReferencesExistingMasterRows) {
    TTempFolder folder;
    TDemoDatabase db(folder.File("company.db"));
    // foreign_key_check returns one row per violating row, so an empty result means every
    // reference resolves.
    EXPECT_TRUE(db.Query("PRAGMA foreign_key_check", {}).empty());
    // Checks the key shapes, a 4-character prefix and an 11-character number, and that each date
    // lies between 17530101 and 99991231.
    const auto orphans = db.Query(
        "SELECT count(*) FROM RMATC WHERE length(TC001) <> 4 OR length(TC002) <> 11 "
        "OR TC003 NOT BETWEEN '17530101' AND '99991231'",
        {});
    EXPECT_EQ(orphans[0][0].AsInteger(), 0);
}

TEST(DemoDatabase, SharesTheFileWithTheApplicationServer) {
    TTempFolder folder;
    const std::string path = folder.File("company.db");
    {
        TAppStore store(path, false);  // the server created the file first
        EXPECT_EQ(
            store.InsertScheme({"月报", "796", "KPQX07", "sp01.Text;", "A", "20240301"}, false),
            "");
    }
    TDemoDatabase db(path);
    // The demo opening leaves the server's component at version 4 and keeps the scheme it saved.
    EXPECT_EQ(SchemaVersion(db.Db(), "appserver"), 4);
    EXPECT_EQ(db.Query("SELECT count(*) FROM schemes", {})[0][0].AsInteger(), 1);
    TAppStore later(path, false);  // and opens it again after the demo data arrived
    EXPECT_EQ(later.LoadSchemes("796", "KPQX07").size(), 1u);
}

TEST(DemoDatabase, RefusesAFileOfANewerProgram) {
    TTempFolder folder;
    const std::string path = folder.File("company.db");
    { TDemoDatabase db(path); }
    {
        TSqliteDb raw(path, false);
        // Raising the stored hostsvc version above the program's makes the next opening throw.
        raw.ExecScript("UPDATE kv_schema SET version = 9 WHERE component = 'hostsvc';");
    }
    // Braces make this a temporary object; with parentheses the statement would declare a variable
    // named path.
    EXPECT_THROW(TDemoDatabase{path}, EDatabaseError);
}

TEST(DemoDatabase, AFileThatCannotBeOpenedIsAClearError) {
    try {
        THostOptions options;
        options.databasePath = "/nonexistent-folder/company.db";
        THostServices::Create(options);
        FAIL() << "no error";
    } catch (const EDatabaseError& error) {
        EXPECT_NE(std::string(error.what()).find("/nonexistent-folder/company.db"),
                  std::string::npos);
    }
    // Default options fail to open as well, with the same error type.
    EXPECT_THROW(THostServices::Create(THostOptions{}), EDatabaseError);
}

// The repair-order listing pages through years of orders and filters by every approval and
// repair state, so the demo orders must cover all of them.
TEST(DemoDatabase, RepairOrdersSpanYearsAndEveryState) {
    TTempFolder folder;
    TDemoDatabase db(folder.File("company.db"));
    // The first four characters of TC003 are the year; three distinct years are expected.
    const auto years = db.Query("SELECT count(DISTINCT substr(TC003, 1, 4)) FROM RMATC", {});
    EXPECT_EQ(years[0][0].AsInteger(), 3);
    // The inner ORDER BY sorts the values before group_concat, so the string reads in order.
    const auto approvals = db.Query(
        "SELECT group_concat(DISTINCT TC008) FROM "
        "(SELECT TC008 FROM RMATC ORDER BY TC008)",
        {});
    EXPECT_EQ(approvals[0][0].AsString(), "N,V,Y");
    const auto states = db.Query(
        "SELECT group_concat(DISTINCT TC009) FROM "
        "(SELECT TC009 FROM RMATC ORDER BY TC009)",
        {});
    EXPECT_EQ(states[0][0].AsString(), "0,1,2,3");
    const auto spread = db.Query(
        "SELECT count(DISTINCT TC005), count(DISTINCT TC006), "
        "count(DISTINCT TC007), count(DISTINCT TC004) FROM RMATC",
        {});
    // The department, station, repairer and customer columns each have at least six distinct
    // values.
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_GE(spread[0][i].AsInteger(), 6) << i;
}

}  // namespace
}  // namespace kv
