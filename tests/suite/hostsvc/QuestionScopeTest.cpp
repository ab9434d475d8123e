// The questions of the validator and the lookup window read only what their table codes
// need: the statement of a question is refused when it would read anything else.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Exceptions.h"
#include "suite/hostsvc/DemoDatabase.h"
#include "suite/hostsvc/HostTables.h"
#include "tests/suite/hostsvc/HostSvcFixture.h"

namespace kv {
namespace {

// Checks that TDemoDatabase::Query refuses any statement that reads beyond the scope given as its
// last argument. The refusal is an EDatabaseError saying "may not read". Then every check query
// and lookup list of the catalogue is run under its own reads text. This confirms each one runs
// within that scope and that the scope names none of the application server's condition columns or
// job and rights tables.
TEST(QuestionScope, AStatementReadingBeyondItsScopeIsRefused) {
    TTempFolder folder;
    TDemoDatabase db(folder.File("company.db"));
    // A space-separated list of table.column names the statement may read.
    const std::string_view key = "schemes.ncondition schemes.creator";
    EXPECT_NO_THROW(
        db.Query("SELECT ncondition FROM schemes WHERE creator = ?1", {"796"}, {}, 0, key));
    // Each statement reaches a column, a table or the schema table that the key does not name.
    const std::vector<std::string> outside = {
        "SELECT vcondition FROM schemes",
        "SELECT ncondition FROM schemes UNION SELECT user_id FROM rights",
        "SELECT count(*) FROM jobs",
        "SELECT name FROM sqlite_schema",
    };
    for (const auto& sql : outside) {
        SCOPED_TRACE(sql);
        try {
            db.Query(sql, {}, {}, 0, key);
            // Reached only when Query returned instead of refusing.
            ADD_FAILURE() << "accepted";
        } catch (const EDatabaseError& error) {
            EXPECT_NE(std::string(error.what()).find("may not read"), std::string::npos)
                << error.what();
        }
    }
}

TEST(QuestionScope, EveryQuestionOfTheCatalogueStaysWithinItsScope) {
    TTempFolder folder;
    TDemoDatabase db(folder.File("company.db"));
    const std::vector<std::pair<const char*, const char*>> checks = {
        {"ADMMB", "01"}, {"ADMMB", "11"}, {"GENES", "01"}, {"CMSMT", "01"}, {"CMSMS", "01"},
        {"CMSMA", "01"}, {"CMSMA", "02"}, {"CMSME", "01"}, {"RMAMA", "01"}, {"RMAMB", "01"},
        {"COPMA", "01"}, {"RMATC", "01"}, {"RMATC", "02"}, {"KVTMA", "01"}, {"KVTMA", "04"}};
    for (const auto& [table, kind] : checks) {
        SCOPED_TRACE(std::string(table) + " " + kind);
        for (const TTableQuery* query :
             {FindCheckQuery(table, kind), FindLookupList(table, kind)}) {
            if (!query) continue;
            EXPECT_FALSE(query->reads.empty());
            // Empty values are used, so only acceptance under the scope is tested, not the rows.
            const std::vector<std::string> params(static_cast<std::size_t>(query->paramCount));
            EXPECT_NO_THROW(db.Query(
                query->sql, params, {{":company", "DAZudo60"}, {":user", "796"}}, 0, query->reads));
            // Nothing of the application server's beyond the scheme key columns.
            for (const char* server : {"vcondition", "scondition", "jobs", "rights", "job_runs"})
                EXPECT_EQ(std::string(query->reads).find(server), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace kv
