// A direct query of the demo company from the report form's button "直接查询" to the opened
// report file, in one process as the host shell runs it: the plug-in KPQX07C.so loaded by path,
// the host services and the application server on the installation's company database, the
// real server module KPQX07S.so installed into its S_PKG, and a launch handler that records the
// file the form opens. The whole click (the job registered, the module's query and PDF, the
// newest report found and opened) should take under 300 ms; the median of the repetitions is
// the figure.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/Modules.h"
#include "platform/core/SystemInfo.h"
#include "platform/ui/Automation.h"
#include "platform/ui/Forms.h"
#include "src/host/DLLBaseCtrller.h"
#include "suite/appserver/ReportCounter.h"
#include "suite/hostsvc/HostServices.h"
#include "suite/kvhost/HostEnvironment.h"

namespace {

using namespace kv;

// An installation in a scratch folder, prepared as the host shell prepares its own.
struct TInstallation {
    TInstallation() {
        dir = std::filesystem::temp_directory_path() /
              ("kv-bench-directquery-" + std::to_string(::getpid()));
        env = PrepareHostEnvironment(dir.string());
        InstallServerModules(env, KV_BIN_DIR);
        THostOptions options;
        options.databasePath = env.databasePath;
        services = THostServices::Create(options);
        RegisterHostManagerClass(services);
        RegisterReportCounterClass(TAppServerOptions{env.databasePath, false, nullptr});
        hostObject = services->CreateHostObject();
        library = LoadLibrary(std::string(KV_BIN_DIR) + "/KPQX07C.so");
        SetLaunchHandler([this](const TLaunchRequest& request) {
            opened = request.target;
            return true;
        });
    }
    ~TInstallation() {
        SetLaunchHandler(nullptr);
        UnregisterHostManagerClass();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    TInstallation(const TInstallation&) = delete;
    TInstallation& operator=(const TInstallation&) = delete;

    std::filesystem::path dir;
    THostEnvironment env;
    std::shared_ptr<THostServices> services;
    Variant hostObject;
    HMODULE library = 0;
    std::string opened;
};

TInstallation& Installation() {
    static TInstallation installation;
    return installation;
}

void BM_DirectQueryToOpenedFile(benchmark::State& state) {
    TInstallation& host = Installation();
    auto* getController = GetProcAddressAs<TGetControllerFunc>(host.library, "GetController");
    if (getController == nullptr) {
        state.SkipWithError("the plug-in cannot be loaded");
        return;
    }
    TDLLBaseController* controller = getController();
    controller->HostObject = host.hostObject;
    if (controller->CreateForm(
            VarArrayOf({"796", "DAZudo60", "DAZudo60", Variant(0), Variant(0)})) != 0) {
        state.SkipWithError("CreateForm failed");
        return;
    }
    controller->SetFormVisible(1);
    for (auto _ : state) {
        host.opened.clear();
        Automation().Click("frmKpqx07.btnQuery");
        Application().ProcessMessages();
        if (host.opened.empty() || !std::filesystem::exists(host.opened)) {
            state.SkipWithError("no report file was opened");
            break;
        }
    }
    Automation().Click("frmKpqx07.btnCancel");
    Application().ProcessMessages();
    controller->Free();
    Automation().Reset();
}
BENCHMARK(BM_DirectQueryToOpenedFile)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
