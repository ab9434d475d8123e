// The rows of the designer's preview: the repair orders a stored job selects, read from the
// company database that also holds the application server's jobs, or the first rows of the
// table when no job is named.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace kv {

struct TPreviewRows {
    std::vector<std::string> fields;             // ReportFields("KPQX07"), in order
    std::vector<std::vector<std::string>> rows;  // one text per field
    bool truncated = false;                      // more rows matched than were read
    std::string error;                           // why no rows could be read, else ""
};

// Never raises: a missing database, an unknown job or a value array of the wrong shape is
// answered with `error` set and no rows.
TPreviewRows LoadPreviewRows(const std::string& database, const std::string& job,
                             std::size_t maxRows);

}  // namespace kv
