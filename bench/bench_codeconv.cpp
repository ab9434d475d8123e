// The code-page converter with the real language library: the one conversion of the
// repair-order form for a traditional interface (mode 2), which runs while the form opens, and
// the conversion of a large text each way (a job's arrays, a lookup's rows).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/ui/Forms.h"
#include "src/report/Kpqx07CF.h"
#include "src/runtime/CodeConverter.h"

namespace {

using namespace kv;

// A client installation with a traditional interface on a traditional system, for the whole
// process (the converters read it when they are made).
void InstallTraditionalClient() {
    static const bool installed = [] {
        const auto root = std::filesystem::temp_directory_path() /
                          ("kv-bench-codeconv-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root);
        std::ofstream(root / "registry.ini") << "[HKEY_LOCAL_MACHINE\\Software\\KVT\\Velmar]\n"
                                             << "ClientPath=" << root.string() << "/\n"
                                             << "ServerPath=" << root.string() << "/\n";
        std::ofstream(root / "VelmarC.ini") << "[CodePage]\nUICodePage=950\nDBCodePage=950\n";
        ::setenv("KV_REGISTRY_FILE", (root / "registry.ini").c_str(), 1);
        ::setenv("KV_ACP", "950", 1);
        return true;
    }();
    (void)installed;
}

// ConvertForm on a newly made report form (every page, panel, combo box and menu); making the
// form is not timed. The library is loaded (and its tables read) before the first run.
void BM_ConvertReportForm(benchmark::State& state) {
    InstallTraditionalClient();
    {
        TCodeConverter warm(nullptr);
        std::string text;
        warm.GBToBig5("维修单清单", text);
        warm.Big5ToGB(text, text);
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto* form = NewObject<TfrmKpqx07>(nullptr);
        state.ResumeTiming();
        form->KvConverter->ConvertForm(form, nullptr, true);
        state.PauseTiming();
        benchmark::DoNotOptimize(form->Caption());
        form->Free();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ConvertReportForm)->Unit(benchmark::kMillisecond);

// About 1 MB of simplified text: report lines of mixed Chinese, digits and ASCII.
const std::string& SimplifiedText() {
    static const std::string text = [] {
        const std::string line =
            "维修单 RM01-20240101001 空调维修部 头发 发展 后面的系统设置, 已审核, 转下站 12.50\n";
        std::string all;
        while (all.size() < (1u << 20))
            all += line;
        return all;
    }();
    return text;
}

void BM_GbToBig5_1MB(benchmark::State& state) {
    InstallTraditionalClient();
    const TCodeConverter converter(nullptr);
    const std::string& text = SimplifiedText();
    std::string result;
    for (auto _ : state) {
        converter.GBToBig5(text, result);
        benchmark::DoNotOptimize(result.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_GbToBig5_1MB)->Unit(benchmark::kMillisecond);

void BM_Big5ToGb_1MB(benchmark::State& state) {
    InstallTraditionalClient();
    const TCodeConverter converter(nullptr);
    std::string text;
    converter.GBToBig5(SimplifiedText(), text);
    std::string result;
    for (auto _ : state) {
        converter.Big5ToGB(text, result);
        benchmark::DoNotOptimize(result.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_Big5ToGb_1MB)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
