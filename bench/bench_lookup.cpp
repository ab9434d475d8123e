// A lookup that answers many rows into a selection panel's list, as F2 on a list of repair
// orders does: LookupForPanelEx takes the answer of the lookup window and adds each row
// (AddItem) to a list that removes duplicates ignoring case and stays sorted. 1,000 and
// 10,000 rows; the time should grow about linearly (n log n for the sorted places).
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Dispatch.h"
#include "src/controls/QuilListView.h"
#include "src/controls/SelectPnl.h"
#include "src/framework/BaseGene.h"

namespace {

using namespace kv;

// A lookup window that answers every request with the same rows.
class TRowsWindow : public TAutoObject {
public:
    explicit TRowsWindow(Variant rows) : rows_(std::move(rows)) {
        RegisterMethod(
            "F2GetData", [this](std::vector<Variant>&) { return rows_; }, 1, 1);
    }

private:
    Variant rows_;
};

// Rows in random order (code, customer, date), one in ten repeating an earlier code in
// another letter case.
Variant Rows(int n) {
    std::mt19937 random(11);
    std::vector<std::string> codes;
    Variant rows = VarArrayCreate({0, n - 1});
    for (int i = 0; i < n; ++i) {
        std::string code = "rm" + std::to_string(random() % 100000000);
        if (i % 10 == 9) code = "RM" + codes[random() % codes.size()].substr(2);
        codes.push_back(code);
        rows[i] = VarArrayOf({Variant(code), Variant("大卓电器维修服务站"), Variant("20240101")});
    }
    return rows;
}

struct TLookupForm {
    TfrmBaseGene* form = NewObject<TfrmBaseGene>(nullptr);
    TSelectPanel* panel = NewObject<TSelectPanel>(form);

    TLookupForm() {
        panel->SetParent(form->tsOption1);
        panel->SetStyle(sp_Discrete);
        panel->SetCheckDuplicate(cd_CaseInsensitive);
    }
    ~TLookupForm() { form->Free(); }
    TLookupForm(const TLookupForm&) = delete;
    TLookupForm& operator=(const TLookupForm&) = delete;
};

void BM_LookupIntoPanelList(benchmark::State& state) {
    TLookupForm f;
    f.form->LookupWindow =
        Variant(std::make_shared<TRowsWindow>(Rows(static_cast<int>(state.range(0)))));
    TQuilListView* list = f.panel->ListView();
    for (auto _ : state) {
        state.PauseTiming();
        list->ClearItems();
        state.ResumeTiming();
        f.form->LookupForPanelEx(list, "RMATC", "02", false, "", Variant(""));
        benchmark::DoNotOptimize(list->Items()->Count());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LookupIntoPanelList)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace

BENCHMARK_MAIN();
