// TfrmBaseRpt: what the report options put into the job (outputs, layout variant, sign-off,
// footer, date type) and which of them a condition scheme saves.
#include <exception>
#include <string>

#include "platform/core/SysUtils.h"
#include "platform/ui/BtChkBox.h"
#include "platform/ui/StdCtrls.h"
#include "src/report/BaseRpt.h"

namespace kv {

namespace {

// The entry of a footer or sign-off block: [caption of its "every page" box, its state,
// number, line 1, line 2, line 3].
Variant NoteValue(const TBitCheckBox& everyPage, const TEdit& id, const TEdit& line1,
                  const TEdit& line2, const TEdit& line3) {
    return VarArrayOf({Variant(everyPage.Caption()), Variant(everyPage.Checked()),
                       Variant(id.Text()), Variant(line1.Text()), Variant(line2.Text()),
                       Variant(line3.Text())});
}

// The three low bits are the outputs; anything above them is no output the server knows.
constexpr std::uint8_t kGenKindsMask = kGenReportFile | kGenHtml | kGenDirectPrint;

}  // namespace

void TfrmBaseRpt::chkViewClick(TObject*) {
    std::uint8_t kinds = 0;
    if (chkView != nullptr && chkView->Checked()) kinds |= kGenReportFile;
    if (chkHTML != nullptr && chkHTML->Checked()) kinds |= kGenHtml;
    if (chkDirectPrint != nullptr && chkDirectPrint->Checked()) kinds |= kGenDirectPrint;
    if (kinds == 0) {
        // A job without output: the last valid choice stays in force.
        ShowMessageId("I", "000005", {}, {Variant("")});
        return;
    }
    GenKinds = kinds;
}

void TfrmBaseRpt::SetReportExtName(const std::string& text) {
    std::string name = UpperCase(Trim(text));
    // Cut at a character boundary: a multi-byte character is kept whole or not at all.
    std::size_t end = 0;
    for (std::size_t count = 0; end < name.size() && count < kReportExtNameLength; ++count) {
        ++end;
        while (end < name.size() && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
            ++end;
    }
    name.resize(end);
    ReportExtName = Trim(name);  // a cut may end in a blank
}

bool TfrmBaseRpt::FillEnvArray(Variant& env, int count) {
    if (!inherited::FillEnvArray(env, count)) return false;
    if (count >= 13) env[13] = Variant(GenKinds & kGenKindsMask);
    if (count >= 14) env[14] = Variant(ReportExtName);
    return true;
}

bool TfrmBaseRpt::FillValueArray(Variant& values, int count) {
    if (!inherited::FillValueArray(values, count)) return false;
    try {
        values[count + 1] =
            NoteValue(*chkSignInEPPrint, *edSignInID, *edSignIn1, *edSignIn2, *edSignIn3);
        values[count + 2] = NoteValue(*chkNoteEPPrint, *edNoteID, *edNote1, *edNote2, *edNote3);
        values[count + 3] =
            VarArrayOf({Variant(cboDateType->ItemIndex() + 1), Variant(cboDateType->Text())});
        return true;
    } catch (const std::exception& error) {
        RecordError(std::string("The report options could not be added to the job: ") +
                    error.what());
        ShowMessageCode("E;000030");
        return false;
    }
}

bool TfrmBaseRpt::FillTextArray(Variant& texts, int count) {
    if (!inherited::FillTextArray(texts, count)) return false;
    try {
        texts[count + 1] = VarArrayOf({Variant(grpSignIn->Caption()), Variant("grpSignIn")});
        texts[count + 2] = VarArrayOf({Variant(grpNote->Caption()), Variant("grpNote")});
        texts[count + 3] = VarArrayOf({Variant(lblDateType->Caption()), Variant("cboDateType")});
        return true;
    } catch (const std::exception& error) {
        RecordError(std::string("The report options could not be named in the job: ") +
                    error.what());
        ShowMessageCode("E;000030");
        return false;
    }
}

void TfrmBaseRpt::CollectSchemeControls() {
    inherited::CollectSchemeControls();
    // The footer and sign-off lie on the system page, which the inherited list skips; their
    // edits and boxes are still worth keeping in a scheme.
    for (TGroupBox* group : {grpNote, grpSignIn}) {
        if (group == nullptr) continue;
        for (int i = 0; i < group->ControlCount(); ++i) {
            TControl* control = group->Controls(i);
            if (Trim(control->Name()).empty()) continue;
            if (dynamic_cast<TCustomMemo*>(control) != nullptr) continue;
            if (dynamic_cast<TCustomEdit*>(control) != nullptr)
                SchemeControlList += control->Name() + ".text;";
            else if (dynamic_cast<TCustomCheckBox*>(control) != nullptr)
                SchemeControlList += control->Name() + ".checked;";
        }
    }
}

}  // namespace kv
