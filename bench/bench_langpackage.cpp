// Applying the English packages of the repair-order form's class chain (TKvForm, TfrmBaseGene,
// TfrmBaseOpt, TfrmBaseRpt, TfrmKpqx07), as every show of the form does for an English user:
// open each package file, parse it, and write it into the form's components. Goal: under 10 ms.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/ui/Forms.h"
#include "src/report/Kpqx07CF.h"
#include "src/runtime/LangInstall.h"

namespace {

using namespace kv;

// A client installation on code page 437 with the shipped packages installed.
struct TEnglishInstallation {
    TEnglishInstallation() {
        dir = std::filesystem::temp_directory_path() /
              ("kv-bench-lang-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "registry.ini")
            << "[HKEY_LOCAL_MACHINE\\Software\\KVT\\Velmar]\nClientPath=" << dir.string() << "/\n";
        std::ofstream(dir / "VelmarC.ini") << "[CodePage]\nUICodePage=437\nDBCodePage=936\n";
        ::setenv("KV_REGISTRY_FILE", (dir / "registry.ini").c_str(), 1);
        InstallLanguagePackages(KV_LANG_PACKAGES, dir.string() + "/");
    }
    ~TEnglishInstallation() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    std::filesystem::path dir;
};

void BM_ApplyEnglishChain(benchmark::State& state) {
    static TEnglishInstallation installation;
    auto* form = NewObject<TfrmKpqx07>(nullptr);
    for (auto _ : state)
        form->ApplyLanguage(form, true);
    if (form->btnOk->Caption() != "Submit") state.SkipWithError("the packages were not applied");
    form->Free();
}
BENCHMARK(BM_ApplyEnglishChain)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
