// The job array of a condition form. OK builds it from every level's arrays before the job goes
// to the server, and a host command's automatic run does the same, so one build of a report
// form's nine conditions should take microseconds.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/ui/ComCtrls.h"
#include "platform/ui/Forms.h"
#include "src/controls/QuilListView.h"
#include "src/controls/SelectPnl.h"
#include "src/framework/BaseGene.h"

namespace kv {

// A report form with nine conditions of its own, filled as the report forms fill theirs:
// ranges and lists of selection panels, keys typed under a mask, a date range, a radio choice
// and a combo box pair.
class TfrmBenchJob : public TfrmBaseGene {
    KV_CLASS(TfrmBenchJob, TfrmBaseGene)
public:
    explicit TfrmBenchJob(TComponent* owner) : TfrmBaseGene(owner) {}

    bool FillTextArray(Variant& texts, int count) override {
        static const char* const kNames[] = {"sp01", "sp02", "sp03", "sp04", "sp05",
                                             "sp06", "sp07", "rg08", "cbo09"};
        for (int i = 0; i < 9; ++i)
            texts[i + 1] =
                VarArrayOf({Variant(panels[static_cast<std::size_t>(i < 7 ? i : 0)]->Caption()),
                            Variant(kNames[i])});
        return inherited::FillTextArray(texts, count);
    }
    bool FillValueArray(Variant& values, int count) override {
        for (int i = 0; i < 5; ++i)
            PutPanelValue(panels[static_cast<std::size_t>(i)], values, i + 1);
        PutMaskedPanelValue(panels[5], values, "-", 6);
        PutDateRange(panels[6]->BeginEdit()->Text(), panels[6]->FinalEdit()->Text(), 7, values);
        values[8] = Variant(2);
        values[9] = VarArrayOf({Variant(1), Variant("已审核")});
        return inherited::FillValueArray(values, count);
    }

    std::vector<TSelectPanel*> panels;
};
KV_PUBLISHED(TfrmBenchJob) {}
KV_REGISTER_CLASS(TfrmBenchJob);

}  // namespace kv

namespace {

using namespace kv;

TSelectPanel* AddPanel(TfrmBenchJob& form, TSelectStyle style, const std::string& caption) {
    auto* panel = NewObject<TSelectPanel>(&form);
    panel->SetParent(form.tsOption1);
    panel->SetBounds(8, 8 + 70 * static_cast<int>(form.panels.size()), 300, 64);
    panel->SetCaption(caption);
    panel->SetStyle(style);
    form.panels.push_back(panel);
    return panel;
}

// Three range panels, two lists of 20 rows (code and name), a list of ten masked repair-order
// numbers, a date range typed the wrong way round, and the print date.
TfrmBenchJob* NewReportForm() {
    auto* form = NewObject<TfrmBenchJob>(nullptr);
    form->ProgramCode = "KPQX07";
    form->ProgramServerClass = "KPQX07S.Class1";
    form->JobKind = "R";
    form->EnvCount = 9;
    form->BaseElementCount = 1;
    form->ConditionCount = 0;
    form->SetConditionCount(9);
    for (const char* caption : {"维修部门", "服务站", "维修人员"}) {
        TSelectPanel* range = AddPanel(*form, sp_Range, caption);
        range->BeginEdit()->SetText("D01");
        range->FinalEdit()->SetText("D09");
    }
    for (const char* caption : {"客户编号", "审核状态"}) {
        TSelectPanel* list = AddPanel(*form, sp_Discrete, caption);
        for (int row = 0; row < 20; ++row)
            list->ListView()->AddItem(
                {"C" + std::to_string(1000 + row), "客户" + std::to_string(row)});
    }
    TSelectPanel* numbers = AddPanel(*form, sp_UserChoice, "维修单号");
    numbers->SetUserChoice(false);
    numbers->SetEditMask("AAAA-99999;0;_");
    for (int row = 0; row < 10; ++row)
        numbers->ListView()->AddItem({"WX01-" + std::to_string(10000 + row)});
    TSelectPanel* dates = AddPanel(*form, sp_Range, "单据日期");
    dates->BeginEdit()->SetText("2024/12/31");
    dates->FinalEdit()->SetText("2024/01/01");
    form->edPrintDate->SetText("2024/03/15");
    return form;
}

void BM_BuildJobNineConditions(benchmark::State& state) {
    TfrmBenchJob* form = NewReportForm();
    for (auto _ : state) {
        if (!form->BuildJob()) state.SkipWithError("BuildJob refused the job");
        benchmark::DoNotOptimize(form->JobArray);
    }
    form->Free();
}
BENCHMARK(BM_BuildJobNineConditions)->Unit(benchmark::kMicrosecond);

// The list of masked keys alone: it reads its rows through a working panel of its own.
void BM_PutMaskedPanelList(benchmark::State& state) {
    TfrmBenchJob* form = NewReportForm();
    Variant values = VarArrayCreate({1, 1});
    for (auto _ : state) {
        form->PutMaskedPanelValue(form->panels[5], values, "-", 1);
        benchmark::DoNotOptimize(values);
    }
    form->Free();
}
BENCHMARK(BM_PutMaskedPanelList)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
