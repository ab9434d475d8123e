// TfrmBaseOpt: the dynamic date fields of periodic jobs. One date-rule record per date or
// year-month condition of the form ties the condition to the day a run happens; the group's
// editors show and change the record of the chosen field, and a submitted job carries the
// records with the positions of their conditions so that every run re-dates its values.
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Classes.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/BtChkBox.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "src/controls/KvSpin.h"
#include "src/controls/SelectPnl.h"
#include "src/framework/DateRuleRecord.h"
#include "src/jobs/BaseOpt.h"
#include "src/runtime/LibStrs.h"
#include "src/schemes/DateRuleEditors.h"

namespace kv {

namespace {

// The framework's own date fields stand last in the date-field list and get no record.
constexpr int kFrameworkDateFields = 4;
// Index of the month entry in the unit combos, which year-month fields use.
constexpr int kUnitMonth = 1;

// Splits a comma-separated list into trimmed entries and drops empty ones, so " a, ,b" gives {"a",
// "b"}.
std::vector<std::string> ListEntries(const std::string& list) {
    std::vector<std::string> entries;
    std::string rest = list;
    while (!rest.empty()) {
        std::string entry = Trim(CutField(rest, ","));
        if (!entry.empty()) entries.push_back(std::move(entry));
    }
    return entries;
}

// The control name of a condition text pair [display text, control name], "" for another shape.
std::string ConditionName(const Variant& pair) {
    // Index 1 must exist for the control name to be read.
    if (!pair.IsArray() || pair.HighBound(1) < 1) return {};
    return VarToStr(pair[1]);
}

}  // namespace

// ---- building the records

void TfrmBaseOpt::BuildDynamicFields() {
    try {
        // Cleared first, so that editor changes made while rebuilding do not count as user edits.
        DynamicEditing = false;
        if (DynamicFieldList == nullptr) DynamicFieldList = new TStringList();
        // PreparePeriodPage runs before the PeriodicPrepared test. Records are built only while
        // that flag is set; otherwise the records that already exist are kept and the chosen one
        // is reloaded into the editors.
        PreparePeriodPage();
        if (PeriodicPrepared) {
            BuildDynamicRecords();
        } else if (cbocondition->Items()->Count() > 0) {
            cboconditionChange(cbocondition);
        }
    } catch (const std::exception& error) {
        // On failure the first field is still chosen, so the combo never points past the records.
        RecordError(std::string("BuildDynamicFields: ") + error.what());
        if (cbocondition != nullptr && cbocondition->Items()->Count() > 0)
            cbocondition->SetItemIndex(0);
    }
    // Reset even after an error, so later calls never rebuild the records and the user's rules
    // survive.
    PeriodicPrepared = false;
}

void TfrmBaseOpt::BuildDynamicRecords() {
    // Every new record reads its rule from the editors, so they are reset to the first entry
    // before records are built.
    for (TComboBox* combo : {cboDay_B1, cboDay_B2, cboDay_E1, cboDay_E2, cboDay1, cboDay2})
        combo->SetItemIndex(0);
    // DynamicFieldList and cbocondition items are filled together: record i always belongs to item
    // i.
    DynamicFieldList->Clear();
    cbocondition->Items()->Clear();
    const Variant texts = ConditionTextArray();
    const std::vector<std::string> dates = ListEntries(DateFieldList);
    // With 6 date fields, own is 6 - 4 = 2, so only the first two get records. With fewer than 4
    // fields, own is negative and the loop adds none.
    const int own = static_cast<int>(dates.size()) - kFrameworkDateFields;
    for (int i = 0; i < own; ++i)
        AddDynamicField(dates[static_cast<std::size_t>(i)], texts, "D");
    const std::vector<std::string> months = ListEntries(YearMonthFieldList);
    // Set after the date records and before the year-month records, so only the year-month records
    // start with the month unit.
    if (!months.empty()) {
        cboDay_B1->SetItemIndex(kUnitMonth);
        cboDay1->SetItemIndex(kUnitMonth);
    }
    for (const std::string& name : months)
        AddDynamicField(name, texts, "M");
    // With no record the group is disabled and nothing is chosen.
    if (cbocondition->Items()->Count() == 0) {
        gbDynamicFields->SetEnabled(false);
        return;
    }
    cbocondition->SetItemIndex(0);
    // Loads the first record into the editors.
    cboconditionChange(cbocondition);
    gbDynamicFields->SetEnabled(true);
}

Variant TfrmBaseOpt::ConditionTextArray() {
    // An empty Variant means "no texts"; callers test IsArray.
    if (ConditionCount < 1) return Variant();
    Variant texts = VarArrayCreate({1, ConditionCount});
    if (!FillTextArray(texts, ConditionCount - BaseElementCount)) return Variant();
    return texts;
}

void TfrmBaseOpt::AddDynamicField(const std::string& name, const Variant& texts,
                                  const std::string& kind) {
    // A select panel gives one range record. An edit gives a single record for each condition
    // entry that names it. Any other component gives no record.
    TComponent* component = FindComponent(name);
    if (auto* panel = dynamic_cast<TSelectPanel*>(component)) {
        AddDynamicRecord(panel->Caption(), NewRangeRecord(panel->Name(), kind));
        return;
    }
    // Unlike a condition scheme, an edit that is no condition of the form is not re-dated.
    if (dynamic_cast<TCustomEdit*>(component) == nullptr || !texts.IsArray()) return;
    // A name that matches several condition entries adds one record for each match.
    for (int i = texts.LowBound(1); i <= texts.HighBound(1); ++i)
        if (ConditionName(texts[i]) == name)
            AddDynamicRecord(VarToStr(texts[i][0]), NewSingleRecord(name, kind));
}

void TfrmBaseOpt::AddDynamicRecord(const std::string& item, TDateRuleRecord record) {
    // A new record takes the editors' current values.
    if (record.range) {
        record.begin =
            ReadDateRuleEditors(spChangeDate_B, seDay_B1, cboDay_B1, cboDay_B2, seDay_B2);
        record.end = ReadDateRuleEditors(spChangeDate_E, seDay_E1, cboDay_E1, cboDay_E2, seDay_E2);
    } else {
        record.begin = ReadDateRuleEditors(edChangeDate, seDay1, cboDay1, cboDay2, seDay2);
    }
    // Both lists grow in the same order, which keeps their indices paired.
    DynamicFieldList->Add(FormatDateRuleRecord(record));
    cbocondition->Items()->Add(item);
}

// ---- choosing a field

bool TfrmBaseOpt::ChosenDynamicRecord(TDateRuleRecord& record) const {
    if (DynamicFieldList == nullptr || cbocondition == nullptr) return false;
    const int index = cbocondition->ItemIndex();
    // ItemIndex is -1 when nothing is chosen; that case and an unparsable record both return
    // false.
    if (index < 0 || index >= DynamicFieldList->Count()) return false;
    return ParseDateRuleRecord(DynamicFieldList->Strings(index), record);
}

void TfrmBaseOpt::cboconditionChange(TObject*) {
    // Loading a record is no user edit.
    DynamicEditing = false;
    TDateRuleRecord record;
    if (!ChosenDynamicRecord(record)) return;
    // Stops the check and mode handlers that LoadDynamicRule calls from storing a half-loaded
    // record.
    dynamicLoading_ = true;
    try {
        pnSp->SetVisible(record.range);
        if (record.range) {
            LoadDynamicRule(record.begin, spChangeDate_B, seDay_B1, cboDay_B1, cboDay_B2, seDay_B2);
            LoadDynamicRule(record.end, spChangeDate_E, seDay_E1, cboDay_E1, cboDay_E2, seDay_E2);
        } else {
            LoadDynamicRule(record.begin, edChangeDate, seDay1, cboDay1, cboDay2, seDay2);
        }
        pnEdit->SetVisible(!pnSp->Visible());
        dynamicLoading_ = false;
        // Stores once after loading, so the record matches the editors and its position is
        // cleared.
        StoreDynamicField();
    } catch (const std::exception&) {
        // A record that does not load keeps the editors as far as they were loaded.
        dynamicLoading_ = false;
        pnEdit->SetVisible(!pnSp->Visible());
    }
}

void TfrmBaseOpt::LoadDynamicRule(const TDateRule& rule, TBitCheckBox* check, TKvSpinEdit* count,
                                  TComboBox* unit, TComboBox* mode, TKvSpinEdit* days) {
    // Order matters: the check enables the editors first, the values follow, and the mode last
    // decides whether the days editor stays enabled.
    check->SetChecked(rule.IsEnabled());
    DynamicCheckClicked(check);
    count->SetText(rule.count);
    // StrToInt throws on a unit or mode that is not a number; cboconditionChange catches it.
    unit->SetItemIndex(StrToInt(rule.unit));
    mode->SetItemIndex(StrToInt(rule.mode));
    days->SetText(rule.days);
    DynamicModeChanged(mode);
}

// ---- enabling

void TfrmBaseOpt::edChangeDateClick(TObject*) {
    DynamicCheckClicked(edChangeDate);
}
void TfrmBaseOpt::spChangeDate_BClick(TObject*) {
    DynamicCheckClicked(spChangeDate_B);
}
void TfrmBaseOpt::spChangeDate_EClick(TObject*) {
    DynamicCheckClicked(spChangeDate_E);
}

bool TfrmBaseOpt::ChosenIsYearMonth() const {
    TDateRuleRecord record;
    // Every kind other than "D" counts as year-month. With no chosen record the answer is false.
    return ChosenDynamicRecord(record) && record.kind != "D";
}

void TfrmBaseOpt::DynamicCheckClicked(TBitCheckBox* check) {
    const bool on = check->Checked();
    const bool yearMonth = ChosenIsYearMonth();
    // spChangeDate_B selects the begin editors and spChangeDate_E the end editors; any other check
    // selects the single-date editors.
    TKvSpinEdit* count = check == spChangeDate_B   ? seDay_B1
                         : check == spChangeDate_E ? seDay_E1
                                                   : seDay1;
    TComboBox* unit = check == spChangeDate_B   ? cboDay_B1
                      : check == spChangeDate_E ? cboDay_E1
                                                : cboDay1;
    TComboBox* mode = check == spChangeDate_B   ? cboDay_B2
                      : check == spChangeDate_E ? cboDay_E2
                                                : cboDay2;
    TKvSpinEdit* days = check == spChangeDate_B   ? seDay_B2
                        : check == spChangeDate_E ? seDay_E2
                                                  : seDay2;
    // A year-month moves by whole months: only its count is edited.
    count->SetEnabled(on);
    for (TControl* editor :
         {static_cast<TControl*>(unit), static_cast<TControl*>(mode), static_cast<TControl*>(days)})
        editor->SetEnabled(on && !yearMonth);
    // The end of a year-month range is forced to the month unit.
    if (yearMonth && check == spChangeDate_E) cboDay_E1->SetItemIndex(kUnitMonth);
    // While loading, the record is stored once at the end by cboconditionChange instead.
    if (!dynamicLoading_) StoreDynamicField();
}

void TfrmBaseOpt::cboDay2Change(TObject*) {
    DynamicModeChanged(cboDay2);
}
void TfrmBaseOpt::cboDay_B2Change(TObject*) {
    DynamicModeChanged(cboDay_B2);
}
void TfrmBaseOpt::cboDay_E2Change(TObject*) {
    DynamicModeChanged(cboDay_E2);
}

void TfrmBaseOpt::DynamicModeChanged(TComboBox* mode) {
    // The same mapping as in DynamicCheckClicked: any other combo selects seDay2.
    TKvSpinEdit* days = mode == cboDay_B2 ? seDay_B2 : mode == cboDay_E2 ? seDay_E2 : seDay2;
    // Days count only when the mode adds them, and never for a year-month.
    days->SetEnabled(mode->ItemIndex() == 0 && !ChosenIsYearMonth());
    // Only a change the user makes is stored; the change that loading a record causes is not.
    if (DynamicEditing && !dynamicLoading_) StoreDynamicField();
}

// ---- storing

void TfrmBaseOpt::seDay1Enter(TObject*) {
    // Entering a count editor marks the following changes as user edits, so text set by code alone
    // is not stored.
    DynamicEditing = true;
}
void TfrmBaseOpt::seDay_B1Enter(TObject*) {
    DynamicEditing = true;
}
void TfrmBaseOpt::seDay1Change(TObject*) {
    if (DynamicEditing && !dynamicLoading_) StoreDynamicField();
}
void TfrmBaseOpt::seDay_B1Change(TObject*) {
    if (DynamicEditing && !dynamicLoading_) StoreDynamicField();
}

void TfrmBaseOpt::seDay_B1Exit(TObject* Sender) {
    NormaliseRuleNumber(Sender);
}

void TfrmBaseOpt::StoreDynamicField() {
    TDateRuleRecord record;
    // Nothing is stored when no record is chosen.
    if (ChosenDynamicRecord(record)) {
        if (record.range) {
            record.begin =
                ReadDateRuleEditors(spChangeDate_B, seDay_B1, cboDay_B1, cboDay_B2, seDay_B2);
            record.end =
                ReadDateRuleEditors(spChangeDate_E, seDay_E1, cboDay_E1, cboDay_E2, seDay_E2);
        } else {
            record.begin = ReadDateRuleEditors(edChangeDate, seDay1, cboDay1, cboDay2, seDay2);
        }
        // The position belongs to one submission; the next one appends it anew.
        record.position.clear();
        // The record is written back at the chosen index, which the paired lists keep valid.
        DynamicFieldList->SetStrings(cbocondition->ItemIndex(), FormatDateRuleRecord(record));
    }
    if (pnEdit != nullptr && pnSp != nullptr) pnEdit->SetVisible(!pnSp->Visible());
}

// ---- at submission

Variant TfrmBaseOpt::DynamicFieldArray(const Variant& texts) {
    // Only records that name a condition of the job can be re-dated by a run.
    std::vector<std::string> records;
    // A missing list counts as no records.
    const int count = DynamicFieldList == nullptr ? 0 : DynamicFieldList->Count();
    for (int i = 0; i < count; ++i) {
        TDateRuleRecord record;
        // An unparsable record is left unchanged and is not submitted.
        if (!ParseDateRuleRecord(DynamicFieldList->Strings(i), record)) continue;
        // Clears the position of an earlier submission so that positions do not pile up.
        record.position.clear();
        std::string text = FormatDateRuleRecord(record);
        bool placed = false;
        if (texts.IsArray())
            for (int j = texts.LowBound(1); j <= texts.HighBound(1); ++j)
                if (ConditionName(texts[j]) == record.name) {
                    // Each matching condition index is appended. For example, a record whose name
                    // is found at texts[3] ends with the separator and "3"; a name found twice
                    // gets two positions.
                    text += kDateRuleSeparator + IntToStr(j);
                    placed = true;
                }
        // The list keeps the text with its positions, whether or not it matched.
        DynamicFieldList->SetStrings(i, text);
        if (placed) records.push_back(std::move(text));
    }
    // Element 0 holds the count and the records follow it: with 2 records the bounds are 0..2 and
    // element 0 is 2.
    Variant list = VarArrayCreate({0, static_cast<int>(records.size())});
    list[0] = Variant(static_cast<int>(records.size()));
    for (std::size_t i = 0; i < records.size(); ++i)
        list[static_cast<int>(i) + 1] = Variant(records[i]);
    return list;
}

}  // namespace kv
