// A company database with the demo data in a fresh folder, the run environment around it, and
// builders of the report's value and call arrays as the report form sends them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Variant.h"
#include "suite/hostsvc/DemoDatabase.h"
#include "suite/reportmodule/ReportRun.h"
#include "tests/suite/appserver/TempDir.h"

namespace kv {

inline const char kRange[] = "\x04";
inline const char kList[] = "\x05";

inline Variant Range(const std::string& begin, const std::string& end) {
    return VarArrayOf({Variant(kRange), Variant(begin), Variant(end)});
}

// A list of rows [key, name] as a panel's list view sends them.
inline Variant List(const std::vector<std::string>& keys) {
    std::vector<Variant> items{Variant(kList)};
    for (const auto& key : keys)
        items.push_back(VarArrayOf({Variant(key), Variant("名称")}));
    return VarArrayOf(items);
}

// The thirteen values of the report form, every condition open by default.
struct TValues {
    Variant departments = List({});
    Variant stations = Range("", "");
    Variant repairers = List({});
    Variant customers = Range("", "");
    int sort = 1;
    Variant orderNumbers = Range("", "");
    Variant dates = Range("", "");
    int approval = 4;
    int state = 9;
    Variant signOff = VarArrayOf({Variant("每页打印签核"), Variant(false), Variant(""), Variant(""),
                                  Variant(""), Variant("")});
    Variant footer = VarArrayOf({Variant("每页打印页脚"), Variant(false), Variant(""), Variant(""),
                                 Variant(""), Variant("")});
    int dateForm = 1;
    std::string printDate;

    Variant Array() const {
        Variant values = VarArrayCreate({1, 13});
        values[1] = departments;
        values[2] = stations;
        values[3] = repairers;
        values[4] = customers;
        values[5] = VarArrayOf({Variant(sort), Variant(sort == 1 ? "维修部门" : "客户编号")});
        values[6] = orderNumbers;
        values[7] = dates;
        values[8] = VarArrayOf({Variant(approval), Variant("审核")});
        values[9] = VarArrayOf({Variant(state), Variant("状态")});
        values[10] = signOff;
        values[11] = footer;
        values[12] = VarArrayOf({Variant(dateForm), Variant("日期类型")});
        values[13] = Variant(printDate);
        return values;
    }
};

// The call array of a direct query, designer or web report run (twelve elements).
inline Variant CallArray(const Variant& values, const std::string& job = "", int runMode = 1,
                         const std::string& kind = "R", const std::string& variant = "A") {
    const std::string subJob = job.substr(0, std::min<std::size_t>(8, job.size())) + "0001";
    return VarArrayOf({Variant(job), Variant(subJob), Variant("DAZudo60"), Variant("796"),
                       Variant("DAZudo60"), values, Variant(1), Variant(kind), Variant(variant),
                       Variant(0), Variant(runMode), Variant("936")});
}

// The call array of kind "B" (seven elements).
inline Variant BatchCallArray(const Variant& values, const std::string& job) {
    return VarArrayOf({Variant(job), Variant("DAZudo60"), Variant("796"), values,
                       Variant("DAZudo60"), Variant(job.substr(0, 8) + "0001"), Variant(0)});
}

class ReportFixture : public ::testing::Test {
protected:
    ReportFixture() {
        { TDemoDatabase seeded(path_); }
        env_.companyDatabase = path_;
        env_.storeDatabase = path_;
        env_.workFolders = {dir_.File("S_PKG/")};
        env_.reportFolder = dir_.File("Report/");
        env_.allowPrinting = false;
    }

    // count(*) of the repair orders the SQL's WHERE text selects (fixed test SQL, no values).
    std::size_t CountOrders(const std::string& where = "1") {
        TSqliteDb db(path_, false);
        TSqliteStatement count(db, "SELECT count(*) FROM RMATC WHERE " + where);
        return count.Step() ? static_cast<std::size_t>(count.ColumnInt(0)) : 0;
    }

    TTempDir dir_;
    std::string path_ = dir_.File("company.db");
    TReportEnvironment env_;
};

}  // namespace kv
