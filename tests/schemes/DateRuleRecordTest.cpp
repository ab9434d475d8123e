// The date-rule record: its two layouts byte for byte, reading records back (the position field
// of periodic jobs included), finding a field's record, and one rule against a base date.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Exceptions.h"
#include "platform/core/Strings.h"
#include "src/framework/DateRuleRecord.h"

namespace kv {
namespace {

// Fields joined by character 3.
std::string Fields(const std::vector<std::string>& fields) {
    // Only fields after the first are preceded by the separator, so {"a","b"} gives "a\x03b" and
    // an empty list gives an empty string.
    std::string text;
    for (std::size_t i = 0; i < fields.size(); ++i)
        text += (i == 0 ? "" : "\x03") + fields[i];
    return text;
}

TEST(DateRuleRecordTest, NewRecordsHaveTheirLayoutsByteForByte) {
    // A single record has 8 fields: flag 1, the name, five rule fields, and a last field that
    // defaults to "D". A range record has 13 fields: flag 0, the name, two five-field rules, and
    // the last field.
    EXPECT_EQ(FormatDateRuleRecord(NewSingleRecord("edFrom")),
              Fields({"1", "edFrom", "N", "0", "0", "0", "0", "D"}));
    EXPECT_EQ(FormatDateRuleRecord(NewRangeRecord("sp06")),
              Fields({"0", "sp06", "N", "0", "0", "0", "0", "N", "0", "0", "0", "0", "D"}));
    EXPECT_EQ(FormatDateRuleRecord(NewSingleRecord("meMonth", "M")),
              Fields({"1", "meMonth", "N", "0", "0", "0", "0", "M"}));
}

TEST(DateRuleRecordTest, RecordsReadBackAsTheyWereWritten) {
    TDateRuleRecord single = NewSingleRecord("edFrom");
    single.begin = {"Y", "-2", "1", "2", "0"};
    TDateRuleRecord range = NewRangeRecord("sp07", "M");
    range.begin = {"Y", "1", "0", "0", "-3"};
    range.end = {"N", "0", "0", "1", "0"};
    // Periodic jobs append the position of the value in the job's value array.
    TDateRuleRecord placed = range;
    placed.position = "7";
    TDateRuleRecord placedSingle = single;
    placedSingle.position = "12";
    for (const TDateRuleRecord& record : {single, range, placed, placedSingle}) {
        const std::string text = FormatDateRuleRecord(record);
        TDateRuleRecord read;
        ASSERT_TRUE(ParseDateRuleRecord(text, read)) << text;
        EXPECT_EQ(read, record) << text;
    }
    EXPECT_EQ(FormatDateRuleRecord(placed),
              Fields({"0", "sp07", "Y", "1", "0", "0", "-3", "N", "0", "0", "1", "0", "M", "7"}));
    EXPECT_EQ(FormatDateRuleRecord(placedSingle),
              Fields({"1", "edFrom", "Y", "-2", "1", "2", "0", "D", "12"}));
}

TEST(DateRuleRecordTest, AShortRecordIsRefusedAndAnyFirstFieldButZeroIsSingle) {
    const TDateRuleRecord before = NewRangeRecord("kept");
    // A record one field short of its layout is refused, as are an empty text and a lone "0". The
    // target record is left exactly as it was.
    for (const std::string& text :
         {std::string(), Fields({"1", "ed", "Y", "1", "0", "0", "0"}),
          Fields({"0", "sp", "Y", "1", "0", "0", "0", "N", "0", "0", "0", "D"}),
          std::string("0")}) {
        TDateRuleRecord record = before;
        EXPECT_FALSE(ParseDateRuleRecord(text, record)) << text;
        EXPECT_EQ(record, before);
    }
    TDateRuleRecord record;
    // Any first field other than "0" is read with the single layout.
    ASSERT_TRUE(ParseDateRuleRecord(Fields({"X", "ed", "Y", "1", "0", "0", "0", "D"}), record));
    EXPECT_FALSE(record.range);
    EXPECT_EQ(record.begin.count, "1");
}

TEST(DateRuleRecordTest, AFieldsRecordIsFoundByItsExactName) {
    TStringList list;
    list.Add(FormatDateRuleRecord(NewRangeRecord("sp01")));
    list.Add(FormatDateRuleRecord(NewSingleRecord("edFrom")));
    // This is a second record for edFrom; the lookup returns the first match, index 1.
    list.Add(FormatDateRuleRecord(NewSingleRecord("edFrom", "M")));
    list.Add("damaged");
    EXPECT_EQ(FindDateRuleRecord(list, "edFrom"), 1);
    EXPECT_EQ(FindDateRuleRecord(list, "sp01"), 0);
    // Matching is exact and case-sensitive, prefixes do not match, and the damaged entry is passed
    // over.
    EXPECT_EQ(FindDateRuleRecord(list, "EDFROM"), -1);
    EXPECT_EQ(FindDateRuleRecord(list, "sp0"), -1);
    EXPECT_EQ(FindDateRuleRecord(list, ""), -1);
    EXPECT_EQ(DateRuleRecordName(Fields({"0", "sp01"})), "sp01");
    // A text without a separator has no second field, so its name is empty.
    EXPECT_EQ(DateRuleRecordName("damaged"), "");
}

TEST(DateRuleRecordTest, ARuleMovesOnlyWhenEnabledAndNotTheIdentity) {
    const struct {
        TDateRule rule;
        const char* base;
        const char* result;
    } cases[] = {
        {{"Y", "1", "1", "2", "0"}, "20240115", "20240229"},
        {{"N", "1", "1", "2", "0"}, "20240115", "20240115"},  // not enabled
        {{"Y", "0", "1", "0", "0"}, "20240115", "20240115"},  // identity, whatever the unit
        {{"Y", "0", "0", "2", "0"}, "20240131", "20240203"},  // Saturday of the week
        {{"Y", "1", "1", "2", "0"}, "", ""},                  // an empty date stays empty
        {{"Y", "-1", "0", "0", "0"}, "202401", "202312"},     // a year-month moves by months
    };
    for (const auto& c : cases)
        EXPECT_EQ(ApplyDateRule(c.rule, c.base), c.result) << c.base << " " << c.rule.count;
    // A count that is not a number throws an exception instead of leaving the date unchanged.
    EXPECT_THROW(ApplyDateRule({"Y", "x", "1", "0", "0"}, "20240115"), Exception);
}

}  // namespace
}  // namespace kv
