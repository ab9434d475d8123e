// The fixture of the job-option tests: a scratch client installation (its code pages given by
// the test), the suite's host services on a company database of its own, the application
// server in this process on the same database, and the job-option test form initialised with
// five host parameters and shown. The jobs the server stored can be read back.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/ComObj.h"
#include "platform/core/Dispatch.h"
#include "platform/core/SysUtils.h"
#include "platform/net/VariantCodec.h"
#include "suite/appserver/AppStore.h"
#include "suite/appserver/ReportCounter.h"
#include "suite/hostsvc/HostServices.h"
#include "tests/framework/FrameworkTestSupport.h"
#include "tests/jobs/OptTestForm.h"
#include "tests/platform/ui/UiTestFixture.h"

namespace kv::test {

// An application server that answers Request as told (or raises) and records every call.
class TScriptedServer : public TAutoObject {
public:
    TScriptedServer() {
        RegisterMethod(
            "Request",
            [this](std::vector<Variant>& args) {
                requests.push_back(args[0]);
                if (onRequest) onRequest();
                if (raise) throw EOleException("the connection to the server was lost");
                return answer;
            },
            1, 1);
        RegisterProperty("ErrorDescript", [this] { return reason; });
        RegisterMethod(
            "GetPower",
            [this](std::vector<Variant>& args) {
                powerRequests.push_back(args[0]);
                return power;
            },
            1, 1);
    }
    std::vector<Variant> requests;
    Variant answer = Variant("20240305000001");
    Variant reason = Variant("作业被拒绝");
    bool raise = false;
    std::function<void()> onRequest;
    std::vector<Variant> powerRequests;
    Variant power;
};

template <class F = TfrmOptTest>
class OptFormTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        Open(Settings());
    }
    void TearDown() override {
        if (!life_.expired()) form_->Free();
        UiTest::TearDown();
        UnregisterHostManagerClass();
        UnregisterOleClass(kReportCounterProgId);
    }
    virtual TClientSettings Settings() const { return {}; }

    void Open(const TClientSettings& settings) {
        installation_ = std::make_unique<TestInstallation>(settings);
        THostOptions host;
        host.databasePath = Database();
        host.codePage = settings.uiCodePage;
        services_ = THostServices::Create(host);
        RegisterHostManagerClass(services_);
        TAppServerOptions server;
        server.databasePath = host.databasePath;
        RegisterReportCounterClass(server);
        form_ = NewObject<F>(nullptr);
        life_ = form_->LifeToken();
        form_->SetModulePath("/opt/kv/bin/KPQX07C.so");
        form_->HostObject = services_->CreateHostObject();
        ASSERT_TRUE(form_->InitWithParams(
            VarArrayOf({"u01", "DAZudo60", "DAZudo60", Variant(0), Variant("kept")})));
        ASSERT_TRUE(Automation().Boxes().empty()) << Automation().LastBox().Text;
        form_->Show();
        // Dates are typed as yyyy/mm/dd.
        form_->SysSettings->SetValues("Sys001", "1");
        form_->SysSettings->SetValues("Sys002", "/");
    }

    std::string Database() const { return installation_->Root() + "/company.db"; }
    std::string Path(const std::string& control) const { return form_->Name() + "." + control; }
    bool FormAlive() {
        Application().ProcessMessages();
        return !life_.expired();
    }

    // The job arrays the server stored, in the order of acceptance.
    std::vector<Variant> StoredJobs() const {
        TAppStore store(Database(), false);
        std::vector<Variant> jobs;
        for (const std::string& number : store.JobNumbers())
            if (auto job = store.FindJob(number))
                jobs.push_back(DecodeVariant(job->record.encodedArray));
        return jobs;
    }

    // A server of the test's own in place of the real one.
    std::shared_ptr<TScriptedServer> ScriptedServer() {
        auto server = std::make_shared<TScriptedServer>();
        form_->AppServer = Variant(server);
        return server;
    }

    // Chooses the generation at a set time and types the date and time.
    void SetTime(const std::string& date, const std::string& hour, const std::string& minute,
                 const std::string& second) {
        Automation().Select(Path("pgOption"), "系统选项");
        Automation().Click(Path("rdoExceptTime"));
        Automation().TypeText(Path("edDate"), date);
        for (auto [name, text] :
             {std::pair{"edHour", hour}, {"edMin", minute}, {"edSec", second}}) {
            Automation().Focus(Path(name));
            dynamic_cast<TControl*>(form_->FindComponent(name))->SetText("");
            if (!text.empty()) Automation().TypeText(text);
        }
    }

    std::unique_ptr<TestInstallation> installation_;
    std::shared_ptr<THostServices> services_;
    F* form_ = nullptr;
    std::weak_ptr<const bool> life_;
};

}  // namespace kv::test
