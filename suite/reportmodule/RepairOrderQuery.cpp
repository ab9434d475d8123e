/*
 * Builds and runs the parameterised SQL of the repair-order listing. TQueryBuilder collects WHERE
 * clauses, each carrying one numbered placeholder whose value is appended to params in the same
 * order; Finish joins them and appends ORDER BY and an optional LIMIT. BuildRepairOrderQuery feeds
 * the conditions in a fixed order and picks the sort column for the group field.
 * SelectRepairOrders binds params 1..n and reads each row by column position, so the select list
 * and those reads must change together.
 */
#include "suite/reportmodule/RepairOrderQuery.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <utility>

namespace kv {

namespace {

// The four lookups are LEFT JOINs with coalesce, so an order without a matching name still
// appears, with '' as the name.
constexpr const char* kSelect =
    "SELECT o.TC001, o.TC002, o.TC003, o.TC004, o.TC005, o.TC006, o.TC007, o.TC008, o.TC009, "
    "o.TC010, o.TC011, o.TC012, o.TC013, o.TC014, coalesce(d.ME002, ''), "
    "coalesce(s.MA002, ''), coalesce(r.MB002, ''), coalesce(c.MA002, '') "
    "FROM RMATC o LEFT JOIN CMSME d ON d.ME001 = o.TC005 LEFT JOIN RMAMA s ON s.MA001 = o.TC006 "
    "LEFT JOIN RMAMB r ON r.MB001 = o.TC007 LEFT JOIN COPMA c ON c.MA001 = o.TC004";

// The order number as the conditions hold it (see RepairOrderKey).
constexpr const char* kOrderKey = "rtrim(substr(o.TC001 || '    ', 1, 4) || o.TC002)";

// The column each groupable field sorts by; the layout names fields, never SQL.
const std::pair<const char*, const char*> kGroupColumns[] = {
    {"department", "o.TC005"},   {"department_name", "d.ME002"}, {"station", "o.TC006"},
    {"station_name", "s.MA002"}, {"repairer", "o.TC007"},        {"repairer_name", "r.MB002"},
    {"customer", "o.TC004"},     {"customer_name", "c.MA002"},   {"approval", "o.TC008"},
    {"state", "o.TC009"},        {"doc_date", "o.TC003"},        {"product", "o.TC010"},
    {"finished", "o.TC014"}};

// Finish moves the query out, so it must be called once, after all clauses.
class TQueryBuilder {
public:
    // A Range adds up to two clauses and skips an empty bound: begin "A01" with an empty end gives
    // only "column >= ?n". Any other kind adds nothing.
    void Key(const char* column, const TKeyCondition& condition) {
        using TKind = TKeyCondition::TKind;
        if (condition.kind == TKind::Range) {
            if (!condition.begin.empty()) Add(std::string(column) + " >= ?", condition.begin);
            if (!condition.end.empty()) Add(std::string(column) + " <= ?", condition.end);
        } else if (condition.kind == TKind::List) {
            // The values travel as one JSON array that json_each expands; an empty list becomes
            // "[]" and matches no row.
            Add(std::string(column) + " IN (SELECT value FROM json_each(?))",
                nlohmann::json(condition.values).dump());
        }
    }
    // The value is pushed first, so params.size() is this clause's parameter number.
    void Add(const std::string& clause, std::string value) {
        query_.params.push_back(std::move(value));
        clauses_.push_back(clause);
        // Numbered parameters keep the binding order obvious in the text.
        auto& last = clauses_.back();
        // Each clause must contain a '?'; as the third parameter, "o.TC003 >= ?" becomes "o.TC003
        // >= ?3".
        last.replace(last.rfind('?'), 1, "?" + std::to_string(query_.params.size()));
    }
    TRepairOrderQuery Finish(const std::string& orderBy, std::size_t maxRows) {
        query_.sql = kSelect;
        for (std::size_t i = 0; i < clauses_.size(); ++i)
            query_.sql += (i == 0 ? " WHERE " : " AND ") + clauses_[i];
        query_.sql += " ORDER BY " + orderBy;
        // Zero means no LIMIT; otherwise the count is bound as a text parameter and cast to an
        // integer.
        if (maxRows != 0) {
            query_.params.push_back(std::to_string(maxRows));
            query_.sql += " LIMIT CAST(?" + std::to_string(query_.params.size()) + " AS INTEGER)";
        }
        return std::move(query_);
    }

private:
    TRepairOrderQuery query_;
    std::vector<std::string> clauses_;
};

}  // namespace

// Example: type "AB", number "001" gives "AB  001"; type "ABCDE" is cut to "ABCD"; an empty number
// gives "AB". It matches kOrderKey so that keys compare equal to the SQL expression.
std::string RepairOrderKey(const std::string& type, const std::string& number) {
    std::string key = type;
    if (key.size() < 4) key.resize(4, ' ');
    key = key.substr(0, 4) + number;
    while (!key.empty() && key.back() == ' ')
        key.pop_back();
    return key;
}

TRepairOrderQuery BuildRepairOrderQuery(const TReportConditions& c, const std::string& groupField,
                                        std::size_t maxRows) {
    TQueryBuilder builder;
    builder.Key("o.TC005", c.departments);
    builder.Key("o.TC006", c.stations);
    builder.Key("o.TC007", c.repairers);
    builder.Key("o.TC004", c.customers);
    // The order-number condition compares against the same computed key as RepairOrderKey.
    builder.Key(kOrderKey, c.orderNumbers);
    if (!c.dateFrom.empty()) builder.Add("o.TC003 >= ?", c.dateFrom);
    if (!c.dateTo.empty()) builder.Add("o.TC003 <= ?", c.dateTo);
    // Approval 1, 2 and 3 select Y, N and V; any other value adds no condition.
    static const char* const kApproval[] = {"Y", "N", "V"};
    if (c.approval >= 1 && c.approval <= 3) builder.Add("o.TC008 = ?", kApproval[c.approval - 1]);
    // States outside 0..3, such as -1, leave the state unfiltered; the cast is needed because
    // every parameter is bound as text.
    if (c.repairState >= 0 && c.repairState <= 3)
        builder.Add("o.TC009 = CAST(? AS INTEGER)", std::to_string(c.repairState));
    std::string orderBy;
    // An unknown or empty group field leaves orderBy empty, so only the date, type and number
    // order applies.
    for (const auto& [field, column] : kGroupColumns)
        if (groupField == field) orderBy = std::string(column) + ", ";
    return builder.Finish(orderBy + "o.TC003, o.TC001, o.TC002", maxRows);
}

std::vector<TRepairOrder> SelectRepairOrders(TSqliteDb& db, const TRepairOrderQuery& query) {
    std::unique_ptr<TSqliteStatement> select;
    // Only preparing the statement is turned into EReportError here.
    try {
        select = std::make_unique<TSqliteStatement>(db, query.sql);
    } catch (const std::exception& e) {
        throw EReportError("公司数据库中无法查询维修单: " + std::string(e.what()));
    }
    for (std::size_t i = 0; i < query.params.size(); ++i)
        select->Bind(static_cast<int>(i + 1), query.params[i]);
    std::vector<TRepairOrder> rows;
    while (select->Step()) {
        TRepairOrder& o = rows.emplace_back();
        o.type = select->ColumnText(0);
        o.number = select->ColumnText(1);
        o.date = select->ColumnText(2);
        o.customer = select->ColumnText(3);
        o.department = select->ColumnText(4);
        o.station = select->ColumnText(5);
        o.repairer = select->ColumnText(6);
        o.approval = select->ColumnText(7);
        o.state = static_cast<int>(select->ColumnInt(8));
        o.product = select->ColumnText(9);
        o.serial = select->ColumnText(10);
        o.fault = select->ColumnText(11);
        o.amount = select->ColumnDouble(12);
        o.finished = select->ColumnText(13);
        // Positions 14 to 17 are the coalesced names, never null.
        o.departmentName = select->ColumnText(14);
        o.stationName = select->ColumnText(15);
        o.repairerName = select->ColumnText(16);
        o.customerName = select->ColumnText(17);
    }
    return rows;
}

}  // namespace kv
