// GeneConditionCF: the save-scheme dialog TfrmGeneCondition. It asks for the name of a condition
// scheme and offers, for each date condition of the condition form, a date rule that moves the
// stored date (weeks or months, then days, or the first or last day of the week or month
// reached). Its rule records live in the condition form's DateRuleList (DateRuleRecord.h), one
// per entry of the condition combo, for the saving that follows the dialog.
//
// The layout is GeneConditionCF.kvform; the opening function ShowGeneCondition creates the
// dialog owned by the condition form, shows it modally and frees it.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Variant.h"
#include "src/framework/DateRuleRecord.h"
#include "src/framework/KvForm.h"

namespace kv {

class TBitBtn;
class TBitCheckBox;
class TComboBox;
class TControl;
class TCustomEdit;
class TDBLabel;
class TEdit;
class TGroupBox;
class TKvSpinEdit;
class TLabel;
class TPanel;
class TStrings;
class TfrmBaseGene;

class TfrmGeneCondition : public TKvForm {
    KV_CLASS(TfrmGeneCondition, TKvForm)
public:
    // The dialog of form: its language, code pages and caption, and the records of the first
    // (entries of dateFieldList - leaveOut) date fields of the comma-separated list.
    TfrmGeneCondition(TfrmBaseGene& form, const std::string& dateFieldList, int leaveOut);
    // After the description was read: the settings and caption of the condition form, the
    // records and the combo's items.
    void AfterConstruction() override;

    // ---- published handlers (bound in the form description)
    void FormKeyPress(TObject* Sender, char& Key);
    void btnOkClick(TObject* Sender);
    void cbodateconditionChange(TObject* Sender);
    void edSetDateClick(TObject* Sender);
    void spDate_BClick(TObject* Sender);
    void spDate_EClick(TObject* Sender);
    void cboSetDay2Change(TObject* Sender);
    void cboSetDay_B2Change(TObject* Sender);
    void cboSetDay_E2Change(TObject* Sender);
    // Editing started: editor changes are stored from now on.
    void seSetDay1Enter(TObject* Sender);
    void seSetDay_B1Enter(TObject* Sender);
    // Store on change.
    void seSetDay1Change(TObject* Sender);
    void seSetDay_B1Change(TObject* Sender);
    void cboSetDay1Change(TObject* Sender);
    // A count or days editor left holding no non-zero whole number shows "0".
    void seSetDay1Exit(TObject* Sender);
    void seSetDay_B1Exit(TObject* Sender);

    // ---- state the opening function reads
    const std::string& DateFields() const { return dateFieldList_; }
    bool ReplaceFlag() const { return replace_; }

    // ---- components of the form description (published fields)
    TDBLabel* lblCondition = nullptr;
    TEdit* edConName = nullptr;
    TGroupBox* gbDateFields = nullptr;
    TLabel* lblPeriod13 = nullptr;
    TComboBox* cbodatecondition = nullptr;
    TPanel* pnEdit = nullptr;
    TBitCheckBox* edSetDate = nullptr;
    TLabel* lblPeriod15 = nullptr;
    TKvSpinEdit* seSetDay1 = nullptr;
    TComboBox* cboSetDay1 = nullptr;
    TComboBox* cboSetDay2 = nullptr;
    TKvSpinEdit* seSetDay2 = nullptr;
    TLabel* lblPeriod16 = nullptr;
    TPanel* pnSp = nullptr;
    TBitCheckBox* spDate_B = nullptr;
    TLabel* lblPeriodB = nullptr;
    TKvSpinEdit* seSetDay_B1 = nullptr;
    TComboBox* cboSetDay_B1 = nullptr;
    TComboBox* cboSetDay_B2 = nullptr;
    TKvSpinEdit* seSetDay_B2 = nullptr;
    TLabel* lblPeriodB1 = nullptr;
    TBitCheckBox* spDate_E = nullptr;
    TLabel* lblPeriodE = nullptr;
    TKvSpinEdit* seSetDay_E1 = nullptr;
    TComboBox* cboSetDay_E1 = nullptr;
    TComboBox* cboSetDay_E2 = nullptr;
    TKvSpinEdit* seSetDay_E2 = nullptr;
    TLabel* lblPeriodE1 = nullptr;
    TBitBtn* btnOk = nullptr;
    TBitBtn* btnCancel = nullptr;

private:
    void TakeOverSettings();
    void BuildRecords();
    // The name an edit without a condition text shows: its Caption property, else the caption
    // label bound to it, else its component name.
    std::string EditCaption(TCustomEdit& edit) const;
    void AddRecord(const std::string& item, TDateRuleRecord record);
    // The condition form's DateRuleList.
    TStrings& Records();
    // One rule into its editors, running the click and mode handlers as a user's change would.
    // Raises for a unit or mode that is no number.
    void LoadRule(const TDateRule& rule, TBitCheckBox* check, TKvSpinEdit* count, TComboBox* unit,
                  TComboBox* mode, TKvSpinEdit* days);
    void CheckClicked(TBitCheckBox* check);
    std::vector<TControl*> RuleEditors(const TControl* check) const;
    void ModeChanged(TComboBox* mode);
    void ChangedWhileEditing();
    // The chosen record rebuilt from the editors.
    void StoreRecord();

    TfrmBaseGene& form_;
    std::string dateFieldList_;
    int leaveOut_ = 0;
    bool replace_ = false;
    // An editor was entered since the last date field was chosen: changes are stored.
    bool editing_ = false;
    // The editors are being loaded from a record: their handlers store nothing.
    bool loading_ = false;
};

// Opens the save-scheme dialog on form (owned by it, modal, freed after). Answers
// [the name as typed (untrimmed), dateFieldList, the replace flag (Boolean)], or three empty
// texts when the user cancelled. form.DateRuleList holds the dialog's records afterwards.
Variant ShowGeneCondition(TfrmBaseGene& form, const std::string& dateFieldList, int leaveOut);

}  // namespace kv
