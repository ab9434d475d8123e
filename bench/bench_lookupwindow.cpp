// The host's lookup window on long lists (1,000 and 10,000 rows of repair orders): opening it
// (shown and painted once), one keystroke of a search with the list painted again (typing
// narrows, Backspace widens: each walks the rows once), and a sort by a column. The goal is
// well under 50 ms a keystroke on 10,000 rows; painting touches only the rows in view.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/core/SysUtils.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "suite/hostsvc/HostDialogTexts.h"
#include "suite/hostsvc/LookupCaptions.h"
#include "suite/hostsvc/LookupDialog.h"
#include "suite/hostsvc/LookupGrid.h"

#define KV_LOOKUP_BENCHMARK(fn) \
    BENCHMARK(fn)->RangeMultiplier(10)->Range(1000, 10000)->Unit(benchmark::kMillisecond)

namespace {

using namespace kv;

// Rows as the repair-order list answers them: type, number, day, customer, name, states.
std::vector<TDbRow> Orders(int n) {
    static const char* names[] = {"上海华联电器", "北京国美", "Suning Appliances", "王小明",
                                  "Chengdu Service Co."};
    std::vector<TDbRow> rows;
    rows.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const std::string number = Format("2024%.7d", {(i * 7919) % 10000000});
        rows.push_back({Variant("RM0" + std::to_string(1 + i % 3)), Variant(number),
                        Variant(Format("2024%.2d%.2d", {1 + i % 12, 1 + i % 28})),
                        Variant(Format("C%.4d", {i % 60})), Variant(names[i % 5]),
                        Variant(std::to_string(i % 4)), Variant(i % 3 ? "Y" : "N")});
    }
    return rows;
}

TfrmHostLookup* Open(const std::vector<TDbRow>& rows) {
    const THostDialogTexts& texts = HostDialogTexts(false);
    TLookupDialogSetup setup;
    setup.caption = texts.lookupCaption;
    setup.captions = LookupColumnCaptions("RMATC", "01", 7, false);
    setup.multiSelect = true;
    auto* form = NewObject<TfrmHostLookup>(nullptr, rows, std::move(setup), texts);
    form->Show();
    form->PaintTo(*form->Canvas());
    return form;
}

void Paint(TfrmHostLookup& form) {
    form.Canvas()->ClearRecords();
    form.grdList->Canvas()->ClearRecords();
    form.PaintTo(*form.Canvas());
    benchmark::DoNotOptimize(form.Canvas()->Records().size());
}

void BM_LookupWindowOpen(benchmark::State& state) {
    const auto rows = Orders(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        TfrmHostLookup* form = Open(rows);
        form->Free();
    }
}
KV_LOOKUP_BENCHMARK(BM_LookupWindowOpen);

// Each iteration types "rm02" and takes it back again, painting after every key.
void BM_LookupWindowSearchKeystroke(benchmark::State& state) {
    const auto rows = Orders(static_cast<int>(state.range(0)));
    TfrmHostLookup* form = Open(rows);
    const std::string typed = "rm02";
    for (auto _ : state) {
        for (char key : typed) {
            TInput::TypeText(std::string(1, key));
            Paint(*form);
        }
        for (std::size_t i = 0; i < typed.size(); ++i) {
            TInput::Key(VK_BACK);
            Paint(*form);
        }
    }
    // The keys reached the search line: typed once more, they narrow the list.
    TInput::TypeText(typed);
    if (form->List().ShownCount() * 2 > form->List().RowCount())
        state.SkipWithError("the search did not narrow the list");
    state.counters["per_keystroke"] = benchmark::Counter(
        static_cast<double>(2 * typed.size()),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    form->Free();
}
KV_LOOKUP_BENCHMARK(BM_LookupWindowSearchKeystroke);

// A click on a column's caption: the whole list sorts (up, then down), then paints.
void BM_LookupWindowSortClick(benchmark::State& state) {
    const auto rows = Orders(static_cast<int>(state.range(0)));
    TfrmHostLookup* form = Open(rows);
    TLookupGrid& grid = *form->grdList;
    const TRect caption = grid.CellRect(5, 0);  // the customer's name
    for (auto _ : state) {
        TInput::Click(grid, mbLeft, {}, caption.Left + 3, caption.Top + 3);
        Paint(*form);
    }
    form->Free();
}
KV_LOOKUP_BENCHMARK(BM_LookupWindowSortClick);

}  // namespace

BENCHMARK_MAIN();
