// The report form's three further runs in this process: the server module of the tests as the
// program's module (S_PKG of the server installation), the application server, a queue
// manager that records what it is asked and what the screen showed meanwhile, and the
// launches (documents, addresses, programs) recorded in place of windows.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/ComObj.h"
#include "platform/core/SystemInfo.h"
#include "platform/net/VariantCodec.h"
#include "platform/ui/Animate.h"
#include "platform/ui/Forms.h"
#include "src/report/RunningWinCF.h"
#include "suite/appserver/AppStore.h"
#include "suite/queuemanager/QueueManager.h"
#include "tests/report/BaseRptTestForm.h"

namespace kv::test {

// The queue manager of the suite, watched: each request, and whether the waiting window was
// showing and animated while it ran.
class WatchedQueueManager : public TAutoObject {
public:
    explicit WatchedQueueManager(const std::string& database)
        : manager_(TQueueManagerOptions{database, "kvdesigner"}) {
        RegisterMethod(
            "OpenReport",
            [this](std::vector<Variant>& args) {
                requests.push_back(args[0]);
                waitingShown = WaitingWindowShown();
                return Variant(manager_.OpenReport(args[0]));
            },
            1, 1);
        RegisterProperty("ErrorDescript", [this] { return Variant(manager_.LastError()); });
    }
    static bool WaitingWindowShown() {
        for (int i = 0; i < Screen().FormCount(); ++i)
            if (auto* w = dynamic_cast<TfrmRunningWinC*>(Screen().Forms(i)))
                return w->Visible() && w->Animate1 != nullptr && w->Animate1->Active();
        return false;
    }
    std::vector<Variant> requests;
    bool waitingShown = false;

private:
    TQueueManager manager_;
};

class RunButtonsTest : public BaseRptTest {
protected:
    void SetUp() override {
        BaseRptTest::SetUp();
        PrepareServer();
        SetLaunchHandler([this](const TLaunchRequest& request) {
            launches.push_back(request);
            return launchAnswer;
        });
    }
    void TearDown() override {
        SetLaunchHandler(nullptr);
        std::filesystem::remove(recordFile_);
        UnregisterOleClass(kQueueManagerProgId);
        BaseRptTest::TearDown();
    }

    // The server installation's work library with the test module as KPQX07's, and the
    // watched queue manager (after each Install).
    void PrepareServer() {
        TestInstallation::Write(installation_->ClientPath() + "VelmarS.ini",
                                "[WorkDLLPath]\nFolder1=S_PKG\n");
        std::filesystem::create_directories(installation_->ClientPath() + "S_PKG");
        std::filesystem::copy_file(std::string(KV_BIN_DIR) + "/libkvtestsvrmodule.so",
                                   installation_->ClientPath() + "S_PKG/KPQX07S.so",
                                   std::filesystem::copy_options::overwrite_existing);
        queueManager = std::make_shared<WatchedQueueManager>(DatabaseFile());
        RegisterOleClass(kQueueManagerProgId, [this] { return queueManager; });
    }

    // The call array of the module's last run; unassigned when no run reached it.
    Variant ModuleCall() const {
        std::ifstream in(recordFile_, std::ios::binary);
        if (!in) return Variant();
        return DecodeVariant(std::string{std::istreambuf_iterator<char>(in), {}});
    }
    std::optional<TStoredJob> StoredJob(const std::string& number) {
        TAppStore store(DatabaseFile(), false);
        return store.FindJob(number);
    }
    std::string ReportFolder() const { return installation_->ClientPath() + "Report/u01/"; }
    bool AnyWaitingWindow() const {
        for (int i = 0; i < Screen().FormCount(); ++i)
            if (dynamic_cast<TfrmRunningWinC*>(Screen().Forms(i)) != nullptr) return true;
        return false;
    }

    std::string recordFile_ = (std::filesystem::temp_directory_path() /
                               ("kv-module-call-" + std::to_string(::getpid()) + ".bin"))
                                  .string();
    ScopedEnvironment record_{"KV_TEST_SVR_RECORD", recordFile_};
    ScopedEnvironment mode_{"KV_TEST_SVR_MODE", ""};
    ScopedEnvironment error_{"KV_TEST_SVR_ERROR", ""};
    ScopedEnvironment report_{"KV_TEST_SVR_REPORT", "pdf,html"};
    std::shared_ptr<WatchedQueueManager> queueManager;
    std::vector<TLaunchRequest> launches;
    bool launchAnswer = true;
};

}  // namespace kv::test
