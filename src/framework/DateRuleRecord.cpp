/*
 * Reads and writes the character-3 separated text of a date-rule record, and computes the value a
 * condition scheme stores for a date field. SplitFields cuts the text into fields, and ReadRule
 * and AppendRule map a rule's five fields in the same order both ways. Field 1 picks the layout (8
 * or 13 fields), which fixes where the kind and the optional position sit. DateRuleSchemeValue
 * finds the record named after the component in form.DateRuleList and parses it. It reads the
 * edit's or panel's dates through form.DateToStorage and passes each through ApplyDateRule.
 */
#include "src/framework/DateRuleRecord.h"

#include <vector>

#include "platform/core/Strings.h"
#include "src/controls/SelectPnl.h"
#include "src/framework/BaseGene.h"
#include "src/runtime/DateRules.h"

namespace kv {

namespace {

constexpr int kSingleFields = 8;
constexpr int kRangeFields = 13;

// The result always has at least one field. Empty text gives one empty field, and two separators
// in a row give an empty field between them. This is what lets ParseDateRuleRecord read fields[0]
// without a check.
std::vector<std::string> SplitFields(std::string_view text) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(kDateRuleSeparator, start);
        if (at == std::string_view::npos) {
            fields.emplace_back(text.substr(start));
            return fields;
        }
        fields.emplace_back(text.substr(start, at - start));
        start = at + 1;
    }
}

void AppendRule(std::string& text, const TDateRule& rule) {
    // The order enabled, count, unit, mode, days must match ReadRule; each part is preceded by a
    // separator, so one rule adds five fields.
    for (const std::string* part : {&rule.enabled, &rule.count, &rule.unit, &rule.mode, &rule.days})
        text += kDateRuleSeparator + *part;
}

// The caller must ensure first + 4 is a valid index; ParseDateRuleRecord checks the field count
// before calling.
TDateRule ReadRule(const std::vector<std::string>& fields, std::size_t first) {
    return TDateRule{fields[first], fields[first + 1], fields[first + 2], fields[first + 3],
                     fields[first + 4]};
}

// The text of a date field as "yyyymmdd"; empty stays empty.
std::string StoredDate(TfrmBaseGene& form, const TControl* field) {
    // A missing control gives the empty text without asking the form to convert anything.
    return field == nullptr ? std::string() : form.DateToStorage(field->Text());
}

}  // namespace

TDateRuleRecord NewSingleRecord(const std::string& name, const std::string& kind) {
    TDateRuleRecord record;
    record.name = name;
    record.kind = kind;
    return record;
}

TDateRuleRecord NewRangeRecord(const std::string& name, const std::string& kind) {
    TDateRuleRecord record = NewSingleRecord(name, kind);
    record.range = true;
    return record;
}

std::string FormatDateRuleRecord(const TDateRuleRecord& record) {
    // A range is marked "0" and a single value "1".
    std::string text = record.range ? "0" : "1";
    text += kDateRuleSeparator + record.name;
    AppendRule(text, record.begin);
    if (record.range) AppendRule(text, record.end);
    text += kDateRuleSeparator + record.kind;
    // The position is written only when it is non-empty, so a record without one formats to
    // exactly 8 or 13 fields.
    if (!record.position.empty()) text += kDateRuleSeparator + record.position;
    return text;
}

bool ParseDateRuleRecord(std::string_view text, TDateRuleRecord& record) {
    const std::vector<std::string> fields = SplitFields(text);
    // Any field 1 other than "0" reads as a single value. A range's begin rule is fields 2–6, its
    // end rule 7–11 and its kind 12; a single value's kind is field 7.
    const bool range = fields[0] == "0";
    const std::size_t count = range ? kRangeFields : kSingleFields;
    if (fields.size() < count) return false;
    TDateRuleRecord read;
    read.range = range;
    read.name = fields[1];
    read.begin = ReadRule(fields, 2);
    if (range) read.end = ReadRule(fields, 7);
    read.kind = fields[count - 1];
    // Only the first field beyond the layout is kept, as the position; any further fields are
    // dropped.
    if (fields.size() > count) read.position = fields[count];
    // The record is assigned only after all checks pass, so a false return leaves it untouched.
    record = std::move(read);
    return true;
}

std::string DateRuleRecordName(std::string_view text) {
    const std::size_t first = text.find(kDateRuleSeparator);
    if (first == std::string_view::npos) return "";
    const std::size_t second = text.find(kDateRuleSeparator, first + 1);
    // Field 2 runs to the second separator, or to the end of the text when there is none. A text
    // without any separator gives the empty name, which FindDateRuleRecord never matches.
    return std::string(text.substr(
        first + 1, second == std::string_view::npos ? std::string_view::npos : second - first - 1));
}

int FindDateRuleRecord(const TStrings& list, const std::string& name) {
    // A record without a field 2 names nothing; neither does an empty name.
    if (name.empty()) return -1;
    for (int i = 0; i < list.Count(); ++i)
        if (DateRuleRecordName(list.Strings(i)) == name) return i;
    return -1;
}

std::string ApplyDateRule(const TDateRule& rule, const std::string& base) {
    // These cases return base without calling EvalDateRule, so an empty date never reaches it.
    if (base.empty() || !rule.IsEnabled() || rule.IsIdentity()) return base;
    return EvalDateRule(base, rule.count, rule.unit, rule.mode, rule.days);
}

std::string DateRuleSchemeValue(TfrmBaseGene& form, TComponent* component) {
    if (component == nullptr || form.DateRuleList == nullptr) return "";
    const int index = FindDateRuleRecord(*form.DateRuleList, component->Name());
    TDateRuleRecord record;
    if (index < 0 || !ParseDateRuleRecord(form.DateRuleList->Strings(index), record)) return "";
    if (record.range) {
        auto* panel = dynamic_cast<TSelectPanel*>(component);
        if (panel == nullptr) return "";
        // Both halves are always joined by the separator, so an empty begin gives a text that
        // starts with character 3.
        return ApplyDateRule(record.begin, StoredDate(form, panel->BeginEdit())) +
               kDateRuleSeparator + ApplyDateRule(record.end, StoredDate(form, panel->FinalEdit()));
    }
    auto* field = dynamic_cast<TControl*>(component);
    // A selection panel also passes as a control, so it is excluded here: a single-value record
    // naming a panel gives the empty text.
    if (field == nullptr || dynamic_cast<TSelectPanel*>(component) != nullptr) return "";
    return ApplyDateRule(record.begin, StoredDate(form, field));
}

}  // namespace kv
