#include "suite/hostsvc/SimpleSql.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "platform/core/Exceptions.h"
#include "platform/core/SysUtils.h"
#include "suite/hostsvc/DemoDatabase.h"
#include "suite/hostsvc/QueryWatchdog.h"
#include "suite/hostsvc/SimpleSqlFunctions.h"

namespace kv {

namespace {

using Clock = std::chrono::steady_clock;

struct TStatementRef {
    sqlite3_stmt* stmt = nullptr;
    ~TStatementRef() { sqlite3_finalize(stmt); }
};

struct TRun {
    Clock::time_point deadline;
    bool timedOut = false;
};

int Progress(void* data) {
    auto* run = static_cast<TRun*>(data);
    if (Clock::now() < run->deadline) return 0;
    run->timedOut = true;
    return 1;
}

// What the authorizer allows, and why it last refused.
struct TPolicy {
    const std::vector<std::string>& tables;
    // Names read without a database and without columns that are not company tables: common
    // table expressions, unless the file has a table of that name (checked after preparing).
    std::vector<std::string> unnamed;
    std::string refusal;
};

bool Listed(const std::vector<std::string>& names, const char* name) {
    return name && std::any_of(names.begin(), names.end(),
                               [&](const std::string& listed) { return SameText(listed, name); });
}

// A read of a company table, or one that may be of a common table expression: SQLite names
// those without a database when none of their columns is used ("WITH c AS (...) SELECT
// count(*) FROM c"), while every read of a stored table's columns names its database.
bool ReadAllowed(TPolicy& policy, const char* table, const char* database) {
    if (database && std::strcmp(database, "main") != 0) return false;
    if (Listed(policy.tables, table)) return true;
    if (database || !table) return false;
    policy.unnamed.emplace_back(table);
    return true;
}

// Refuses the statement when a name read without a database is a table of the file.
void CheckUnnamedReads(sqlite3* db, TPolicy& policy);

// Reading the company's tables and calling the allowed functions is all a query from outside
// may do: no writes, no pragmas, no attached files, no transactions, no schema tables and none
// of the application server's tables.
int Authorize(void* data, int action, const char* first, const char* second, const char* database,
              const char*) {
    auto* policy = static_cast<TPolicy*>(data);
    switch (action) {
        case SQLITE_SELECT:
        case SQLITE_RECURSIVE:
            return SQLITE_OK;
        case SQLITE_READ:
            if (ReadAllowed(*policy, first, database)) return SQLITE_OK;
            policy->refusal =
                std::string("the table \"") + (first ? first : "") + "\" may not be read";
            return SQLITE_DENY;
        case SQLITE_FUNCTION:
            if (second && SimpleSqlFunctionAllowed(second)) return SQLITE_OK;
            policy->refusal =
                std::string("the function \"") + (second ? second : "") + "\" may not be called";
            return SQLITE_DENY;
        default:
            return SQLITE_DENY;
    }
}

// The text from the first character that is no blank, comment or (when asked) semicolon.
std::string_view SkipNoise(std::string_view text, bool semicolons) {
    for (;;) {
        if (text.empty()) return text;
        const char c = text.front();
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' ||
            (semicolons && c == ';')) {
            text.remove_prefix(1);
        } else if (text.starts_with("--")) {
            const auto end = text.find('\n');
            text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        } else if (text.starts_with("/*")) {
            const auto end = text.find("*/", 2);
            text = end == std::string_view::npos ? std::string_view() : text.substr(end + 2);
        } else {
            return text;
        }
    }
}

std::string FirstWord(std::string_view sql) {
    std::string word;
    for (char c : SkipNoise(sql, false)) {
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) break;
        word += c;
    }
    return UpperCase(word);
}

// Installs the guards for one query and removes them again.
class TGuards {
public:
    TGuards(sqlite3* db, TRun& run, TPolicy& policy, const TSimpleSqlLimits& limits) : db_(db) {
        sqlite3_set_authorizer(db_, Authorize, &policy);
        sqlite3_progress_handler(db_, 1000, Progress, &run);
        SetLimits(limits);
    }
    ~TGuards() {
        sqlite3_progress_handler(db_, 0, nullptr, nullptr);
        sqlite3_set_authorizer(db_, nullptr, nullptr);
    }
    TGuards(const TGuards&) = delete;
    TGuards& operator=(const TGuards&) = delete;

private:
    // Sizes follow the value limit; the counts are far above what a company query needs and
    // keep one row (columns times the value limit) and one statement small.
    void SetLimits(const TSimpleSqlLimits& limits) {
        sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, limits.valueLimit);
        sqlite3_limit(db_, SQLITE_LIMIT_SQL_LENGTH, limits.valueLimit);
        sqlite3_limit(db_, SQLITE_LIMIT_LIKE_PATTERN_LENGTH, std::min(limits.valueLimit, 1000));
        sqlite3_limit(db_, SQLITE_LIMIT_COLUMN, 100);
        sqlite3_limit(db_, SQLITE_LIMIT_EXPR_DEPTH, 100);
        sqlite3_limit(db_, SQLITE_LIMIT_COMPOUND_SELECT, 50);
        sqlite3_limit(db_, SQLITE_LIMIT_VDBE_OP, 100000);
        sqlite3_limit(db_, SQLITE_LIMIT_FUNCTION_ARG, 32);
        sqlite3_limit(db_, SQLITE_LIMIT_ATTACHED, 0);
        sqlite3_limit(db_, SQLITE_LIMIT_VARIABLE_NUMBER, 32);
        sqlite3_limit(db_, SQLITE_LIMIT_TRIGGER_DEPTH, 1);
        sqlite3_limit(db_, SQLITE_LIMIT_WORKER_THREADS, 0);
    }

    sqlite3* db_;
};

[[noreturn]] void Refuse(const std::string& reason) {
    throw EDatabaseError("SimpleSQL: " + reason);
}

std::vector<int> FieldColumns(sqlite3_stmt* stmt, const std::vector<std::string>& fields) {
    const int count = sqlite3_column_count(stmt);
    std::vector<int> columns;
    if (fields.empty()) {
        for (int c = 0; c < count; ++c)
            columns.push_back(c);
        return columns;
    }
    for (const auto& field : fields) {
        int found = -1;
        for (int c = 0; c < count && found < 0; ++c)
            if (SameText(sqlite3_column_name(stmt, c), Trim(field))) found = c;
        if (found < 0) Refuse("the query has no field \"" + field + "\"");
        columns.push_back(found);
    }
    return columns;
}

void Prepare(sqlite3* db, const std::string& sql, TStatementRef& statement, TPolicy& policy) {
    if (Trim(sql).empty()) Refuse("the query is empty");
    const char* tail = nullptr;
    const int rc =
        sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &statement.stmt, &tail);
    // The authorizer turns away every statement that would do more than read, and says why
    // when it refused a table or a function.
    if (rc != SQLITE_OK && !policy.refusal.empty()) Refuse(policy.refusal);
    if ((rc & 0xff) == SQLITE_AUTH) Refuse("only a read-only SELECT may be run");
    if (rc != SQLITE_OK) Refuse(std::string("the query was refused: ") + sqlite3_errmsg(db));
    if (!statement.stmt) Refuse("the query is empty");
    if (!policy.unnamed.empty()) CheckUnnamedReads(db, policy);
    if (tail && !SkipNoise(tail, true).empty()) Refuse("only one statement may be run");
    const std::string word = FirstWord(sql);
    if ((word != "SELECT" && word != "WITH" && word != "VALUES") ||
        !sqlite3_stmt_readonly(statement.stmt) || sqlite3_column_count(statement.stmt) == 0)
        Refuse("only a read-only SELECT may be run");
}

int Authorize(void* data, int action, const char* first, const char* second, const char* database,
              const char*);

void CheckUnnamedReads(sqlite3* db, TPolicy& policy) {
    // The schema table is read without the authorizer, which refuses it to the query.
    struct TPause {
        sqlite3* db;
        TPolicy& policy;
        ~TPause() { sqlite3_set_authorizer(db, Authorize, &policy); }
    } pause{db, policy};
    sqlite3_set_authorizer(db, nullptr, nullptr);
    const std::vector<std::string> names = std::move(policy.unnamed);
    policy.unnamed.clear();
    TStatementRef select;
    if (sqlite3_prepare_v2(db,
                           "SELECT 1 FROM sqlite_schema WHERE type IN ('table', 'view') AND "
                           "name = ?1 COLLATE NOCASE",
                           -1, &select.stmt, nullptr) != SQLITE_OK)
        Refuse(std::string("the query failed: ") + sqlite3_errmsg(db));
    for (const auto& name : names) {
        sqlite3_bind_text(select.stmt, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(select.stmt) == SQLITE_ROW)
            Refuse("the table \"" + name + "\" may not be read");
        sqlite3_reset(select.stmt);
    }
}

// The bytes a value adds to the answer, read before the value is copied.
std::int64_t ValueBytes(sqlite3_stmt* stmt, int column) {
    switch (sqlite3_column_type(stmt, column)) {
        case SQLITE_NULL:
            return 0;
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
            return 8;
        default:
            return sqlite3_column_bytes(stmt, column);
    }
}

}  // namespace

void PrepareSimpleSqlConnection(sqlite3* db) {
    InstallGuardedFunctions(db);
}

Variant RunSimpleSql(sqlite3* db, const std::string& sql, const std::vector<std::string>& fields,
                     const TSimpleSqlLimits& limits, const std::vector<std::string>& tables) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(limits.timeLimitMs);
    TRun run{deadline};
    TPolicy policy{tables, {}, {}};
    TGuards guards(db, run, policy, limits);
    if (static_cast<std::int64_t>(sql.size()) > limits.valueLimit)
        Refuse("the query is longer than " + std::to_string(limits.valueLimit) + " bytes");
    const TQueryWatchdog::TWatch watch(db, deadline);
    const auto stopped = [&] {
        return Refuse("the query was stopped after " + std::to_string(limits.timeLimitMs) + " ms");
    };
    TStatementRef statement;
    Prepare(db, sql, statement, policy);
    const auto columns = FieldColumns(statement.stmt, fields);
    std::vector<TDbRow> rows;
    std::int64_t bytes = 0;
    for (;;) {
        const int rc = sqlite3_step(statement.stmt);
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) {
            if (run.timedOut || watch.Fired()) stopped();
            Refuse(std::string("the query failed: ") + sqlite3_errmsg(db));
        }
        if (watch.Fired()) stopped();
        if (static_cast<int>(rows.size()) >= limits.rowLimit)
            Refuse("the query answers more than " + std::to_string(limits.rowLimit) + " rows");
        TDbRow row;
        for (int c : columns) {
            bytes += ValueBytes(statement.stmt, c);
            if (bytes > limits.answerLimit)
                Refuse("the answer is larger than " + std::to_string(limits.answerLimit) +
                       " bytes");
            row.push_back(ColumnValue(statement.stmt, c));
        }
        rows.push_back(std::move(row));
    }
    return RowsToVariant(rows);
}

}  // namespace kv
