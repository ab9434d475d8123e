// The work queue: jobs drained per second by 1 and 2 workers for a module that does nothing
// (the queue's own cost: claim, child process, outcome) and for the demo report on the demo
// company database; the latency from the submission of an "at once" job to its start with
// idle workers in the same process; and the two parts of a job's cost on their own: the
// database's (claim and finish) and the child process's (start, module, answer).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "platform/core/ComObj.h"
#include "platform/core/SysUtils.h"
#include "platform/net/VariantCodec.h"
#include "suite/appserver/JobChild.h"
#include "suite/appserver/QueueRunner.h"
#include "suite/appserver/ReportCounter.h"
#include "suite/hostsvc/DemoDatabase.h"
#include "tests/suite/appserver/AppServerFixture.h"
#include "tests/suite/reportmodule/ReportFixture.h"

namespace kv {
namespace {

constexpr int kJobs = 200;

struct TBench {
    TTempDir dir;
    std::string db = dir.File("company.db");
    Variant server;
    explicit TBench(bool demo) {
        if (demo) TDemoDatabase seeded(db);
        server = Variant(DispatchPtr(std::make_shared<TdmReportCounter>(
            TAppServerOptions{db, false, nullptr, kDefaultSchemeCodePage})));
    }
    std::string Submit(const std::string& program, int generation, bool reportValues) {
        Variant job = MakeJob("796", reportValues ? 13 : 2, generation);
        job[0][1] = Variant::Wide(program);
        job[0][4] = Variant::Wide("DAZudo60");
        if (reportValues) job[2] = TValues{}.Array();
        return VarToStr(OleCall(server, "Request", {job}));
    }
    TQueueRunnerOptions Options(int workers, const std::string& modules) const {
        TQueueRunnerOptions options;
        options.databasePath = db;
        options.workers = workers;
        options.moduleFolders = {modules};
        options.childProgram = std::string(KV_BIN_DIR) + "/kvjobrun";
        return options;
    }
};

void Drain(benchmark::State& state, const std::string& program, const std::string& modules,
           bool demo) {
    const int workers = static_cast<int>(state.range(0));
    int drained = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TBench bench(demo);
        for (int i = 0; i < kJobs; ++i)
            bench.Submit(program, 0, demo);
        TQueueRunner runner(bench.Options(workers, modules));
        state.ResumeTiming();
        drained += runner.Drain();
    }
    state.counters["jobs/s"] = benchmark::Counter(drained, benchmark::Counter::kIsRate);
}

void BM_DrainNothingModule(benchmark::State& state) {
    Drain(state, "QNOP", KV_QUEUE_MODULES_DIR, false);
}
BENCHMARK(BM_DrainNothingModule)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DrainDemoReport(benchmark::State& state) {
    Drain(state, "KPQX07", KV_BIN_DIR, true);
}
BENCHMARK(BM_DrainDemoReport)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// From Request of an "at once" job to the start of its run (the claim), idle workers waiting.
void BM_AtOnceStartLatency(benchmark::State& state) {
    TBench bench(false);
    auto options = bench.Options(2, KV_QUEUE_MODULES_DIR);
    options.pollMs = 1000;  // only the wake-up on submission starts it quickly
    TQueueRunner runner(options);
    runner.Start();
    TSqliteDb db(bench.db, false);
    for (auto _ : state) {
        const auto submitted = std::chrono::steady_clock::now();
        const std::string number = bench.Submit("QNOP", 1, false);
        for (;;) {
            TSqliteStatement select(db, "SELECT status FROM jobs WHERE job_no = ?1");
            select.Bind(1, number);
            if (select.Step() && select.ColumnText(0) != "queued") break;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - submitted).count());
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(30));  // idle again
        state.ResumeTiming();
    }
    runner.Stop();
}
BENCHMARK(BM_AtOnceStartLatency)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

// The database's part of one job: claim it, record its outcome.
void BM_ClaimAndFinish(benchmark::State& state) {
    TBench bench(false);
    TAppStore store(bench.db, false);
    TJobQueue queue(store);
    for (auto _ : state) {
        state.PauseTiming();
        bench.Submit("QNOP", 0, false);
        state.ResumeTiming();
        const double now = Now();
        const auto job = queue.Claim("bench/1", now, now + 1.0 / 1440, nullptr);
        if (!job) state.SkipWithError("nothing to claim");
        if (job) queue.Finish(job->number, "bench/1", true, "", Now());
    }
}
BENCHMARK(BM_ClaimAndFinish)->Unit(benchmark::kMillisecond);

// The child process's part of one job: start kvjobrun, load the module, run it, answer.
void BM_JobChildRun(benchmark::State& state) {
    Variant job = MakeJob("796", 2, 0);
    job[0][1] = Variant::Wide("QNOP");
    const std::string call = EncodeVariant(JobCallArray("20240305000001", job));
    const std::string program = std::string(KV_BIN_DIR) + "/kvjobrun";
    const std::string module = std::string(KV_QUEUE_MODULES_DIR) + "/QNOPS.so";
    for (auto _ : state) {
        const TChildResult result = RunJobChild(program, module, call, {}, nullptr, 1000, "");
        if (!result.ran) state.SkipWithError(result.messages.c_str());
    }
}
BENCHMARK(BM_JobChildRun)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace kv
BENCHMARK_MAIN();
