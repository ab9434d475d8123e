// The counter "SimpleSQL" under hostile queries and under a normal one. Each hostile case runs
// once: its time, the peak resident memory of the process while it ran (VmHWM after resetting
// it through /proc/self/clear_refs) and whether it was refused (the label holds the answer's
// first words). The normal queries show the cost of the guards on everyday use. Only the host
// object's interface is used, so the same program measures any version of the services.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/Dispatch.h"
#include "platform/core/Exceptions.h"
#include "suite/hostsvc/HostServices.h"

namespace {

using namespace kv;

struct THost {
    std::shared_ptr<THostServices> services;
    Variant counter;
    THost() {
        const auto folder = std::filesystem::temp_directory_path() / "kvsimplesql-bench";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        THostOptions options;
        options.databasePath = (folder / "company.db").string();
        services = THostServices::Create(options);
        counter = OleCall(services->CreateHostObject(), "Com_Counter");
    }
    Variant Run(const std::string& sql) {
        return OleCall(counter, "GetCounter",
                       {"SIMPLESQL", Variant(sql), VarArrayOf({"DAZudo60", "DAZudo60"})});
    }
};

THost& Host() {
    static THost host;
    return host;
}

// Writing "5" to this Linux file resets the process's peak resident size (VmHWM) to its current
// size. The stream's failure is not checked, so where the file cannot be written the peak that
// follows may include earlier work.
void ResetPeakMemory() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// A status line looks like "VmHWM:   524288 kB". std::stod skips the leading blanks and stops
// before " kB", so that line gives 524288 / 1024 = 512 MiB. If no VmHWM line is found, it returns
// 0.
double PeakMemoryMiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// Row n of the recursive table holds 'a' doubled n times, so it is 2^n bytes long. Doubled(19)
// ends with a row of 524288 bytes (512 KiB), the size the case names use. The trailing space lets
// the caller append the SELECT directly.
std::string Doubled(int n) {
    return "WITH RECURSIVE s(x, n) AS (SELECT 'a', 0 UNION ALL SELECT x || x, n + 1 FROM s "
           "WHERE n < " +
           std::to_string(n) + ") ";
}

// Joins count copies of item with ", ", e.g. Repeat("x", 3) gives "x, x, x". A count of 1 or less
// still yields the item once.
std::string Repeat(const std::string& item, int count) {
    std::string list = item;
    for (int i = 1; i < count; ++i)
        list += ", " + item;
    return list;
}

// Built once on first call. Each name becomes the suffix of a registered benchmark, and each text
// is sent as it stands.
const std::vector<std::pair<std::string, std::string>>& HostileCases() {
    static const std::vector<std::pair<std::string, std::string>> cases = {
        {"write", "DELETE FROM KVTMA"},
        {"attach", "ATTACH DATABASE '/tmp/kv-bench-other.db' AS other"},
        {"pragma", "PRAGMA writable_schema = 1"},
        {"several_statements", "SELECT 1; DELETE FROM KVTMA"},
        {"load_extension", "SELECT load_extension('/nonexistent/evil.so')"},
        {"fts3_tokenizer", "SELECT hex(fts3_tokenizer('porter'))"},
        {"server_tables", "SELECT * FROM schemes"},
        {"schema_table", "SELECT sql FROM sqlite_master"},
        {"runaway_cte",
         "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT max(x) FROM c"},
        {"huge_sort", "SELECT a.TC001 FROM RMATC a, RMATC b, RMATC c ORDER BY random() LIMIT 1"},
        {"printf_2g", "SELECT length(printf('%.*c', 2147483647, 'x'))"},
        {"zeroblob_1g", "SELECT length(zeroblob(1073741824))"},
        {"wide_row_1000x1MiB", "SELECT " + Repeat("zeroblob(1048576)", 1000)},
        {"wide_row_100x512KiB",
         Doubled(19) + "SELECT " + Repeat("x", 100) + " FROM s WHERE n = 19"},
        {"rows_320x512KiB", Doubled(19) + "SELECT x FROM s, RMATC WHERE n = 19"},
        {"instr_quadratic", Doubled(19) + "SELECT instr(t, p) FROM (SELECT max(x) AS t FROM s), "
                                          "(SELECT substr(max(x), 1, 262144) || 'b' AS p FROM s)"},
    };
    return cases;
}

// Every hostile case runs one iteration, with the peak memory reset just before the query. The
// outcome is either the answer's size or the text of whatever exception the call raised.
void BM_Hostile(benchmark::State& state, const std::string& sql) {
    THost& host = Host();
    std::string outcome;
    for (auto _ : state) {
        ResetPeakMemory();
        try {
            const Variant answer = host.Run(sql);
            // Rows are counted as the first dimension's high bound plus one, which matches the row
            // count when that dimension starts at 0.
            outcome = "answered " + std::to_string(answer.HighBound(1) + 1) + " row(s)";
        } catch (const std::exception& error) {
            outcome = error.what();
        }
        // Read after the query, so with one iteration the counter holds this query's peak only.
        state.counters["peak_MiB"] = PeakMemoryMiB();
    }
    state.SetLabel(outcome.substr(0, 90));
}

// Everyday single-row lookup, timing the guards' cost on a cheap query.
void BM_NormalPortalSetting(benchmark::State& state) {
    THost& host = Host();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            host.Run("SELECT MA003 FROM KVTINTMA WHERE MA001='StartupPortal'"));
}
BENCHMARK(BM_NormalPortalSetting)->Unit(benchmark::kMicrosecond);

// Everyday multi-row query with a function call and a sort, the same guards on a larger answer.
void BM_NormalRepairOrders(benchmark::State& state) {
    THost& host = Host();
    for (auto _ : state)
        benchmark::DoNotOptimize(host.Run(
            "SELECT TC001, TC002, TC003, TC004, upper(TC005) FROM RMATC ORDER BY TC003 DESC"));
}
BENCHMARK(BM_NormalRepairOrders)->Unit(benchmark::kMicrosecond);

// Runs during static initialisation, before BENCHMARK_MAIN, so every hostile case is registered by
// the time benchmarks are listed. The query text is passed as the extra argument of BM_Hostile.
const bool registered = [] {
    for (const auto& [name, sql] : HostileCases())
        benchmark::RegisterBenchmark(("BM_Hostile/" + name).c_str(), BM_Hostile, sql)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
BENCHMARK_MAIN();
