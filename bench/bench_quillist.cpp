// Filling a selection list row by row, as lookups do: 100 to 10,000 AddItem calls with three
// Chinese columns, duplicates removed ignoring case, the list kept sorted and its columns
// sized. Each addition touches only the new row and its neighbours, so the time should grow
// about linearly (n log n for the sorted place). Also the exit check of a range panel.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "src/controls/QuilListView.h"
#include "src/controls/RangeCheck.h"

namespace {

using namespace kv;

const char* const kSyllables[] = {"维", "修", "部", "门", "客", "户", "服", "务", "站", "单",
                                  "号", "审", "核", "状", "态", "日", "期", "车", "间", "组"};

std::string ChineseText(std::mt19937& random, int length) {
    std::string text;
    for (int i = 0; i < length; ++i)
        text += kSyllables[random() % std::size(kSyllables)];
    return text;
}

// Rows in random order, one in ten repeating an earlier code in another letter case.
std::vector<std::vector<std::string>> Rows(int n) {
    std::mt19937 random(7);
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < n; ++i) {
        std::string code = "dep" + std::to_string(random() % 1000000) + ChineseText(random, 2);
        if (i % 10 == 9) code = "DEP" + rows[random() % rows.size()][0].substr(3);
        rows.push_back({code, ChineseText(random, 4 + static_cast<int>(random() % 6)),
                        ChineseText(random, 3)});
    }
    return rows;
}

void BM_QuilListAddItem(benchmark::State& state) {
    const auto rows = Rows(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        TQuilListView list(nullptr);
        list.SetViewStyle(vsReport);
        list.SetCheckDuplicate(cd_CaseInsensitive);
        list.SetColumnsAutoSize(true);
        for (const auto& row : rows)
            list.AddItem(row);
        benchmark::DoNotOptimize(list.Items()->Count());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_QuilListAddItem)
    ->RangeMultiplier(10)
    ->Range(100, 10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

void BM_RangeCheckDate(benchmark::State& state) {
    TRangeCheckInput input;
    input.ValueType = vt_Date;
    input.DateType = dt_YYYYMMDD;
    input.EmptyMaskText = "    /  /  ";
    input.BeginText = " 2004/05 ";
    input.FinalText = "2004/04/30";
    for (auto _ : state)
        benchmark::DoNotOptimize(CheckRange(input));
}
BENCHMARK(BM_RangeCheckDate)->Unit(benchmark::kMicrosecond);

void BM_RangeCheckString(benchmark::State& state) {
    TRangeCheckInput input;
    input.BeginText = "维修部门B";
    input.FinalText = "维修部门A";
    for (auto _ : state)
        benchmark::DoNotOptimize(CheckRange(input));
}
BENCHMARK(BM_RangeCheckString)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
