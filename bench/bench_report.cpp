// The repair-order listing on a bulk company database of 100,000 repair orders: rows per
// second of the HTML page and of the PDF report file, each from the query to the written file,
// beside the bare parameterised SELECT whose rows are written to a file as tab-separated text.
// Each runs on 10,000 and on 100,000 selected rows. Goals: HTML within three times the bare
// time, PDF at least 20,000 rows per second, and time(100,000) / time(10,000) at most 12.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/core/Variant.h"
#include "suite/hostsvc/DemoDatabase.h"
#include "suite/reportlayout/ReportLayout.h"
#include "suite/reportmodule/HtmlReport.h"
#include "suite/reportmodule/PdfReport.h"
#include "suite/reportmodule/RepairOrderQuery.h"
#include "suite/reportmodule/ReportDocument.h"
#include "suite/reportmodule/ReportRun.h"

namespace kv {
namespace {

constexpr int kBulkOrders = 100000;

// The demo database with kBulkOrders more repair orders of document type "BULK", numbered
// 1..kBulkOrders and copied round-robin from the demo's own orders.
class TBulkDatabase {
public:
    TBulkDatabase() {
        dir_ =
            std::filesystem::temp_directory_path() / ("bench_report-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
        path_ = (dir_ / "company.db").string();
        { TDemoDatabase seeded(path_); }
        TSqliteDb db(path_, false);
        db.ExecScript(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000), "
            "demo AS (SELECT row_number() OVER (ORDER BY TC001, TC002) - 1 AS k, * FROM RMATC), "
            "size AS (SELECT count(*) AS c FROM RMATC) "
            "INSERT INTO RMATC(TC001, TC002, TC003, TC004, TC005, TC006, TC007, TC008, TC009, "
            "TC010, TC011, TC012, TC013, TC014) SELECT 'BULK', printf('%011d', n.i), d.TC003, "
            "d.TC004, d.TC005, d.TC006, d.TC007, d.TC008, d.TC009, d.TC010, d.TC011, d.TC012, "
            "d.TC013, d.TC014 FROM n, size JOIN demo d ON d.k = n.i % size.c;");
    }
    ~TBulkDatabase() {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return (dir_ / name).string(); }

private:
    std::filesystem::path dir_;
    std::string path_;
};

TBulkDatabase& Bulk() {
    static TBulkDatabase bulk;
    return bulk;
}

// Every condition open but the repair-order numbers: BULK 1 to rows.
TReportConditions Conditions(std::int64_t rows) {
    TReportConditions c;
    c.orderNumbers.kind = TKeyCondition::TKind::Range;
    char end[32];
    std::snprintf(end, sizeof end, "BULK%011lld", static_cast<long long>(rows));
    c.orderNumbers.begin = "BULK00000000001";
    c.orderNumbers.end = end;
    c.footer.lines = {"本报表仅供内部使用"};
    c.signOff.lines = {"制表:", "审核:", "核准:"};
    return c;
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::vector<TRepairOrder> Select(TSqliteDb& db, const TReportConditions& c,
                                 const TReportLayout& layout) {
    return SelectRepairOrders(db, BuildRepairOrderQuery(c, layout.grouping.field));
}

void BM_BareSelectToFile(benchmark::State& state) {
    TSqliteDb db(Bulk().Path(), false);
    const auto c = Conditions(state.range(0));
    const auto layout = *BuiltInLayout("KPQX07", "A");
    for (auto _ : state) {
        const auto rows = Select(db, c, layout);
        std::string text;
        text.reserve(rows.size() * 160);
        for (const auto& o : rows) {
            for (const std::string* f :
                 {&o.type, &o.number, &o.date, &o.customer, &o.department, &o.station, &o.repairer,
                  &o.approval, &o.product, &o.serial, &o.fault, &o.finished}) {
                text += *f;
                text += '\t';
            }
            text += std::to_string(o.state);
            text += '\t';
            text += std::to_string(o.amount);
            text += '\n';
        }
        WriteFile(Bulk().File("bare.tsv"), text);
        if (static_cast<std::int64_t>(rows.size()) != state.range(0)) state.SkipWithError("rows");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

template <class Render>
void Listing(benchmark::State& state, const char* file, Render render) {
    TSqliteDb db(Bulk().Path(), false);
    const auto c = Conditions(state.range(0));
    const auto layout = *BuiltInLayout("KPQX07", "A");
    TReportHeader header;
    header.title = "维修单清单";
    header.company = "大卓电器维修服务有限公司";
    for (auto _ : state) {
        const auto rows = Select(db, c, layout);
        const auto document = BuildReportDocument(rows, layout, c, header, "20240315");
        WriteFile(Bulk().File(file), render(document));
        if (static_cast<std::int64_t>(rows.size()) != state.range(0)) state.SkipWithError("rows");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_HtmlListing(benchmark::State& state) {
    Listing(state, "listing.html", [](const TReportDocument& d) { return RenderHtml(d); });
}

void BM_PdfListing(benchmark::State& state) {
    Listing(state, "listing.pdf", [](const TReportDocument& d) { return RenderPdf(d); });
}

// A direct query of the demo database (its few hundred repair orders, every condition open):
// the whole run of the module from the call array to the PDF in the report folder.
void BM_DirectQueryDemo(benchmark::State& state) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("bench_direct-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    TReportEnvironment environment;
    environment.companyDatabase = (dir / "company.db").string();
    environment.storeDatabase = environment.companyDatabase;
    environment.reportFolder = (dir / "Report/").string();
    environment.allowPrinting = false;
    { TDemoDatabase seeded(environment.companyDatabase); }
    TReportRequest request;
    request.company = "DAZudo60";
    request.serverRunMode = 1;
    request.subJob = "0001";
    for (auto _ : state) {
        const auto outcome = RunReport("KPQX07", request, environment);
        if (outcome.files.empty()) state.SkipWithError("no file");
        state.counters["rows"] = static_cast<double>(outcome.rows);
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

BENCHMARK(BM_DirectQueryDemo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSelectToFile)->Arg(10000)->Arg(kBulkOrders)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HtmlListing)->Arg(10000)->Arg(kBulkOrders)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PdfListing)->Arg(10000)->Arg(kBulkOrders)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kv

BENCHMARK_MAIN();
