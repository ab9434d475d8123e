// A scratch company database for the designer's tests: the demo data in a fresh folder, and
// jobs of the repair-order listing stored in it as the application server stores them.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Variant.h"
#include "platform/net/VariantCodec.h"
#include "suite/appserver/AppStore.h"
#include "suite/appserver/SqliteDb.h"
#include "suite/hostsvc/DemoDatabase.h"
#include "tests/suite/appserver/TempDir.h"

namespace kv::test {

inline Variant Range(const std::string& begin, const std::string& end) {
    return VarArrayOf({Variant("\x04"), Variant(begin), Variant(end)});
}

inline Variant List(const std::vector<std::string>& codes) {
    Variant list = VarArrayCreate({0, static_cast<int>(codes.size())});
    list[0] = Variant("\x05");
    for (std::size_t i = 0; i < codes.size(); ++i)
        list[static_cast<int>(i + 1)] = VarArrayOf({Variant(codes[i]), Variant("name")});
    return list;
}

inline Variant Pair(int choice, const std::string& text) {
    return VarArrayOf({Variant(choice), Variant(text)});
}

// A sign-off or footer block that prints nothing.
inline Variant EmptyBlock(const std::string& caption) {
    return VarArrayOf(
        {Variant(caption), Variant(false), Variant(""), Variant(""), Variant(""), Variant("")});
}

// The thirteen values of a job (1..13, as the report form fills them) that selects every
// repair order, sorted by department.
inline Variant AllOrders() {
    Variant values = VarArrayCreate({1, 13});
    for (int i : {1, 2, 3, 4, 6, 7})
        values[i] = Range("", "");
    values[5] = Pair(1, "维修部门");
    values[8] = Pair(4, "全部");
    values[9] = Pair(9, "全部");
    values[10] = EmptyBlock("每页打印签核");
    values[11] = EmptyBlock("每页打印页脚");
    values[12] = Pair(1, "日期类型");
    values[13] = Variant("");
    return values;
}

class TScratchDatabase {
public:
    TScratchDatabase() { TDemoDatabase seeded(path_); }

    const std::string& Path() const { return path_; }
    const std::string& Folder() const { return folder_; }

    // Stores a job whose array carries `values` as its element 2; answers its number.
    std::string AddJob(const Variant& values) {
        TAppStore store(path_, false);
        TJobRecord job;
        job.program = "KPQX07";
        job.kind = "R";
        job.encodedArray =
            EncodeVariant(VarArrayOf({VarArrayCreate({0, 0}), VarArrayCreate({0, 0}), values}));
        return store.AddJob(job, "20240601");
    }

    // An independent count of the repair orders matching `where` (fixed SQL of the test).
    long long Count(const std::string& where) {
        TSqliteDb db(path_, false);
        TSqliteStatement select(db, "SELECT count(*) FROM RMATC WHERE " + where);
        select.Step();
        return select.ColumnInt(0);
    }

private:
    TTempDir dir_;
    std::string folder_ = dir_.Path().string();
    std::string path_ = dir_.File("company.db");
};

}  // namespace kv::test
