/*
 * Runs the save-scheme dialog. Construction copies the condition form's language and code-page
 * settings, then builds one rule record and one combo entry for each listed date field found on
 * that form. Choosing an entry loads its record into either the single-date editors or the
 * begin/end editors, and the editors' handlers write their values back into that record in the
 * condition form's DateRuleList. Two flags control this: loading_ silences the handlers while a
 * record is loaded, and editing_ lets change handlers store only after an editor was entered. OK
 * rejects a blank name and asks before replacing an existing scheme; ShowGeneCondition packs the
 * answer.
 */
#include "src/schemes/GeneConditionCF.h"

#include <exception>
#include <string>
#include <vector>

#include "platform/core/Strings.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/BtChkBox.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "src/controls/DBLabel.h"
#include "src/controls/KvSpin.h"
#include "src/controls/LibRTTI.h"
#include "src/controls/SelectPnl.h"
#include "src/framework/BaseGene.h"
#include "src/framework/DateRuleRecord.h"
#include "src/runtime/CodeConverter.h"
#include "src/runtime/LanguageController.h"
#include "src/runtime/LibStrs.h"
#include "src/schemes/DateRuleEditors.h"

namespace kv {

namespace {

// Package name under which GetLangText looks up this dialog's message texts.
constexpr const char* kPackage = "TfrmGeneCondition";

// The entries of a comma-separated component list, trimmed, empty ones dropped.
std::vector<std::string> ListEntries(const std::string& list) {
    std::vector<std::string> entries;
    std::string rest = list;
    // CutField takes the text up to the next comma off rest, so the loop ends when rest is used
    // up; "a, ,b" gives "a" and "b".
    while (!rest.empty()) {
        std::string entry = Trim(CutField(rest, ","));
        if (!entry.empty()) entries.push_back(std::move(entry));
    }
    return entries;
}

// The first caption label of form bound to control, or null.
TDBLabel* BoundLabel(TComponent& form, const TWinControl* control) {
    // Walks the form's components in order; the first label whose FocusControl is control wins.
    for (int i = 0; i < form.ComponentCount(); ++i)
        if (auto* label = dynamic_cast<TDBLabel*>(form.Components(i)))
            if (label->FocusControl() == control) return label;
    return nullptr;
}

// The condition texts of form: pairs [display text, control name] from its FillTextArray.
std::vector<std::pair<std::string, std::string>> ConditionTexts(TfrmBaseGene& form) {
    std::vector<std::pair<std::string, std::string>> pairs;
    // A form without conditions gives no pairs, and the edits fall back to EditCaption.
    if (form.ConditionCount < 1) return pairs;
    try {
        // A 1-based array pre-filled with Null, so entries FillTextArray leaves untouched are
        // skipped below.
        Variant texts = VarArrayCreate({1, form.ConditionCount});
        for (int i = 1; i <= form.ConditionCount; ++i)
            texts[i] = Variant::Null();
        // When FillTextArray answers false, no pairs are returned, even if some entries were
        // filled.
        if (!form.FillTextArray(texts, form.ConditionCount - form.BaseElementCount)) return pairs;
        for (int i = 1; i <= form.ConditionCount; ++i) {
            const Variant& pair = texts[i];
            // Only array entries reaching index 1 count, read as [text, name]; Null and shorter
            // entries are skipped.
            if (pair.IsArray() && pair.HighBound(1) >= 1)
                pairs.emplace_back(VarToStr(pair[0]), VarToStr(pair[1]));
        }
    } catch (const std::exception& error) {
        // Without condition texts the edits are named by their captions or labels.
        form.RecordError(std::string("TfrmGeneCondition: ") + error.what());
    }
    return pairs;
}

}  // namespace

// The dialog is owned by form and keeps a reference to it, which stays valid because the owner
// frees the dialog before itself.
TfrmGeneCondition::TfrmGeneCondition(TfrmBaseGene& form, const std::string& dateFieldList,
                                     int leaveOut)
    : TKvForm(&form), form_(form), dateFieldList_(dateFieldList), leaveOut_(leaveOut) {}

void TfrmGeneCondition::AfterConstruction() {
    inherited::AfterConstruction();
    // Settings come before the records, because the combo items added by BuildRecords must follow
    // the converted texts.
    TakeOverSettings();
    SetCaption(form_.Caption());
    replace_ = false;
    BuildRecords();
}

void TfrmGeneCondition::TakeOverSettings() {
    // A design type is copied only when both this dialog and the condition form have the converter
    // or controller.
    if (KvConverter != nullptr && form_.KvConverter != nullptr)
        KvConverter->SetDesignType(form_.KvConverter->DesignType());
    if (LangController != nullptr && form_.LangController != nullptr)
        LangController->SetDesignType(form_.LangController->DesignType());
    LanguageOnShow = form_.LanguageOnShow;
    // The designed texts first: the combo's items come from the condition form converted.
    ConvertOnce();
}

// ---- building the records

void TfrmGeneCondition::BuildRecords() {
    // Each new record takes the editors' current values (see AddRecord), so the combos start from
    // item 0 before any record is built.
    for (TComboBox* combo :
         {cboSetDay1, cboSetDay2, cboSetDay_B1, cboSetDay_B2, cboSetDay_E1, cboSetDay_E2})
        combo->SetItemIndex(0);
    TStrings& records = Records();
    // The condition form's earlier rules are dropped; the records are rebuilt from scratch, with
    // the same indices as the combo items.
    records.Clear();
    const auto texts = ConditionTexts(form_);
    const std::vector<std::string> fields = ListEntries(dateFieldList_);
    // For example "d1,d2,d3" with leaveOut 1 gives records for d1 and d2 only; a count of zero or
    // less adds none.
    const int count = static_cast<int>(fields.size()) - leaveOut_;
    for (int i = 0; i < count; ++i) {
        // A name the condition form does not hold, or a component that is neither a select panel
        // nor an edit, adds nothing.
        TComponent* component = form_.FindComponent(fields[static_cast<std::size_t>(i)]);
        if (auto* panel = dynamic_cast<TSelectPanel*>(component)) {
            AddRecord(panel->Caption(), NewRangeRecord(panel->Name()));
        } else if (auto* edit = dynamic_cast<TCustomEdit*>(component)) {
            bool named = false;
            // Every condition text naming this edit adds its own record, so two texts for one edit
            // give two entries.
            for (const auto& [text, name] : texts)
                if (name == edit->Name()) {
                    AddRecord(text, NewSingleRecord(edit->Name()));
                    named = true;
                }
            if (!named) AddRecord(EditCaption(*edit), NewSingleRecord(edit->Name()));
        }
    }
    // Without any date field the group is disabled and no record is loaded.
    if (cbodatecondition->Items()->Count() == 0) {
        gbDateFields->SetEnabled(false);
        return;
    }
    cbodatecondition->SetItemIndex(0);
    // Calling the handler directly loads the first record into the editors and shows the matching
    // panel.
    cbodateconditionChange(cbodatecondition);
    gbDateFields->SetEnabled(true);
}

std::string TfrmGeneCondition::EditCaption(TCustomEdit& edit) const {
    // A published Caption property is preferred, then a bound caption label, then the component
    // name.
    if (HasPropByName(&edit, "Caption")) return GetStrPropByName(&edit, "Caption");
    if (const TDBLabel* label = BoundLabel(form_, &edit)) return label->Caption();
    return edit.Name();
}

void TfrmGeneCondition::AddRecord(const std::string& item, TDateRuleRecord record) {
    // A new record takes the editors' current values, as the dialog shows them.
    record.begin =
        ReadDateRuleEditors(spDate_B, seSetDay_B1, cboSetDay_B1, cboSetDay_B2, seSetDay_B2);
    record.end =
        ReadDateRuleEditors(spDate_E, seSetDay_E1, cboSetDay_E1, cboSetDay_E2, seSetDay_E2);
    if (!record.range)
        record.begin = ReadDateRuleEditors(edSetDate, seSetDay1, cboSetDay1, cboSetDay2, seSetDay2);
    // The record and its combo item are added together, which keeps the combo index equal to the
    // record index.
    Records().Add(FormatDateRuleRecord(record));
    cbodatecondition->Items()->Add(item);
}

TStrings& TfrmGeneCondition::Records() {
    // Created on first use and kept by the condition form, so the records outlive the dialog.
    if (form_.DateRuleList == nullptr) form_.DateRuleList = new TStringList();
    return *form_.DateRuleList;
}

// ---- choosing a date field

void TfrmGeneCondition::cbodateconditionChange(TObject*) {
    // Choosing another field ends editing: change handlers store nothing until an editor is
    // entered again.
    editing_ = false;
    const int index = cbodatecondition->ItemIndex();
    // No choice (-1) or an index past the records loads nothing.
    if (index < 0 || index >= Records().Count()) return;
    TDateRuleRecord record;
    // A record text that does not parse leaves the editors and panels as they were.
    if (!ParseDateRuleRecord(Records().Strings(index), record)) return;
    // While set, the click and mode handlers run by LoadRule store nothing.
    loading_ = true;
    try {
        pnSp->SetVisible(record.range);
        if (record.range) {
            LoadRule(record.begin, spDate_B, seSetDay_B1, cboSetDay_B1, cboSetDay_B2, seSetDay_B2);
            LoadRule(record.end, spDate_E, seSetDay_E1, cboSetDay_E1, cboSetDay_E2, seSetDay_E2);
        } else {
            LoadRule(record.begin, edSetDate, seSetDay1, cboSetDay1, cboSetDay2, seSetDay2);
        }
        // The flag is cleared before StoreRecord, and the loaded record is written back once in
        // the form the editors produce.
        loading_ = false;
        StoreRecord();
    } catch (const std::exception&) {
        // A record that does not load (a unit or mode that is no number) keeps its editors as
        // far as they were loaded; the record itself stays as it was.
        loading_ = false;
        // Only panel visibility is settled; StoreRecord is skipped so the stored text is kept.
        pnEdit->SetVisible(!pnSp->Visible());
    }
}

void TfrmGeneCondition::LoadRule(const TDateRule& rule, TBitCheckBox* check, TKvSpinEdit* count,
                                 TComboBox* unit, TComboBox* mode, TKvSpinEdit* days) {
    check->SetChecked(rule.IsEnabled());
    // Enables or disables the rule's editors as a click would; nothing is stored while loading_ is
    // set.
    CheckClicked(check);
    count->SetText(rule.count);
    // StrToInt raises here for a unit or mode that is no number, leaving later editors unloaded.
    unit->SetItemIndex(StrToInt(rule.unit));
    mode->SetItemIndex(StrToInt(rule.mode));
    days->SetText(rule.days);
    // Runs last, so the days editor is enabled from the mode just set.
    ModeChanged(mode);
}

// ---- enabling

void TfrmGeneCondition::edSetDateClick(TObject*) {
    CheckClicked(edSetDate);
}
void TfrmGeneCondition::spDate_BClick(TObject*) {
    CheckClicked(spDate_B);
}
void TfrmGeneCondition::spDate_EClick(TObject*) {
    CheckClicked(spDate_E);
}

void TfrmGeneCondition::CheckClicked(TBitCheckBox* check) {
    const bool on = check->Checked();
    for (TControl* editor : RuleEditors(check))
        editor->SetEnabled(on);
    // A click stores the record even when no editor was entered; only loading suppresses it.
    if (!loading_) StoreRecord();
}

std::vector<TControl*> TfrmGeneCondition::RuleEditors(const TControl* check) const {
    if (check == spDate_B) return {seSetDay_B1, cboSetDay_B1, cboSetDay_B2, seSetDay_B2};
    if (check == spDate_E) return {seSetDay_E1, cboSetDay_E1, cboSetDay_E2, seSetDay_E2};
    // Any other check box, such as edSetDate, gets the single-date editors.
    return {seSetDay1, cboSetDay1, cboSetDay2, seSetDay2};
}

void TfrmGeneCondition::cboSetDay2Change(TObject*) {
    ModeChanged(cboSetDay2);
}
void TfrmGeneCondition::cboSetDay_B2Change(TObject*) {
    ModeChanged(cboSetDay_B2);
}
void TfrmGeneCondition::cboSetDay_E2Change(TObject*) {
    ModeChanged(cboSetDay_E2);
}

void TfrmGeneCondition::ModeChanged(TComboBox* mode) {
    // Any mode combo other than the begin or end one maps to the single-date days editor.
    TKvSpinEdit* days = mode == cboSetDay_B2   ? seSetDay_B2
                        : mode == cboSetDay_E2 ? seSetDay_E2
                                               : seSetDay2;
    // Days count only when the mode adds them.
    days->SetEnabled(mode->ItemIndex() == 0);
    // Unlike a check click, a mode change is stored only after an editor was entered.
    if (editing_ && !loading_) StoreRecord();
}

// ---- storing

void TfrmGeneCondition::seSetDay1Enter(TObject*) {
    editing_ = true;
}
void TfrmGeneCondition::seSetDay_B1Enter(TObject*) {
    editing_ = true;
}
void TfrmGeneCondition::seSetDay1Change(TObject*) {
    ChangedWhileEditing();
}
void TfrmGeneCondition::seSetDay_B1Change(TObject*) {
    ChangedWhileEditing();
}
void TfrmGeneCondition::cboSetDay1Change(TObject*) {
    ChangedWhileEditing();
}

void TfrmGeneCondition::ChangedWhileEditing() {
    // For example, a change made right after a date field is chosen is not stored until some
    // editor is entered.
    if (editing_ && !loading_) StoreRecord();
}

void TfrmGeneCondition::StoreRecord() {
    const int index = cbodatecondition->ItemIndex();
    // Only a chosen record that parses is rewritten, keeping its range flag; the panels are
    // updated in every case.
    if (index >= 0 && index < Records().Count()) {
        TDateRuleRecord record;
        if (ParseDateRuleRecord(Records().Strings(index), record)) {
            if (record.range) {
                record.begin = ReadDateRuleEditors(spDate_B, seSetDay_B1, cboSetDay_B1,
                                                   cboSetDay_B2, seSetDay_B2);
                record.end = ReadDateRuleEditors(spDate_E, seSetDay_E1, cboSetDay_E1, cboSetDay_E2,
                                                 seSetDay_E2);
            } else {
                record.begin =
                    ReadDateRuleEditors(edSetDate, seSetDay1, cboSetDay1, cboSetDay2, seSetDay2);
            }
            Records().SetStrings(index, FormatDateRuleRecord(record));
        }
    }
    // The single-date panel shows exactly when the range panel is hidden.
    pnEdit->SetVisible(!pnSp->Visible());
}

// ---- spin-edit exits

void TfrmGeneCondition::seSetDay1Exit(TObject* Sender) {
    NormaliseRuleNumber(Sender);
}
void TfrmGeneCondition::seSetDay_B1Exit(TObject* Sender) {
    NormaliseRuleNumber(Sender);
}

// ---- keys and OK

void TfrmGeneCondition::FormKeyPress(TObject*, char& Key) {
    if (Key != '\r') return;
    Key = 0;
    // Enter moves focus forward as Tab does; Key is cleared so the key goes no further.
    SelectNext(ActiveControl(), true, true);
}

void TfrmGeneCondition::btnOkClick(TObject*) {
    const std::string name = edConName->Text();
    // A blank name keeps the dialog open with focus on the name edit.
    if (Trim(name).empty()) {
        ShowDialog(GetLangText(kPackage, "sEmptyProjName", true, "方案名不可空白!"), mtError,
                   {mbOK});
        edConName->SetFocus();
        return;
    }
    Variant row;
    // The name, user id and program code are the query's parameters; a true answer counts as an
    // existing scheme under that name.
    const bool exists = form_.QueryTable(
        "GENES", "01", false, row,
        VarArrayOf({Variant(name), Variant(form_.UserId), Variant(form_.ProgramCode)}));
    if (exists) {
        const std::string question = GetLangText(kPackage, "sReplaceProj", true,
                                                 "此方案名已存在！是否将原来的方案替换为此方案?");
        // Declining keeps the dialog open, and replace_ stays false.
        if (ShowDialog(question, mtConfirmation, {mbOK, mbCancel}) != mrOk) {
            edConName->SetFocus();
            return;
        }
        replace_ = true;
    }
    // The only place shown that closes the dialog with mrOk, so ShowGeneCondition packs an answer
    // only after these checks pass.
    SetModalResult(mrOk);
}

// ---- opening

Variant ShowGeneCondition(TfrmBaseGene& form, const std::string& dateFieldList, int leaveOut) {
    auto* dialog = NewObject<TfrmGeneCondition>(form, dateFieldList, leaveOut);
    // The answer for cancel or any other close: three empty texts.
    Variant answer = VarArrayOf({Variant(""), Variant(""), Variant("")});
    try {
        if (dialog->ShowModal() == mrOk)
            answer = VarArrayOf({Variant(dialog->edConName->Text()), Variant(dateFieldList),
                                 Variant(dialog->ReplaceFlag())});
    } catch (...) {
        // The dialog is freed on every path; an exception is passed on after freeing it.
        dialog->Free();
        throw;
    }
    dialog->Free();
    return answer;
}

// Publishes handlers and components by name so that the form description can bind them.
KV_PUBLISHED(TfrmGeneCondition) {
    b.Method("FormKeyPress", &T::FormKeyPress);
    b.Method("btnOkClick", &T::btnOkClick);
    b.Method("cbodateconditionChange", &T::cbodateconditionChange);
    b.Method("edSetDateClick", &T::edSetDateClick);
    b.Method("spDate_BClick", &T::spDate_BClick);
    b.Method("spDate_EClick", &T::spDate_EClick);
    b.Method("cboSetDay2Change", &T::cboSetDay2Change);
    b.Method("cboSetDay_B2Change", &T::cboSetDay_B2Change);
    b.Method("cboSetDay_E2Change", &T::cboSetDay_E2Change);
    b.Method("seSetDay1Enter", &T::seSetDay1Enter);
    b.Method("seSetDay_B1Enter", &T::seSetDay_B1Enter);
    b.Method("seSetDay1Change", &T::seSetDay1Change);
    b.Method("seSetDay_B1Change", &T::seSetDay_B1Change);
    b.Method("cboSetDay1Change", &T::cboSetDay1Change);
    b.Method("seSetDay1Exit", &T::seSetDay1Exit);
    b.Method("seSetDay_B1Exit", &T::seSetDay_B1Exit);
// Registers each component field under its own identifier.
#define KV_GC_FIELD(name) b.Field(#name, &T::name)
    KV_GC_FIELD(lblCondition);
    KV_GC_FIELD(edConName);
    KV_GC_FIELD(gbDateFields);
    KV_GC_FIELD(lblPeriod13);
    KV_GC_FIELD(cbodatecondition);
    KV_GC_FIELD(pnEdit);
    KV_GC_FIELD(edSetDate);
    KV_GC_FIELD(lblPeriod15);
    KV_GC_FIELD(seSetDay1);
    KV_GC_FIELD(cboSetDay1);
    KV_GC_FIELD(cboSetDay2);
    KV_GC_FIELD(seSetDay2);
    KV_GC_FIELD(lblPeriod16);
    KV_GC_FIELD(pnSp);
    KV_GC_FIELD(spDate_B);
    KV_GC_FIELD(lblPeriodB);
    KV_GC_FIELD(seSetDay_B1);
    KV_GC_FIELD(cboSetDay_B1);
    KV_GC_FIELD(cboSetDay_B2);
    KV_GC_FIELD(seSetDay_B2);
    KV_GC_FIELD(lblPeriodB1);
    KV_GC_FIELD(spDate_E);
    KV_GC_FIELD(lblPeriodE);
    KV_GC_FIELD(seSetDay_E1);
    KV_GC_FIELD(cboSetDay_E1);
    KV_GC_FIELD(cboSetDay_E2);
    KV_GC_FIELD(seSetDay_E2);
    KV_GC_FIELD(lblPeriodE1);
    KV_GC_FIELD(btnOk);
    KV_GC_FIELD(btnCancel);
#undef KV_GC_FIELD
}
KV_REGISTER_CLASS(TfrmGeneCondition);

}  // namespace kv
