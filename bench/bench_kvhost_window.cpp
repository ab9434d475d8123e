// From the host shell's start to the repair-order form drawn in its window, under a virtual X
// server the benchmark starts itself: kvhost writes its ready file (--ready-file) once the
// form's window is first painted; the form is then cancelled with a real click and the process
// waited for. One iteration is one whole start; the time measured ends at the ready file.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/platform/widgetset/qt/XDisplaySession.h"

namespace {

using namespace kv::test;
using Clock = std::chrono::steady_clock;

void BM_KvhostWindowToFirstPaint(benchmark::State& state) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("kvbench-win-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    TXDisplay x;
    const std::string failed = x.Start((dir / "xvfb.log").string());
    if (!failed.empty()) {
        state.SkipWithError(failed.c_str());
        return;
    }
    const std::string kvhost = std::string(KV_BIN_DIR) + "/kvhost";
    const std::filesystem::path ready = dir / "ready";
    // The first run writes the company database; the measured ones find it there.
    const auto run = [&](bool measured) {
        std::filesystem::remove(ready);
        TChildProcess host;
        const auto start = Clock::now();
        host.Start({kvhost, "--widgetset", "qt", "--config", (dir / "config").string(),
                    "--ready-file", ready.string(), "--quiet"},
                   x.ChildEnvironment(), (dir / "kvhost.out").string());
        while (!std::filesystem::exists(ready) && host.Running())
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        const auto drawn = Clock::now();
        if (measured) state.SetIterationTime(std::chrono::duration<double>(drawn - start).count());
        const std::string id = x.Run("xdotool search --onlyvisible --name 维修单清单");
        if (!id.empty()) x.Run("xdotool mousemove --window " + id + " 535 619 click 1");
        if (!host.WaitFor(std::chrono::seconds(10))) host.Kill();
    };
    run(false);
    for (auto _ : state)
        run(true);
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}
BENCHMARK(BM_KvhostWindowToFirstPaint)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
