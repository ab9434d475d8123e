// Painting long lists: a report-style list view and a string grid of 100 to 10,000 rows,
// scrolled to the middle, onto the control's canvas. Painting touches only the rows in view,
// so the time should stay flat as the rows grow; hit testing every row grows linearly.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/ui/Grids.h"
#include "platform/ui/ListView.h"

#define KV_LIST_BENCHMARK(fn) BENCHMARK(fn)->RangeMultiplier(10)->Range(100, 10000)->Complexity()

namespace {

using namespace kv;

// Paint is the backend's to call; the benchmark calls it as the backend would.
class TBenchListView : public TListView {
public:
    using TListView::Paint;
    using TListView::TListView;
};

class TBenchGrid : public TStringGrid {
public:
    using TStringGrid::Paint;
    using TStringGrid::TStringGrid;
};

class TBenchDrawGrid : public TDrawGrid {
public:
    using TDrawGrid::Paint;
    using TDrawGrid::TDrawGrid;
};

void BM_ReportListViewPaint(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TBenchListView list(nullptr);
    list.SetBounds(0, 0, 400, 300);
    list.SetViewStyle(vsReport);
    list.Columns()->Add()->SetCaption("Name");
    list.Columns()->Add()->SetCaption("Creator");
    list.Items()->BeginUpdate();
    for (int i = 0; i < n; ++i) {
        TListItem* item = list.Items()->Add();
        item->SetCaption("Scheme " + std::to_string(i));
        item->SubItems()->Add("Creator");
    }
    list.Items()->EndUpdate();
    list.Items()->Item(n / 2)->MakeVisible(false);
    for (auto _ : state) {
        list.Canvas()->ClearRecords();
        list.Paint();
        benchmark::DoNotOptimize(list.Canvas()->Records().size());
    }
    state.SetComplexityN(n);
}
KV_LIST_BENCHMARK(BM_ReportListViewPaint);

void BM_StringGridPaint(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TBenchGrid grid(nullptr);
    grid.SetBounds(0, 0, 400, 300);
    grid.SetColCount(4);
    grid.SetRowCount(n + 1);
    for (int row = 1; row <= n; ++row)
        grid.SetCells(1, row, std::to_string(row));
    grid.SetTopRow(n / 2);
    for (auto _ : state) {
        grid.Canvas()->ClearRecords();
        grid.Paint();
        benchmark::DoNotOptimize(grid.Canvas()->Records().size());
    }
    state.SetComplexityN(n);
}
KV_LIST_BENCHMARK(BM_StringGridPaint);

// Painting a grid with rows of their own heights, and a mouse position on every row.
void BM_DrawGridPaintAndHitEachRow(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TBenchDrawGrid grid(nullptr);
    grid.SetColCount(3);
    grid.SetRowCount(n + 1);
    grid.SetRowHeights(1, 30);
    for (auto _ : state) {
        grid.Canvas()->ClearRecords();
        grid.Paint();
        int hits = 0;
        for (int row = 0; row <= n; ++row)
            hits += grid.MouseCoord(5, grid.CellRect(0, row).Top + 1).Y == row ? 1 : 0;
        benchmark::DoNotOptimize(hits);
    }
    state.SetComplexityN(n);
}
KV_LIST_BENCHMARK(BM_DrawGridPaintAndHitEachRow);

}  // namespace

BENCHMARK_MAIN();
