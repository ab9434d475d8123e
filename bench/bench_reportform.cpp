// The repair-order report form as the host uses it, with the plug-in KPQX07C.so loaded by path,
// the host services on the demo company database and the application server in this process
// (as kvhost runs them):
// - BM_OpenReportForm: load the plug-in (the first load of the process is reported as the
//   counter first_load_ms; later loads find it loaded, as in a host that opened it before),
//   GetController, CreateForm (InitWithParams: host services, configuration, the server connection,
//   rights, footer defaults), show, close;
// - BM_BareLoadAndDatabase: what any host pays anyway in the same run, loading the library and
//   opening the company database; the form should cost at most three times that and stay
//   under 30 ms;
// - BM_SubmitJob: OK on an open form that stays open: BuildJob, the wide texts, Request, the
//   server's commit and the answer; it should take under 2 ms.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/core/Modules.h"
#include "platform/ui/Automation.h"
#include "platform/ui/Forms.h"
#include "src/host/DLLBaseCtrller.h"
#include "suite/appserver/ReportCounter.h"
#include "suite/appserver/SqliteDb.h"
#include "suite/hostsvc/HostServices.h"

namespace {

using namespace kv;

const std::string kPlugin = std::string(KV_BIN_DIR) + "/KPQX07C.so";

// A client installation in a scratch folder, the host services and the application server on
// one company database, as the host shell prepares them.
struct THost {
    THost() {
        dir = std::filesystem::temp_directory_path() /
              ("kv-bench-reportform-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "registry.ini")
            << "[HKEY_LOCAL_MACHINE\\Software\\KVT\\Velmar]\nClientPath=" << dir.string() << "/\n";
        std::ofstream(dir / "VelmarC.ini")
            << "[Server Information]\nComputerName=127.0.0.1\nServerPort=211\n"
            << "[CodePage]\nUICodePage=936\nDBCodePage=936\n";
        ::setenv("KV_REGISTRY_FILE", (dir / "registry.ini").c_str(), 1);
        THostOptions options;
        options.databasePath = Database();
        services = THostServices::Create(options);
        RegisterHostManagerClass(services);
        TAppServerOptions server;
        server.databasePath = Database();
        RegisterReportCounterClass(server);
        hostObject = services->CreateHostObject();
        // The host keeps the plug-in loaded until it ends (unloading would take the classes
        // it registered away from forms still being freed); the first load is timed once.
        const auto start = std::chrono::steady_clock::now();
        library = LoadLibrary(kPlugin);
        firstLoadMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
    }
    ~THost() {
        UnregisterHostManagerClass();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    THost(const THost&) = delete;
    THost& operator=(const THost&) = delete;

    std::string Database() const { return (dir / "company.db").string(); }

    std::filesystem::path dir;
    std::shared_ptr<THostServices> services;
    Variant hostObject;
    HMODULE library = 0;
    double firstLoadMs = 0;
};

THost& Host() {
    static THost host;
    return host;
}

Variant Params() {
    return VarArrayOf({"796", "DAZudo60", "DAZudo60", Variant(0), Variant(0)});
}

TDLLBaseController* NewController(HMODULE library) {
    auto* getController = GetProcAddressAs<TGetControllerFunc>(library, "GetController");
    TDLLBaseController* controller = getController();
    controller->HostObject = Host().hostObject;
    return controller;
}

void BM_OpenReportForm(benchmark::State& state) {
    Host();
    for (auto _ : state) {
        HMODULE library = LoadLibrary(kPlugin);
        TDLLBaseController* controller = NewController(library);
        if (controller->CreateForm(Params()) != 0) {
            state.SkipWithError("CreateForm failed");
            break;
        }
        controller->SetFormVisible(1);
        Automation().Click("frmKpqx07.btnCancel");
        Application().ProcessMessages();
        benchmark::DoNotOptimize(controller->ResultCode);
        controller->Free();
        FreeLibrary(library);  // this run's reference; the host's keeps the library loaded
    }
    state.counters["first_load_ms"] = Host().firstLoadMs;
}
BENCHMARK(BM_OpenReportForm)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareLoadAndDatabase(benchmark::State& state) {
    Host();
    for (auto _ : state) {
        HMODULE library = LoadLibrary(kPlugin);
        benchmark::DoNotOptimize(GetProcAddressAs<TGetControllerFunc>(library, "GetController"));
        TSqliteDb db(Host().Database(), false);
        db.ExecScript("SELECT count(*) FROM KVTSS;");
        FreeLibrary(library);
    }
}
BENCHMARK(BM_BareLoadAndDatabase)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SubmitJob(benchmark::State& state) {
    Host();
    HMODULE library = LoadLibrary(kPlugin);
    TDLLBaseController* controller = NewController(library);
    if (controller->CreateForm(Params()) != 0) {
        state.SkipWithError("CreateForm failed");
        return;
    }
    controller->SetFormVisible(1);
    // The first job through "处理后并不退出作业" keeps the form open for the next ones.
    Automation().AnswerBox(mrOk);
    Automation().ClickMenuItem("frmKpqx07.pmOKExit.miOKNoExit");
    for (auto _ : state) {
        Automation().AnswerBox(mrOk);
        Automation().Click("frmKpqx07.btnOk");
        benchmark::DoNotOptimize(controller->ResultCode);
    }
    if (Automation().Boxes().empty() || Automation().LastBox().Type != mtInformation)
        state.SkipWithError("the job was not accepted");
    Automation().Click("frmKpqx07.btnCancel");
    Application().ProcessMessages();
    controller->Free();
    Automation().Reset();
    FreeLibrary(library);
}
BENCHMARK(BM_SubmitJob)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
