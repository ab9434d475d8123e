// TfrmBaseGene: a condition scheme's value text written from the form's controls
// (SaveScheme) and read back into them (ApplyScheme). Both walk the control list once.
#include "src/framework/BaseGeneSchemes.h"

#include <string>
#include <vector>

#include "platform/core/Dispatch.h"
#include "platform/core/Exceptions.h"
#include "platform/core/SysUtils.h"
#include "platform/core/TypInfo.h"
#include "platform/ui/ListView.h"
#include "platform/ui/StdCtrls.h"
#include "src/controls/QuilListView.h"
#include "src/controls/SelectPnl.h"
#include "src/framework/DateRuleRecord.h"
#include "src/framework/SchemeText.h"
#include "src/runtime/CodeConverter.h"
#include "src/runtime/LibStrs.h"

namespace kv {

namespace {

// The style names PanelLine writes and ApplyPanelLine expects as the first field of a panel's
// line.
const std::string kRangeStyle = "sp_Range";
const std::string kDiscreteStyle = "sp_Discrete";
const std::string kUserChoiceStyle = "sp_UserChoice";

// Each call adds one field: WithField(WithField("sp_Range", "1"), "9") gives sp_Range, 1 and 9
// joined by the field separator.
std::string WithField(const std::string& text, const std::string& field) {
    return text + kSchemeFieldSeparator + field;
}

// ---- writing

std::string PanelListText(const TSelectPanel& panel) {
    // Each row is the item's caption followed by its sub-item texts in column order.
    // SchemeListText turns all rows into one field.
    std::vector<std::vector<std::string>> rows;
    const TListItems* items = panel.ListView()->Items();
    rows.reserve(static_cast<std::size_t>(items->Count()));
    for (int i = 0; i < items->Count(); ++i) {
        const TListItem* item = items->Item(i);
        std::vector<std::string> row{item->Caption()};
        const TStrings* subItems = item->SubItems();
        for (int s = 0; s < subItems->Count(); ++s)
            row.push_back(subItems->Strings(s));
        rows.push_back(std::move(row));
    }
    return SchemeListText(rows);
}

// A panel's line: the style name its property gave, extended by the parts of that style.
std::string PanelLine(TfrmBaseGene& form, TSelectPanel& panel, const std::string& style) {
    // A range adds a date rule when the panel is a date field, otherwise its begin and end texts
    // as two fields.
    if (style == kRangeStyle) {
        if (OccursInFieldList(panel.Name(), form.DateFieldList))
            return WithField(style, DateRuleSchemeValue(form, &panel));
        return WithField(WithField(style, panel.BeginEdit()->Text()), panel.FinalEdit()->Text());
    }
    if (style == kDiscreteStyle) return WithField(style, PanelListText(panel));
    if (style == kUserChoiceStyle) {
        // A user-choice line records the choice as True or False, then the range texts or the
        // list, in the order ApplyPanelLine reads them back.
        const std::string line = WithField(style, panel.UserChoice() ? "True" : "False");
        if (panel.UserChoice())
            return WithField(WithField(line, panel.BeginEdit()->Text()), panel.FinalEdit()->Text());
        return WithField(line, PanelListText(panel));
    }
    // A style outside the three named ones is written alone.
    return style;
}

std::string StringLine(TfrmBaseGene& form, TComponent* component, const std::string& text) {
    // The date list is checked first, so a name in both lists is stored as a date rule.
    if (OccursInFieldList(component->Name(), form.DateFieldList))
        return DateRuleSchemeValue(form, component);
    if (OccursInFieldList(component->Name(), form.YearMonthFieldList))
        return form.YearMonthToStorage(text);
    return text;
}

// The property's value as a scheme line; what the property kind gives no line for is empty.
std::string PropertyLine(TfrmBaseGene& form, TComponent* component, const TPropInfo* prop) {
    // Ordinal kinds are written as their integer value and enumerations by name, which
    // ApplyPropertyLine reads back with StrToInt and SetEnumProp.
    switch (prop->PropType()->Kind()) {
        case tkInteger:
        case tkChar:
        case tkWChar:
        case tkSet:
            return IntToStr(GetOrdProp(component, prop));
        case tkEnumeration:
            return GetEnumProp(component, prop);
        case tkFloat:
            return FloatToStr(GetFloatProp(component, prop));
        case tkString:
        case tkLString:
        case tkWString:
            return StringLine(form, component, GetStrProp(component, prop));
        default:
            return {};
    }
}

std::string SchemeLine(TfrmBaseGene& form, std::string_view entryText) {
    const TSchemeEntry entry = SplitSchemeEntry(entryText);
    // An incomplete entry or a missing component gives an empty line, which still takes its place
    // so lines stay aligned with entries.
    if (!entry.Complete()) return {};
    TComponent* component = form.FindComponent(entry.name);
    if (component == nullptr) return {};
    const TPropInfo* prop = GetPropInfo(component, entry.property);
    // A combo box without the named property stores its ItemIndex instead.
    if (prop == nullptr) {
        if (auto* combo = dynamic_cast<TCustomComboBox*>(component))
            return IntToStr(combo->ItemIndex());
        return {};
    }
    const std::string value = PropertyLine(form, component, prop);
    // For a panel the property's value is its style name, which PanelLine extends with the panel's
    // parts.
    if (auto* panel = dynamic_cast<TSelectPanel*>(component)) return PanelLine(form, *panel, value);
    return value;
}

// ---- reading

std::string FieldAt(const std::vector<std::string>& fields, std::size_t index) {
    // A short line gives empty texts for its missing fields instead of failing.
    return index < fields.size() ? fields[index] : std::string();
}

// A stored "yyyymmdd" in the user's date form; empty for an empty or invalid date.
std::string ShownDate(TfrmBaseGene& form, const std::string& ymd) {
    return FormatDateStr(form.GetDateForm(), form.GetDateSeparator(), YmdToDate(ymd));
}

// The panel's list rebuilt from a list field; false when a row could not be added (or is no
// row a lookup gives).
bool RebuildPanelList(TSelectPanel& panel, std::string_view field) {
    try {
        // The list is cleared first, so a failing row leaves behind only the rows added before it.
        panel.ListView()->ClearItems();
        if (field.empty()) return true;
        for (const auto& row : SchemeListRows(field))
            if (row.size() > kMaxSchemeRowValues || !panel.ListView()->AddItem(row)) return false;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void ApplyPanelLine(TfrmBaseGene& form, TSelectPanel& panel, const std::string& line) {
    const std::vector<std::string> fields = SplitSchemeFields(line, kSchemeFieldSeparator);
    const std::string& style = fields.front();
    if (style == kRangeStyle) {
        std::string begin = FieldAt(fields, 1);
        std::string end = FieldAt(fields, 2);
        // For a date panel the mask is set before the texts, and the stored dates are shown in the
        // user's date form.
        if (OccursInFieldList(panel.Name(), form.DateFieldList)) {
            SetStrProp(&panel, "EditMask", form.GetDateMask());
            begin = ShownDate(form, begin);
            end = ShownDate(form, end);
        }
        panel.BeginEdit()->SetText(begin);
        panel.FinalEdit()->SetText(end);
    } else if (style == kDiscreteStyle) {
        // A damaged discrete list throws; ApplyScheme records the error and ends the walk with
        // false.
        if (!RebuildPanelList(panel, FieldAt(fields, 1))) throw Exception(kSchemeListError);
    } else if (style == kUserChoiceStyle) {
        const std::string choice = FieldAt(fields, 1);
        SetEnumProp(&panel, "UserChoice", choice);
        // GetEnumValue gives 1 for True, so only a True choice fills the range edits from fields 2
        // and 3.
        if (GetEnumValue(BooleanTypeInfo(), choice) == 1) {
            panel.BeginEdit()->SetText(FieldAt(fields, 2));
            panel.FinalEdit()->SetText(FieldAt(fields, 3));
        } else {
            RebuildPanelList(panel, FieldAt(fields, 2));  // a damaged list is left as it came
        }
    }
}

void SetMaskOf(TComponent* component, const std::string& mask) {
    // A component without a published EditMask keeps its mask as it is.
    if (IsPublishedProp(component, "EditMask")) SetStrProp(component, "EditMask", mask);
}

void ApplyStringLine(TfrmBaseGene& form, TComponent* component, const TPropInfo* prop,
                     const std::string& line) {
    std::string text = line;
    if (OccursInFieldList(component->Name(), form.DateFieldList)) {
        SetMaskOf(component, form.GetDateMask());
        text = ShownDate(form, line);
    } else if (OccursInFieldList(component->Name(), form.YearMonthFieldList)) {
        SetMaskOf(component, form.GetYearMonthMask());
        // A stored year-month yyyymm gets "01" appended, so YmdToDate reads it as the first day of
        // that month.
        text =
            FormatYearMonthStr(form.GetDateForm(), form.GetDateSeparator(), YmdToDate(line + "01"));
    }
    SetStrProp(component, prop, text);
}

// The line into the property; false for a property kind a scheme cannot hold, which ends the
// whole application.
bool ApplyPropertyLine(TfrmBaseGene& form, TComponent* component, const TPropInfo* prop,
                       const std::string& line) {
    switch (prop->PropType()->Kind()) {
        case tkInteger:
        case tkChar:
        case tkWChar:
        case tkSet:
            // Non-numeric text makes StrToInt or StrToFloat throw; ApplyScheme catches and records
            // it.
            SetOrdProp(component, prop, StrToInt(line));
            return true;
        case tkEnumeration:
            SetEnumProp(component, prop, line);
            return true;
        case tkFloat:
            SetFloatProp(component, prop, StrToFloat(line));
            return true;
        case tkString:
        case tkLString:
        case tkWString:
            ApplyStringLine(form, component, prop, line);
            return true;
        default:
            return false;
    }
}

}  // namespace

bool TfrmBaseGene::SaveScheme(const std::string& controls, const std::string& name, bool replace) {
    try {
        std::string values;
        // Every entry adds exactly one line and its end mark, even when the line is empty, so line
        // n answers entry n.
        TSchemePieces entries(controls, kSchemeEntryEnd);
        while (!entries.Done()) {
            values += SchemeLine(*this, Trim(entries.Next()));
            values += kSchemeLineEnd;
        }
        // The name and values are converted to the server's code page, while the control list is
        // sent unconverted.
        Variant record =
            VarArrayOf({Variant(SchemeTextToServer(name)), Variant(UserId),
                        Variant(FormatDateTime("yyyymmdd", Now())), Variant(ProgramCode),
                        Variant(controls), Variant(SchemeTextToServer(values)), Variant(replace)});
        // The record goes by reference to the host's InsertConTable. Any non-empty answer is
        // treated as an error text.
        const std::string answer = VarToStr(OleCall(AppServer, "InsertConTable", {VarRef(record)}));
        // Thrown here to reach the catch below, which records the text and returns false.
        if (!answer.empty()) throw Exception(answer);
        return true;
    } catch (const std::exception& error) {
        RecordError(error.what());
        return false;
    }
}

bool TfrmBaseGene::ApplyScheme(const std::string& controls, const std::string& values) {
    TSchemePieces entries(controls, kSchemeEntryEnd);
    // Entries and lines advance together, one line for each entry.
    TSchemePieces lines(values, kSchemeLineEnd);
    try {
        while (!entries.Done()) {
            const TSchemeEntry entry = SplitSchemeEntry(entries.Next());
            // The line is taken before any skip, so a skipped entry still uses up its line and the
            // next entry stays aligned.
            const std::string line(lines.Next());
            if (!entry.hasDot) continue;
            TComponent* component = FindComponent(entry.name);
            if (component == nullptr) continue;
            // These hooks run around each value. A panel's value skips AfterSchemeValue because of
            // the continue below.
            BeforeSchemeValue(component, line);
            if (auto* panel = dynamic_cast<TSelectPanel*>(component)) {
                ApplyPanelLine(*this, *panel, line);
                continue;
            }
            const TPropInfo* prop = GetPropInfo(component, entry.property);
            if (prop == nullptr) {
                if (auto* combo = dynamic_cast<TCustomComboBox*>(component))
                    combo->SetItemIndex(StrToInt(line));
            } else if (!ApplyPropertyLine(*this, component, prop, line)) {
                return true;
            }
            AfterSchemeValue(component, line);
        }
        return true;
    } catch (const std::exception& error) {
        RecordError(error.what());
        return false;
    }
}

// Both hooks do nothing here.
void TfrmBaseGene::BeforeSchemeValue(TComponent*, const std::string&) {}
void TfrmBaseGene::AfterSchemeValue(TComponent*, const std::string&) {}

std::string TfrmBaseGene::SchemeTextToServer(const std::string& text) const {
    // Without a converter the text passes unchanged. SchemeTextFromServer does the same in the
    // other direction with DBToUI.
    return KvConverter != nullptr ? KvConverter->UIToDB(Variant(text)).AsString() : text;
}

std::string TfrmBaseGene::SchemeTextFromServer(const std::string& text) const {
    return KvConverter != nullptr ? KvConverter->DBToUI(Variant(text)).AsString() : text;
}

}  // namespace kv
