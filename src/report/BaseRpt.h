// Unit BaseRpt: the report-option form TfrmBaseRpt, the level of the form chain that every
// report program's condition form stands on (TfrmBaseGene <- TfrmBaseOpt <- TfrmBaseRpt <- the
// report's own form). It adds what only a report needs, all on the system-option page: the
// outputs of the job (report file, HTML copy, direct printing), the date form the report prints
// its dates in, the page footer and the sign-off block (each picked by a six-character number
// from the suite's tables), and three more ways to run the report besides the work queue:
// direct query, the report designer and the web report.
//
// The settings travel with the job: GenKinds and ReportExtName as environment entries 13 and
// 14, the sign-off, the footer and the date type as the value and display-text entries n+1 to
// n+3 after the report's own n conditions (the print date of the generic level is n+4).
//
// Sources: BaseRpt.cpp (creation, defaults, initialisation, showing, the run buttons' rules),
// BaseRptNotes.cpp (footer and sign-off numbers: defaults, lookups, checks on leaving),
// BaseRptJob.cpp (outputs, job arrays, layout variant, scheme controls), BaseRptLayout.cpp
// (the system page's layout), BaseRptRun.cpp (direct query and report designer),
// BaseRptWeb.cpp (web report). The form's layout is BaseRpt.kvform; the waiting window of the
// designer and the web report is TfrmRunningWinC (RunningWinCF.h).
#pragma once

#include <cstdint>
#include <string>

#include "src/jobs/BaseOpt.h"

namespace kv {

class TBitBtn;
class TBitCheckBox;
class TComboBox;
class TEdit;
class TGroupBox;

// The outputs of a report job (GenKinds): a sum of these bits.
inline constexpr std::uint8_t kGenReportFile = 1;
inline constexpr std::uint8_t kGenHtml = 2;
inline constexpr std::uint8_t kGenDirectPrint = 4;
// The longest layout variant the report server takes.
inline constexpr std::size_t kReportExtNameLength = 10;

class TfrmBaseRpt : public TfrmBaseOpt {
    KV_CLASS(TfrmBaseRpt, TfrmBaseOpt)
public:
    explicit TfrmBaseRpt(TComponent* owner, bool createNew = false);

    // ---- overridden operations, in slot order
    // The system page: at least 460 x 585, then the report's controls placed.
    void ArrangeControls() override;
    // EnvCount 14, BaseElementCount 4, JobKind "R", GenKinds 1, the user's date form, the
    // footer and sign-off lines limited to 255 characters, the form 80 pixels wider.
    void SetDefaults() override;
    // Footer and sign-off defaults of the program, the date forms the company allows, and the
    // run buttons (set even when the initialisation failed).
    bool InitWithParams(const Variant& params) override;
    // Values n+1 (sign-off), n+2 (footer), n+3 (date type) after the inherited ones.
    bool FillValueArray(Variant& values, int count) override;
    // Entries 13 (GenKinds) and 14 (ReportExtName) after the inherited 1 to 12.
    bool FillEnvArray(Variant& env, int count) override;
    // Texts n+1 to n+3 after the inherited ones.
    bool FillTextArray(Variant& texts, int count) override;
    // 3 designs, 4 queries; then (whatever the mode) the form closes.
    bool RunFromHost(int mode) override;
    // The inherited list, then the edits and check boxes of the footer and sign-off groups.
    void CollectSchemeControls() override;
    // F2 in the footer or sign-off number opens its lookup window; other controls go on to
    // the inherited handler.
    void LookupKey(Word key, TWinControl* control) override;

    // The layout variant of the report: trimmed, upper case, at most 10 characters. The
    // concrete form calls it from FillValueArray.
    void SetReportExtName(const std::string& text);

    // ---- published handlers
    void chkViewClick(TObject* Sender);
    void FormCreate(TObject* Sender);
    void edNoteIDEnter(TObject* Sender);
    void edNoteIDExit(TObject* Sender);
    void edSignInIDExit(TObject* Sender);
    void btnQueryClick(TObject* Sender);
    void btnDesignClick(TObject* Sender);
    void btnPeriodClick(TObject* Sender);
    void FormShow(TObject* Sender);
    void btnWebDesignClick(TObject* Sender);

    // ---- components of the form description (published fields)
    TGroupBox* grpGenType = nullptr;
    TBitCheckBox* chkView = nullptr;
    TBitCheckBox* chkHTML = nullptr;
    TBitCheckBox* chkDirectPrint = nullptr;
    TDBLabel* lblDateType = nullptr;
    TComboBox* cboDateType = nullptr;
    TGroupBox* grpNote = nullptr;
    TDBLabel* lblNoteID = nullptr;
    TDBLabel* lblNote1 = nullptr;
    TDBLabel* lblNote2 = nullptr;
    TDBLabel* lblNote3 = nullptr;
    TEdit* edNoteID = nullptr;
    TF2Button* btnNote = nullptr;
    TEdit* edNote1 = nullptr;
    TEdit* edNote2 = nullptr;
    TEdit* edNote3 = nullptr;
    TBitCheckBox* chkNoteEPPrint = nullptr;
    TGroupBox* grpSignIn = nullptr;
    TDBLabel* lblSignInID = nullptr;
    TDBLabel* lblSignIn1 = nullptr;
    TDBLabel* lblSignIn2 = nullptr;
    TDBLabel* lblSignIn3 = nullptr;
    TEdit* edSignInID = nullptr;
    TF2Button* btnSignIn = nullptr;
    TEdit* edSignIn1 = nullptr;
    TEdit* edSignIn2 = nullptr;
    TEdit* edSignIn3 = nullptr;
    TBitCheckBox* chkSignInEPPrint = nullptr;
    TBitBtn* btnQuery = nullptr;
    TBitBtn* btnDesign = nullptr;
    TBitBtn* btnWebDesign = nullptr;

    // ---- fields
    // The outputs of the job (kGenReportFile, kGenHtml, kGenDirectPrint); 1 after SetDefaults.
    std::uint8_t GenKinds = 0;
    // The layout variant (SetReportExtName).
    std::string ReportExtName;
    // The footer or sign-off number as it was when its edit took the focus or a lookup
    // filled it: leaving the edit with another text looks the number up.
    std::string IdTextOnEnter;

protected:
    // The footer ("1") or sign-off ("2") block: its number edit, its lines and its button.
    struct TNoteBlock {
        const char* kind;
        TEdit* id;
        TEdit* lines[3];
        TF2Button* button;
        const char* unknownTextCode;  // the "R" message naming the block in "W" "000004"
    };
    TNoteBlock FooterBlock() const;
    TNoteBlock SignInBlock() const;

    // InitWithParams step 2: the program's defaults ("CMSMT") and the read-only rules.
    void LoadNoteDefaults();
    // A block's edits are read-only exactly when its button is disabled.
    static void ApplyReadOnly(const TNoteBlock& block);
    // The lookup window for the block's number (F2 or its button).
    void LookupNote(const TNoteBlock& block);
    // Leaving the block's number edit: a changed number is looked up ("CMSMS").
    void CheckNoteNumber(const TNoteBlock& block);
    // btnQuery and btnDesign follow LocalServer; the program's flag may forbid the query.
    void ApplyRunButtonRules();
    // The program's master row ("ADMMB" "11") forbids the direct query (its field 3 is "Y").
    bool DirectQueryForbidden();

    // ---- the three further runs (BaseRptRun.cpp, BaseRptWeb.cpp)
    // Registers the job for a run on this computer (Request1 with the job made wide, then
    // made 8-bit again): the job number, "ERROR" when the server refused or failed.
    std::string RegisterLocalRun();
    // Runs the server module for the job number with the report's arguments; false after
    // the error box "sFailedReason" with the recorded messages (or when the form is gone).
    bool RunReportModule(const std::string& jobNumber);
    // UpdateStatus1: the end of the local run with the recorded messages; failures ignored.
    void ReportRunEnd(const std::string& jobNumber);
    // The queue manager opens the job in the report designer; false after its error box.
    bool OpenInDesigner(const std::string& jobNumber);
    // The web report's page: the site's address checked, then shown in a browser; false when
    // the opening failed without telling the user (the caller shows "sFailedOpenRep").
    bool OpenWebReport(const std::string& jobNumber);
    // The address of the job's page on the web-report site, exactly as the site expects it.
    std::string WebReportAddress(const std::string& site, const std::string& jobNumber) const;
    // The recorded messages in the user's code page.
    std::string ConvertedMessages();
};

}  // namespace kv
