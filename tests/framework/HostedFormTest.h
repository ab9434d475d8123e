// The fixture of tests that need a condition form as the controller makes it: a scratch client
// installation, the suite's host services on a company database of its own, the in-process
// application server, and the form initialised with five host parameters (and shown).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/ComObj.h"
#include "platform/core/SysUtils.h"
#include "platform/net/SocketConnection.h"
#include "src/framework/BaseGene.h"
#include "suite/appserver/ReportCounter.h"
#include "suite/hostsvc/HostServices.h"
#include "tests/framework/FrameworkTestSupport.h"
#include "tests/platform/ui/UiTestFixture.h"

namespace kv::test {

// F is a descendant of TfrmBaseGene whose name begins with "frmKpq" (the form belongs to the
// program KPQX07) and that names the application server in SetServerName.
template <class F>
class HostedFormTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        const TClientSettings settings = Settings();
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
    }
    void TearDown() override {
        if (!life_.expired()) form_->Free();
        UiTest::TearDown();
        UnregisterHostManagerClass();
        UnregisterOleClass(kReportCounterProgId);
    }
    // The client installation's code pages and server.
    virtual TClientSettings Settings() const { return {}; }
    std::string Database() const { return installation_->Root() + "/company.db"; }

    // The company's date form (system setting "Sys001") and separator ("Sys002").
    void DateForm(int form, const std::string& separator) {
        form_->SysSettings->SetValues("Sys001", IntToStr(form));
        form_->SysSettings->SetValues("Sys002", separator);
    }

    // The form's path for the automation interface: its name, a dot, the control's path.
    std::string Path(const std::string& control) const { return form_->Name() + "." + control; }

    std::unique_ptr<TestInstallation> installation_;
    std::shared_ptr<THostServices> services_;
    F* form_ = nullptr;
    std::weak_ptr<const bool> life_;
};

}  // namespace kv::test
