// BaseOpt: the job-option level TfrmBaseOpt of the condition-form chain (TfrmBaseGene <-
// TfrmBaseOpt <- TfrmBaseRpt <- the report's own form). It adds what one job needs besides its
// conditions: when the job is generated (work queue, at once, at a set date and time), the OK
// button with its two follow-ups (close after an accepted job, or stay for the next one), the
// environment entries 10 to 12 and the submission of the job to the report server with its
// messages. The periodic page, the dynamic date fields and the notification controls live on
// the same form (their components and handler slots are declared here).
//
// Sources: BaseOpt.cpp (creation, showing, handlers of the generation time and the OK menu,
// defaults, initialisation, rights, layout, lookups), BaseOptSubmit.cpp (the job's
// environment entries, BuildJob and the submission), BaseOptRequired.cpp (the required list
// of the option pages), BaseOptSchemes.cpp (the controls a condition scheme saves),
// BaseOptPeriodic.cpp (the periodic page, the dynamic fields and the notification controls).
// The form's layout is BaseOpt.kvform.
#pragma once

#include <string>

#include "platform/core/Variant.h"
#include "src/framework/BaseGene.h"

namespace kv {

class TBitBtn;
class TBitCheckBox;
class TCheckBox;
class TComboBox;
class TGroupBox;
class TKvEdit;
class TKvRadioButton;
class TKvSpinEdit;
class TMenuItem;
class TSpeedButton;
class TSpinEdit;
class TStringList;
struct TDateRule;
struct TDateRuleRecord;

// The application-server class that the job-option level and its descendants talk to.
inline constexpr const char* kReportCounterClass = "ReportCounterS.dmReportCounter";

class TfrmBaseOpt : public TfrmBaseGene {
    KV_CLASS(TfrmBaseOpt, TfrmBaseGene)
public:
    explicit TfrmBaseOpt(TComponent* owner, bool createNew = false);
    ~TfrmBaseOpt() override;

    // ---- published handlers: creation, showing and the generation time
    void FormCreate(TObject* Sender);
    void FormShow(TObject* Sender);
    void FormDestroy(TObject* Sender);
    void rdoQueueClick(TObject* Sender);
    void rdoExceptTimeClick(TObject* Sender);
    void edDateEnter(TObject* Sender);
    void edDateExit(TObject* Sender);
    // ---- the OK button, its menu, Cancel
    void btnSpdClick(TObject* Sender);
    void miOKExitClick(TObject* Sender);
    void miOKNoExitClick(TObject* Sender);
    void btnOkClick(TObject* Sender);
    void btnCancelClick(TObject* Sender);
    // ---- the periodic page
    void btnPeriodClick(TObject* Sender);
    void tsPeriodOptionShow(TObject* Sender);
    void pgOptionChange(TObject* Sender);
    void rdoEverydayClick(TObject* Sender);
    void rdoEveryWeekClick(TObject* Sender);
    void rdoEveryMonthClick(TObject* Sender);
    void rbEveryHourClick(TObject* Sender);
    void rdomonth_1Click(TObject* Sender);
    void rdomonth_2Click(TObject* Sender);
    void rbCycleRang_1Click(TObject* Sender);
    void rbCycleRang_2Click(TObject* Sender);
    void rbCycleRang_3Click(TObject* Sender);
    void meCycleRang_2Change(TObject* Sender);
    void meEndDateChange(TObject* Sender);
    void meEndDateExit(TObject* Sender);
    void meDayExit(TObject* Sender);
    void meMonth_DExit(TObject* Sender);
    void sePeriodHourExit(TObject* Sender);
    void edEveryHourExit(TObject* Sender);
    void edEveryHourKeyPress(TObject* Sender, char& Key);
    // ---- the dynamic fields of periodic jobs
    void cboconditionChange(TObject* Sender);
    void edChangeDateClick(TObject* Sender);
    void spChangeDate_BClick(TObject* Sender);
    void spChangeDate_EClick(TObject* Sender);
    void cboDay2Change(TObject* Sender);
    void cboDay_B2Change(TObject* Sender);
    void cboDay_E2Change(TObject* Sender);
    void seDay1Change(TObject* Sender);
    void seDay_B1Change(TObject* Sender);
    void seDay1Enter(TObject* Sender);
    void seDay_B1Enter(TObject* Sender);
    void seDay_B1Exit(TObject* Sender);
    // ---- the scheme panel: after the exit checks, the save dialog, the saving and the list
    // reloaded (BaseOptSchemes.cpp)
    void btnInsertClick(TObject* Sender) override;
    // ---- notification
    void chkNotifyClick(TObject* Sender);
    void btnNotifyClick(TObject* Sender);

    // ---- overridden virtual operations, in slot order
    void ArrangeControls() override;
    bool BuildJob() override;
    void SetDefaults() override;
    void SetRequiredFields(const std::string& list) override;
    bool RunServerModule(const Variant& a1, const std::string& programCode, const Variant& a3,
                         const std::string& companyId, const std::string& userId,
                         const std::string& serverClass, const std::string& kind,
                         const std::string& databaseName, const Variant& values, const Variant& a10,
                         const Variant& a11) override;
    bool InitWithParams(const Variant& params) override;
    bool FillEnvArray(Variant& env, int count) override;
    void RightsLoaded() override;
    void SetServerName(TSocketConnection& connection) override;

    // ---- new virtual operations, in slot order
    // Asks the server for the user's rights on the program and applies the answer.
    virtual void RequestRights();
    // Builds the date-rule records of the periodic page and prepares the page.
    virtual void BuildDynamicFields();
    // Builds CycleStyle from the periodic page.
    virtual void BuildCycleStyle();
    // Writes the dynamic-field editors back into the record of the chosen field.
    virtual void StoreDynamicField();
    // Appends the form's savable controls to SchemeControlList.
    virtual void CollectSchemeControls();

    // ---- dynamic operations
    // F2: after the inherited handling, the date quick entry for edDate, meStartDate and
    // meEndDate.
    void LookupKey(Word key, TWinControl* control) override;

    // Joins the option requirements (BaseRequiredList when withBase, then the cycle, range
    // and time lists) and makes them the required list while RebuildingRequired is set.
    void RebuildRequiredFields(bool withBase);

    // ---- components of the form description (published fields)
    TGroupBox* grpGenTime = nullptr;
    TKvRadioButton* rdoRealTime = nullptr;
    TKvRadioButton* rdoQueue = nullptr;
    TKvRadioButton* rdoExceptTime = nullptr;
    TPanel* pnlTime = nullptr;
    TMaskEdit* edDate = nullptr;
    TF2Button* btnDate = nullptr;
    TSpinEdit* edHour = nullptr;
    TSpinEdit* edMin = nullptr;
    TSpinEdit* edSec = nullptr;
    TLabel* lalHour = nullptr;
    TLabel* lblMin = nullptr;
    TLabel* lblSec = nullptr;
    TCheckBox* chkNotify = nullptr;
    TBitBtn* btnNotify = nullptr;
    TGroupBox* grpAlarm = nullptr;
    TCheckBox* chkAlarm = nullptr;
    TCheckBox* chkKvPager = nullptr;
    TBitBtn* btnOK01 = nullptr;
    TBitBtn* btnOK02 = nullptr;
    TSpeedButton* btnSpd = nullptr;
    TSpeedButton* btnPeriod = nullptr;
    TPopupMenu* pmOKExit = nullptr;
    TMenuItem* miOKExit = nullptr;
    TMenuItem* miOKNoExit = nullptr;
    TTabSheet* tsPeriodOption = nullptr;
    TLabel* lblPeriod1 = nullptr;
    TSpinEdit* sePeriodHour = nullptr;
    TLabel* lblPeriod2 = nullptr;
    TSpinEdit* sePeriodMin = nullptr;
    TLabel* lblPeriod3 = nullptr;
    TGroupBox* gbCycleStyle = nullptr;
    TKvRadioButton* rdoEveryday = nullptr;
    TKvRadioButton* rdoEveryWeek = nullptr;
    TKvRadioButton* rdoEveryMonth = nullptr;
    TKvRadioButton* rbEveryHour = nullptr;
    TPanel* pnDay = nullptr;
    TLabel* lblPeriod4 = nullptr;
    TKvSpinEdit* meDay = nullptr;
    TLabel* lblPeriod5 = nullptr;
    TPanel* pnWeek = nullptr;
    TLabel* lblPeriod6 = nullptr;
    TKvSpinEdit* meWeek = nullptr;
    TLabel* lblPeriod7 = nullptr;
    TComboBox* cboDayofWeek = nullptr;
    TPanel* pnMonth = nullptr;
    TKvRadioButton* rdomonth_1 = nullptr;
    TKvSpinEdit* meMonth_M1 = nullptr;
    TLabel* lblPeriod8 = nullptr;
    TKvSpinEdit* meMonth_D = nullptr;
    TLabel* lblPeriod9 = nullptr;
    TKvRadioButton* rdomonth_2 = nullptr;
    TKvSpinEdit* meMonth_M2 = nullptr;
    TLabel* lblPeriod10 = nullptr;
    TComboBox* cbo1Month_M2 = nullptr;
    TComboBox* cbo2Month_M2 = nullptr;
    TPanel* pnEveryHour = nullptr;
    TLabel* lblEveryHour = nullptr;
    TKvEdit* edEveryHour = nullptr;
    TLabel* lblEveryHourEx = nullptr;
    TGroupBox* gbCycleRang = nullptr;
    TLabel* lblPeriod11 = nullptr;
    TMaskEdit* meStartDate = nullptr;
    TF2Button* btnStartDate = nullptr;
    TKvRadioButton* rbCycleRang_1 = nullptr;
    TKvRadioButton* rbCycleRang_2 = nullptr;
    TKvSpinEdit* meCycleRang_2 = nullptr;
    TLabel* lblPeriod12 = nullptr;
    TKvRadioButton* rbCycleRang_3 = nullptr;
    TMaskEdit* meEndDate = nullptr;
    TF2Button* btnEndDate = nullptr;
    TGroupBox* gbDynamicFields = nullptr;
    TLabel* lblPeriod13 = nullptr;
    TComboBox* cbocondition = nullptr;
    TPanel* pnEdit = nullptr;
    TBitCheckBox* edChangeDate = nullptr;
    TLabel* lblPeriod15 = nullptr;
    TKvSpinEdit* seDay1 = nullptr;
    TComboBox* cboDay1 = nullptr;
    TComboBox* cboDay2 = nullptr;
    TKvSpinEdit* seDay2 = nullptr;
    TLabel* lblPeriod16 = nullptr;
    TPanel* pnSp = nullptr;
    TBitCheckBox* spChangeDate_B = nullptr;
    TLabel* lblPeriod17 = nullptr;
    TKvSpinEdit* seDay_B1 = nullptr;
    TComboBox* cboDay_B1 = nullptr;
    TComboBox* cboDay_B2 = nullptr;
    TKvSpinEdit* seDay_B2 = nullptr;
    TLabel* lblPeriod18 = nullptr;
    TBitCheckBox* spChangeDate_E = nullptr;
    TLabel* lblPeriod19 = nullptr;
    TKvSpinEdit* seDay_E1 = nullptr;
    TComboBox* cboDay_E1 = nullptr;
    TComboBox* cboDay_E2 = nullptr;
    TKvSpinEdit* seDay_E2 = nullptr;
    TLabel* lblPeriod20 = nullptr;

    // ---- fields, in declaration order
    TStringList* DynamicFieldList = nullptr;
    std::string BaseRequiredList;
    std::string TimeRequiredList;
    std::string CycleRequiredList;
    std::string RangeRequiredList;
    Variant CycleStyle;
    bool DynamicEditing = false;
    bool RebuildingRequired = false;
    bool PeriodicPrepared = false;
    std::string FirstRunText;
    bool ShowSubmitMenu = false;
    bool ExitAfterSubmit = false;
    std::string NotifyXml;
    std::string PortalServiceUrl;
    std::string PortalStartup;

protected:
    // Sends JobArray (made wide) to the server's Request; its answer as text, "ERROR" when the
    // call raised.
    std::string SubmitJob();
    // "E;000013;" with the server's error description (the reason it refused a job).
    void ShowServerRefusal();
    // Entries 10 and 11 for a job at a set date and time; false after "E;000005;".
    bool FillGenerationTime(Variant& env);
    // The periodic extension of BuildJob (the period record and the dynamic fields).
    bool AppendPeriodicJob();

    // ---- the periodic page (BaseOptPeriodic.cpp)
    void PeriodicOn();
    void PeriodicOff();
    // The page's defaults (the first time after the host parameters) and its start day.
    void PreparePeriodPage();
    bool IsHourlyCycle() const;
    // Shows the panel of a cycle style and hides the others; its requirements follow.
    void ShowCyclePanel(TPanel* shown, const std::string& required);
    void SetCycleRequired(const std::string& required);
    // [start, 0], [start, 1, runs] or [start, 2, end day] (ymd texts).
    Variant CycleRange();
    // ["Y", "hh:nn", CycleStyle, CycleRange].
    Variant PeriodRecord();

    // ---- the dynamic fields (BaseOptDynamic.cpp)
    void BuildDynamicRecords();
    // The form's condition texts 1..n (pairs [display text, control name]); empty when none.
    Variant ConditionTextArray();
    void AddDynamicField(const std::string& name, const Variant& texts, const std::string& kind);
    void AddDynamicRecord(const std::string& item, TDateRuleRecord record);
    bool ChosenDynamicRecord(TDateRuleRecord& record) const;
    bool ChosenIsYearMonth() const;
    void LoadDynamicRule(const TDateRule& rule, TBitCheckBox* check, TKvSpinEdit* count,
                         TComboBox* unit, TComboBox* mode, TKvSpinEdit* days);
    void DynamicCheckClicked(TBitCheckBox* check);
    void DynamicModeChanged(TComboBox* mode);
    // The dynamic-field list of a job with condition texts texts: [0] count, [1..] the records
    // with the positions of their conditions appended (kept in DynamicFieldList as well).
    Variant DynamicFieldArray(const Variant& texts);
    // Whether control lies at any depth on page.
    static bool LiesOn(const TControl* control, const TWinControl* page);

private:
    // A submission is running: a second OK (a click queued while the server answered) is
    // ignored, so that no job goes out twice.
    bool submitting_ = false;
    // The dynamic-field editors are being loaded from a record: nothing is stored back.
    bool dynamicLoading_ = false;
};

}  // namespace kv
