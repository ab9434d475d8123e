/*
 * Provides a report form with one extra condition and the fixture that hosts it. SetUp builds a
 * scratch installation, then host services and the report counter on its company database, so rows
 * changed through Sql are what the form reads. Open creates, initialises and shows the form;
 * TearDown frees it only while its life token lives.
 */
#include "tests/report/BaseRptTestForm.h"

#include "platform/ui/ComCtrls.h"
#include "suite/appserver/ReportCounter.h"
#include "suite/hostsvc/DemoDatabase.h"

namespace kv {

void TfrmRptTest::SetDefaults() {
    inherited::SetDefaults();
    SetConditionCount(1);
}

bool TfrmRptTest::FillTextArray(Variant& texts, int count) {
    // A refusal from the base is returned before index 1 is written.
    if (!inherited::FillTextArray(texts, count)) return false;
    texts[1] = VarArrayOf({Variant("维修部门"), Variant("sp01")});
    return true;
}

bool TfrmRptTest::FillValueArray(Variant& values, int count) {
    if (!inherited::FillValueArray(values, count)) return false;
    values[1] = Variant("RD01");
    // Reads extName on every value fill, so a test may change it before building a job.
    SetReportExtName(extName);
    return true;
}

KV_PUBLISHED(TfrmRptTest) {}
KV_REGISTER_CLASS(TfrmRptTest);

namespace test {

void BaseRptTest::SetUp() {
    UiTest::SetUp();
    Install();
}

void BaseRptTest::Install(const TClientSettings& settings) {
    // Destroys an earlier installation before building the next, for a second Install after SetUp.
    installation_.reset();
    installation_ = std::make_unique<TestInstallation>(settings);
    THostOptions host;
    host.databasePath = DatabaseFile();
    services_ = THostServices::Create(host);
    RegisterHostManagerClass(services_);
    TAppServerOptions server;
    server.databasePath = DatabaseFile();
    RegisterReportCounterClass(server);
}

void BaseRptTest::TearDown() {
    if (FormAlive()) form_->Free();
    UiTest::TearDown();
    UnregisterHostManagerClass();
}

void BaseRptTest::Sql(const std::string& statement) {
    services_->Database().Query(statement, {});
}

TfrmRptTest* BaseRptTest::Open(bool initialised) {
    form_ = NewObject<TfrmRptTest>(nullptr);
    life_ = form_->LifeToken();
    form_->SetModulePath("/opt/kv/bin/KPQX07C.so");
    form_->HostObject = services_->CreateHostObject();
    // EXPECT rather than ASSERT, so the form is still shown on a mismatch and its messages are
    // printed.
    EXPECT_EQ(form_->InitWithParams(VarArrayOf({Variant("u01"), Variant("DAZudo60"),
                                                Variant("DAZudo60"), Variant(0), Variant("kept")})),
              initialised)
        << form_->MessageTexts;
    form_->Show();
    return form_;
}

void BaseRptTest::ShowSystemPage() {
    Automation().SelectIndex(*form_->pgOption, 1);
}

}  // namespace test
}  // namespace kv
