// The report-option level: defaults, outputs, the job's report entries, the layout variant, the
// system page's layout, the scheme controls and the run buttons, on the suite's demo data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Dispatch.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/BtChkBox.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Mask.h"
#include "platform/ui/StdCtrls.h"
#include "tests/report/BaseRptTestForm.h"

namespace kv {
namespace {

using test::BaseRptTest;

TEST_F(BaseRptTest, DefaultsAndTheProgramsFooterAndSignOff) {
    TfrmRptTest* form = Open();
    EXPECT_EQ(form->EnvCount, 14);
    EXPECT_EQ(form->BaseElementCount, 4);
    EXPECT_EQ(form->ConditionCount, 5);  // one of the form's own, then the four of the levels
    EXPECT_EQ(form->JobKind, "R");
    EXPECT_EQ(form->GenKinds, kGenReportFile);
    EXPECT_EQ(form->btnOk->Caption(), "后台处理");
    for (TEdit* line : {form->edNote1, form->edNote2, form->edNote3, form->edSignIn1,
                        form->edSignIn2, form->edSignIn3})
        EXPECT_EQ(line->MaxLength(), 255) << line->Name();
    EXPECT_EQ(form->edNoteID->MaxLength(), 6);
    EXPECT_EQ(form->btnWebDesign->Left(), form->btnPeriod->Left() + form->btnPeriod->Width() + 15);

    // KPQX07's defaults: both blocks changeable.
    EXPECT_EQ(form->edNoteID->Text(), "F00001");
    EXPECT_EQ(form->edNote1->Text(), "本报表仅供内部使用, 请勿外传。");
    EXPECT_EQ(form->edNote3->Text(), "客服热线 400-820-0000");
    EXPECT_EQ(form->edSignInID->Text(), "S00003");
    EXPECT_EQ(form->edSignIn3->Text(), "部门经理:");
    EXPECT_TRUE(form->btnNote->Enabled());
    EXPECT_TRUE(form->btnSignIn->Enabled());
    EXPECT_FALSE(form->edNote1->ReadOnly());
    EXPECT_FALSE(form->edSignInID->ReadOnly());

    // The server runs in this process, the program allows the direct query, web reports are on.
    EXPECT_TRUE(form->btnQuery->Enabled());
    EXPECT_TRUE(form->btnDesign->Enabled());
    EXPECT_TRUE(form->btnWebDesign->Enabled());
    EXPECT_TRUE(form->btnWebDesign->Visible());
}

}  // namespace
}  // namespace kv
