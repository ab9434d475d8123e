// What a run of the report's server module is asked to do, read from its call array: the job
// and where it came from, and the report's conditions from the job's value array. Reading
// checks the shape of everything it touches and raises EReportError with the reason, so a
// malformed array never reaches the query or an index it does not have.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Variant.h"

namespace kv {

// A failure of a report run, with the text the run reports.
class EReportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One selection panel's condition: nothing (every value), a range (an empty side is open) or
// a list of values.
struct TKeyCondition {
    enum class TKind { All, Range, List } kind = TKind::All;
    std::string begin;
    std::string end;
    std::vector<std::string> values;
};

// A footer or sign-off block: up to three lines, on every page or only on the last one.
struct TPageBlock {
    bool everyPage = false;
    std::string number;
    std::vector<std::string> lines;  // the non-empty lines
};

struct TReportConditions {
    TKeyCondition departments;   // 1
    TKeyCondition stations;      // 2
    TKeyCondition repairers;     // 3
    TKeyCondition customers;     // 4
    int sortOrder = 1;           // 5: 1 repair department, 2 customer
    TKeyCondition orderNumbers;  // 6: document type (4) and number, without "-"
    std::string dateFrom;        // 7: ymd texts, "" for an open side
    std::string dateTo;
    int approval = 4;       // 8: 1 approved, 2 not approved, 3 void, 4 all
    int repairState = 9;    // 9: 0..3, 9 all
    TPageBlock signOff;     // 10
    TPageBlock footer;      // 11
    int dateForm = 1;       // 12: 1..5
    std::string printDate;  // 13: ymd text, "" for today
};

// The number of elements of the report's value array: nine conditions and four of the report
// framework (sign-off, footer, date type, print date).
inline constexpr int kValueCount = 13;

struct TReportRequest {
    std::string job;  // "" for a direct query without job log
    std::string subJob;
    std::string company;
    std::string user;
    std::string database;
    std::string kind = "R";  // "R", "CR" (web report), "B" (batch call)
    std::string variant;     // layout variant named by the caller; "" when none
    int productId = 0;
    int serverRunMode = 0;  // 1: a direct query on the user's computer
    std::string codePage = "936";
    TReportConditions conditions;
};

// Reads a call array of either kind (seven elements for kind "B", twelve otherwise).
TReportRequest ReadCallArray(const Variant& arguments);

// Reads the report's value array (kValueCount elements from its low bound).
TReportConditions ReadValueArray(const Variant& values);

}  // namespace kv
