// The job-option form: its description, defaults and initialisation.
#include <gtest/gtest.h>

#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Mask.h"
#include "src/controls/KvRadioButton.h"
#include "tests/framework/HostedFormTest.h"
#include "tests/jobs/OptTestForm.h"

namespace kv {
namespace {

using BaseOptTest = test::HostedFormTest<TfrmOptTest>;

// After HostedFormTest initialises TfrmOptTest, the periodic page is prepared but hidden. Queue
// submission is checked by default, so the time panel stays disabled. edPrintDate joins the three
// date fields in DateFieldList, and the date edit starts empty.
TEST_F(BaseOptTest, InitialisesWithThePeriodicPageHidden) {
    EXPECT_EQ(form_->EnvCount, 12);
    EXPECT_TRUE(form_->PeriodicPrepared);
    EXPECT_FALSE(form_->tsPeriodOption->TabVisible());
    EXPECT_TRUE(form_->rdoQueue->Checked());
    EXPECT_FALSE(form_->pnlTime->Enabled());
    EXPECT_EQ(form_->DateFieldList, "edDate,meStartDate,meEndDate,edPrintDate");
    EXPECT_EQ(form_->LookupOptions, 4);
    EXPECT_TRUE(form_->ShowSubmitMenu);
    EXPECT_TRUE(form_->ExitAfterSubmit);
    EXPECT_EQ(form_->edDate->Text(), "");
}

}  // namespace
}  // namespace kv
