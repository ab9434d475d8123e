/*
 * Builds the preview SELECT from a job's condition array. Each condition 1 to 9 is checked for
 * shape and, when it restricts, adds an AND clause to a TWhere whose values are numbered ?1, ?2 in
 * the order they are added. A wrong shape raises EJobConditions naming the condition.
 * BuildPreviewQuery then appends the chosen ORDER BY and the optional LIMIT, while FirstRowsQuery
 * skips the conditions.
 */
#include "suite/designer/PreviewQuery.h"

#include <string_view>
#include <utility>

#include "platform/core/SysUtils.h"

namespace kv {

namespace {

constexpr std::string_view kRangeMarker = "\x04";
constexpr std::string_view kListMarker = "\x05";

// The repair order key as typed in the condition: the document type padded to four
// characters, then the number.
constexpr std::string_view kOrderKey = "substr(o.TC001 || '    ', 1, 4) || o.TC002";

// One row per repair order, in the order of PreviewFields(); codes shown as the listing
// shows them.
constexpr std::string_view kSelect =
    "SELECT o.TC001 || '-' || o.TC002, o.TC003, o.TC005, ifnull(d.ME002, ''), o.TC006, "
    "ifnull(s.MA002, ''), o.TC007, ifnull(r.MB002, ''), o.TC004, ifnull(c.MA002, ''), "
    "CASE o.TC008 WHEN 'Y' THEN '已审核' WHEN 'N' THEN '未审核' ELSE '作废' END, "
    "CASE o.TC009 WHEN 0 THEN '维修中' WHEN 1 THEN '转下站' WHEN 2 THEN '送原厂' ELSE '完成' END, "
    "o.TC010, o.TC011, o.TC012, printf('%.2f', o.TC013), o.TC014 FROM RMATC o "
    "LEFT JOIN COPMA c ON c.MA001 = o.TC004 LEFT JOIN CMSME d ON d.ME001 = o.TC005 "
    "LEFT JOIN RMAMA s ON s.MA001 = o.TC006 LEFT JOIN RMAMB r ON r.MB001 = o.TC007";

// Param stores a value and returns its placeholder, numbered from 1 by call order, so a clause
// must embed exactly the text Param returned.
class TWhere {
public:
    void Add(std::string clause) { clauses_.push_back(std::move(clause)); }
    std::string Param(std::string value) {
        params_.push_back(std::move(value));
        return "?" + std::to_string(params_.size());
    }
    // No clauses give an empty text, so the SELECT runs unfiltered.
    std::string Text() const {
        std::string text;
        for (const auto& clause : clauses_)
            text += (text.empty() ? " WHERE " : " AND ") + clause;
        return text;
    }
    // Moves the values out; call it once, after the last Param.
    std::vector<std::string> TakeParams() { return std::move(params_); }

private:
    std::vector<std::string> clauses_;
    std::vector<std::string> params_;
};

[[noreturn]] void Refuse(int index, const std::string& what) {
    throw EJobConditions("condition " + std::to_string(index) + ": " + what);
}

// Refuses unless array is one-dimensional and index lies within its bounds, and names condition in
// the message.
const Variant& Element(const Variant& array, int index, int condition) {
    if (!array.IsArray() || array.DimCount() != 1 || index < array.LowBound(1) ||
        index > array.HighBound(1))
        Refuse(condition, "element " + std::to_string(index) + " is missing");
    return array[index].Deref();
}

std::string Text(const Variant& value, int condition) {
    if (value.IsArray()) Refuse(condition, "a text was expected, not an array");
    try {
        // Empty and null values read as an empty text; a value AsString cannot convert is refused.
        return value.IsEmpty() || value.IsNull() ? std::string() : value.AsString();
    } catch (const Exception&) {
        Refuse(condition, "a text was expected");
    }
}

int Number(const Variant& value, int condition) {
    try {
        return value.AsInteger();
    } catch (const Exception&) {
        Refuse(condition, "a number was expected");
    }
}

// A repair order key without its blanks at the ends of type and number.
std::string OrderKey(const std::string& typed) {
    // Keys of four characters or fewer come back as typed. Otherwise "AB  0001 " keeps the type
    // "AB", padded back to "AB  ", and trims the number to "0001", giving "AB  0001" as kOrderKey
    // builds it.
    if (typed.size() <= 4) return typed;
    std::string type = TrimRight(typed.substr(0, 4));
    type.resize(4, ' ');
    return type + Trim(typed.substr(4));
}

using TKeyFn = std::string (*)(const std::string&);
std::string SameKey(const std::string& text) {
    return text;
}

// A range [marker, begin, end] or a list [marker, row...] on `column`; an empty bound or an
// empty list does not restrict.
void AddPanel(TWhere& where, const Variant& values, int index, std::string_view column,
              TKeyFn key = SameKey) {
    // The condition's number is also its position in values.
    const Variant& value = Element(values, index, index);
    if (!value.IsArray()) Refuse(index, "a range or a list was expected");
    const int low = value.LowBound(1);
    const std::string marker = Text(Element(value, low, index), index);
    if (marker == kRangeMarker) {
        // Bounds are tested for blanks after trimming but reach key untrimmed; SameKey keeps them
        // as typed.
        const std::string begin = Text(Element(value, low + 1, index), index);
        const std::string end = Text(Element(value, low + 2, index), index);
        // A range with both bounds gives two clauses, column >= ?n and column <= ?n+1.
        if (!Trim(begin).empty()) where.Add(std::string(column) + " >= " + where.Param(key(begin)));
        if (!Trim(end).empty()) where.Add(std::string(column) + " <= " + where.Param(key(end)));
        return;
    }
    if (marker != kListMarker) Refuse(index, "neither a range nor a list");
    std::string in;
    // Each list element is a code, or a row whose first element is the code. With no earlier
    // values, codes A and B give column IN (?1, ?2).
    for (int i = low + 1; i <= value.HighBound(1); ++i) {
        const Variant& row = Element(value, i, index);
        const std::string code =
            Text(row.IsArray() ? Element(row, row.LowBound(1), index) : row, index);
        in += (in.empty() ? "" : ", ") + where.Param(key(code));
    }
    // An empty list adds no clause.
    if (!in.empty()) where.Add(std::string(column) + " IN (" + in + ")");
}

// [choice, text]: the chosen item's number.
int Choice(const Variant& values, int index) {
    const Variant& value = Element(values, index, index);
    if (!value.IsArray()) Refuse(index, "a pair [choice, text] was expected");
    // Only the first element counts; the text beside it is not read.
    return Number(Element(value, value.LowBound(1), index), index);
}

void AddApproval(TWhere& where, int choice) {
    static constexpr const char* kStates[] = {"Y", "N", "V"};
    // Choices 1 to 3 filter TC008 on Y, N and V in that order. Choice 4 adds no clause, and any
    // other is refused as condition 8.
    if (choice >= 1 && choice <= 3) {
        where.Add("o.TC008 = " + where.Param(kStates[choice - 1]));
        return;
    }
    if (choice != 4) Refuse(8, "unknown approval state " + std::to_string(choice));
}

void AddRepairState(TWhere& where, int code) {
    // Codes 0 to 3 filter TC009 on the code bound as text. Code 9 adds no clause, and any other is
    // refused as condition 9.
    if (code >= 0 && code <= 3) {
        where.Add("o.TC009 = " + where.Param(std::to_string(code)));
        return;
    }
    if (code != 9) Refuse(9, "unknown repair state " + std::to_string(code));
}

std::string Limit(std::size_t maxRows) {
    // Zero adds no LIMIT, so every matching row is read.
    return maxRows == 0 ? std::string() : " LIMIT " + std::to_string(maxRows);
}

}  // namespace

// Seventeen names, one per expression of kSelect in the same position. For example, approval at
// position 11 is the TC008 CASE.
const std::vector<std::string>& PreviewFields() {
    static const std::vector<std::string> fields = {
        "order_no", "doc_date",      "department", "department_name", "station",  "station_name",
        "repairer", "repairer_name", "customer",   "customer_name",   "approval", "state",
        "product",  "serial",        "fault",      "amount",          "finished"};
    return fields;
}

TPreviewQuery BuildPreviewQuery(const Variant& values, std::size_t maxRows) {
    if (!values.IsArray() || values.DimCount() != 1)
        throw EJobConditions("the condition values are not an array");
    // Conditions are read in number order, so their values are numbered in that order. A bad sort
    // (5) is refused before conditions 6 to 9 are read.
    TWhere where;
    AddPanel(where, values, 1, "o.TC005");
    AddPanel(where, values, 2, "o.TC006");
    AddPanel(where, values, 3, "o.TC007");
    AddPanel(where, values, 4, "o.TC004");
    const int sort = Choice(values, 5);
    if (sort != 1 && sort != 2) Refuse(5, "unknown sort order " + std::to_string(sort));
    // Compares the built type-and-number key with bounds and codes that OrderKey has normalised
    // the same way.
    AddPanel(where, values, 6, kOrderKey, OrderKey);
    AddPanel(where, values, 7, "o.TC003");
    AddApproval(where, Choice(values, 8));
    AddRepairState(where, Choice(values, 9));
    // Sort 1 orders by department (TC005) and sort 2 by customer (TC004), each then by order type
    // and number.
    const std::string order =
        sort == 1 ? " ORDER BY o.TC005, o.TC001, o.TC002" : " ORDER BY o.TC004, o.TC001, o.TC002";
    TPreviewQuery query;
    // WHERE, ORDER BY and LIMIT follow in the order SQL requires.
    query.sql = std::string(kSelect) + where.Text() + order + Limit(maxRows);
    query.params = where.TakeParams();
    return query;
}

TPreviewQuery FirstRowsQuery(std::size_t maxRows) {
    // Same columns with no WHERE and no parameters, ordered by repair order.
    return {std::string(kSelect) + " ORDER BY o.TC001, o.TC002" + Limit(maxRows), {}};
}

}  // namespace kv
