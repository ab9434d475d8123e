// The report form of the report-option tests and their fixture: a scratch client installation,
// the suite's host services on a company database of their own (changed by the test before the
// form opens, where a case needs other demo rows) and the in-process application server.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/SysUtils.h"
#include "src/report/BaseRpt.h"
#include "suite/hostsvc/HostServices.h"
#include "tests/framework/FrameworkTestSupport.h"
#include "tests/platform/ui/UiTestFixture.h"

namespace kv {

// A report form with one condition of its own (value "RD01"), which chooses the layout variant
// extName as a concrete report form does.
class TfrmRptTest : public TfrmBaseRpt {
    KV_CLASS(TfrmRptTest, TfrmBaseRpt)
public:
    explicit TfrmRptTest(TComponent* owner) : TfrmBaseRpt(owner) {}

    void SetDefaults() override;
    bool FillTextArray(Variant& texts, int count) override;
    bool FillValueArray(Variant& values, int count) override;

    using TfrmBaseRpt::LoadNoteDefaults;
    using TfrmBaseRpt::WebReportAddress;

    std::string extName = "a";
};

namespace test {

class BaseRptTest : public UiTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Client settings of the installation; call before Open.
    void Install(const TClientSettings& settings = {});
    // Changes the company database (demo rows) before the form reads it.
    void Sql(const std::string& statement);
    // Creates the form, initialises it with five host parameters (expecting the answer
    // initialised) and shows it.
    TfrmRptTest* Open(bool initialised = true);
    // Shows the system-option page (arranging it the first time).
    void ShowSystemPage();
    std::string DatabaseFile() const { return installation_->Root() + "/company.db"; }
    bool FormAlive() const { return !life_.expired(); }

    std::unique_ptr<TestInstallation> installation_;
    std::shared_ptr<THostServices> services_;
    TfrmRptTest* form_ = nullptr;
    std::weak_ptr<const bool> life_;
};

}  // namespace test
}  // namespace kv
