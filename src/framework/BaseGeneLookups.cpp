// TfrmBaseGene: lookups into selection panels. The lookup window answers with an array of
// rows (each an array of columns, column 0 the code), a typed value, or nothing; what it
// answers comes from outside, so every shape is checked before it is indexed and a row of the
// wrong shape is recorded and left out.
#include <exception>
#include <string>
#include <vector>

#include "platform/core/SysUtils.h"
#include "src/controls/QuilListView.h"
#include "src/controls/SelectPnl.h"
#include "src/framework/BaseGene.h"
#include "src/runtime/LibStrs.h"

namespace kv {

namespace {

// Without AllColumns a lookup row gives its columns up to this index.
constexpr int kLastShortColumn = 3;

constexpr const char* kPanelOnlyText =
    "同学, 你吗帮帮忙, 这个 Procedure 是专门给TSelectPanel元件用的!";

bool HasAnswer(const Variant& answer) {
    return !answer.IsEmpty() && !answer.IsNull();
}

bool IsRow(const Variant& value) {
    return value.IsArray() && value.DimCount() == 1;
}

// A value that is a single cell: no array and no object.
bool IsCell(const Variant& value) {
    return !value.IsArray() && VarType(value) != varDispatch;
}

// A row whose columns are all cells.
bool IsFlatRow(const Variant& row) {
    if (!IsRow(row)) return false;
    for (int i = row.LowBound(1); i <= row.HighBound(1); ++i)
        if (!IsCell(row[i])) return false;
    return true;
}

// The text of a cell; "" for a cell that has none.
std::string CellText(const Variant& cell) {
    try {
        return VarToStr(cell);
    } catch (const std::exception&) {
        return {};
    }
}

// The last column a row gives: its high bound, or column 3 at most without allColumns.
int LastColumn(const Variant& row, bool allColumns) {
    const int high = row.HighBound(1);
    return allColumns || high < kLastShortColumn ? high : kLastShortColumn;
}

// The texts of a flat row's columns (cut after column 3 unless allColumns).
std::vector<std::string> RowTexts(const Variant& row, bool allColumns) {
    std::vector<std::string> texts;
    for (int i = row.LowBound(1); i <= LastColumn(row, allColumns); ++i)
        texts.push_back(CellText(row[i]));
    return texts;
}

// The first element of an array; null for an empty one.
Variant FirstElement(const Variant& array) {
    if (!IsRow(array) || array.HighBound(1) < array.LowBound(1)) return Variant::Null();
    return array[array.LowBound(1)];
}

// Each row of a multi-select answer becomes one row of the panel's list.
// Answers how many rows were left out for their shape.
int AddLookupRows(const TfrmBaseGene& form, TSelectPanel* panel, const Variant& rows,
                  bool allColumns) {
    TQuilListView* list = panel->ListView();
    int refused = 0;
    for (int i = rows.LowBound(1); i <= rows.HighBound(1); ++i) {
        const Variant& row = rows[i];
        if (!IsFlatRow(row)) {
            ++refused;
            continue;
        }
        if (panel->UseDiscard())
            list->AddItem({form.JoinColumns(panel, row, allColumns)});
        else
            list->AddItem(RowTexts(row, allColumns));
    }
    return refused;
}

// The text a single-select answer gives an edit: the joined columns of its first row with
// UseDiscard, else column 0 of row 0; a typed value as it stands. False for an answer that
// gives none (an empty list, a row of the wrong shape).
bool LookupEditText(const TfrmBaseGene& form, TSelectPanel* panel, const Variant& answer,
                    bool allColumns, std::string& text) {
    if (IsCell(answer)) {
        text = CellText(answer);
        return true;
    }
    if (!IsRow(answer)) return false;
    const Variant first = FirstElement(answer);
    // An array of rows, or a single row.
    const Variant row = IsRow(first) ? first : answer;
    if (!IsFlatRow(row) || row.HighBound(1) < row.LowBound(1)) return false;
    text = panel->UseDiscard() ? form.JoinColumns(panel, row, allColumns)
                               : CellText(row[row.LowBound(1)]);
    return true;
}

}  // namespace

void TfrmBaseGene::LookupForPanelEx(TControl* control, const std::string& table,
                                    const std::string& kind, bool allColumns,
                                    const std::string& startText, const Variant& params) {
    auto* panel = control != nullptr ? dynamic_cast<TSelectPanel*>(control->Owner()) : nullptr;
    if (panel == nullptr) {
        ShowMessageBox(GetLangText("TfrmBaseGene", "sBBM", false, kPanelOnlyText), mtError, {mbOK});
        return;
    }
    Variant answer;
    if (control == panel->ListView()) {
        ShowLookup(table, kind, params, startText, true, answer);
        if (!HasAnswer(answer)) return;
        if (!IsRow(answer)) {
            // A typed value or a table is no list of chosen rows.
            if (answer.IsArray()) RecordError("The lookup answer of " + table + " is no list");
            return;
        }
        const int refused = AddLookupRows(*this, panel, answer, allColumns);
        if (refused > 0)
            RecordError("The lookup answer of " + table + " has " + IntToStr(refused) +
                        " rows that are no rows of texts");
        return;
    }
    if (control != panel->BeginEdit() && control != panel->FinalEdit()) return;
    ShowLookup(table, kind, params, startText, false, answer);
    if (!HasAnswer(answer)) return;
    std::string text;
    if (!LookupEditText(*this, panel, answer, allColumns, text)) {
        RecordError("The lookup answer of " + table + " has no code for the edit");
        return;
    }
    control->SetText(text);
}

void TfrmBaseGene::LookupForPanel(TControl* control, const std::string& table,
                                  const std::string& kind) {
    LookupForPanelEx(control, table, kind, false, "", Variant(""));
}

std::string TfrmBaseGene::JoinColumns(TSelectPanel* panel, const Variant& row,
                                      bool allColumns) const {
    if (IsCell(row)) return CellText(row);
    if (!IsRow(row)) return {};
    const std::string discard = panel != nullptr ? panel->Discard() : std::string();
    std::string text;
    for (int i = row.LowBound(1); i <= LastColumn(row, allColumns); ++i) {
        if (!text.empty()) text += discard;
        text += IsCell(row[i]) ? CellText(row[i]) : std::string();
    }
    return text;
}

void TfrmBaseGene::PutCodePairs(TControl* control, const Variant& result,
                                const std::string& separator) {
    auto* panel = control != nullptr ? dynamic_cast<TSelectPanel*>(control->Owner()) : nullptr;
    if (panel == nullptr || !IsRow(result)) return;
    // A pair is a 4-character code and an 11-character number; a row lacking either is none.
    const auto pairText = [&separator](const Variant& row, std::string& text) {
        if (!IsFlatRow(row) || row.HighBound(1) < row.LowBound(1) + 1) return false;
        const int low = row.LowBound(1);
        text = PadRight(CellText(row[low]), 4) + separator + PadRight(CellText(row[low + 1]), 11);
        return true;
    };
    std::string text;
    int refused = 0;
    if (panel->UserChoice()) {
        if (pairText(FirstElement(result), text))
            control->SetText(text);
        else if (IsRow(FirstElement(result)))
            ++refused;
    } else {
        for (int i = result.LowBound(1); i <= result.HighBound(1); ++i) {
            if (pairText(result[i], text))
                panel->ListView()->AddItem({text});
            else
                ++refused;
        }
    }
    if (refused > 0) RecordError("A code pair answer holds rows that are no code pairs");
}

}  // namespace kv
