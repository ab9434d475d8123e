// TfrmBaseOpt: the periodic page, the dynamic date fields and the notification controls.
//
// What works here: btnPeriod shows the periodic page's tab exactly while it is down, chkNotify
// enables btnNotify, and BuildCycleStyle reads the cycle style of the page. The schedule's
// handlers, the dynamic-field editors and the recipient dialog are not built at this level
// yet: their handlers leave the page as it is, and a periodic job is refused by BuildJob
// (BaseOptSubmit.cpp) instead of being sent without its schedule.
#include <exception>
#include <string>

#include "platform/core/Classes.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "src/controls/KvRadioButton.h"
#include "src/controls/KvSpin.h"
#include "src/controls/KvtEdit.h"
#include "src/jobs/BaseOpt.h"

namespace kv {

// ---- the periodic page

void TfrmBaseOpt::btnPeriodClick(TObject*) {
    if (tsPeriodOption != nullptr && btnPeriod != nullptr)
        tsPeriodOption->SetTabVisible(btnPeriod->Down());
}

void TfrmBaseOpt::pgOptionChange(TObject* Sender) {
    inherited::pgOptionChange(Sender);
}

void TfrmBaseOpt::tsPeriodOptionShow(TObject*) {}
void TfrmBaseOpt::rdoEverydayClick(TObject*) {}
void TfrmBaseOpt::rdoEveryWeekClick(TObject*) {}
void TfrmBaseOpt::rdoEveryMonthClick(TObject*) {}
void TfrmBaseOpt::rbEveryHourClick(TObject*) {}
void TfrmBaseOpt::rdomonth_1Click(TObject*) {}
void TfrmBaseOpt::rdomonth_2Click(TObject*) {}
void TfrmBaseOpt::rbCycleRang_1Click(TObject*) {}
void TfrmBaseOpt::rbCycleRang_2Click(TObject*) {}
void TfrmBaseOpt::rbCycleRang_3Click(TObject*) {}
void TfrmBaseOpt::meCycleRang_2Change(TObject*) {}
void TfrmBaseOpt::meEndDateChange(TObject*) {}
void TfrmBaseOpt::meEndDateExit(TObject*) {}
void TfrmBaseOpt::meDayExit(TObject*) {}
void TfrmBaseOpt::meMonth_DExit(TObject*) {}
void TfrmBaseOpt::sePeriodHourExit(TObject*) {}
void TfrmBaseOpt::edEveryHourExit(TObject*) {}
void TfrmBaseOpt::edEveryHourKeyPress(TObject*, char&) {}

void TfrmBaseOpt::BuildCycleStyle() {
    CycleStyle = VarArrayCreate({0, 1});
    try {
        if (rdoEveryday->Checked()) {
            CycleStyle[0] = Variant(0);
            CycleStyle[1] = Variant(meDay->Text());
        } else if (rdoEveryWeek->Checked()) {
            CycleStyle[0] = Variant(1);
            CycleStyle[1] =
                VarArrayOf({Variant(meWeek->Text()), Variant(cboDayofWeek->ItemIndex())});
        } else if (rdoEveryMonth->Checked()) {
            CycleStyle[0] = Variant(2);
            if (rdomonth_1->Checked())
                CycleStyle[1] = VarArrayOf(
                    {Variant(0), Variant(meMonth_M1->Text()), Variant(meMonth_D->Text())});
            else
                CycleStyle[1] = VarArrayOf({Variant(1), Variant(meMonth_M2->Text()),
                                            Variant(cbo1Month_M2->ItemIndex()),
                                            Variant(cbo2Month_M2->ItemIndex())});
        } else if (rbEveryHour->Checked()) {
            CycleStyle[0] = Variant(3);
            CycleStyle[1] = Variant(StrToFloat(Trim(edEveryHour->Text())));
        }
    } catch (const std::exception&) {
        // The array keeps what was filled.
    }
}

// ---- the dynamic fields: the records are not built at this level yet

void TfrmBaseOpt::BuildDynamicFields() {
    DynamicEditing = false;
    if (DynamicFieldList == nullptr) DynamicFieldList = new TStringList();
}

void TfrmBaseOpt::StoreDynamicField() {}

void TfrmBaseOpt::cboconditionChange(TObject*) {}
void TfrmBaseOpt::edChangeDateClick(TObject*) {}
void TfrmBaseOpt::spChangeDate_BClick(TObject*) {}
void TfrmBaseOpt::spChangeDate_EClick(TObject*) {}
void TfrmBaseOpt::cboDay2Change(TObject*) {}
void TfrmBaseOpt::cboDay_B2Change(TObject*) {}
void TfrmBaseOpt::cboDay_E2Change(TObject*) {}
void TfrmBaseOpt::seDay1Change(TObject*) {}
void TfrmBaseOpt::seDay_B1Change(TObject*) {}
void TfrmBaseOpt::seDay1Enter(TObject*) {}
void TfrmBaseOpt::seDay_B1Enter(TObject*) {}
void TfrmBaseOpt::seDay_B1Exit(TObject*) {}

}  // namespace kv
