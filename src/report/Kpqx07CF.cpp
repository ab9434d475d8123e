/*
 * Sets up the condition form of the repair-order listing, fills the job's text and value arrays
 * for its nine conditions, and answers F2 with the lookup that belongs to the focused panel. Each
 * override calls the TfrmBaseRpt version first and then adds only this form's slots 1 to 9 or its
 * lookups. FillValueArray also picks the report layout from the sort choice. The published fields
 * and btnOkClick are registered so the form description can bind them by name.
 */
#include "src/report/Kpqx07CF.h"

#include <exception>
#include <string>

#include "platform/core/SysUtils.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "src/controls/KvRadioGroup.h"
#include "src/controls/QuilListView.h"
#include "src/controls/SelectPnl.h"
#include "src/runtime/LibStrs.h"

namespace kv {

namespace {

// The conditions this form adds, one for each of the slots 1 to 9 of the text and value arrays.
constexpr int kOwnConditions = 9;
// The repair state "全部" (all) travels as 9, after the codes 0 to 3 of the other items.
constexpr int kAllRepairStates = 9;
// The parts of a repair order number.
constexpr int kTypeLength = 4;
// These lengths match kRepairOrderMask: four characters, "-", eleven characters.
constexpr int kNumberLength = 11;

// A one-dimensional array, which is the shape of a lookup row and of the lookup answer's list of
// rows.
bool IsRow(const Variant& value) {
    return value.IsArray() && value.DimCount() == 1;
}

// "type-number" of a lookup row: column 0 padded to 4, "-", column 1 padded to 11. False for
// a row that lacks either column.
bool RepairOrderText(const Variant& row, std::string& text) {
    // The row needs at least two elements from its low bound: bounds 0..1 pass, but 0..0 fails.
    if (!IsRow(row) || row.HighBound(1) < row.LowBound(1) + 1) return false;
    const int low = row.LowBound(1);
    // A nested array in either column makes the row fail instead of being turned into text.
    if (row[low].IsArray() || row[low + 1].IsArray()) return false;
    // For example, the row ["RO", "123"] gives "RO" padded to four characters, then "-", then
    // "123" padded to eleven.
    text = PadRight(VarToStr(row[low]), kTypeLength) + "-" +
           PadRight(VarToStr(row[low + 1]), kNumberLength);
    return true;
}

// [ItemIndex + 1, text of the chosen item]; [0, ""] when none is chosen.
Variant ChoiceValue(int index, const std::string& text) {
    // Index -1 (nothing chosen) gives [0, ""] whatever the text is; index 2 gives [3, text].
    return VarArrayOf({Variant(index + 1), Variant(index >= 0 ? text : std::string())});
}

Variant CaptionPair(const std::string& caption, const std::string& name) {
    return VarArrayOf({Variant(caption), Variant(name)});
}

}  // namespace

TfrmKpqx07::TfrmKpqx07(TComponent* owner, bool createNew) : TfrmBaseRpt(owner, createNew) {}

void TfrmKpqx07::SetDefaults() {
    // The base defaults come first; then sp07 is set as the date condition and the count is set to
    // the nine slots the Fill methods write.
    inherited::SetDefaults();
    SetDateFields("sp07");
    SetConditionCount(kOwnConditions);
}

bool TfrmKpqx07::InitWithParams(const Variant& params) {
    // The base result is kept, and a failure while preparing the controls turns it false; the
    // error is recorded, not raised.
    bool result = inherited::InitWithParams(params);
    try {
        PrepareConditions();
    } catch (const std::exception& error) {
        RecordError(std::string("frmKpqx07: ") + error.what());
        result = false;
    }
    return result;
}

void TfrmKpqx07::PrepareConditions() {
    // Both edits of a range panel get the same maximum length.
    const auto limit = [](TSelectPanel* panel, int length) {
        panel->BeginEdit()->SetMaxLength(length);
        panel->FinalEdit()->SetMaxLength(length);
    };
    limit(sp01, 6);
    limit(sp02, 10);
    limit(sp03, 10);
    limit(sp04, 10);
    // The starting choices are the first sort order (layout A in FillValueArray), the second
    // approval item and the first repair-state item; unsorted lists keep the item order that the
    // index-based codes rely on.
    rg05->SetItemIndex(0);
    sp06->SetEditMask(kRepairOrderMask);
    cbo08->SetSorted(false);
    cbo08->SetItemIndex(1);
    cbo09->SetSorted(false);
    cbo09->SetItemIndex(0);
    // The IndexOf checks add sp07 and cbo09 to PageTurnControls only once, even if this runs
    // again.
    if (PageTurnControls->IndexOf(sp07) < 0) PageTurnControls->Add(sp07);
    TControl* lastAdvanced = cbo09;
    if (PageTurnControls->IndexOf(lastAdvanced) < 0) PageTurnControls->Add(lastAdvanced);
}

int TfrmKpqx07::RepairStateCode() const {
    const int index = cbo09->ItemIndex();
    // With five items, index 4 (the last) sends 9 and index 2 sends 2; an empty list with no
    // choice also sends 9, because -1 equals Count - 1.
    return index == cbo09->Items()->Count() - 1 ? kAllRepairStates : index;
}

bool TfrmKpqx07::FillTextArray(Variant& texts, int count) {
    if (!inherited::FillTextArray(texts, count)) return false;
    try {
        // Slots 1 to 7 take each control's own caption and name, in this order; slots 8 and 9 pair
        // the label's caption with the combo box's name.
        int index = 1;
        for (TControl* condition : {static_cast<TControl*>(sp01), static_cast<TControl*>(sp02),
                                    static_cast<TControl*>(sp03), static_cast<TControl*>(sp04),
                                    static_cast<TControl*>(rg05), static_cast<TControl*>(sp06),
                                    static_cast<TControl*>(sp07)})
            texts[index++] = CaptionPair(condition->Caption(), condition->Name());
        texts[8] = CaptionPair(lbl08->Caption(), cbo08->Name());
        texts[9] = CaptionPair(lbl09->Caption(), cbo09->Name());
        return true;
    } catch (const std::exception& error) {
        RecordError(std::string("frmKpqx07.FillTextArray: ") + error.what());
        return false;
    }
}

bool TfrmKpqx07::FillValueArray(Variant& values, int count) {
    if (!inherited::FillValueArray(values, count)) return false;
    try {
        PutPanelValue(sp01, values, 1);
        PutPanelValue(sp02, values, 2);
        PutPanelValue(sp03, values, 3);
        PutPanelValue(sp04, values, 4);
        // The sort index is used twice: for slot 5 and for the layout; -1 gives [0, ""] and layout
        // B.
        const int sort = rg05->ItemIndex();
        values[5] = ChoiceValue(sort, sort >= 0 ? rg05->Items()->Strings(sort) : std::string());
        PutMaskedPanelValue(sp06, values, "-", 6);
        PutDateRange(sp07->BeginEdit()->Text(), sp07->FinalEdit()->Text(), 7, values);
        values[8] = ChoiceValue(cbo08->ItemIndex(), cbo08->Text());
        // The repair state sends its code instead of index + 1: "全部" sends [9, "全部"].
        values[9] = VarArrayOf({Variant(RepairStateCode()), Variant(cbo09->Text())});
        // Layout A lists by repair department, layout B by customer.
        SetReportExtName(sort == 0 ? "A" : "B");
        return true;
    } catch (const std::exception& error) {
        RecordError(std::string("frmKpqx07.FillValueArray: ") + error.what());
        return false;
    }
}

TSelectPanel* TfrmKpqx07::OwningPanel(TControl* control) const {
    // The panel is found through the control's owner; a null control, or one owned by anything
    // else, gives null.
    return control != nullptr ? dynamic_cast<TSelectPanel*>(control->Owner()) : nullptr;
}

void TfrmKpqx07::LookupKey(Word key, TWinControl* control) {
    inherited::LookupKey(key, control);
    // The base handling runs for every key; only F2 goes on to this form's lookups.
    if (key != VK_F2) return;
    TSelectPanel* panel = OwningPanel(control);
    if (panel == nullptr) return;
    // Each panel has its own lookup code; sp02 and sp04 use the extended lookup with the edit's
    // current text, and in sp07 only the two date edits open the date entry.
    if (panel == sp01)
        LookupForPanel(control, "CMSME", "01");
    else if (panel == sp02)
        LookupForPanelEx(control, "RMAMA", "01", false, control->Text(), VarArrayOf({""}));
    else if (panel == sp03)
        LookupForPanel(control, "RMAMB", "01");
    else if (panel == sp04)
        LookupForPanelEx(control, "COPMA", "01", false, control->Text(), VarArrayOf({""}));
    else if (panel == sp06)
        LookupRepairOrder(*panel, control);
    else if (panel == sp07 && (control == sp07->BeginEdit() || control == sp07->FinalEdit()))
        PickPanelDate(control);
}

void TfrmKpqx07::PickPanelDate(TWinControl* edit) {
    // Without a lookup window there is no quick entry: the typed date stays.
    if (LookupWindow.IsEmpty() || LookupWindow.IsNull()) return;
    // The edit's text is converted to the stored date form before picking; a pick that returns the
    // same value leaves the typed text untouched.
    const std::string start = DateToStorage(edit->Text());
    const std::string picked = PickDate(start);
    if (picked != start) edit->SetText(picked);
}

void TfrmKpqx07::LookupRepairOrder(TSelectPanel& panel, TWinControl* control) {
    const bool range = panel.IsRangeInput();
    // In a range panel, only the begin and final edits start the lookup; F2 on any other part of
    // the panel does nothing.
    if (range && control != panel.BeginEdit() && control != panel.FinalEdit()) return;
    // The key is read from the number as shown, with its "-"; the blanks that pad the type
    // and the number are no part of it.
    auto* edit = dynamic_cast<TCustomMaskEdit*>(control);
    // A masked edit's EditText keeps the "-", so the trimmed fields 1 and 2 give the type and the
    // number, such as ["RO", "123"].
    const std::string shown = edit != nullptr ? edit->EditText() : control->Text();
    const Variant params = VarArrayOf(
        {Variant(Trim(GetField(shown, "-", 1))), Variant(Trim(GetField(shown, "-", 2)))});
    Variant answer;
    // The last argument tells ShowLookup whether the panel is a list rather than a range.
    ShowLookup("RMATC", "02", params, "", !range, answer);
    // An answer that is not a one-dimensional list ends the lookup; only a non-list array is
    // recorded, and an empty answer passes silently.
    if (!IsRow(answer)) {
        if (answer.IsArray()) RecordError("The lookup answer of RMATC is no list");
        return;
    }
    std::string text;
    if (range) {
        // A range edit takes only the first row of the answer.
        if (answer.HighBound(1) < answer.LowBound(1) ||
            !RepairOrderText(answer[answer.LowBound(1)], text))
            return;
        // The text is the number as shown, its "-" included, which the mask does not keep
        // in Text: a masked edit takes it as its shown text.
        if (edit != nullptr && edit->IsMasked())
            edit->SetEditText(text);
        else
            control->SetText(text);
        return;
    }
    // In a list panel every good row becomes an item; bad rows are counted and reported once after
    // the loop, so the good ones still go in.
    int refused = 0;
    for (int i = answer.LowBound(1); i <= answer.HighBound(1); ++i) {
        if (RepairOrderText(answer[i], text))
            panel.ListView()->AddItem({text});
        else
            ++refused;
    }
    if (refused > 0) RecordError("The lookup answer of RMATC holds rows without type and number");
}

void TfrmKpqx07::btnOkClick(TObject* Sender) {
    inherited::btnOkClick(Sender);
}

// These names match the components and handler of the form description.
KV_PUBLISHED(TfrmKpqx07) {
    b.Method("btnOkClick", &T::btnOkClick);
    b.Field("sp01", &T::sp01);
    b.Field("sp02", &T::sp02);
    b.Field("sp03", &T::sp03);
    b.Field("sp04", &T::sp04);
    b.Field("rg05", &T::rg05);
    b.Field("sp06", &T::sp06);
    b.Field("sp07", &T::sp07);
    b.Field("tsAdvanced", &T::tsAdvanced);
    b.Field("lbl08", &T::lbl08);
    b.Field("cbo08", &T::cbo08);
    b.Field("lbl09", &T::lbl09);
    b.Field("cbo09", &T::cbo09);
}
KV_REGISTER_CLASS(TfrmKpqx07);

}  // namespace kv
