/*
 * Opens the company database, brings the "hostsvc" schema component up to date from seed texts,
 * and runs the program's SQL with texts bound by position and by name. A statement may be limited
 * to named tables and columns. While it is prepared, an SQLite authorizer denies reads outside
 * them and keeps the first denial for the error message. Statements from outside use a second,
 * read-only connection opened on first use. Results come back as Variants.
 */
#include "suite/hostsvc/DemoDatabase.h"

#include <sqlite3.h>

#include <array>
#include <limits>

#include "platform/core/Exceptions.h"
#include "platform/core/SysUtils.h"
#include "suite/appserver/AppSchema.h"
#include "suite/hostsvc/DemoSeeds.h"
#include "suite/hostsvc/SimpleSql.h"

namespace kv {

namespace {

constexpr const char* kComponent = "hostsvc";

// Searches DemoSeedFiles by exact, case-sensitive name; a missing name raises EDatabaseError
// instead of answering empty text.
std::string_view SeedText(std::string_view name) {
    for (const auto& file : DemoSeedFiles())
        if (file.name == name) return file.text;
    throw EDatabaseError("The demo data holds no " + std::string(name));
}

// Frees a statement on every way out.
struct TStatementGuard {
    sqlite3_stmt* stmt = nullptr;
    // sqlite3_finalize accepts null, so the guard is harmless when preparing failed.
    ~TStatementGuard() { sqlite3_finalize(stmt); }
};

// Allows reading what `reads` names (see Query); remembers the first thing it refused.
struct TReadScope {
    std::string_view reads;
    std::string refused;
};

// A bare item allows every column of its table, and a dotted item allows only that column, both
// compared with SameText. Example: reads "RMATC COPMA" allows COPMA.MA002, while "schemes.creator"
// does not allow schemes.ncondition.
bool Names(std::string_view reads, std::string_view table, std::string_view column) {
    std::size_t start = 0;
    while (start < reads.size()) {
        auto end = reads.find(' ', start);
        if (end == std::string_view::npos) end = reads.size();
        const std::string_view item = reads.substr(start, end - start);
        const auto dot = item.find('.');
        if (dot == std::string_view::npos
                ? SameText(item, table)
                : SameText(item.substr(0, dot), table) && SameText(item.substr(dot + 1), column))
            return true;
        start = end + 1;
    }
    return false;
}

// SQLite asks this about each column a statement reads while compiling it. Only SQLITE_READ is
// judged, so every other action passes; a denial makes sqlite3_prepare_v2 fail.
int AuthorizeReads(void* data, int action, const char* table, const char* column, const char*,
                   const char*) {
    auto* scope = static_cast<TReadScope*>(data);
    if (action != SQLITE_READ) return SQLITE_OK;
    if (table && Names(scope->reads, table, column ? column : "")) return SQLITE_OK;
    if (scope->refused.empty())
        scope->refused = std::string(table ? table : "") + "." + (column ? column : "");
    return SQLITE_DENY;
}

// Installs the read scope on the connection while a statement is prepared.
class TReadGuard {
public:
    // An empty reads installs no authorizer, so the statement may read anything.
    TReadGuard(sqlite3* db, TReadScope& scope) : db_(scope.reads.empty() ? nullptr : db) {
        if (db_) sqlite3_set_authorizer(db_, AuthorizeReads, &scope);
    }
    ~TReadGuard() {
        // Removing the authorizer keeps it from judging later statements prepared on this
        // connection.
        if (db_) sqlite3_set_authorizer(db_, nullptr, nullptr);
    }
    TReadGuard(const TReadGuard&) = delete;
    TReadGuard& operator=(const TReadGuard&) = delete;

private:
    sqlite3* db_;
};

[[noreturn]] void Fail(sqlite3* db, const std::string& path, const char* what) {
    throw EDatabaseError(std::string("Database error (") + what + ") on \"" + path +
                         "\": " + sqlite3_errmsg(db));
}

// Prepares `sql`, refusing it when it would read beyond `reads` (all when empty).
void PrepareScoped(sqlite3* db, const std::string& path, std::string_view sql,
                   std::string_view reads, sqlite3_stmt*& stmt) {
    TReadScope scope{reads, {}};
    int rc;
    {
        // The guard has its own block so the authorizer is removed before anything below can
        // throw.
        const TReadGuard readGuard(db, scope);
        // Only the first statement of sql is compiled; any text after it is ignored.
        rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
    }
    // A recorded denial is reported instead of SQLite's generic message.
    if (rc != SQLITE_OK && !scope.refused.empty())
        throw EDatabaseError("The statement may not read " + scope.refused + " (it reads " +
                             std::string(reads) + ")");
    if (rc != SQLITE_OK) Fail(db, path, "prepare");
}

}  // namespace

TDemoDatabase::TDemoDatabase(const std::string& path) : db_(path, false) {
    // The scheme check (table code GENES) reads the application server's scheme table, so its
    // schema must be there even before the server first opened the file.
    ApplyAppServerSchema(db_);
    static const std::string schema(SeedText("schema.sql"));
    // defer_foreign_keys lets the seed rows of related tables go in in any order, with foreign
    // keys checked at commit.
    static const std::string seed = "PRAGMA defer_foreign_keys = ON;\n" + SeedInsertScript();
    // Rows added after databases were first seeded come as steps of their own, so that those
    // databases receive them too.
    static const std::string history(SeedText("history_orders.sql"));
    // The portal's users (the portal's user service reads them).
    static const std::string portalUsers(SeedText("portal_users.sql"));
    const std::array<const char*, 4> steps = {schema.c_str(), seed.c_str(), history.c_str(),
                                              portalUsers.c_str()};
    ApplyMigrations(db_, kComponent, steps);
}

TDemoDatabase::~TDemoDatabase() {
    // sqlite3_close accepts null, which covers a read-only connection that was never opened.
    sqlite3_close(readOnly_);
}

std::vector<TDbRow> TDemoDatabase::Query(std::string_view sql,
                                         const std::vector<std::string>& params,
                                         const std::vector<TNamedParam>& named, std::size_t maxRows,
                                         std::string_view reads) {
    TStatementGuard guard;
    PrepareScoped(db_.Handle(), Path(), sql, reads, guard.stmt);
    // Texts go to ?1, ?2, ... in order, and SQLITE_TRANSIENT makes SQLite copy them. Passing more
    // texts than the statement has parameters fails to bind and raises through Fail.
    for (std::size_t i = 0; i < params.size(); ++i)
        if (sqlite3_bind_text(guard.stmt, static_cast<int>(i + 1), params[i].data(),
                              static_cast<int>(params[i].size()), SQLITE_TRANSIENT) != SQLITE_OK)
            Fail(db_.Handle(), Path(), "bind");
    for (const auto& [name, value] : named) {
        const int index = sqlite3_bind_parameter_index(guard.stmt, std::string(name).c_str());
        // Index 0 means the SQL does not use the name, so the pair is skipped.
        if (index > 0 &&
            sqlite3_bind_text(guard.stmt, index, value.data(), static_cast<int>(value.size()),
                              SQLITE_TRANSIENT) != SQLITE_OK)
            Fail(db_.Handle(), Path(), "bind");
    }
    std::vector<TDbRow> rows;
    const int columns = sqlite3_column_count(guard.stmt);
    for (;;) {
        const int rc = sqlite3_step(guard.stmt);
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) Fail(db_.Handle(), Path(), "step");
        TDbRow row;
        for (int c = 0; c < columns; ++c)
            row.push_back(ColumnValue(guard.stmt, c));
        rows.push_back(std::move(row));
        // maxRows 1 returns the first row without stepping again; maxRows 0 reads until
        // SQLITE_DONE.
        if (maxRows != 0 && rows.size() >= maxRows) break;
    }
    return rows;
}

sqlite3* TDemoDatabase::ReadOnlyHandle() {
    if (readOnly_) return readOnly_;
    const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX;
    // A failed open may still hand back a handle that carries the message and must be closed; a
    // null handle means SQLite could not allocate one.
    if (sqlite3_open_v2(Path().c_str(), &readOnly_, flags, nullptr) != SQLITE_OK) {
        const std::string reason = readOnly_ ? sqlite3_errmsg(readOnly_) : "out of memory";
        sqlite3_close(readOnly_);
        readOnly_ = nullptr;
        throw EDatabaseError("Cannot open database \"" + Path() + "\" for reading: " + reason);
    }
    sqlite3_busy_timeout(readOnly_, 5000);
    try {
        PrepareSimpleSqlConnection(readOnly_);
    } catch (...) {
        // A failed preparation forgets the handle, so the next call opens a fresh one.
        sqlite3_close(readOnly_);
        readOnly_ = nullptr;
        throw;
    }
    return readOnly_;
}

// Each "CREATE TABLE " in the schema (exact case, one blank) gives the word after it, ended by
// "(", a blank or a newline. Example: "CREATE TABLE CMSMA (" gives "CMSMA".
const std::vector<std::string>& CompanyTables() {
    static const std::vector<std::string> tables = [] {
        std::vector<std::string> names;
        const std::string_view schema = SeedText("schema.sql");
        constexpr std::string_view kCreate = "CREATE TABLE ";
        for (auto at = schema.find(kCreate); at != std::string_view::npos;
             at = schema.find(kCreate, at + 1)) {
            const auto start = at + kCreate.size();
            const auto end = schema.find_first_of("( \n", start);
            names.emplace_back(schema.substr(start, end - start));
        }
        return names;
    }();
    return tables;
}

// Integers that fit an int become int Variants and larger ones become long long; 3000000000, for
// example, stays 64-bit. Blobs fall to the default branch and are read as text bytes.
Variant ColumnValue(sqlite3_stmt* stmt, int column) {
    switch (sqlite3_column_type(stmt, column)) {
        case SQLITE_NULL:
            return Null();
        case SQLITE_INTEGER: {
            const sqlite3_int64 value = sqlite3_column_int64(stmt, column);
            if (value >= std::numeric_limits<int>::min() &&
                value <= std::numeric_limits<int>::max())
                return Variant(static_cast<int>(value));
            return Variant(static_cast<long long>(value));
        }
        case SQLITE_FLOAT:
            return Variant(sqlite3_column_double(stmt, column));
        default: {
            // Fetching the text before its byte count is the order SQLite documents; a null
            // pointer gives an empty string.
            const auto* text = sqlite3_column_text(stmt, column);
            if (!text) return Variant(std::string());
            return Variant(
                std::string(reinterpret_cast<const char*>(text),
                            static_cast<std::size_t>(sqlite3_column_bytes(stmt, column))));
        }
    }
}

Variant RowToVariant(const TDbRow& row) {
    return VarArrayOf(row);
}

Variant RowsToVariant(const std::vector<TDbRow>& rows) {
    // With no rows the bounds are 0..-1, which is an empty array.
    Variant array = VarArrayCreate({0, static_cast<int>(rows.size()) - 1});
    for (std::size_t i = 0; i < rows.size(); ++i)
        array[static_cast<int>(i)] = RowToVariant(rows[i]);
    return array;
}

}  // namespace kv
