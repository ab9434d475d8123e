// The scheme panel's speed: the list of a user's schemes for the program (LoadTable, the
// client data set reopened, the list view filled) with 10, 100 and 1,000 schemes, in-process
// and through the application server's daemon on loopback; and saving and opening a scheme of
// the repair-order form in-process. The list should grow linearly with the schemes.
#include <benchmark/benchmark.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "platform/core/ComObj.h"
#include "platform/core/SysUtils.h"
#include "platform/net/SocketConnection.h"
#include "platform/ui/ListView.h"
#include "platform/ui/StdCtrls.h"
#include "src/controls/QuilListView.h"
#include "src/controls/SelectPnl.h"
#include "src/framework/BaseGene.h"
#include "src/report/Kpqx07CF.h"
#include "suite/appserver/AppServerDaemon.h"
#include "suite/appserver/AppStore.h"
#include "suite/appserver/ReportCounter.h"

namespace {

using namespace kv;

const std::string kProgram = "KPQX07";

std::string BenchDatabase() {
    static const std::string path = [] {
        const auto folder = std::filesystem::temp_directory_path() / "kvschemes-bench";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        const std::string file = (folder / "company.db").string();
        // The users b10, b100 and b1000 each have that many schemes of the program.
        TAppStore store(file, false);
        for (int count : {10, 100, 1000})
            for (int i = 0; i < count; ++i)
                store.InsertScheme(
                    {"周报" + std::to_string(100000 + i * 7919 % 100000),
                     "b" + std::to_string(count), kProgram, "sp01.style;cbo08.itemindex;",
                     "sp_Range\x03"
                     "A\x03"
                     "B\r\n1\r\n",
                     "20240305"},
                    true);
        return file;
    }();
    return path;
}

Variant InProcessServer() {
    static const bool registered = [] {
        RegisterReportCounterClass({BenchDatabase(), false, nullptr});
        return true;
    }();
    (void)registered;
    return CreateOleObject(kReportCounterProgId);
}

class TBenchDaemon {
public:
    TBenchDaemon() {
        TAppServerConfig config;
        config.address = "127.0.0.1";
        config.port = 0;
        config.database = BenchDatabase();
        config.logFile = BenchDatabase() + ".log";
        daemon_ = std::make_unique<TAppServerDaemon>(config);
        thread_ = std::thread([this] { daemon_->Run(stop_); });
    }
    ~TBenchDaemon() {
        stop_ = true;
        thread_.join();
    }
    TBenchDaemon(const TBenchDaemon&) = delete;
    TBenchDaemon& operator=(const TBenchDaemon&) = delete;
    int Port() const { return daemon_->Port(); }

private:
    std::unique_ptr<TAppServerDaemon> daemon_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

TBenchDaemon& Daemon() {
    static TBenchDaemon daemon;
    return daemon;
}

// A condition form of the user with that many schemes, on the server in this process or
// through the daemon.
template <class Form>
Form* SchemeForm(const std::string& user, bool loopback) {
    auto* form = NewObject<Form>(nullptr);
    form->UserId = user;
    form->ProgramCode = kProgram;
    if (loopback) {
        form->MainMidas->SetAddress("127.0.0.1");
        form->MainMidas->SetPort(Daemon().Port());
        form->MainMidas->SetServerName(kReportCounterProgId);
        form->MainMidas->SetUserName(user);
        form->AppServer = form->MainMidas->AppServer();
    } else {
        form->AppServer = InProcessServer();
        form->MainMidas->SetAppServer(form->AppServer);
    }
    return form;
}

void SchemeList(benchmark::State& state, bool loopback) {
    const int count = static_cast<int>(state.range(0));
    TfrmBaseGene* form = SchemeForm<TfrmBaseGene>("b" + std::to_string(count), loopback);
    for (auto _ : state) {
        form->LoadSchemeList();
        benchmark::DoNotOptimize(form->lstCondition->Items()->Count());
    }
    if (form->lstCondition->Items()->Count() != count) state.SkipWithError("wrong count");
    state.SetComplexityN(count);
    form->Free();
}

void BM_SchemeListInProcess(benchmark::State& state) {
    SchemeList(state, false);
}
BENCHMARK(BM_SchemeListInProcess)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_SchemeListLoopback(benchmark::State& state) {
    SchemeList(state, true);
}
BENCHMARK(BM_SchemeListLoopback)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN)
    ->UseRealTime();

// The repair-order form with every condition set.
TfrmKpqx07* ReportForm() {
    TfrmKpqx07* form = SchemeForm<TfrmKpqx07>("rpt", false);
    form->SetDefaults();
    form->ProgramCode = kProgram;  // the defaults take it from the (absent) module name
    form->SchemeControlList.clear();
    form->CollectSchemeControls();
    for (const char* name : {"sp01", "sp03"}) {
        auto* panel = form->FindComponentAs<TSelectPanel>(name);
        for (int i = 0; i < 20; ++i)
            panel->ListView()->AddItem({"RD" + std::to_string(10 + i), "维修部门"});
    }
    for (const char* name : {"sp02", "sp04", "sp06"}) {
        auto* panel = form->FindComponentAs<TSelectPanel>(name);
        panel->BeginEdit()->SetText("A01");
        panel->FinalEdit()->SetText("A99");
    }
    form->FindComponentAs<TSelectPanel>("sp07")->BeginEdit()->SetText("2024/01/01");
    form->FindComponentAs<TComboBox>("cbo08")->SetItemIndex(2);
    return form;
}

void BM_SaveReportScheme(benchmark::State& state) {
    TfrmKpqx07* form = ReportForm();
    for (auto _ : state)
        if (!form->SaveScheme(form->SchemeControlList, "周报", true))
            state.SkipWithError(("not saved: " + form->MessageTexts).c_str());
    form->Free();
}
BENCHMARK(BM_SaveReportScheme)->Unit(benchmark::kMillisecond);

// Opening as the button does: the selected scheme found among the cached rows and applied.
void BM_OpenReportScheme(benchmark::State& state) {
    TfrmKpqx07* form = ReportForm();
    form->SaveScheme(form->SchemeControlList, "周报", true);
    form->LoadSchemeList();
    form->lstCondition->SetSelected(form->lstCondition->Items()->Item(0));
    for (auto _ : state) {
        form->btnOpenClick(form->btnOpen);
        benchmark::DoNotOptimize(form->lstCondition->Selected());
    }
    form->Free();
}
BENCHMARK(BM_OpenReportScheme)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
