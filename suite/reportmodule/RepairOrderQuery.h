// The one query of the repair-order listing: fixed SQL assembled from the program's own
// fragments by the shape of the conditions, with every value of the conditions bound as a
// parameter (a list travels as one JSON array parameter). No text of a job ever becomes SQL.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "suite/appserver/SqliteDb.h"
#include "suite/reportmodule/ReportRequest.h"

namespace kv {

struct TRepairOrder {
    std::string type;    // TC001
    std::string number;  // TC002
    std::string date;    // TC003, ymd
    std::string customer;
    std::string department;
    std::string station;
    std::string repairer;
    std::string approval;  // Y, N, V
    int state = 0;         // 0..3
    std::string product;
    std::string serial;
    std::string fault;
    double amount = 0;
    std::string finished;  // ymd or ""
    std::string departmentName;
    std::string stationName;
    std::string repairerName;
    std::string customerName;
};

struct TRepairOrderQuery {
    std::string sql;
    std::vector<std::string> params;  // bound to ?1, ?2, ... in order
};

// The query for the conditions, its rows ordered by the group field (a field of the report
// layout; unknown or empty: no grouping), then document date, type and number. At most
// `maxRows` rows (0: all), for readers that show only the first ones.
TRepairOrderQuery BuildRepairOrderQuery(const TReportConditions& conditions,
                                        const std::string& groupField, std::size_t maxRows = 0);

// Runs the query; raises EReportError when the company database lacks the tables.
std::vector<TRepairOrder> SelectRepairOrders(TSqliteDb& db, const TRepairOrderQuery& query);

// The key of a repair order as the condition holds it: the type padded to four characters
// followed by the number, without trailing blanks.
std::string RepairOrderKey(const std::string& type, const std::string& number);

}  // namespace kv
