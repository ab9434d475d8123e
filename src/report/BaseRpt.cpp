// TfrmBaseRpt: creation, defaults, initialisation, showing, the periodic button and the rules
// of the three further run buttons.
#include "src/report/BaseRpt.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/core/SysUtils.h"
#include "platform/ui/BtChkBox.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/StdCtrls.h"

namespace kv {

namespace {

// The company setting that withholds the two Republic-of-China date forms, and its value.
constexpr const char* kRocDatesSetting = "SYS026";
// The company setting that hides the web report ("N").
constexpr const char* kWebReportSetting = "SYS181";
// The date forms of the Gregorian calendar, which stay when the ROC forms are withheld.
constexpr int kGregorianDateForms = 3;
// What SetDefaults adds to the form's width for the report's controls.
constexpr int kExtraWidth = 80;
// The longest footer or sign-off line.
constexpr int kNoteLineLength = 255;
// The space between the periodic button and the web-report button.
constexpr int kWebButtonGap = 15;

}  // namespace

TfrmBaseRpt::TfrmBaseRpt(TComponent* owner, bool createNew) : TfrmBaseOpt(owner, createNew) {}

void TfrmBaseRpt::FormCreate(TObject* Sender) {
    inherited::FormCreate(Sender);
    ReportExtName.clear();
    IdTextOnEnter.clear();
    if (btnWebDesign != nullptr && btnPeriod != nullptr)
        btnWebDesign->SetLeft(btnPeriod->Left() + btnPeriod->Width() + kWebButtonGap);
}

void TfrmBaseRpt::SetDefaults() {
    inherited::SetDefaults();
    EnvCount = 14;
    BaseElementCount = 4;
    SetConditionCount(0);
    JobKind = "R";
    GenKinds = kGenReportFile;
    if (cboDateType != nullptr && cboDateType->Items()->Count() > 0) {
        const int last = cboDateType->Items()->Count() - 1;
        cboDateType->SetItemIndex(std::clamp(GetDateForm() - 1, 0, last));
    }
    for (TEdit* line : {edNote1, edNote2, edNote3, edSignIn1, edSignIn2, edSignIn3})
        if (line != nullptr) line->SetMaxLength(kNoteLineLength);
    SetWidth(Width() + kExtraWidth);
}

bool TfrmBaseRpt::InitWithParams(const Variant& params) {
    bool result = inherited::InitWithParams(params);
    if (result) {
        try {
            LoadNoteDefaults();
            if (cboDateType != nullptr && Trim(GetSysSetting(kRocDatesSetting)) == "2") {
                TStrings* items = cboDateType->Items();
                const int chosen = cboDateType->ItemIndex();
                while (items->Count() > kGregorianDateForms)
                    items->Delete(items->Count() - 1);
                // A withheld date form gives way to the first one.
                if (chosen < 0 || chosen >= items->Count()) cboDateType->SetItemIndex(0);
            }
        } catch (const std::exception& error) {
            RecordError(std::string("The report options could not be read: ") + error.what());
            result = false;
        }
    }
    ApplyRunButtonRules();
    return result;
}

void TfrmBaseRpt::ApplyRunButtonRules() {
    if (btnQuery != nullptr) btnQuery->SetEnabled(LocalServer);
    if (btnDesign != nullptr) btnDesign->SetEnabled(LocalServer);
    if (btnQuery != nullptr && DirectQueryForbidden()) btnQuery->SetEnabled(false);
}

bool TfrmBaseRpt::DirectQueryForbidden() {
    try {
        Variant row;
        if (!QueryTable("ADMMB", "11", false, row, VarArrayOf({Variant(UpperCase(ProgramCode))})))
            return false;
        if (!row.IsArray() || row.DimCount() != 1) return false;  // a blank answer
        const int flag = row.LowBound(1) + 3;
        return flag <= row.HighBound(1) && Trim(VarToStr(row[flag])) == "Y";
    } catch (const std::exception& error) {
        RecordError(std::string("The program's flags could not be read: ") + error.what());
        return false;
    }
}

void TfrmBaseRpt::FormShow(TObject* Sender) {
    inherited::FormShow(Sender);
    // Switching the alignment off and on places the buttons beside their edits again.
    for (TF2Button* button : {btnNote, btnSignIn}) {
        if (button == nullptr) continue;
        button->SetAutoAlign(false);
        button->SetAutoAlign(true);
    }
    if (btnWebDesign != nullptr)
        btnWebDesign->SetVisible(!SameText(Trim(GetSysSetting(kWebReportSetting)), "N"));
}

void TfrmBaseRpt::btnPeriodClick(TObject* Sender) {
    inherited::btnPeriodClick(Sender);
    const bool periodic = btnPeriod != nullptr && btnPeriod->Down();
    if (btnQuery != nullptr) btnQuery->SetEnabled(!periodic && LocalServer);
    if (btnDesign != nullptr) btnDesign->SetEnabled(!periodic && LocalServer);
    if (btnWebDesign != nullptr) btnWebDesign->SetEnabled(!periodic);
    if (btnQuery != nullptr && DirectQueryForbidden()) btnQuery->SetEnabled(false);
}

bool TfrmBaseRpt::RunFromHost(int mode) {
    inherited::RunFromHost(mode);
    // The host's run obeys the same rules as the user's click: a button the form disabled
    // (remote server, forbidden query, periodic job) runs nothing.
    TBitBtn* button = mode == 3 ? btnDesign : mode == 4 ? btnQuery : nullptr;
    if (button != nullptr) {
        if (button->Enabled())
            button->Click();
        else
            RecordError("The host asked for " + button->Caption() + ", which is not allowed here");
    }
    Close();
    return true;
}

KV_PUBLISHED(TfrmBaseRpt) {
    b.Field("grpGenType", &T::grpGenType);
    b.Field("chkView", &T::chkView);
    b.Field("chkHTML", &T::chkHTML);
    b.Field("chkDirectPrint", &T::chkDirectPrint);
    b.Field("lblDateType", &T::lblDateType);
    b.Field("cboDateType", &T::cboDateType);
    b.Field("grpNote", &T::grpNote);
    b.Field("lblNoteID", &T::lblNoteID);
    b.Field("lblNote1", &T::lblNote1);
    b.Field("lblNote2", &T::lblNote2);
    b.Field("lblNote3", &T::lblNote3);
    b.Field("edNoteID", &T::edNoteID);
    b.Field("btnNote", &T::btnNote);
    b.Field("edNote1", &T::edNote1);
    b.Field("edNote2", &T::edNote2);
    b.Field("edNote3", &T::edNote3);
    b.Field("chkNoteEPPrint", &T::chkNoteEPPrint);
    b.Field("grpSignIn", &T::grpSignIn);
    b.Field("lblSignInID", &T::lblSignInID);
    b.Field("lblSignIn1", &T::lblSignIn1);
    b.Field("lblSignIn2", &T::lblSignIn2);
    b.Field("lblSignIn3", &T::lblSignIn3);
    b.Field("edSignInID", &T::edSignInID);
    b.Field("btnSignIn", &T::btnSignIn);
    b.Field("edSignIn1", &T::edSignIn1);
    b.Field("edSignIn2", &T::edSignIn2);
    b.Field("edSignIn3", &T::edSignIn3);
    b.Field("chkSignInEPPrint", &T::chkSignInEPPrint);
    b.Field("btnQuery", &T::btnQuery);
    b.Field("btnDesign", &T::btnDesign);
    b.Field("btnWebDesign", &T::btnWebDesign);
    b.Method("chkViewClick", &T::chkViewClick);
    b.Method("FormCreate", &T::FormCreate);
    b.Method("edNoteIDEnter", &T::edNoteIDEnter);
    b.Method("edNoteIDExit", &T::edNoteIDExit);
    b.Method("edSignInIDExit", &T::edSignInIDExit);
    b.Method("btnQueryClick", &T::btnQueryClick);
    b.Method("btnDesignClick", &T::btnDesignClick);
    b.Method("btnPeriodClick", &T::btnPeriodClick);
    b.Method("FormShow", &T::FormShow);
    b.Method("btnWebDesignClick", &T::btnWebDesignClick);
}
KV_REGISTER_CLASS(TfrmBaseRpt);

}  // namespace kv
