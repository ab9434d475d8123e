// DateRuleRecord: the record of the date rules of one date condition, as the save-scheme dialog
// keeps it in the condition form's DateRuleList and the periodic page keeps it among a job's
// dynamic fields. One text, fields separated by character 3, told apart by field 1:
//
//   single (an edit):            "1", name, rule (5 fields), kind             8 fields
//   range (a selection panel):   "0", name, begin rule, end rule, kind       13 fields
//
// A rule is enabled ("Y"/"N"), count, unit (0 weeks, 1 months), mode (0 plus/minus days, 1 first
// day, 2 last day) and days, each kept as the text its editor shows. The kind is "D" for a full
// date, "M" for a year-month. A periodic job appends one more field: the position of the value
// in the job's value array (the 9th or 14th field).
#pragma once

#include <string>
#include <string_view>

namespace kv {

class TComponent;
class TStrings;
class TfrmBaseGene;

// The separator of the record's fields.
inline constexpr char kDateRuleSeparator = '\x03';

// One rule: five texts as the editors show them.
struct TDateRule {
    std::string enabled = "N";
    std::string count = "0";
    std::string unit = "0";
    std::string mode = "0";
    std::string days = "0";

    bool IsEnabled() const { return enabled == "Y"; }
    // Count, mode and days all "0": the rule leaves its base unchanged.
    bool IsIdentity() const { return count == "0" && mode == "0" && days == "0"; }
    bool operator==(const TDateRule&) const = default;
};

struct TDateRuleRecord {
    // Field 1 "0": a range (begin and end rules); anything else: a single value (begin only).
    bool range = false;
    std::string name;
    TDateRule begin;  // the single value's rule, or the begin rule of a range
    TDateRule end;    // used by ranges only
    std::string kind = "D";
    // The position field a periodic job appends; empty: the record has none.
    std::string position;
    bool operator==(const TDateRuleRecord&) const = default;
};

// A new record of a date field as the dialog makes it: both rules "N" and all numbers 0.
TDateRuleRecord NewSingleRecord(const std::string& name, const std::string& kind = "D");
TDateRuleRecord NewRangeRecord(const std::string& name, const std::string& kind = "D");

// The record's text, fields joined by character 3 (8 or 13 fields, one more with a position).
std::string FormatDateRuleRecord(const TDateRuleRecord& record);
// Reads a record; false (record untouched) when the text has fewer fields than its layout
// needs. Fields beyond the layout's last are kept only as far as the position field.
bool ParseDateRuleRecord(std::string_view text, TDateRuleRecord& record);
// Field 2 of a record text: the component name it belongs to.
std::string DateRuleRecordName(std::string_view text);
// The index of the first record of list whose field 2 is name (exact), or -1 (always for an
// empty name).
int FindDateRuleRecord(const TStrings& list, const std::string& name);

// base ("yyyymmdd" or "yyyymm") moved by rule: an empty base, a rule not enabled, or an identity
// rule give base itself; otherwise EvalDateRule. Raises as EvalDateRule does for a rule part
// that is no whole number.
std::string ApplyDateRule(const TDateRule& rule, const std::string& base);

// The value a condition scheme stores for the date field component of form, by the first
// record of form.DateRuleList named after it: an edit gives its date as "yyyymmdd" after its
// rule; a selection panel gives begin, character 3, end, each after its rule (an empty begin
// or end stays empty). Without a record (or for another kind of component) the empty text.
// Raises when a rule part is no whole number; the scheme saving catches it.
std::string DateRuleSchemeValue(TfrmBaseGene& form, TComponent* component);

}  // namespace kv
