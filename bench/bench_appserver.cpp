// The application server's speed: jobs submitted per second with their p50/p99 latency,
// in-process and over loopback with 1 and 16 clients, and LoadTable plus fetch of 1,000
// schemes of one user. The daemon runs in this process on a free loopback port.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/core/ComObj.h"
#include "platform/core/ProviderRows.h"
#include "platform/core/SysUtils.h"
#include "platform/net/SocketConnection.h"
#include "suite/appserver/AppServerDaemon.h"
#include "suite/appserver/ReportCounter.h"

namespace {

using namespace kv;
using Clock = std::chrono::steady_clock;

// Runs its lambda once per process: it wipes and recreates the scratch folder, so every run starts
// with an empty database. The daemon, the in-process registration and the daemon's log (the same
// path plus ".log") all share this one file afterwards.
std::string BenchDatabase() {
    static const std::string path = [] {
        const auto folder = std::filesystem::temp_directory_path() / "kvappserver-bench";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        return (folder / "company.db").string();
    }();
    return path;
}

// The daemon, started once for all loopback benchmarks.
class TBenchDaemon {
public:
    TBenchDaemon() {
        TAppServerConfig config;
        config.address = "127.0.0.1";
        // Port 0 lets the daemon choose a free port; callers must ask Port() for the one it
        // actually bound.
        config.port = 0;
        config.database = BenchDatabase();
        config.logFile = BenchDatabase() + ".log";
        daemon_ = std::make_unique<TAppServerDaemon>(config);
        // stop_ is already false from its initializer before this lambda starts, and daemon_ is
        // set on the line above, so the thread never sees a null daemon.
        thread_ = std::thread([this] { daemon_->Run(stop_); });
    }
    // Runs at process exit because the object is a function-local static; join returns only once
    // Run notices stop_.
    ~TBenchDaemon() {
        stop_ = true;
        thread_.join();
    }
    int Port() const { return daemon_->Port(); }

private:
    std::unique_ptr<TAppServerDaemon> daemon_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Built on first use, so only the loopback benchmarks start the daemon and the in-process ones
// never do.
TBenchDaemon& Daemon() {
    static TBenchDaemon daemon;
    return daemon;
}

// Builds a three-part job: a 1-based environment of 12 items with the user in slot 5, then one
// text pair and one value triple. Each call stamps slots 7 and 11 with the current time.
Variant Job(const std::string& user) {
    Variant env = VarArrayCreate({1, 12});
    env[1] = Variant::Wide("KPQX07");
    env[2] = Variant(12);
    env[3] = Variant(1);
    env[4] = Variant::Wide("C01");
    env[5] = Variant::Wide(user);
    env[6] = Variant::Wide("DEMO");
    env[7] = Variant::Date(Now());
    env[8] = Variant::Wide("KPQX07S.Class1");
    env[9] = Variant::Wide("R");
    env[10] = Variant(0);
    env[11] = Variant::Date(Now());
    env[12] = Variant::Wide("");
    Variant texts = VarArrayCreate({1, 1});
    texts[1] = VarArrayOf({Variant::Wide("维修部门"), Variant::Wide("sp01")});
    Variant values = VarArrayCreate({1, 1});
    values[1] = VarArrayOf({Variant("\x04"), Variant::Wide("A01"), Variant::Wide("Z99")});
    return VarArrayOf({env, texts, values});
}

// The connection lives on the heap, so its address stays fixed when TRemote is returned by value.
// It is declared before server, so server is destroyed first.
struct TRemote {
    std::unique_ptr<TSocketConnection> connection = std::make_unique<TSocketConnection>();
    Variant server;
};

// Each call opens its own connection, so each of the 16 loopback threads has a private one.
TRemote Connect() {
    TRemote remote;
    remote.connection->SetAddress("127.0.0.1");
    remote.connection->SetPort(Daemon().Port());
    remote.connection->SetServerName(kReportCounterProgId);
    remote.server = remote.connection->AppServer();
    return remote;
}

Variant InProcessServer() {
    // Registers the in-process class once, on the shared database; every call after that only
    // creates an object from the prog id.
    static const bool registered = [] {
        RegisterReportCounterClass({BenchDatabase(), false, nullptr});
        return true;
    }();
    (void)registered;
    return CreateOleObject(kReportCounterProgId);
}

// Runs the loop, timing each call, and reports items per second and p50/p99 in microseconds.
template <class Fn>
void TimedLoop(benchmark::State& state, Fn&& call) {
    // Each benchmark thread runs its own TimedLoop, so each thread keeps its own latency list.
    std::vector<double> latencies;
    for (auto _ : state) {
        const auto start = Clock::now();
        call();
        latencies.push_back(
            std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    // Sets one item per iteration, which the library turns into the items-per-second figure.
    state.SetItemsProcessed(state.iterations());
    // There are no iterations to rank, and indexing an empty vector below would be undefined.
    if (latencies.empty()) return;
    std::sort(latencies.begin(), latencies.end());
    // The index is floor(q·n) clamped to n−1. For n=200, q=0.99 gives 198. For n=1 both quantiles
    // give 0.
    auto at = [&](double q) {
        return latencies[std::min(
            latencies.size() - 1,
            static_cast<std::size_t>(q * static_cast<double>(latencies.size())))];
    };
    // kAvgThreads averages the per-thread values. With 16 threads this reports the mean of 16
    // per-thread p50s and p99s, not a percentile over all calls.
    state.counters["p50_us"] = benchmark::Counter(at(0.50), benchmark::Counter::kAvgThreads);
    state.counters["p99_us"] = benchmark::Counter(at(0.99), benchmark::Counter::kAvgThreads);
}

void BM_InProcessRequest(benchmark::State& state) {
    const Variant server = InProcessServer();
    const Variant job = Job("B0");
    TimedLoop(state, [&] { benchmark::DoNotOptimize(OleCall(server, "Request", {job})); });
}
// Wall-clock time is used, since the server may do its work on threads other than the timed one.
BENCHMARK(BM_InProcessRequest)->UseRealTime();

void BM_InProcessCallPath(benchmark::State& state) {
    const Variant server = InProcessServer();
    // Reads a property without submitting a job, so only the cost of one call through the server
    // object is timed.
    TimedLoop(state, [&] { benchmark::DoNotOptimize(OleGet(server, "ErrorDescript")); });
}
BENCHMARK(BM_InProcessCallPath)->UseRealTime();

void BM_LoopbackRequest(benchmark::State& state) {
    TRemote remote = Connect();
    // Thread n submits as user B(n+1), so 16 threads use B1 to B16, while the in-process benchmark
    // uses B0.
    const Variant job = Job("B" + std::to_string(state.thread_index() + 1));
    TimedLoop(state, [&] { benchmark::DoNotOptimize(OleCall(remote.server, "Request", {job})); });
}
// Registers two runs, one with a single client thread and one with 16.
BENCHMARK(BM_LoopbackRequest)->Threads(1)->Threads(16)->UseRealTime();

void BM_LoopbackCallPath(benchmark::State& state) {
    TRemote remote = Connect();
    TimedLoop(state, [&] { benchmark::DoNotOptimize(OleGet(remote.server, "ErrorDescript")); });
}
BENCHMARK(BM_LoopbackCallPath)->Threads(1)->Threads(16)->UseRealTime();

// 1,000 schemes of user "L1", saved once.
void PrepareSchemes(const Variant& server) {
    // The flag is process-wide, so the in-process and loopback benchmarks share it. Whichever runs
    // first inserts the rows through its own server into the shared database, and the other finds
    // them there.
    static std::once_flag once;
    std::call_once(once, [&] {
        for (int i = 0; i < 1000; ++i)
            OleCall(server, "InsertConTable",
                    {VarArrayOf({Variant("方案" + std::to_string(i)), Variant("L1"),
                                 Variant("20240305"), Variant("KPQX07"),
                                 Variant("sp01.style;sp02.style;cbo08.itemindex;"),
                                 Variant("sp_Range\x03"
                                         "A01\x03Z99\r\nsp_Discrete\x03\r\n2\r\n"),
                                 Variant(true)})});
    });
}

void LoadAndFetch(benchmark::State& state, const Variant& server) {
    PrepareSchemes(server);
    // The key pairs user L1 and program KPQX07, the second and fourth fields of every inserted
    // row.
    const Variant key = VarArrayOf({Variant("L1"), Variant("KPQX07")});
    TimedLoop(state, [&] {
        OleCall(server, "LoadTable", {key});
        const auto rows = FetchProviderRows(server, kSchemeProvider);
        // Fails the run whenever a load returns anything other than exactly the 1,000 inserted
        // schemes.
        if (rows.rows.size() != 1000) state.SkipWithError("schemes missing");
    });
}

void BM_InProcessLoadTable1000(benchmark::State& state) {
    LoadAndFetch(state, InProcessServer());
}
BENCHMARK(BM_InProcessLoadTable1000)->UseRealTime();

void BM_LoopbackLoadTable1000(benchmark::State& state) {
    // The same 1,000 rows are loaded over a fresh loopback connection to the daemon.
    TRemote remote = Connect();
    LoadAndFetch(state, remote.server);
}
BENCHMARK(BM_LoopbackLoadTable1000)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
