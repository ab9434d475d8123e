// The catalogue of questions the host services answer from the demo company database, by
// table code and kind: the row a code check answers (Validator) and the list a lookup window
// shows (LookupWindow). Each SQL text binds the request's parameters to ?1, ?2, ... (trimmed
// texts unless the question keeps blanks, missing ones as ""), and may use :company (the host's
// company) and :user.
#pragma once

#include <string>
#include <string_view>

namespace kv {

struct TTableQuery {
    std::string_view table;
    std::string_view kind;
    int paramCount;  // parameters the question reads
    std::string_view sql;
    // What the question may read: tables, or "table.column" for single columns, separated by
    // blanks. The statement is refused when it would read anything else, so a question never
    // reaches the application server's tables beyond the scheme key columns it names.
    std::string_view reads;
    // The parameters are taken as given, not trimmed: scheme names keep their blanks.
    bool keepsBlanks = false;
};

// The code check of table/kind (compared without regard to case), or null.
const TTableQuery* FindCheckQuery(std::string_view table, std::string_view kind);
// The lookup list of table/kind, or null.
const TTableQuery* FindLookupList(std::string_view table, std::string_view kind);

}  // namespace kv
