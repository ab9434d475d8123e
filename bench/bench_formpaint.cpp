// A whole condition form painted through PaintTo: a page control with a page of labelled edits,
// check boxes, a combo box, a list, a memo and a radio group, a button bar and a status bar,
// as the generic condition form lays them out. Painted onto a recording device (what headless
// tests and the host shell read) and onto a 1024 x 768 bitmap (pixels of every piece).
#include <benchmark/benchmark.h>

#include <string>

#include "platform/ui/BitmapDevice.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/RecordingDevice.h"
#include "platform/ui/StdCtrls.h"

namespace {

using namespace kv;

// Creates the control owned by the form, so freeing the form frees it too. It then names it,
// places it in the given container and sizes it.
template <class C>
C* Add(TForm& form, TWinControl& parent, const std::string& name, TRect bounds) {
    C* control = NewObject<C>(&form);
    control->SetName(name);
    control->SetParent(&parent);
    control->SetBoundsRect(bounds);
    return control;
}

// The condition form's layout, built by code.
TForm* MakeConditionForm() {
    auto* form = NewObject<TForm>(nullptr, true);
    form->SetName("frmCondition");
    form->SetBounds(0, 0, 1024, 768);
    // Given full-width bounds at the form's top-left; its final position is left to the status
    // bar's own layout.
    auto* bar = Add<TStatusBar>(*form, *form, "sbStatus", Bounds(0, 0, 1024, 19));
    bar->Panels()->Add()->SetText("Ready");
    bar->Panels()->Add()->SetText("KPQX07");
    auto* buttons = Add<TPanel>(*form, *form, "pnlButtons", Bounds(0, 0, 1024, 41));
    // Bottom-aligned, so the client-aligned page control below fills whatever height this button
    // bar leaves.
    buttons->SetAlign(alBottom);
    for (int i = 0; i < 4; ++i) {
        auto* button = Add<TBitBtn>(*form, *buttons, "btn" + std::to_string(i),
                                    Bounds(600 + i * 100, 8, 90, 25));
        // Button 0 becomes OK, 1 Cancel, 2 Help and 3 Close.
        button->SetKind(i == 0 ? bkOK : i == 1 ? bkCancel : i == 2 ? bkHelp : bkClose);
    }
    auto* pages = Add<TPageControl>(*form, *form, "pgOption", Bounds(0, 0, 1024, 700));
    pages->SetAlign(alClient);
    TTabSheet* first = nullptr;
    // Four sheets are made, but only the first gets controls. It is kept and made active so that
    // its controls are the ones painted.
    for (const char* caption : {"&Basic", "&Range", "&Output", "&System"}) {
        auto* sheet = NewObject<TTabSheet>(form);
        sheet->SetPageControl(pages);
        sheet->SetCaption(caption);
        if (first == nullptr) first = sheet;
    }
    pages->SetActivePage(first);
    for (int row = 0; row < 8; ++row) {
        // Rows are 28 pixels apart starting at 10, so row 7 sits at 206. Labels sit 3 pixels lower
        // to line up with the edits' text.
        const int top = 10 + row * 28;
        Add<TLabel>(*form, *first, "lbl" + std::to_string(row), Bounds(10, top + 3, 80, 17))
            ->SetCaption("Field &" + std::to_string(row));
        Add<TEdit>(*form, *first, "ed" + std::to_string(row), Bounds(100, top, 160, 21))
            ->SetText("Value " + std::to_string(row * 137));
        Add<TCheckBox>(*form, *first, "cb" + std::to_string(row), Bounds(280, top, 120, 17))
            ->SetCaption("Option " + std::to_string(row));
    }
    auto* combo = Add<TComboBox>(*form, *first, "cboKind", Bounds(420, 10, 160, 21));
    for (int i = 0; i < 20; ++i)
        combo->Items()->Add("Kind " + std::to_string(i));
    combo->SetItemIndex(3);
    auto* list = Add<TListBox>(*form, *first, "lstDepartments", Bounds(420, 40, 200, 180));
    // Fills the list with 500 entries, far more rows than its 180-pixel height can show at once.
    for (int i = 0; i < 500; ++i)
        list->Items()->Add("Department " + std::to_string(i));
    list->SetItemIndex(2);
    auto* memo = Add<TMemo>(*form, *first, "meNote", Bounds(640, 10, 300, 210));
    for (int i = 0; i < 30; ++i)
        memo->Lines()->Add("Note line " + std::to_string(i));
    auto* group = Add<TRadioGroup>(*form, *first, "rgOrder", Bounds(10, 250, 300, 120));
    for (const char* item : {"By date", "By department", "By creator", "By amount"})
        group->Items()->Add(item);
    group->SetItemIndex(1);
    return form;
}

void BM_FormPaintRecording(benchmark::State& state) {
    TForm* form = MakeConditionForm();
    TRecordingDevice device;
    TCanvas canvas;
    canvas.SetDevice(&device);
    for (auto _ : state) {
        // Clears the records each pass, so they do not pile up across iterations and each paint is
        // recorded alone.
        device.ClearRecords();
        form->PaintTo(canvas);
        benchmark::DoNotOptimize(device.Records().size());
    }
    // Reports how many drawing records one full paint produced.
    state.counters["records"] = static_cast<double>(device.Records().size());
    form->Free();
}
BENCHMARK(BM_FormPaintRecording)->Unit(benchmark::kMicrosecond);

void BM_FormPaintBitmap(benchmark::State& state) {
    TForm* form = MakeConditionForm();
    // A 1024 x 768 bitmap, matching the form's bounds.
    TBitmap bitmap(1024, 768);
    TCanvas& canvas = *bitmap.Canvas();
    for (auto _ : state) {
        canvas.ClearRecords();
        form->PaintTo(canvas);
        // Reads the centre pixel so the paint's result is used.
        benchmark::DoNotOptimize(bitmap.Pixel(512, 384));
    }
    form->Free();
}
BENCHMARK(BM_FormPaintBitmap)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
