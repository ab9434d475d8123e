/*
 * Holds two fixed tables of SQL keyed by table code and kind: kChecks answers code checks, and
 * kLists fills the lookup-window lists. Each entry carries its parameter count, its statement, and
 * a blank-separated read scope in the form that TDemoDatabase::Query takes as reads.
 * FindCheckQuery and FindLookupList search these tables with trimmed, case-insensitive keys.
 */
#include "suite/hostsvc/HostTables.h"

#include <array>

#include "platform/core/SysUtils.h"

namespace kv {

namespace {

// Rows answered by the code checks. The column order is what the calling forms read: program
// rows give the name first, the no-direct-query flag at 3, the log flag at 4 and the English
// name at 7; footer defaults give the footer at 0..5 and the sign-off at 6..11; a footer or
// sign-off by number gives its three lines at 1..3; the web-report site comes first.
constexpr std::string_view kProgram =
    "SELECT MB002, MB001, MB004, MB005, MB006, MB007, MB008, MB003 FROM ADMMB "
    "WHERE MB001 = upper(?1)";
// Shared by kinds 01 and 02; it takes two parameters, matched against TC001 and TC002.
constexpr std::string_view kRepairOrder =
    "SELECT TC001, TC002, TC003, TC004, TC005, TC006, TC007, TC008, TC009, TC010, TC011, TC012, "
    "TC013, TC014 FROM RMATC WHERE TC001 = ?1 AND TC002 = ?2";
// Shared by kinds 01 and 04.
constexpr std::string_view kUser =
    "SELECT MA001, MA002, MA003, MA004, MA005 FROM KVTMA WHERE MA001 = ?1";

// The scheme questions see the names, owners, programs and days of the application server's
// schemes, never their contents.
constexpr std::string_view kSchemeKey =
    "schemes.ncondition schemes.creator schemes.programme schemes.create_date";

// Each entry holds the table code, kind, parameter count, SQL and read scope. For CMSMA an empty
// ?1 falls back to the named parameter :company. The search answers the first match, so a
// duplicate key further down would never be found.
constexpr std::array kChecks = {
    TTableQuery{"ADMMB", "01", 1, kProgram, "ADMMB"},
    TTableQuery{"ADMMB", "11", 1, kProgram, "ADMMB"},
    TTableQuery{"GENES", "01", 3,
                "SELECT ncondition, creator, programme, create_date FROM schemes "
                "WHERE ncondition = ?1 AND creator = ?2 AND upper(programme) = upper(?3)",
                kSchemeKey, true},
    TTableQuery{"CMSMT", "01", 1,
                "SELECT MT002, MT003, MT004, MT005, MT006, MT007, MT008, MT009, MT010, MT011, "
                "MT012, MT013 FROM CMSMT WHERE MT001 = upper(?1)",
                "CMSMT"},
    TTableQuery{"CMSMS", "01", 2,
                "SELECT MS002, MS004, MS005, MS006, MS003, MS007 FROM CMSMS "
                "WHERE MS001 = ?1 AND MS002 = ?2",
                "CMSMS"},
    TTableQuery{"CMSMA", "01", 1,
                "SELECT MA001, MA002, MA003, MA005, MA006, MA004 FROM CMSMA "
                "WHERE MA001 = CASE ?1 WHEN '' THEN :company ELSE ?1 END",
                "CMSMA"},
    TTableQuery{"CMSMA", "02", 1,
                "SELECT MA004, MA001, MA002 FROM CMSMA "
                "WHERE MA001 = CASE ?1 WHEN '' THEN :company ELSE ?1 END AND MA004 <> ''",
                "CMSMA"},
    TTableQuery{"CMSME", "01", 1,
                "SELECT ME001, ME002, ME003, ME004, ME005 FROM CMSME WHERE ME001 = ?1", "CMSME"},
    TTableQuery{"RMAMA", "01", 1,
                "SELECT MA001, MA002, MA003, MA004, MA005, MA006 FROM RMAMA WHERE MA001 = ?1",
                "RMAMA"},
    TTableQuery{"RMAMB", "01", 1,
                "SELECT MB001, MB002, MB003, MB004, MB005, MB006 FROM RMAMB WHERE MB001 = ?1",
                "RMAMB"},
    TTableQuery{"COPMA", "01", 1,
                "SELECT MA001, MA002, MA003, MA004, MA005, MA006, MA007 FROM COPMA "
                "WHERE MA001 = ?1",
                "COPMA"},
    TTableQuery{"RMATC", "01", 2, kRepairOrder, "RMATC"},
    TTableQuery{"RMATC", "02", 2, kRepairOrder, "RMATC"},
    TTableQuery{"KVTMA", "01", 1, kUser, "KVTMA"},
    TTableQuery{"KVTMA", "04", 1, kUser, "KVTMA"},
};

// Lists of the lookup windows, column 0 the code. A parameter narrows a list to the codes
// that begin with it (compared exactly, so "%" and "_" are plain characters).
constexpr std::string_view kRepairOrders =
    "SELECT TC001, TC002, TC003, TC004, MA002, TC009, TC008 FROM RMATC JOIN COPMA ON MA001 = TC004 "
    "WHERE substr(TC001, 1, length(?1)) = ?1 AND substr(TC002, 1, length(?2)) = ?2 "
    "ORDER BY TC001, TC002";
// Shared by kinds 01 and 04.
constexpr std::string_view kUsers =
    "SELECT MA001, MA002, MA003, MA004, MA005 FROM KVTMA "
    "WHERE substr(MA001, 1, length(?1)) = ?1 ORDER BY MA001";

// The prefix filter substr(code, 1, length(?1)) = ?1 keeps codes that start with ?1. For example,
// "D0" keeps "D01" but not "XD0", and an empty ?1, of length 0, keeps every row. ADMMB compares
// with upper(?1), so "d0" narrows the list the same way "D0" does. The CMSMA list takes no
// parameter. The repair-order list joins COPMA, so its scope names both tables. The GENES list
// uses :user when ?1 is empty.
constexpr std::array kLists = {
    TTableQuery{"ADMMB", "01", 1,
                "SELECT MB001, MB002, MB003, MB004 FROM ADMMB "
                "WHERE substr(MB001, 1, length(?1)) = upper(?1) ORDER BY MB001",
                "ADMMB"},
    TTableQuery{"CMSMA", "01", 0, "SELECT MA001, MA002, MA003 FROM CMSMA ORDER BY MA001", "CMSMA"},
    TTableQuery{"CMSMS", "01", 1,
                "SELECT MS002, MS003, MS004, MS005, MS006 FROM CMSMS "
                "WHERE (?1 = '' OR MS001 = ?1) ORDER BY MS001, MS002",
                "CMSMS"},
    TTableQuery{"CMSME", "01", 1,
                "SELECT ME001, ME002, ME003, ME004 FROM CMSME "
                "WHERE substr(ME001, 1, length(?1)) = ?1 ORDER BY ME001",
                "CMSME"},
    TTableQuery{"RMAMA", "01", 1,
                "SELECT MA001, MA002, MA003, MA004 FROM RMAMA "
                "WHERE substr(MA001, 1, length(?1)) = ?1 ORDER BY MA001",
                "RMAMA"},
    TTableQuery{"RMAMB", "01", 1,
                "SELECT MB001, MB002, MB003, MB004, MB005 FROM RMAMB "
                "WHERE substr(MB001, 1, length(?1)) = ?1 ORDER BY MB001",
                "RMAMB"},
    TTableQuery{"COPMA", "01", 1,
                "SELECT MA001, MA002, MA004, MA005, MA007 FROM COPMA "
                "WHERE substr(MA001, 1, length(?1)) = ?1 ORDER BY MA001",
                "COPMA"},
    TTableQuery{"RMATC", "01", 2, kRepairOrders, "RMATC COPMA"},
    TTableQuery{"RMATC", "02", 2, kRepairOrders, "RMATC COPMA"},
    TTableQuery{"KVTMA", "01", 1, kUsers, "KVTMA"},
    TTableQuery{"KVTMA", "04", 1, kUsers, "KVTMA"},
    TTableQuery{"GENES", "01", 2,
                "SELECT ncondition, create_date, creator, programme FROM schemes "
                "WHERE creator = CASE ?1 WHEN '' THEN :user ELSE ?1 END "
                "AND upper(programme) = upper(?2) ORDER BY ncondition",
                kSchemeKey},
};

// Trims both keys, compares them with SameText and scans in array order, answering nullptr when
// nothing matches. It is a template so one search serves both arrays despite their different
// lengths.
template <std::size_t N>
const TTableQuery* Find(const std::array<TTableQuery, N>& queries, std::string_view table,
                        std::string_view kind) {
    const std::string t = Trim(table);
    const std::string k = Trim(kind);
    for (const auto& query : queries)
        if (SameText(query.table, t) && SameText(query.kind, k)) return &query;
    return nullptr;
}

}  // namespace

// The pointer refers to a constexpr array with static storage, so it stays valid for the whole
// program.
const TTableQuery* FindCheckQuery(std::string_view table, std::string_view kind) {
    return Find(kChecks, table, kind);
}

// Runs the same search over the lookup lists; a kind found here need not exist among the checks.
const TTableQuery* FindLookupList(std::string_view table, std::string_view kind) {
    return Find(kLists, table, kind);
}

}  // namespace kv
