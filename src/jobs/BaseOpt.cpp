// TfrmBaseOpt: creation, showing, the generation-time and OK-menu handlers, defaults,
// initialisation, rights, layout and the date quick entry of the option dates.
#include "src/jobs/BaseOpt.h"

#include <exception>
#include <string>

#include "platform/core/Classes.h"
#include "platform/core/Dispatch.h"
#include "platform/core/SysUtils.h"
#include "platform/net/SocketConnection.h"
#include "platform/ui/BtChkBox.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Mask.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Spin.h"
#include "platform/ui/StdCtrls.h"
#include "src/controls/KvRadioButton.h"
#include "src/controls/KvSpin.h"
#include "src/controls/KvtEdit.h"

namespace kv {

namespace {

// The lookup window is connected when this option bit is set.
constexpr std::uint8_t kLookupWindowOption = 4;
// The date fields of this level, after the report's own ones.
constexpr const char* kOptionDateFields = "edDate,meStartDate,meEndDate";

// Moves the control and keeps its own width and height; a null control is ignored.
void Place(TControl* control, int left, int top) {
    if (control != nullptr) control->SetBounds(left, top, control->Width(), control->Height());
}

// The tab order is set after placing; a null control gets neither.
void PlaceTab(TWinControl* control, int left, int top, int tabOrder) {
    if (control == nullptr) return;
    Place(control, left, top);
    control->SetTabOrder(tabOrder);
}

}  // namespace

TfrmBaseOpt::TfrmBaseOpt(TComponent* owner, bool createNew) : TfrmBaseGene(owner, createNew) {}

// FormDestroy sets DynamicFieldList to null after deleting it, so this delete then acts on null
// and the list is not freed twice.
TfrmBaseOpt::~TfrmBaseOpt() {
    delete DynamicFieldList;
    DynamicFieldList = nullptr;
}

// ---- creation and showing

void TfrmBaseOpt::FormCreate(TObject* Sender) {
    inherited::FormCreate(Sender);
    // The OK button shows the picture of the plain "OK" choice.
    if (btnOK02 != nullptr && btnOK02->Glyph()->Empty()) {
        std::unique_ptr<TBitmap> picture = BitBtnGlyph(bkOK);
        btnOK02->SetGlyph(picture.get());
    }
    if (auto* okButton = dynamic_cast<TBitBtn*>(btnOk); okButton != nullptr && btnOK02 != nullptr)
        okButton->SetGlyph(btnOK02->Glyph());
    if (edDate != nullptr) edDate->SetText("");
    // By default the menu arrow beside OK is shown and an accepted job closes the form;
    // miOKNoExitClick clears ExitAfterSubmit.
    ShowSubmitMenu = true;
    ExitAfterSubmit = true;
}

void TfrmBaseOpt::FormShow(TObject* Sender) {
    inherited::FormShow(Sender);
    // Without btnSpd there is no menu arrow to place or hide.
    if (btnSpd == nullptr) return;
    if (ShowSubmitMenu && btnOk != nullptr) {
        // The arrow sits flush right of OK with OK's top and height. Example: OK at left 100,
        // width 75 puts the arrow at left 175.
        btnSpd->SetBounds(btnOk->Left() + btnOk->Width(), btnOk->Top(), btnSpd->Width(),
                          btnOk->Height());
        btnSpd->SetVisible(true);
    } else {
        btnSpd->SetVisible(false);
    }
}

void TfrmBaseOpt::FormDestroy(TObject* Sender) {
    inherited::FormDestroy(Sender);
    delete DynamicFieldList;
    DynamicFieldList = nullptr;
}

// ---- the generation time

void TfrmBaseOpt::rdoQueueClick(TObject*) {
    // A queued job has no set time, so the time panel is disabled and the time requirement is
    // dropped before the list is rebuilt.
    pnlTime->SetEnabled(false);
    TimeRequiredList.clear();
    RebuildRequiredFields(false);
}

void TfrmBaseOpt::rdoExceptTimeClick(TObject*) {
    pnlTime->SetEnabled(true);
    // A job at a set time requires edDate.
    TimeRequiredList = "edDate";
    if (btnPeriod != nullptr && btnPeriod->Down()) {
        // In periodic mode the cycle and range lists must join the time list, so the whole list is
        // rebuilt.
        RebuildRequiredFields(false);
    } else {
        // Outside periodic mode the time is the only option requirement.
        RebuildingRequired = true;
        // RebuildingRequired is set around the call, as RebuildRequiredFields does, and cleared
        // right after.
        SetRequiredFields(TimeRequiredList);
        RebuildingRequired = false;
    }
}

// The date field's own checks are the framework's (it is a date field); these add nothing.
void TfrmBaseOpt::edDateEnter(TObject*) {}
void TfrmBaseOpt::edDateExit(TObject*) {}

// ---- the OK button and its menu

void TfrmBaseOpt::btnSpdClick(TObject*) {
    if (pmOKExit == nullptr || btnOk == nullptr) return;
    // Converts OK's lower-left corner to screen coordinates, so the menu opens just below the
    // button.
    const TPoint corner = btnOk->ClientToScreen(TPoint{0, btnOk->Height()});
    pmOKExit->Popup(corner.X, corner.Y);
}

void TfrmBaseOpt::miOKExitClick(TObject*) {
    if (auto* okButton = dynamic_cast<TBitBtn*>(btnOk); okButton != nullptr && btnOK02 != nullptr)
        okButton->SetGlyph(btnOK02->Glyph());
    // The choice is set before Click so it is in place when the OK click is handled.
    ExitAfterSubmit = true;
    btnOk->Click();
}

void TfrmBaseOpt::miOKNoExitClick(TObject*) {
    if (auto* okButton = dynamic_cast<TBitBtn*>(btnOk); okButton != nullptr && btnOK02 != nullptr)
        okButton->SetGlyph(btnOK02->Glyph());
    // Same as miOKExitClick except that the form stays open for the next job.
    ExitAfterSubmit = false;
    btnOk->Click();
}

void TfrmBaseOpt::btnCancelClick(TObject* Sender) {
    inherited::btnCancelClick(Sender);
    // ResultCode 2 marks a cancel; it is set after the inherited handling, so it overrides any
    // code set there.
    ResultCode = 2;
}

// ---- virtual operations

void TfrmBaseOpt::SetDefaults() {
    // The inherited defaults come first, so the values below replace them.
    inherited::SetDefaults();
    // The framework keeps edPrintDate last, after these.
    SetDateFields(kOptionDateFields);
    // Room for environment entries up to 12, the ones this level adds.
    EnvCount = 12;
    // An assignment, not an OR, so any lookup bits set by the inherited defaults are dropped.
    LookupOptions = kLookupWindowOption;
}

void TfrmBaseOpt::SetServerName(TSocketConnection& connection) {
    inherited::SetServerName(connection);
    // Called after the inherited call, so the report-counter class is the one the connection ends
    // up with.
    connection.SetServerName(kReportCounterClass);
}

bool TfrmBaseOpt::InitWithParams(const Variant& params) {
    const bool result = inherited::InitWithParams(params);
    // Only a successful initialisation clears the date, fetches rights, shows the periodic tab
    // when btnPeriod is down and marks the period page prepared. NotifyXml is cleared in either
    // case.
    if (result) {
        if (edDate != nullptr) edDate->SetText("");
        RequestRights();
        if (tsPeriodOption != nullptr)
            tsPeriodOption->SetTabVisible(btnPeriod != nullptr && btnPeriod->Down());
        PeriodicPrepared = true;
    }
    NotifyXml.clear();
    return result;
}

void TfrmBaseOpt::RequestRights() {
    Variant answer;
    try {
        // GetPower gets one array: database, user, program code and an empty text.
        answer = OleCall(AppServer, "GetPower",
                         {VarArrayOf({Variant(DatabaseName), Variant(UserId), Variant(ProgramCode),
                                      Variant("")})});
    } catch (const std::exception& error) {
        // Without an answer the form goes on without rights (ApplyRights records it).
        RecordError(std::string("GetPower: ") + error.what());
    }
    // After a failed call, answer is still the empty Variant and ApplyRights runs anyway. Only
    // std::exception is caught; other exceptions pass on.
    ApplyRights(answer);
}

void TfrmBaseOpt::RightsLoaded() {
    inherited::RightsLoaded();
    // The scheme controls are collected after the rights are applied. A list that is blank after
    // trimming means there is nothing to save, so the condition panel is hidden.
    CollectSchemeControls();
    if (pnlCondition != nullptr && Trim(SchemeControlList).empty()) pnlCondition->SetVisible(false);
}

bool TfrmBaseOpt::RunServerModule(const Variant& a1, const std::string& programCode,
                                  const Variant& a3, const std::string& companyId,
                                  const std::string& userId, const std::string& serverClass,
                                  const std::string& kind, const std::string& databaseName,
                                  const Variant& values, const Variant& a10, const Variant& a11) {
    // Passes every argument to the inherited module unchanged.
    return inherited::RunServerModule(a1, programCode, a3, companyId, userId, serverClass, kind,
                                      databaseName, values, a10, a11);
}

void TfrmBaseOpt::ArrangeControls() {
    inherited::ArrangeControls();
    // Grows the form to at least 340 by 275 and never shrinks it.
    if (Height() < 275) SetHeight(275);
    if (Width() < 340) SetWidth(340);
    // Positions and tab orders below count within each control's parent. They are fixed numbers,
    // so a change in the form description must be matched here.
    if (edPrintDate != nullptr) edPrintDate->SetTabOrder(0);
    if (grpGenTime != nullptr) {
        grpGenTime->SetBounds(8, 41, 220, 115);
        grpGenTime->SetTabOrder(1);
    }
    PlaceTab(rdoRealTime, 5, 12, 0);
    PlaceTab(rdoQueue, 5, 28, 1);
    PlaceTab(rdoExceptTime, 5, 43, 2);
    if (pnlTime != nullptr) {
        pnlTime->SetBounds(15, 60, 200, 50);
        pnlTime->SetTabOrder(3);
    }
    PlaceTab(edDate, 1, 1, 0);
    // F2 on the date button acts on edDate.
    if (btnDate != nullptr) btnDate->SetF2Control(edDate);
    PlaceTab(edHour, 1, 27, 1);
    PlaceTab(edMin, 64, 27, 2);
    PlaceTab(edSec, 130, 27, 3);
    Place(lalHour, 36, 32);
    Place(lblMin, 100, 32);
    Place(lblSec, 165, 32);
    PlaceTab(chkNotify, 10, 162, 2);
    // btnNotify goes to left 160 when the UI code page is "437", otherwise to 108.
    if (btnNotify != nullptr) Place(btnNotify, UICodePage() == "437" ? 160 : 108, 156);
}

void TfrmBaseOpt::LookupKey(Word key, TWinControl* control) {
    inherited::LookupKey(key, control);
    // Only F2 on a real control goes further; the inherited handling has already run for every
    // key.
    if (key != VK_F2 || control == nullptr) return;
    // Without a lookup window there is no quick entry: the typed date stays.
    if (LookupWindow.IsEmpty() || LookupWindow.IsNull()) return;
    if (control == edDate || control == meStartDate || control == meEndDate)
        control->SetText(PickDate(control->Text()));
}

// ---- published

KV_PUBLISHED(TfrmBaseOpt) {
    // Each string is the name under which the member is published. Renaming a handler or component
    // means changing its string here as well, or the name no longer binds.
    b.Method("FormCreate", &T::FormCreate);
    b.Method("FormShow", &T::FormShow);
    b.Method("FormDestroy", &T::FormDestroy);
    b.Method("rdoQueueClick", &T::rdoQueueClick);
    b.Method("rdoExceptTimeClick", &T::rdoExceptTimeClick);
    b.Method("edDateEnter", &T::edDateEnter);
    b.Method("edDateExit", &T::edDateExit);
    b.Method("btnSpdClick", &T::btnSpdClick);
    b.Method("miOKExitClick", &T::miOKExitClick);
    b.Method("miOKNoExitClick", &T::miOKNoExitClick);
    b.Method("btnOkClick", &T::btnOkClick);
    b.Method("btnCancelClick", &T::btnCancelClick);
    b.Method("btnPeriodClick", &T::btnPeriodClick);
    b.Method("tsPeriodOptionShow", &T::tsPeriodOptionShow);
    b.Method("pgOptionChange", &T::pgOptionChange);
    b.Method("rdoEverydayClick", &T::rdoEverydayClick);
    b.Method("rdoEveryWeekClick", &T::rdoEveryWeekClick);
    b.Method("rdoEveryMonthClick", &T::rdoEveryMonthClick);
    b.Method("rbEveryHourClick", &T::rbEveryHourClick);
    b.Method("rdomonth_1Click", &T::rdomonth_1Click);
    b.Method("rdomonth_2Click", &T::rdomonth_2Click);
    b.Method("rbCycleRang_1Click", &T::rbCycleRang_1Click);
    b.Method("rbCycleRang_2Click", &T::rbCycleRang_2Click);
    b.Method("rbCycleRang_3Click", &T::rbCycleRang_3Click);
    b.Method("meCycleRang_2Change", &T::meCycleRang_2Change);
    b.Method("meEndDateChange", &T::meEndDateChange);
    b.Method("meEndDateExit", &T::meEndDateExit);
    b.Method("meDayExit", &T::meDayExit);
    b.Method("meMonth_DExit", &T::meMonth_DExit);
    b.Method("sePeriodHourExit", &T::sePeriodHourExit);
    b.Method("edEveryHourExit", &T::edEveryHourExit);
    b.Method("edEveryHourKeyPress", &T::edEveryHourKeyPress);
    b.Method("cboconditionChange", &T::cboconditionChange);
    b.Method("edChangeDateClick", &T::edChangeDateClick);
    b.Method("spChangeDate_BClick", &T::spChangeDate_BClick);
    b.Method("spChangeDate_EClick", &T::spChangeDate_EClick);
    b.Method("cboDay2Change", &T::cboDay2Change);
    b.Method("cboDay_B2Change", &T::cboDay_B2Change);
    b.Method("cboDay_E2Change", &T::cboDay_E2Change);
    b.Method("seDay1Change", &T::seDay1Change);
    b.Method("seDay_B1Change", &T::seDay_B1Change);
    b.Method("seDay1Enter", &T::seDay1Enter);
    b.Method("seDay_B1Enter", &T::seDay_B1Enter);
    b.Method("seDay_B1Exit", &T::seDay_B1Exit);
    b.Method("chkNotifyClick", &T::chkNotifyClick);
    b.Method("btnNotifyClick", &T::btnNotifyClick);
// The macro turns the member name into its own string, so a field's published name always matches
// the member.
#define KV_OPT_FIELD(name) b.Field(#name, &T::name)
    KV_OPT_FIELD(grpGenTime);
    KV_OPT_FIELD(rdoRealTime);
    KV_OPT_FIELD(rdoQueue);
    KV_OPT_FIELD(rdoExceptTime);
    KV_OPT_FIELD(pnlTime);
    KV_OPT_FIELD(edDate);
    KV_OPT_FIELD(btnDate);
    KV_OPT_FIELD(edHour);
    KV_OPT_FIELD(edMin);
    KV_OPT_FIELD(edSec);
    KV_OPT_FIELD(lalHour);
    KV_OPT_FIELD(lblMin);
    KV_OPT_FIELD(lblSec);
    KV_OPT_FIELD(chkNotify);
    KV_OPT_FIELD(btnNotify);
    KV_OPT_FIELD(grpAlarm);
    KV_OPT_FIELD(chkAlarm);
    KV_OPT_FIELD(chkKvPager);
    KV_OPT_FIELD(btnOK01);
    KV_OPT_FIELD(btnOK02);
    KV_OPT_FIELD(btnSpd);
    KV_OPT_FIELD(btnPeriod);
    KV_OPT_FIELD(pmOKExit);
    KV_OPT_FIELD(miOKExit);
    KV_OPT_FIELD(miOKNoExit);
    KV_OPT_FIELD(tsPeriodOption);
    KV_OPT_FIELD(lblPeriod1);
    KV_OPT_FIELD(sePeriodHour);
    KV_OPT_FIELD(lblPeriod2);
    KV_OPT_FIELD(sePeriodMin);
    KV_OPT_FIELD(lblPeriod3);
    KV_OPT_FIELD(gbCycleStyle);
    KV_OPT_FIELD(rdoEveryday);
    KV_OPT_FIELD(rdoEveryWeek);
    KV_OPT_FIELD(rdoEveryMonth);
    KV_OPT_FIELD(rbEveryHour);
    KV_OPT_FIELD(pnDay);
    KV_OPT_FIELD(lblPeriod4);
    KV_OPT_FIELD(meDay);
    KV_OPT_FIELD(lblPeriod5);
    KV_OPT_FIELD(pnWeek);
    KV_OPT_FIELD(lblPeriod6);
    KV_OPT_FIELD(meWeek);
    KV_OPT_FIELD(lblPeriod7);
    KV_OPT_FIELD(cboDayofWeek);
    KV_OPT_FIELD(pnMonth);
    KV_OPT_FIELD(rdomonth_1);
    KV_OPT_FIELD(meMonth_M1);
    KV_OPT_FIELD(lblPeriod8);
    KV_OPT_FIELD(meMonth_D);
    KV_OPT_FIELD(lblPeriod9);
    KV_OPT_FIELD(rdomonth_2);
    KV_OPT_FIELD(meMonth_M2);
    KV_OPT_FIELD(lblPeriod10);
    KV_OPT_FIELD(cbo1Month_M2);
    KV_OPT_FIELD(cbo2Month_M2);
    KV_OPT_FIELD(pnEveryHour);
    KV_OPT_FIELD(lblEveryHour);
    KV_OPT_FIELD(edEveryHour);
    KV_OPT_FIELD(lblEveryHourEx);
    KV_OPT_FIELD(gbCycleRang);
    KV_OPT_FIELD(lblPeriod11);
    KV_OPT_FIELD(meStartDate);
    KV_OPT_FIELD(btnStartDate);
    KV_OPT_FIELD(rbCycleRang_1);
    KV_OPT_FIELD(rbCycleRang_2);
    KV_OPT_FIELD(meCycleRang_2);
    KV_OPT_FIELD(lblPeriod12);
    KV_OPT_FIELD(rbCycleRang_3);
    KV_OPT_FIELD(meEndDate);
    KV_OPT_FIELD(btnEndDate);
    KV_OPT_FIELD(gbDynamicFields);
    KV_OPT_FIELD(lblPeriod13);
    KV_OPT_FIELD(cbocondition);
    KV_OPT_FIELD(pnEdit);
    KV_OPT_FIELD(edChangeDate);
    KV_OPT_FIELD(lblPeriod15);
    KV_OPT_FIELD(seDay1);
    KV_OPT_FIELD(cboDay1);
    KV_OPT_FIELD(cboDay2);
    KV_OPT_FIELD(seDay2);
    KV_OPT_FIELD(lblPeriod16);
    KV_OPT_FIELD(pnSp);
    KV_OPT_FIELD(spChangeDate_B);
    KV_OPT_FIELD(lblPeriod17);
    KV_OPT_FIELD(seDay_B1);
    KV_OPT_FIELD(cboDay_B1);
    KV_OPT_FIELD(cboDay_B2);
    KV_OPT_FIELD(seDay_B2);
    KV_OPT_FIELD(lblPeriod18);
    KV_OPT_FIELD(spChangeDate_E);
    KV_OPT_FIELD(lblPeriod19);
    KV_OPT_FIELD(seDay_E1);
    KV_OPT_FIELD(cboDay_E1);
    KV_OPT_FIELD(cboDay_E2);
    KV_OPT_FIELD(seDay_E2);
    KV_OPT_FIELD(lblPeriod20);
#undef KV_OPT_FIELD
}
// Registers the class so it can be found by name.
KV_REGISTER_CLASS(TfrmBaseOpt);

}  // namespace kv
