// Periodic jobs: the next run of 10,000 schedules of every cycle kind (goal: under 50 ms), and
// re-dating one job's values for a run day.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/core/SysUtils.h"
#include "suite/appserver/PeriodicSchedule.h"

namespace {

using kv::VarArrayOf;
using kv::Variant;

// Builds count schedules by cycling the five style arrays with i % 5 and the start day with i % 4,
// so 10,000 schedules hold 2,000 of each style; for i = 6 that is styles[1] with "20220117". Each
// record is read once here, outside the timed loop.
std::vector<kv::TPeriodSchedule> Schedules(int count) {
    std::vector<kv::TPeriodSchedule> schedules;
    const Variant styles[] = {
        VarArrayOf({Variant(0), Variant("3")}),
        VarArrayOf({Variant(1), VarArrayOf({Variant("2"), Variant(5)})}),
        VarArrayOf({Variant(2), VarArrayOf({Variant(0), Variant("1"), Variant("31")})}),
        VarArrayOf({Variant(2), VarArrayOf({Variant(1), Variant("2"), Variant(4), Variant(0)})}),
        VarArrayOf({Variant(3), Variant(1.5)}),
    };
    for (int i = 0; i < count; ++i)
        schedules.push_back(kv::ReadPeriodRecord(VarArrayOf(
            {Variant("Y"), Variant("06:30"), styles[i % 5],
             VarArrayOf({Variant("202" + std::to_string(i % 4) + "0117"), Variant(0)})})));
    return schedules;
}

void BM_NextRunOf10000Jobs(benchmark::State& state) {
    const auto schedules = Schedules(10000);
    const double anchor = kv::EncodeDate(2020, 1, 17);
    const double now = kv::EncodeDate(2024, 6, 3);
    // One iteration is one pass of NextRunAfter over all 10,000 schedules with the same anchor and
    // now; DoNotOptimize keeps each call from being dropped.
    for (auto _ : state)
        for (const auto& s : schedules)
            benchmark::DoNotOptimize(kv::NextRunAfter(s, anchor, now));
}
BENCHMARK(BM_NextRunOf10000Jobs)->Unit(benchmark::kMillisecond);

void BM_RedateOneRun(benchmark::State& state) {
    const std::string range = std::string("0\x03sp07\x03Y\x03") + "0\x03" + "1\x03" + "1\x03" +
                              "0\x03Y\x03" + "0\x03" + "0\x03" + "0\x03" + "0\x03" + "D\x03" + "1";
    // VarArrayCreate({1, 2}) gives a one-based array, so values[1] and values[2] are its only two
    // slots.
    Variant values = kv::VarArrayCreate({1, 2});
    values[1] = VarArrayOf({Variant(std::string(1, '\x04')), Variant("20240101"), Variant("")});
    values[2] = Variant("x");
    // The job carries the values at index 2 and the range string at index 4, paired with 1; the
    // other slots stay empty Variants.
    const Variant job = VarArrayOf(
        {Variant(), Variant(), values, Variant(), VarArrayOf({Variant(1), Variant(range)})});
    for (auto _ : state)
        benchmark::DoNotOptimize(kv::RedatedRunArray(job, "20240315"));
}
BENCHMARK(BM_RedateOneRun)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
