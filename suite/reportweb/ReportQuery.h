// The query of the report page "/Server/ReportView.aspx": the keys the report form writes into
// the address (UserID, CompanyID, DbName, Culture, ReportID, ExtName, MainTable, IsPageBreak,
// SendKey), read strictly so that a malformed address is answered with a clear reason instead
// of a guess. Keys are matched without regard to letter case, as the site's clients expect of
// an ASP.NET page; keys the page does not know are ignored.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "suite/reportweb/ReportCulture.h"

namespace kv {

enum class TQueryFault {
    None,
    Encoding,   // a broken percent escape, no UTF-8, a control character, a pair without "="
    Missing,    // a required key is absent
    Duplicate,  // a key appears twice
    Invalid,    // a value outside its form
};

struct TReportQuery {
    std::string userId;
    std::string companyId;
    std::string dbName;
    TReportCulture culture = TReportCulture::SimplifiedChinese;
    std::string reportId;  // the program code
    std::string extName;   // the layout variant
    std::string mainTable;
    std::string sendKey;
    bool pageBreak = false;
    // Decoded from MainTable: the job number and the sub-job number (its first 8 characters
    // and "0001").
    std::string job;
    std::string subJob;
};

struct TQueryResult {
    std::optional<TReportQuery> query;
    TQueryFault fault = TQueryFault::None;
    std::string key;  // the key the fault concerns
    // The culture the answer should speak, also for a malformed query when its Culture could be
    // read; none when it could not.
    std::optional<TReportCulture> culture;
};

// Reads the raw query text (what follows "?", still percent-encoded).
TQueryResult ParseReportQuery(std::string_view rawQuery);

// Splits MainTable (program, job number, the job number's first 8 characters, "0001", layout
// variant) into job and sub-job numbers; false when it does not have that form.
bool DecodeMainTable(const std::string& mainTable, const std::string& program,
                     const std::string& variant, std::string& job, std::string& subJob);

}  // namespace kv
