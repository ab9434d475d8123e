// "SimpleSQL" under hostile queries: each is refused with its reason or bounded, the data stays
// as it was, and the time stays near the limit (the bound checked here is only a safety net).
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/core/Exceptions.h"
#include "suite/hostsvc/DemoDatabase.h"
#include "suite/hostsvc/QueryWatchdog.h"
#include "tests/suite/hostsvc/HostSvcFixture.h"

namespace kv {
namespace {

// A text of 2^n letters "a", built by the query itself.
std::string Doubled(int n) {
    return "WITH RECURSIVE s(x, n) AS (SELECT 'a', 0 UNION ALL SELECT x || x, n + 1 FROM s "
           "WHERE n < " +
           std::to_string(n) + ") ";
}

// A select list of n columns.
std::string Columns(int n) {
    std::string list = "1";
    for (int i = 1; i < n; ++i)
        list += ", 1";
    return list;
}

class SimpleSqlHostile : public HostSvcTest {
protected:
    void SetUp() override {
        THostOptions options = Options();
        options.simpleSqlTimeLimitMs = 300;
        services_ = THostServices::Create(options);
        host_ = services_->CreateHostObject();
        // A scheme of the application server, which no query from outside may see.
        services_->Database().Query(
            "INSERT INTO schemes VALUES ('secret', 'ADMIN', 'KPQX07', 'c', 'v', '20240101')", {});
    }
    Variant Sql(const std::string& sql) {
        return OleCall(Counter(), "GetCounter",
                       {"SIMPLESQL", Variant(sql), VarArrayOf({"DAZudo60", "DAZudo60"})});
    }
    std::string Refusal(const std::string& sql) {
        try {
            Sql(sql);
        } catch (const EOleException& error) {
            return error.what();
        }
        return "(accepted)";
    }
    // Every row of the tables a hostile query could aim at, to compare before and after.
    std::string Snapshot() {
        std::string text;
        for (const char* sql : {"SELECT * FROM KVTMA ORDER BY 1", "SELECT * FROM schemes",
                                "SELECT * FROM KVTCN ORDER BY 1, 2", "SELECT count(*) FROM RMATC",
                                "SELECT sql FROM sqlite_schema ORDER BY name"})
            for (const auto& row : services_->Database().Query(sql, {}))
                for (const auto& value : row)
                    text += VarToStr(value) + "|";
        return text;
    }
};

TEST_F(SimpleSqlHostile, EveryHostileQueryIsRefusedWithItsReasonAndChangesNothing) {
    const std::string before = Snapshot();
    const std::vector<std::pair<std::string, std::string>> cases = {
        // the application server's tables and the schema tables
        {"SELECT * FROM schemes", "table \"schemes\" may not be read"},
        {"SELECT count(*) FROM jobs", "table \"jobs\" may not be read"},
        {"SELECT 1 FROM rights LIMIT 1", "table \"rights\" may not be read"},
        {"SELECT EXISTS (SELECT 1 FROM job_runs)", "table \"job_runs\" may not be read"},
        {"SELECT * FROM main.kv_schema", "table \"kv_schema\" may not be read"},
        {"SELECT sql FROM sqlite_master", "table \"sqlite_master\" may not be read"},
        {"SELECT name FROM sqlite_schema", "may not be read"},
        {"WITH c AS (SELECT vcondition FROM schemes) SELECT count(*) FROM c",
         "table \"schemes\" may not be read"},
        {"SELECT MA001 FROM KVTMA UNION SELECT creator FROM schemes", "\"schemes\""},
        {"SELECT * FROM pragma_table_info('KVTMA')", "SimpleSQL: "},
        // functions outside the allow-list
        {"SELECT fts3_tokenizer('porter')", "function \"fts3_tokenizer\" may not be called"},
        {"SELECT load_extension('/tmp/evil.so')", "function \"load_extension\" may not be called"},
        {"SELECT zeroblob(1073741824)", "function \"zeroblob\" may not be called"},
        {"SELECT randomblob(1073741824)", "function \"randomblob\" may not be called"},
        {"SELECT sqlite_version()", "function \"sqlite_version\" may not be called"},
        // functions whose one call would run for seconds
        {"SELECT printf('%.*c', 2147483647, 'x')", "printf: a width or precision of 2147483647"},
        {"SELECT length(printf('%.2147483647c', 'x'))", "width or precision"},
        {"SELECT format('%!.*c', 2147483647, 'x')", "width or precision"},
        {Doubled(19) + "SELECT instr(t, p) FROM (SELECT max(x) AS t FROM s), "
                       "(SELECT substr(max(x), 1, 262144) || 'b' AS p FROM s)",
         "instr: the text and the pattern are too long"},
        {Doubled(19) + "SELECT length(replace(t, p, '')) FROM (SELECT max(x) AS t FROM s), "
                       "(SELECT substr(max(x), 1, 262144) || 'b' AS p FROM s)",
         "replace: the text and the pattern are too long"},
        // sizes: one value, one row, the whole answer
        {Doubled(22) + "SELECT length(max(x)) FROM s", "string or blob too big"},
        {Doubled(19) + "SELECT x, x, x, x, x, x, x, x, x, x, x, x, x, x, x, x, x, x, x, x, x, x, "
                       "x, x, x, x, x, x, x, x, x, x, x, x, x, x, x, x, x, x FROM s WHERE n = 19",
         "answer is larger than 16777216 bytes"},
        {Doubled(19) + "SELECT x FROM s, RMATC WHERE n = 19", "answer is larger than"},
        {"SELECT " + Columns(200), "too many columns"},
        // time: runaway recursion and a huge sort
        {"WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT max(x) FROM c",
         "stopped after 300 ms"},
        {"SELECT a.TC001 FROM RMATC a, RMATC b, RMATC c ORDER BY random() LIMIT 1",
         "stopped after 300 ms"},
        // writes and everything else that is no single read
        {"DELETE FROM KVTMA", "read-only SELECT"},
        {"ATTACH DATABASE '/tmp/other.db' AS other", "read-only SELECT"},
        {"PRAGMA writable_schema = 1", "read-only SELECT"},
        {"SELECT 1; UPDATE KVTCN SET CN003 = 0", "only one statement"},
    };
    const auto start = std::chrono::steady_clock::now();
    for (const auto& [sql, reason] : cases) {
        SCOPED_TRACE(sql.substr(0, 200));
        const std::string refusal = Refusal(sql);
        EXPECT_EQ(refusal.rfind("SimpleSQL: ", 0), 0u) << refusal;
        EXPECT_NE(refusal.find(reason), std::string::npos) << refusal;
    }
    // A safety net only: each case ends at its limit, about a second for all of them together.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(Sql("SELECT 2"), VarArrayOf({VarArrayOf({2})}));
}

TEST_F(SimpleSqlHostile, AllowedFunctionsAndCompanyTablesAnswerAsSqliteDoes) {
    EXPECT_EQ(Sql("SELECT instr('abc', 'c'), replace('a-b-c', '-', '+'), "
                  "printf('%05d|%.2f|%s|%.3c', 42, 3.14159, 'x', 'y'), format('%d%%', 7)"),
              VarArrayOf({VarArrayOf({3, "a+b+c", "00042|3.14|x|yyy", "7%"})}));
    EXPECT_EQ(Sql("SELECT MA003 FROM KVTINTMA WHERE MA001 LIKE 'startup%'"),
              VarArrayOf({VarArrayOf({"N"})}));
    // Common table expressions are no stored table, counted or not.
    EXPECT_EQ(Sql("WITH c(x) AS (VALUES (1), (2)) SELECT count(*) FROM c"),
              VarArrayOf({VarArrayOf({2})}));
    // Every company table can be read, the whole answer within the budget.
    for (const auto& table : CompanyTables())
        EXPECT_NO_THROW(Sql("SELECT * FROM " + table)) << table;
}

TEST(QueryWatchdog, InterruptsAConnectionThatRunsPastItsDeadline) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
                                 "SELECT max(x) FROM c",
                                 -1, &stmt, nullptr),
              SQLITE_OK);
    {
        const TQueryWatchdog::TWatch watch(
            db, TQueryWatchdog::Clock::now() + std::chrono::milliseconds(50));
        EXPECT_EQ(sqlite3_step(stmt), SQLITE_INTERRUPT);  // no progress handler is set
        EXPECT_TRUE(watch.Fired());
    }
    sqlite3_finalize(stmt);
    // Disarmed: a later statement runs to its end.
    {
        const TQueryWatchdog::TWatch watch(db,
                                           TQueryWatchdog::Clock::now() + std::chrono::hours(1));
        EXPECT_EQ(sqlite3_exec(db, "SELECT 1", nullptr, nullptr, nullptr), SQLITE_OK);
        EXPECT_FALSE(watch.Fired());
    }
    sqlite3_close(db);
}

}  // namespace
}  // namespace kv
