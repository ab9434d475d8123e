// The UI pieces that hold long lists: the scheme list (a sorted list view), lookup answers (a
// client data set searched by its index) and grids. Each should grow about linearly (sorting:
// N log N) with the number of rows.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/ui/DBClient.h"
#include "platform/ui/Grids.h"
#include "platform/ui/ListView.h"

// Every case runs on 100, 1,000 and 10,000 rows, and the growth is fitted.
#define KV_LIST_BENCHMARK(fn) BENCHMARK(fn)->RangeMultiplier(10)->Range(100, 10000)->Complexity()

namespace {

using namespace kv;

// For example, i = 1 gives "K7919", and i = 13 gives 102947 % 100003 = 2944, i.e. "K2944". With i
// at most 10000 the product stays far below the int limit. The keys compare as text, so "K10"
// sorts before "K9".
std::string Key(int i) {
    // Scattered order, so that sorting has work to do.
    return "K" + std::to_string((i * 7919) % 100003);
}

// A new list is built and destroyed inside the timed loop, so each iteration pays for
// construction, sorted insertion of n captioned items with one sub-item each, and teardown.
void BM_ListViewFillSorted(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        TListView list(nullptr);
        list.SetSortType(stText);
        list.Items()->BeginUpdate();
        for (int i = 0; i < n; ++i) {
            TListItem* item = list.Items()->Add();
            item->SetCaption(Key(i));
            item->SubItems()->Add("Creator");
        }
        list.Items()->EndUpdate();
        benchmark::DoNotOptimize(list.Items()->Count());
    }
    state.SetComplexityN(n);
}
KV_LIST_BENCHMARK(BM_ListViewFillSorted);

// Filled once outside the timed loop. Only moving the selection across all n items in order is
// measured.
void BM_ListViewSelectEach(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TListView list(nullptr);
    for (int i = 0; i < n; ++i)
        list.Items()->Add()->SetCaption(Key(i));
    for (auto _ : state) {
        for (int i = 0; i < n; ++i)
            list.SetItemIndex(i);
        benchmark::DoNotOptimize(list.ItemIndex());
    }
    state.SetComplexityN(n);
}
KV_LIST_BENCHMARK(BM_ListViewSelectEach);

// Creating the set, appending n rows in index order and the lookups are all timed. Every seventh
// key is looked up, so n = 100 does 15 FindKey calls (i = 0, 7, …, 98).
void BM_ClientDataSetAppendAndFindEach(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        TClientDataSet cds(nullptr);
        cds.FieldDefs()->Add("CODE", ftString, 20);
        cds.FieldDefs()->Add("NAME", ftString, 40);
        cds.CreateDataSet();
        cds.SetIndexFieldNames("CODE");
        for (int i = 0; i < n; ++i)
            cds.AppendRecord({Variant(Key(i)), Variant("Name")});
        int found = 0;
        for (int i = 0; i < n; i += 7)
            found += cds.FindKey({Variant(Key(i))}) ? 1 : 0;
        benchmark::DoNotOptimize(found);
    }
    state.SetComplexityN(n);
}
KV_LIST_BENCHMARK(BM_ClientDataSetAppendAndFindEach);

// Rows are grown one at a time, so the grid is resized n times; data rows are 1..n and the final
// row count is n + 1. The third column is never filled.
void BM_StringGridFill(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        TStringGrid grid(nullptr);
        grid.SetColCount(3);
        for (int row = 1; row <= n; ++row) {
            grid.SetRowCount(row + 1);
            grid.SetCells(0, row, Key(row));
            grid.SetCells(1, row, "Name");
        }
        benchmark::DoNotOptimize(grid.RowCount());
    }
    state.SetComplexityN(n);
}
KV_LIST_BENCHMARK(BM_StringGridFill);

// A data set keyed on CODE holding n rows.
void FillKeyed(TClientDataSet& cds, int n) {
    // The index is set before the rows are appended, as in the append-and-find benchmark, so this
    // untimed setup builds the same keyed set.
    cds.FieldDefs()->Add("CODE", ftString, 20);
    cds.FieldDefs()->Add("NAME", ftString, 40);
    cds.CreateDataSet();
    cds.SetIndexFieldNames("CODE");
    for (int i = 0; i < n; ++i)
        cds.AppendRecord({Variant(Key(i)), Variant("Name")});
}

// Building the set is excluded by pausing the timer. Only the renames and the full walk are
// measured. n = 100 renames keys 0, 3, …, 99, i.e. 34 records.
void BM_ClientDataSetEditKeysAndWalk(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        TClientDataSet cds(nullptr);
        FillKeyed(cds, n);
        state.ResumeTiming();
        // Renaming moves each record to its new place in the index.
        for (int i = 0; i < n; i += 3) {
            cds.FindKey({Variant(Key(i))});
            cds.Edit();
            cds.FieldByName("CODE")->SetAsString(Key(i) + "x");
            cds.Post();
        }
        int walked = 0;
        // Walks the whole set in index order after the renames; the count is kept so the walk is
        // not discarded.
        for (cds.First(); !cds.Eof(); cds.Next())
            ++walked;
        benchmark::DoNotOptimize(walked);
    }
    state.SetComplexityN(n);
}
KV_LIST_BENCHMARK(BM_ClientDataSetEditKeysAndWalk);

// Always deletes the middle record by 1-based record number, e.g. with 4 rows it goes to row 3.
// The loop does n deletions until the set is empty.
void BM_ClientDataSetDeleteEach(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        TClientDataSet cds(nullptr);
        FillKeyed(cds, n);
        state.ResumeTiming();
        while (!cds.IsEmpty()) {
            cds.SetRecNo(cds.RecordCount() / 2 + 1);
            cds.Delete();
        }
        benchmark::DoNotOptimize(cds.RecordCount());
    }
    state.SetComplexityN(n);
}
KV_LIST_BENCHMARK(BM_ClientDataSetDeleteEach);

// No index is set here, so each row is placed by position. The current record is moved to
// RecordCount / 2 + 1 first, e.g. row 3 when 5 rows exist and row 1 when the set is empty.
void BM_ClientDataSetInsertInMiddle(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        TClientDataSet cds(nullptr);
        cds.FieldDefs()->Add("CODE", ftString, 20);
        cds.CreateDataSet();
        for (int i = 0; i < n; ++i) {
            cds.SetRecNo(cds.RecordCount() / 2 + 1);
            cds.Insert();
            cds.Fields(0)->SetAsString(Key(i));
            cds.Post();
        }
        benchmark::DoNotOptimize(cds.RecordCount());
    }
    state.SetComplexityN(n);
}
KV_LIST_BENCHMARK(BM_ClientDataSetInsertInMiddle);

// Built once. Only Locate on the indexed CODE field is timed, for every seventh key.
void BM_ClientDataSetLocateEach(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TClientDataSet cds(nullptr);
    FillKeyed(cds, n);
    for (auto _ : state) {
        int found = 0;
        for (int i = 0; i < n; i += 7)
            found += cds.Locate("CODE", {Variant(Key(i))}) ? 1 : 0;
        benchmark::DoNotOptimize(found);
    }
    state.SetComplexityN(n);
}
KV_LIST_BENCHMARK(BM_ClientDataSetLocateEach);

// A click on every row of a long report: each finds its item from the point.
void BM_ListViewItemAtEach(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    TListView list(nullptr);
    list.SetViewStyle(vsReport);
    list.Columns()->Add()->SetWidth(100);
    for (int i = 0; i < n; ++i)
        list.Items()->Add()->SetCaption(Key(i));
    for (auto _ : state) {
        int found = 0;
        for (int i = 0; i < n; ++i) {
            const TRect r = list.ItemRect(i);
            found += list.GetItemAt(r.Left + 1, r.Top + 1) != nullptr ? 1 : 0;
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetComplexityN(n);
}
KV_LIST_BENCHMARK(BM_ListViewItemAtEach);

// Deleting the selected items of a long multi-select list one by one, as Delete does.
void BM_ListViewDeleteSelected(benchmark::State& state) {
    // After SelectAll, Selected() returns a remaining selected item each time, so the loop ends
    // once all n items are deleted.
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        TListView list(nullptr);
        list.SetMultiSelect(true);
        for (int i = 0; i < n; ++i)
            list.Items()->Add()->SetCaption(Key(i));
        list.SelectAll();
        while (TListItem* item = list.Selected())
            item->Delete();
        benchmark::DoNotOptimize(list.Items()->Count());
    }
    state.SetComplexityN(n);
}
KV_LIST_BENCHMARK(BM_ListViewDeleteSelected);

}  // namespace

BENCHMARK_MAIN();
