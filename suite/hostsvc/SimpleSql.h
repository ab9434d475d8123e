// The counter "SimpleSQL": one read-only SELECT from outside, run on a connection that can
// only read, under an authorizer that allows reading the company's tables and calling the
// functions of an allow-list (SimpleSqlFunctions.h) and nothing else, with SQLite's limits set
// to the value limit, within a time limit (a progress handler between VM steps and a watchdog
// thread that interrupts the connection whatever it is doing), a row limit and a byte budget
// for the whole answer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Variant.h"

struct sqlite3;

namespace kv {

struct TSimpleSqlLimits {
    int timeLimitMs = 2000;
    int rowLimit = 10000;
    int valueLimit = 1 << 20;             // bytes of one value, and of the query text
    std::int64_t answerLimit = 16 << 20;  // bytes of all values of the answer together
};

// Makes a read-only connection ready for RunSimpleSql (the guarded functions); once per
// connection. Raises EDatabaseError when it cannot.
void PrepareSimpleSqlConnection(sqlite3* readOnlyDb);

// Runs `sql` and answers its rows (an array of row arrays), each holding the named fields
// in order, or every column when `fields` is empty. Only the tables named in `tables` (names
// without regard to case) may be read. Raises EDatabaseError, its message "SimpleSQL: " and
// the reason, for an empty text, several statements, anything but a read-only SELECT (WITH
// ... SELECT included), a table or function outside the allow-lists, an unknown field, a
// query that runs over the time limit, answers more rows or bytes than the limits or builds a
// value over the value limit, and any error of the database.
Variant RunSimpleSql(sqlite3* readOnlyDb, const std::string& sql,
                     const std::vector<std::string>& fields, const TSimpleSqlLimits& limits,
                     const std::vector<std::string>& tables);

}  // namespace kv
