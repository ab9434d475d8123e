// The repair orders a run selects: the parameterised query against an independent reading of
// the table, and condition texts that look like SQL select exactly what they say.
#include <algorithm>
#include <functional>
#include <set>

#include "suite/reportmodule/RepairOrderQuery.h"
#include "tests/suite/reportmodule/ReportFixture.h"

namespace kv {
namespace {

// Holds one row of RMATC in column order TC001 to TC009; only the state is read as a number.
struct TPlainOrder {
    std::string type, number, date, customer, department, station, repairer, approval;
    int state = 0;
};

class ReportQueryTest : public ReportFixture {
protected:
    // Every repair order, read without any condition.
    std::vector<TPlainOrder> AllOrders() {
        // Reads the table directly, not through the query builder, so the expected sets do not
        // depend on the code under test.
        TSqliteDb db(path_, false);
        TSqliteStatement select(db,
                                "SELECT TC001, TC002, TC003, TC004, TC005, TC006, TC007, TC008, "
                                "TC009 FROM RMATC");
        std::vector<TPlainOrder> orders;
        while (select.Step())
            orders.push_back({select.ColumnText(0), select.ColumnText(1), select.ColumnText(2),
                              select.ColumnText(3), select.ColumnText(4), select.ColumnText(5),
                              select.ColumnText(6), select.ColumnText(7),
                              static_cast<int>(select.ColumnInt(8))});
        return orders;
    }

    // Runs the real path: value array, then ReadValueArray, BuildRepairOrderQuery grouped by
    // department, and SelectRepairOrders. The "type-number" keys go into a multiset, so a
    // duplicated row would be noticed.
    std::multiset<std::string> Selected(const TValues& values) {
        const auto conditions = ReadValueArray(values.Array());
        TSqliteDb db(path_, false);
        std::multiset<std::string> keys;
        for (const auto& o :
             SelectRepairOrders(db, BuildRepairOrderQuery(conditions, "department")))
            keys.insert(o.type + "-" + o.number);
        return keys;
    }

    template <class Keep>
    std::multiset<std::string> Expected(Keep keep) {
        std::multiset<std::string> keys;
        for (const auto& o : AllOrders())
            if (keep(o)) keys.insert(o.type + "-" + o.number);
        return keys;
    }

    // The order copies department, station and repairer from the first existing row (LIMIT 1), so
    // the table must already hold a row; its approval is 'N', its state 0 and its date 20240601.
    void AddHostileCustomer(const std::string& code, const std::string& number) {
        TSqliteDb db(path_, false);
        TSqliteStatement customer(db,
                                  "INSERT OR IGNORE INTO COPMA(MA001, MA002, MA003) VALUES (?1, "
                                  "'怪名客户', '怪名客户')");
        // The code is bound as a parameter, so the hostile text is stored exactly as written; OR
        // IGNORE leaves an existing customer alone.
        customer.Bind(1, code).Execute();
        TSqliteStatement order(db,
                               "INSERT INTO RMATC(TC001, TC002, TC003, TC004, TC005, TC006, "
                               "TC007, TC008, TC009) SELECT 'RM09', ?1, '20240601', ?2, TC005, "
                               "TC006, TC007, 'N', 0 FROM RMATC LIMIT 1");
        order.Bind(1, number).Bind(2, code).Execute();
    }
};

TEST_F(ReportQueryTest, ConditionsSelectWhatAnIndependentReadingSelects) {
    struct Case {
        const char* what;
        TValues values;
        std::function<bool(const TPlainOrder&)> keep;
    };
    TValues all;
    TValues departments;
    departments.departments = List({"RD02", "RD05"});
    TValues stationRange;
    stationRange.stations = Range("BJ-CY01", "SH-JA01");
    TValues openEnd;
    // An empty end leaves the range open upward, so only the lower bound C0030 applies.
    openEnd.customers = Range("C0030", "");
    TValues dates;
    dates.dates = Range("20240201", "20240331");
    TValues approvedDone;
    // Approval 1 selects 'Y' and state 3 selects state 3, as the predicate below spells out; the
    // defaults, approval 4 and state 9, select everything.
    approvedDone.approval = 1;
    approvedDone.state = 3;
    TValues voidOnes;
    voidOnes.approval = 3;
    TValues orderRange;
    // The end is shorter than a full key, so plain string order applies: RM0220240215001 is kept,
    // but RM0220240315001 shares the first ten characters with RM02202403 and, being longer, sorts
    // after it and is left out.
    orderRange.orderNumbers = Range("RM0220240101000", "RM02202403");
    TValues combined;
    combined.departments = List({"RD06"});
    combined.repairers = List({"R0023", "R0030", "R0013"});
    combined.state = 0;
    const std::vector<Case> cases = {
        {"nothing chosen", all, [](auto&) { return true; }},
        {"department list", departments,
         [](auto& o) { return o.department == "RD02" || o.department == "RD05"; }},
        {"station range", stationRange,
         [](auto& o) { return o.station >= "BJ-CY01" && o.station <= "SH-JA01"; }},
        {"customer range open at the end", openEnd, [](auto& o) { return o.customer >= "C0030"; }},
        {"date range", dates, [](auto& o) { return o.date >= "20240201" && o.date <= "20240331"; }},
        {"approved and done", approvedDone,
         [](auto& o) { return o.approval == "Y" && o.state == 3; }},
        {"void", voidOnes, [](auto& o) { return o.approval == "V"; }},
        {"order number range", orderRange,
         [](auto& o) {
             const auto key = o.type + o.number;
             return key >= "RM0220240101000" && key <= "RM02202403";
         }},
        {"combined", combined,
         [](auto& o) {
             return o.department == "RD06" && o.state == 0 &&
                    (o.repairer == "R0023" || o.repairer == "R0030" || o.repairer == "R0013");
         }},
    };
    for (const auto& c : cases) {
        const auto expected = Expected(c.keep);
        EXPECT_EQ(Selected(c.values), expected) << c.what;
        // Every case except "void" must select some rows, so the query and the reading cannot
        // agree merely on an empty set.
        if (std::string(c.what) != "void") {
            EXPECT_FALSE(expected.empty()) << c.what;
        }
    }
}

TEST_F(ReportQueryTest, OrderNumberListsMatchTheTypeAndNumberWithoutTheDash) {
    const auto orders = AllOrders();
    ASSERT_GE(orders.size(), 2u);
    TValues values;
    // The entries are matched against type and number joined without a separator, so the third
    // entry, with its dash, matches nothing.
    values.orderNumbers =
        List({orders[0].type + orders[0].number, orders[1].type + orders[1].number,
              orders[0].type + "-" + orders[0].number});  // "-" never matches
    EXPECT_EQ(Selected(values),
              (std::multiset<std::string>{orders[0].type + "-" + orders[0].number,
                                          orders[1].type + "-" + orders[1].number}));
    // A short document type is padded to four characters before the number.
    EXPECT_EQ(RepairOrderKey("A1", "123"), "A1  123");
    // The number's trailing spaces are dropped; a four-character type needs no padding.
    EXPECT_EQ(RepairOrderKey("RM01", "20240101001  "), "RM0120240101001");
}

// A limit keeps the first rows of the same selection, after the conditions' own parameters.
TEST_F(ReportQueryTest, ALimitKeepsTheFirstRowsOfTheSameSelection) {
    TValues values;
    values.departments = List({"RD02", "RD05"});
    values.approval = 2;
    const auto conditions = ReadValueArray(values.Array());
    TSqliteDb db(path_, false);
    // The full selection, grouped by customer, is the reference that each limited run must be a
    // prefix of.
    const auto all = SelectRepairOrders(db, BuildRepairOrderQuery(conditions, "customer"));
    ASSERT_GT(all.size(), 3u);
    auto keys = [](const std::vector<TRepairOrder>& orders) {
        std::vector<std::string> result;
        for (const auto& o : orders)
            result.push_back(o.type + "-" + o.number);
        return result;
    };
    // Limits 1 and 3 cut the list; a limit beyond the row count must return every row.
    for (const std::size_t limit : {std::size_t{1}, std::size_t{3}, all.size() + 5}) {
        SCOPED_TRACE(limit);
        const auto first =
            SelectRepairOrders(db, BuildRepairOrderQuery(conditions, "customer", limit));
        const auto expected = keys(all);
        EXPECT_EQ(keys(first), std::vector<std::string>(
                                   expected.begin(), expected.begin() + static_cast<long>(std::min(
                                                                            limit, all.size()))));
    }
}

TEST_F(ReportQueryTest, HostileTextsSelectExactlyWhatTheySay) {
    // The texts contain a quote, LIKE wildcards, a backslash and pasted SQL; each must match only
    // as a literal value.
    const std::vector<std::string> hostile = {"O'Brien",      "50%",        "a\\b",
                                              "x' OR '1'='1", "\"; DROP--", "_"};
    for (std::size_t i = 0; i < hostile.size(); ++i)
        AddHostileCustomer(hostile[i], "H" + std::to_string(i));
    // Each hostile code, given as a one-item list or as a range from itself to itself, selects
    // only its own order.
    for (std::size_t i = 0; i < hostile.size(); ++i) {
        const std::multiset<std::string> one{"RM09-H" + std::to_string(i)};
        TValues list;
        list.customers = List({hostile[i]});
        EXPECT_EQ(Selected(list), one) << hostile[i];
        TValues range;
        range.customers = Range(hostile[i], hostile[i]);
        EXPECT_EQ(Selected(range), one) << hostile[i];
    }
    // Texts that would widen a pasted condition select nothing.
    for (const std::string text : {"%", "' OR 1=1 --", "*", "C%"}) {
        TValues values;
        values.customers = List({text});
        // List items match exactly, so wildcard and OR texts select no rows.
        EXPECT_TRUE(Selected(values).empty()) << text;
    }
    EXPECT_EQ(AllOrders().size(), Expected([](auto&) { return true; }).size());  // table intact
}

}  // namespace
}  // namespace kv
