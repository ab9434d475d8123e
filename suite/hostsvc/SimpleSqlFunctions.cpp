/*
 * Holds the allow-list of functions a SimpleSQL query may call and installs guarded replacements
 * for printf, format, instr and replace on a connection. SQLite calls CallGuarded for each of the
 * four. Its TGuardedData names the guard, whose check compares the arguments with the caller's
 * value limit or kMaxPatternWork. The check either fails the call with a reason or passes it to
 * TBuiltins. TBuiltins runs the same built-in on one private in-memory connection that the four
 * functions share, and copies back its answer or error.
 */
#include "suite/hostsvc/SimpleSqlFunctions.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "platform/core/Exceptions.h"
#include "platform/core/SysUtils.h"

namespace kv {

namespace {

// Core scalar, aggregate, window, date and mathematical functions. Absent on purpose:
// load_extension, fts3_tokenizer and the other full-text and r-tree helpers (they hand out or
// take addresses), zeroblob and randomblob (a call makes a value of any size), sqlite_* (they
// describe the library), and table-valued functions (they are no company table).
constexpr std::string_view kAllowed[] = {
    "abs",         "acos",       "acosh",        "asin",         "asinh",
    "atan",        "atan2",      "atanh",        "avg",          "ceil",
    "ceiling",     "char",       "coalesce",     "cos",          "cosh",
    "count",       "cume_dist",  "current_date", "current_time", "current_timestamp",
    "date",        "datetime",   "degrees",      "dense_rank",   "exp",
    "first_value", "floor",      "format",       "glob",         "group_concat",
    "hex",         "ifnull",     "iif",          "instr",        "julianday",
    "lag",         "last_value", "lead",         "length",       "like",
    "likelihood",  "likely",     "ln",           "log",          "log10",
    "log2",        "lower",      "ltrim",        "max",          "min",
    "mod",         "nth_value",  "ntile",        "nullif",       "percent_rank",
    "pi",          "pow",        "power",        "printf",       "quote",
    "radians",     "random",     "rank",         "replace",      "round",
    "row_number",  "rtrim",      "sign",         "sin",          "sinh",
    "sqrt",        "strftime",   "substr",       "substring",    "sum",
    "tan",         "tanh",       "time",         "total",        "trim",
    "trunc",       "typeof",     "unicode",      "unixepoch",    "unlikely",
    "upper",       "string_agg",
};

// A private in-memory connection that runs the built-in function once the guard let a call
// through, so the answers stay exactly those of SQLite.
class TBuiltins {
public:
    // SQLITE_OPEN_NOMUTEX leaves this connection without its own lock, so it must not be entered
    // from two threads at once; a handle that opened but failed is still closed before raising.
    TBuiltins() {
        if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            sqlite3_close(db_);
            throw EDatabaseError("SimpleSQL: cannot open the connection of the functions");
        }
    }
    // Statements are finalized first, as a connection that still has unfinalized statements does
    // not close.
    ~TBuiltins() {
        for (auto& [key, stmt] : statements_)
            sqlite3_finalize(stmt);
        sqlite3_close(db_);
    }
    TBuiltins(const TBuiltins&) = delete;
    TBuiltins& operator=(const TBuiltins&) = delete;

    // Binds the caller's arguments to ?1..?argc, steps once and copies the single column into ctx,
    // or else the private connection's error message and extended code; reset and clear_bindings
    // leave the cached statement ready for the next call.
    void Call(sqlite3_context* ctx, const char* name, int argc, sqlite3_value** argv) {
        // The same length limit as the caller's connection bounds the answer.
        sqlite3_limit(db_, SQLITE_LIMIT_LENGTH,
                      sqlite3_limit(sqlite3_context_db_handle(ctx), SQLITE_LIMIT_LENGTH, -1));
        sqlite3_stmt* stmt = Statement(name, argc);
        // A null statement means the built-in would not prepare, for instance with a wrong number
        // of arguments, and its error becomes the call's error.
        if (!stmt) return sqlite3_result_error(ctx, sqlite3_errmsg(db_), -1);
        for (int i = 0; i < argc; ++i)
            sqlite3_bind_value(stmt, i + 1, argv[i]);
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            sqlite3_result_value(ctx, sqlite3_column_value(stmt, 0));
        } else {
            sqlite3_result_error(ctx, sqlite3_errmsg(db_), -1);
            sqlite3_result_error_code(ctx, sqlite3_extended_errcode(db_));
        }
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }

private:
    // Caches one statement per name and argument count; printf with two arguments prepares "SELECT
    // printf(?1,?2)". A failed prepare leaves a null entry, so the same pair is tried again on its
    // next call.
    sqlite3_stmt* Statement(const char* name, int argc) {
        auto& stmt = statements_[{name, argc}];
        if (stmt) return stmt;
        std::string sql = std::string("SELECT ") + name + "(";
        for (int i = 1; i <= argc; ++i)
            sql += (i > 1 ? ",?" : "?") + std::to_string(i);
        sql += ")";
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) stmt = nullptr;
        return stmt;
    }

    sqlite3* db_ = nullptr;
    std::map<std::pair<std::string, int>, sqlite3_stmt*> statements_;
};

struct TGuarded {
    const char* name;
    // The reason to refuse the call, or "" to let it through.
    std::string (*check)(sqlite3_context*, int, sqlite3_value**);
};

// A new value of -1 leaves the caller's length limit unchanged and only reads it.
std::int64_t ValueLimit(sqlite3_context* ctx) {
    return sqlite3_limit(sqlite3_context_db_handle(ctx), SQLITE_LIMIT_LENGTH, -1);
}

// Reads a width or precision of a format: digits, or "*" taking the next argument.
std::int64_t FormatNumber(std::string_view format, std::size_t& i, int& arg, int argc,
                          sqlite3_value** argv) {
    // A star reads the next argument and counts it as used even when it is absent, and a negative
    // width counts by its size; digits saturate at INT64_MAX / 20 so value * 10 cannot overflow.
    if (i < format.size() && format[i] == '*') {
        ++i;
        const std::int64_t value = arg < argc ? sqlite3_value_int64(argv[arg]) : 0;
        ++arg;
        return value < 0 ? -value : value;
    }
    std::int64_t value = 0;
    for (; i < format.size() && format[i] >= '0' && format[i] <= '9'; ++i)
        value = std::min<std::int64_t>(value * 10 + (format[i] - '0'), INT64_MAX / 20);
    return value;
}

// Walks each directive as printf reads it, moving arg past every argument a star or conversion
// consumes. It refuses at the first directive whose larger of width and precision exceeds the
// value limit: with a limit of 1048576, printf('%.2000000f', x) gives 2000000 and is refused,
// while '%10d' passes.
std::string CheckFormat(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (argc < 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) return {};
    const auto* text = sqlite3_value_text(argv[0]);
    const std::string_view format(reinterpret_cast<const char*>(text),
                                  static_cast<std::size_t>(sqlite3_value_bytes(argv[0])));
    const std::int64_t limit = ValueLimit(ctx);
    int arg = 1;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') continue;
        ++i;
        while (i < format.size() &&
               std::string_view("-+ 0#,!").find(format[i]) != std::string_view::npos)
            ++i;
        std::int64_t largest = FormatNumber(format, i, arg, argc, argv);
        if (i < format.size() && format[i] == '.') {
            ++i;
            largest = std::max(largest, FormatNumber(format, i, arg, argc, argv));
        }
        if (largest > limit)
            return "a width or precision of " + std::to_string(largest) +
                   " is larger than the value limit of " + std::to_string(limit) + " bytes";
        while (i < format.size() && format[i] == 'l')
            ++i;
        // The character after any l modifiers is the conversion, which consumes one argument
        // unless it is a second % for a literal percent.
        if (i < format.size() && format[i] != '%') ++arg;
    }
    return {};
}

// The work is the product of the two byte sizes: 100000 and 20000 bytes give 2000000000, over
// 1073741824, and are refused; fewer than two arguments are left to the built-in.
std::string CheckPattern(sqlite3_context*, int argc, sqlite3_value** argv) {
    if (argc < 2) return {};
    const std::int64_t work =
        std::int64_t{sqlite3_value_bytes(argv[0])} * std::int64_t{sqlite3_value_bytes(argv[1])};
    if (work <= kMaxPatternWork) return {};
    return "the text and the pattern are too long to compare (" +
           std::to_string(sqlite3_value_bytes(argv[0])) + " and " +
           std::to_string(sqlite3_value_bytes(argv[1])) + " bytes)";
}

constexpr std::array<TGuarded, 4> kGuarded = {
    TGuarded{"printf", CheckFormat},
    TGuarded{"format", CheckFormat},
    TGuarded{"instr", CheckPattern},
    TGuarded{"replace", CheckPattern},
};

struct TGuardedData {
    const TGuarded* guard;
    std::shared_ptr<TBuiltins> builtins;  // freed with the connection's last guarded function
};

void CallGuarded(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    auto* data = static_cast<TGuardedData*>(sqlite3_user_data(ctx));
    // A refusal becomes the call's error prefixed with the function's name, as "instr: the text
    // and the pattern are too long ...".
    if (const std::string refusal = data->guard->check(ctx, argc, argv); !refusal.empty())
        return sqlite3_result_error(ctx, (std::string(data->guard->name) + ": " + refusal).c_str(),
                                    -1);
    data->builtins->Call(ctx, data->guard->name, argc, argv);
}

}  // namespace

bool SimpleSqlFunctionAllowed(std::string_view name) {
    return std::any_of(std::begin(kAllowed), std::end(kAllowed),
                       [&](std::string_view allowed) { return SameText(allowed, name); });
}

// All four names take any number of arguments (-1) and share one new TBuiltins. Each registration
// owns its TGuardedData, deleted by the destroy callback, so the shared_ptr frees TBuiltins with
// the last one. A failure raises after the earlier names are already installed.
void InstallGuardedFunctions(sqlite3* db) {
    const auto builtins = std::make_shared<TBuiltins>();
    for (const auto& guard : kGuarded) {
        const int rc = sqlite3_create_function_v2(
            db, guard.name, -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
            new TGuardedData{&guard, builtins}, CallGuarded, nullptr, nullptr,
            [](void* p) { delete static_cast<TGuardedData*>(p); });
        if (rc != SQLITE_OK)
            throw EDatabaseError("SimpleSQL: cannot install the function " +
                                 std::string(guard.name));
    }
}

}  // namespace kv
