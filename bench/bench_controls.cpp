// The condition controls. Arranging a selection panel runs on every resize, font change and
// style change of each panel of a condition form, so one arrangement should take microseconds.
#include <benchmark/benchmark.h>

#include "platform/ui/Forms.h"
#include "src/controls/SelectPnl.h"

namespace {

using namespace kv;

// One arrangement of a panel in each style: the frames, the range parts and the list parts.
void BM_SelectPanelArrange(benchmark::State& state) {
    auto* form = NewObject<TForm>(nullptr, true);
    auto* panel = NewObject<TSelectPanel>(form);
    panel->SetCaption("选择维修部门");
    panel->SetParent(form);
    panel->SetStyle(static_cast<TSelectStyle>(state.range(0)));
    for (auto _ : state) {
        panel->Arrange();
        benchmark::DoNotOptimize(panel->BeginEdit()->Width());
    }
    form->Free();
}
BENCHMARK(BM_SelectPanelArrange)
    ->Arg(sp_Range)
    ->Arg(sp_Discrete)
    ->Arg(sp_UserChoice)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
