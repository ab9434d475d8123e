// TfrmBaseOpt: the periodic page (run time, cycle style, cycle range, the checks of its fields),
// the period record a periodic job carries, and the notification controls.
//
// The page is shown while btnPeriod is down. Its handlers keep the required list in step with
// the chosen cycle style and range, and keep the generation-time group showing the first run
// day and the run time. The dynamic date fields of the same page are in BaseOptDynamic.cpp.
#include <cmath>
#include <exception>
#include <string>

#include "platform/core/Classes.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Mask.h"
#include "platform/ui/Spin.h"
#include "platform/ui/StdCtrls.h"
#include "src/controls/KvRadioButton.h"
#include "src/controls/KvSpin.h"
#include "src/controls/KvtEdit.h"
#include "src/jobs/BaseOpt.h"
#include "src/runtime/DateRules.h"
#include "src/runtime/LibStrs.h"

namespace kv {

namespace {

// Where the panels of the cycle styles stand on the page.
constexpr int kCyclePanelLeft = 110;
constexpr int kCyclePanelTop = 13;
constexpr int kHourPanelLeft = 103;
constexpr int kHourPanelTop = 70;
// The smallest size that shows the whole periodic page.
constexpr int kPeriodPageHeight = 424;
constexpr int kPeriodPageWidth = 538;
// The cycle kinds of CycleStyle[0] and the end rules of CycleRange[1].
constexpr int kDaily = 0;
constexpr int kWeekly = 1;
constexpr int kMonthly = 2;
constexpr int kHourly = 3;
constexpr int kNoEnd = 0;
constexpr int kEndAfterRuns = 1;
constexpr int kEndOnDay = 2;

// A whole number above zero (a count, a day); negative counts are no schedule either.
bool IsCount(const std::string& text, int& value) {
    return TryStrToInt(Trim(text), value) && value > 0;
}

// The text of control or of the control that raised an event.
TControl* AsControl(TObject* sender) {
    return dynamic_cast<TControl*>(sender);
}

}  // namespace

// ---- switching periodic mode

void TfrmBaseOpt::btnPeriodClick(TObject*) {
    if (btnPeriod == nullptr || tsPeriodOption == nullptr) return;
    if (btnPeriod->Down())
        PeriodicOn();
    else
        PeriodicOff();
}

void TfrmBaseOpt::PeriodicOn() {
    try {
        if (pnEdit != nullptr) pnEdit->SetVisible(false);
        if (Panel1 != nullptr && Panel1->CanFocus()) Panel1->SetFocus();
        tsPeriodOption->SetTabVisible(true);
        if (PeriodicPrepared) {
            BaseRequiredList = RequiredFieldList;
            for (TPanel* panel : {pnDay, pnWeek, pnMonth})
                panel->SetBounds(kCyclePanelLeft, kCyclePanelTop, panel->Width(), panel->Height());
        }
        BuildDynamicFields();
        pgOption->SetActivePage(tsPeriodOption);
        grpGenTime->SetEnabled(false);
        rdoExceptTime->SetChecked(true);
        edDate->SetEditMask(GetDateMask());
        edDate->SetText(meStartDate->Text());
        RebuildRequiredFields(false);
    } catch (const std::exception& error) {
        // The mode switches whatever a part of the page could not prepare.
        RecordError(std::string("Periodic mode: ") + error.what());
    }
}

void TfrmBaseOpt::PeriodicOff() {
    try {
        tsPeriodOption->SetTabVisible(false);
        if (pgOption->PageCount() > 0) pgOption->SetActivePage(pgOption->Pages(0));
        grpGenTime->SetEnabled(true);
        rdoQueue->SetChecked(true);
        rdoQueueClick(rdoQueue);
        // Only the time requirement is left of the option pages.
        RebuildingRequired = true;
        SetRequiredFields(TimeRequiredList);
        RebuildingRequired = false;
    } catch (const std::exception& error) {
        RebuildingRequired = false;
        RecordError(std::string("Periodic mode: ") + error.what());
    }
}

void TfrmBaseOpt::PreparePeriodPage() {
    if (PeriodicPrepared) {
        for (TComboBox* combo : {cboDayofWeek, cbo1Month_M2, cbo2Month_M2})
            combo->SetItemIndex(0);
        for (TKvSpinEdit* count : {meDay, meWeek, meMonth_M1, meMonth_D, meMonth_M2})
            count->SetText("1");
    }
    meStartDate->SetEditMask(GetDateMask());
    meStartDate->SetText(FormatDateStr(GetDateForm(), GetDateSeparator(), Date()));
    CycleRequiredList = "meDay,meStartDate";
    if (PeriodicPrepared) return;
    // Later times: the required list follows the page as the user left it.
    if (rdoEveryday->Checked()) rdoEverydayClick(rdoEveryday);
    if (rdoEveryWeek->Checked()) rdoEveryWeekClick(rdoEveryWeek);
    if (rbEveryHour->Checked()) rbEveryHourClick(rbEveryHour);
    if (rdoEveryMonth->Checked()) {
        rdoEveryMonthClick(rdoEveryMonth);
        if (rdomonth_1->Checked()) rdomonth_1Click(rdomonth_1);
        if (rdomonth_2->Checked()) rdomonth_2Click(rdomonth_2);
    }
}

void TfrmBaseOpt::tsPeriodOptionShow(TObject*) {
    if (Height() < kPeriodPageHeight) SetHeight(kPeriodPageHeight);
    if (Width() < kPeriodPageWidth) SetWidth(kPeriodPageWidth);
}

void TfrmBaseOpt::pgOptionChange(TObject* Sender) {
    inherited::pgOptionChange(Sender);
    if (btnPeriod == nullptr || !btnPeriod->Down()) return;
    try {
        BuildCycleStyle();
        const std::string first = FirstRunDate(DateToStorage(meStartDate->Text()), CycleStyle);
        edDate->SetEditMask(GetDateMask());
        if (!IsHourlyCycle()) {
            edDate->SetText(
                first.empty() ? std::string()
                              : FormatDateStr(GetDateForm(), GetDateSeparator(), YmdToDate(first)));
            edHour->SetText(sePeriodHour->Text());
            edMin->SetText(sePeriodMin->Text());
        } else {
            const TDateTime now = Now();
            edDate->SetText(FormatDateStr(GetDateForm(), GetDateSeparator(), now));
            edHour->SetText(FormatDateTime("hh", now));
            edMin->SetText(FormatDateTime("nn", now));
        }
    } catch (const std::exception& error) {
        RecordError(std::string("pgOptionChange: ") + error.what());
    }
}

bool TfrmBaseOpt::IsHourlyCycle() const {
    return CycleStyle.IsArray() && VarToStr(CycleStyle[0]) == IntToStr(kHourly);
}

// ---- cycle style and range

void TfrmBaseOpt::ShowCyclePanel(TPanel* shown, const std::string& required) {
    for (TPanel* panel : {pnDay, pnWeek, pnMonth, pnEveryHour})
        if (panel != shown) panel->SetVisible(false);
    if (shown == pnEveryHour)
        shown->SetBounds(kHourPanelLeft, kHourPanelTop, shown->Width(), shown->Height());
    else
        shown->SetBounds(kCyclePanelLeft, kCyclePanelTop, shown->Width(), shown->Height());
    shown->SetVisible(true);
    SetCycleRequired(required);
}

void TfrmBaseOpt::SetCycleRequired(const std::string& required) {
    CycleRequiredList = required;
    RebuildRequiredFields(true);
}

void TfrmBaseOpt::rdoEverydayClick(TObject*) {
    ShowCyclePanel(pnDay, "meDay,meStartDate");
}
void TfrmBaseOpt::rdoEveryWeekClick(TObject*) {
    ShowCyclePanel(pnWeek, "meWeek,meStartDate");
}
void TfrmBaseOpt::rdoEveryMonthClick(TObject*) {
    ShowCyclePanel(pnMonth, "meMonth_M1,meMonth_D,meStartDate");
}
void TfrmBaseOpt::rbEveryHourClick(TObject*) {
    ShowCyclePanel(pnEveryHour, "edEveryHour,meStartDate");
}
void TfrmBaseOpt::rdomonth_1Click(TObject*) {
    SetCycleRequired("meMonth_M1,meMonth_D,meStartDate");
}
void TfrmBaseOpt::rdomonth_2Click(TObject*) {
    SetCycleRequired("meMonth_M2,meStartDate");
}

void TfrmBaseOpt::rbCycleRang_1Click(TObject*) {
    RangeRequiredList.clear();
    RebuildRequiredFields(true);
}
void TfrmBaseOpt::rbCycleRang_2Click(TObject*) {
    RangeRequiredList = "meCycleRang_2";
    RebuildRequiredFields(true);
}
void TfrmBaseOpt::rbCycleRang_3Click(TObject*) {
    RangeRequiredList = "meEndDate";
    RebuildRequiredFields(true);
}
void TfrmBaseOpt::meCycleRang_2Change(TObject*) {
    rbCycleRang_2->SetChecked(true);
}
void TfrmBaseOpt::meEndDateChange(TObject*) {
    rbCycleRang_3->SetChecked(true);
}

// ---- the checks on leaving a field

void TfrmBaseOpt::meEndDateExit(TObject*) {
    ValidationFailed = false;
    if (!rbCycleRang_3->Checked() || !(meEndDate->Text() < meStartDate->Text())) return;
    ShowMessageCode("E;100082;" + rbCycleRang_3->Caption() + ";" + lblPeriod11->Caption());
    if (meEndDate->CanFocus()) meEndDate->SetFocus();
    // Entering a date field clears the flag: it is set once the focus is back.
    ValidationFailed = true;
}

void TfrmBaseOpt::meDayExit(TObject* Sender) {
    TControl* field = AsControl(Sender);
    int value = 0;
    if (field != nullptr && !IsCount(field->Text(), value)) field->SetText("1");
}

void TfrmBaseOpt::meMonth_DExit(TObject*) {
    int day = 0;
    if (!IsCount(meMonth_D->Text(), day))
        meMonth_D->SetText("1");
    else if (day >= 32)
        meMonth_D->SetText("31");
}

void TfrmBaseOpt::sePeriodHourExit(TObject* Sender) {
    TControl* field = AsControl(Sender);
    int value = 0;
    if (field != nullptr && !IsCount(field->Text(), value)) field->SetText("0");
}

void TfrmBaseOpt::edEveryHourExit(TObject*) {
    double hours = 0;
    // NaN and infinities are no interval either.
    if (!TryStrToFloat(Trim(edEveryHour->Text()), hours) || !std::isfinite(hours) || hours <= 0)
        edEveryHour->SetText("1");
}

void TfrmBaseOpt::edEveryHourKeyPress(TObject*, char& Key) {
    constexpr char kBackspace = '\b';
    if ((Key >= '0' && Key <= '9') || Key == kBackspace) return;
    const std::string text = edEveryHour->Text();
    if (Key == '.' && !text.empty() && text.find('.') == std::string::npos) return;
    Key = 0;
}

// ---- the cycle style and the period record

void TfrmBaseOpt::BuildCycleStyle() {
    CycleStyle = VarArrayCreate({0, 1});
    try {
        if (rdoEveryday->Checked()) {
            CycleStyle[0] = Variant(kDaily);
            CycleStyle[1] = Variant(meDay->Text());
        } else if (rdoEveryWeek->Checked()) {
            CycleStyle[0] = Variant(kWeekly);
            CycleStyle[1] =
                VarArrayOf({Variant(meWeek->Text()), Variant(cboDayofWeek->ItemIndex())});
        } else if (rdoEveryMonth->Checked()) {
            CycleStyle[0] = Variant(kMonthly);
            if (rdomonth_1->Checked())
                CycleStyle[1] = VarArrayOf(
                    {Variant(0), Variant(meMonth_M1->Text()), Variant(meMonth_D->Text())});
            else
                CycleStyle[1] = VarArrayOf({Variant(1), Variant(meMonth_M2->Text()),
                                            Variant(cbo1Month_M2->ItemIndex()),
                                            Variant(cbo2Month_M2->ItemIndex())});
        } else if (rbEveryHour->Checked()) {
            CycleStyle[0] = Variant(kHourly);
            CycleStyle[1] = Variant(StrToFloat(Trim(edEveryHour->Text())));
        }
    } catch (const std::exception&) {
        // The array keeps what was filled.
    }
}

Variant TfrmBaseOpt::CycleRange() {
    const Variant start(DateToStorage(meStartDate->Text()));
    if (rbCycleRang_2->Checked())
        return VarArrayOf({start, Variant(kEndAfterRuns), Variant(meCycleRang_2->Text())});
    if (rbCycleRang_3->Checked())
        return VarArrayOf({start, Variant(kEndOnDay), Variant(DateToStorage(meEndDate->Text()))});
    return VarArrayOf({start, Variant(kNoEnd)});
}

Variant TfrmBaseOpt::PeriodRecord() {
    const std::string runTime = Format("%.2d:%.2d", {sePeriodHour->Value(), sePeriodMin->Value()});
    return VarArrayOf({Variant("Y"), Variant(runTime), CycleStyle, CycleRange()});
}

bool TfrmBaseOpt::AppendPeriodicJob() {
    if (!CycleStyle.IsArray()) BuildCycleStyle();
    const Variant period = PeriodRecord();
    const int b = JobArray.HighBound(1);
    const Variant dynamic = DynamicFieldArray(JobArray[1]);
    const Variant values =
        RedateDynamicFields(VarArrayOf({Variant(), JobArray[b], period, dynamic}), FirstRunText);
    if (!values.IsArray()) {
        RecordError(
            "A periodic job cannot be submitted: the dynamic date fields do not re-date "
            "its condition values");
        return false;
    }
    JobArray[b] = values;
    VarArrayRedim(JobArray, b + 2);
    JobArray[b + 1] = period;
    JobArray[b + 2] = dynamic;
    return true;
}

}  // namespace kv
