/*
 * Checks CheckRange, which hands back the begin and final texts of a range put in order for their
 * value type, and ReadRangeDate, which reads one of the date forms. Rows built with Range, Dates
 * and With feed one loop. The loop compares both texts and, outside floats, the Swapped flag,
 * which it works out from the expected begin. The second test reads each date form against
 * EncodeDate and lists texts that must give no date.
 */
#include <gtest/gtest.h>

#include <string>

#include "src/controls/RangeCheck.h"

namespace kv {
namespace {

// One row: the name goes into every failure message, and begin and final are the texts expected
// back.
struct TRangeCase {
    const char* name;
    TRangeCheckInput input;
    const char* begin;  // what the edits show afterwards
    const char* final;
};

// Only the value type and the two texts are set; every other field keeps the default of
// TRangeCheckInput until With changes it.
TRangeCheckInput Range(TValueType type, const char* begin, const char* final) {
    TRangeCheckInput input;
    input.ValueType = type;
    input.BeginText = begin;
    input.FinalText = final;
    return input;
}

// DateSign and AutoChangeDateSite keep their defaults here, which the "other sign" and "date off"
// rows override through With.
TRangeCheckInput Dates(TDateType dateType, const char* begin, const char* final) {
    TRangeCheckInput input = Range(vt_Date, begin, final);
    input.DateType = dateType;
    return input;
}

// The input is taken by value, edited by the callable and returned, so a row can adjust a built
// input inside the table's initializer.
template <class F>
TRangeCheckInput With(TRangeCheckInput input, F change) {
    change(input);
    return input;
}

// Worked rows: " B " and "A  " trim to "B" and "A" and are exchanged; "3" goes before "20" by
// value, and "x" reads as 0 and moves ahead of "5"; ".5" comes back "0.5"; an unreadable final
// date goes first, an unreadable begin stays; an end equal to EmptyMaskText comes back trimmed
// unless the mask starts with "!".
const TRangeCase kCases[] = {
    {"string exchanged and trimmed", Range(vt_String, " B ", "A  "), "A", "B"},
    {"string in order", Range(vt_String, "A", "B"), "A", "B"},
    {"string by code value", Range(vt_String, "a", "B"), "B", "a"},
    {"time like string", Range(vt_Time, "12:30", "08:00"), "08:00", "12:30"},
    {"an empty end is left", Range(vt_String, " B ", ""), "B", ""},
    {"discard exempts",
     With(Range(vt_String, "B", " * "), [](auto& in) { in.UseDiscard = true, in.Discard = "*"; }),
     "B", "*"},
    {"discard without UseDiscard",
     With(Range(vt_String, "B", "*"), [](auto& in) { in.Discard = "*"; }), "*", "B"},
    {"empty mask text exempts",
     With(Range(vt_String, "B", "--"), [](auto& in) { in.EmptyMaskText = "--"; }), "B", "--"},
    {"mask with ! keeps blanks",
     With(Range(vt_String, " B ", "A "), [](auto& in) { in.EditMask = "!999;1;_"; }), " B ", "A "},
    {"numbers by value", Range(vt_Number, "20", "3"), "3", "20"},
    {"numbers in order", Range(vt_Number, "3", "20"), "3", "20"},
    {"no number counts 0", Range(vt_Number, "5", "x"), "x", "5"},
    {"other mask untouched", Range(vt_OtherMask, "B", "A"), "B", "A"},
    {"float rewritten and exchanged", Range(vt_Float, "10.05", "2"), "2.0", "10.05"},
    {"float in order", Range(vt_Float, ".5", "0010"), "0.5", "10.0"},
    {"float negative", Range(vt_Float, "-0.5", "-1.25"), "-1.25", "-0.5"},
    {"float no number left", Range(vt_Float, "9", "x"), "9", "x"},
    {"date off",
     With(Dates(dt_YYYYMMDD, "2004/05/01", "2004/04/30"),
          [](auto& in) { in.AutoChangeDateSite = false; }),
     "2004/05/01", "2004/04/30"},
    {"date none-care as text", Dates(dt_NoneCare, "2004/5/1", "2004/04/30"), "2004/04/30",
     "2004/5/1"},
    {"ymd month reads day 1", Dates(dt_YYYYMMDD, "2004/05", "2004/04/30"), "2004/04/30", "2004/05"},
    {"ymd by date not text", Dates(dt_YYYYMMDD, "2004/5/1", "2004/04/30"), "2004/04/30",
     "2004/5/1"},
    {"ymd in order", Dates(dt_YYYYMMDD, "2004/04", "2004/04/01"), "2004/04", "2004/04/01"},
    {"mdy month", Dates(dt_MMDDYYYY, "05/2004", "04/30/2004"), "04/30/2004", "05/2004"},
    {"dmy month", Dates(dt_DDMMYYYY, "05/2004", "30/04/2004"), "30/04/2004", "05/2004"},
    {"dmy in order", Dates(dt_DDMMYYYY, "30/04/2004", "01/05/2004"), "30/04/2004", "01/05/2004"},
    {"roc yymmdd", Dates(dt_YYMMDD, "93/05/01", "93/04/30"), "93/04/30", "93/05/01"},
    {"roc yyymmdd month", Dates(dt_YYYMMDD, "093/05", "093/04/30"), "093/04/30", "093/05"},
    {"other sign",
     With(Dates(dt_YYYYMMDD, "2004-05-02", "2004-05-01"), [](auto& in) { in.DateSign = "-"; }),
     "2004-05-01", "2004-05-02"},
    {"begin no date is smallest", Dates(dt_YYYYMMDD, "2004/13/01", "2004/01/01"), "2004/13/01",
     "2004/01/01"},
    {"end no date goes first", Dates(dt_YYYYMMDD, "2004/01/01", "2004/02/30"), "2004/02/30",
     "2004/01/01"},
    {"too many signs no date", Dates(dt_YYYYMMDD, "2004/01/01", "2004/1/1/1"), "2004/1/1/1",
     "2004/01/01"},
    {"letters no date", Dates(dt_YYYYMMDD, "2004/01/01", "abc"), "abc", "2004/01/01"},
    {"both no date kept", Dates(dt_YYYYMMDD, "x", "a"), "x", "a"},
    {"date empty mask end kept",
     With(Dates(dt_YYYYMMDD, "2004/05/01", "    /  /  "),
          [](auto& in) { in.EmptyMaskText = "    /  /  "; }),
     "2004/05/01", "/  /"},
    {"date empty mask with ! kept",
     With(Dates(dt_YYYYMMDD, "2004/05/01", "    /  /  "),
          [](auto& in) { in.EmptyMaskText = "    /  /  ", in.EditMask = "!9999/99/99;1;_"; }),
     "2004/05/01", "    /  /  "},
    {"date discard kept",
     With(Dates(dt_YYYYMMDD, "2004/05/01", "~"),
          [](auto& in) { in.UseDiscard = true, in.Discard = "~"; }),
     "2004/05/01", "~"},
};

TEST(RangeCheck, PutsEachValueTypeInOrderWithItsExemptions) {
    for (const TRangeCase& c : kCases) {
        const TRangeCheckResult result = CheckRange(c.input);
        EXPECT_EQ(result.BeginText, c.begin) << c.name;
        EXPECT_EQ(result.FinalText, c.final) << c.name;
        // An exchange is expected when the returned begin differs from the trimmed input begin; a
        // "!" mask is excluded because " B " comes back untrimmed and differs from Trim's "B" with
        // no exchange.
        const bool swapped = std::string(c.begin) != Trim(c.input.BeginText) &&
                             c.input.ValueType != vt_Float && !c.input.EditMask.starts_with("!");
        // Floats are rewritten even when in order (".5" becomes "0.5"), so a changed begin says
        // nothing about Swapped there.
        if (c.input.ValueType != vt_Float) {
            EXPECT_EQ(result.Swapped, swapped) << c.name;
        }
    }
}

TEST(RangeCheck, ReadsTheFiveDateForms) {
    struct {
        TDateType type;
        const char* text;
        int year, month, day;
    } const cases[] = {
        {dt_YYYYMMDD, " 2004 / 5 / 7 ", 2004, 5, 7}, {dt_YYYYMMDD, "2004/05", 2004, 5, 1},
        {dt_MMDDYYYY, "05/07/2004", 2004, 5, 7},     {dt_MMDDYYYY, "05/2004", 2004, 5, 1},
        {dt_DDMMYYYY, "07/05/2004", 2004, 5, 7},     {dt_DDMMYYYY, "05/2004", 2004, 5, 1},
        {dt_YYMMDD, "93/05/07", 2004, 5, 7},         {dt_YYYMMDD, "100/02", 2011, 2, 1},
    };
    for (const auto& c : cases) {
        // The third argument is the date sign, the fourth the empty mask text. Blanks around parts
        // are allowed, a missing day reads as 1, and two- and three-digit years add 1911: 93 gives
        // 2004, 100 gives 2011.
        const auto date = ReadRangeDate(c.text, c.type, "/", "");
        ASSERT_TRUE(date.has_value()) << c.text;
        EXPECT_EQ(*date, EncodeDate(c.year, c.month, c.day)) << c.text;
    }
    // No date for an empty text, a year alone, 30 February, a letter in a part, a fourth part, or
    // signs and blanks alone.
    for (const char* text : {"", "2004", "2004/02/30", "2004/x/01", "2004/1/1/1", " - / / "})
        EXPECT_FALSE(ReadRangeDate(text, dt_YYYYMMDD, "/", "").has_value()) << text;
    EXPECT_FALSE(ReadRangeDate(" - / / ", dt_YYYYMMDD, "/", "- / /").has_value());
    // dt_NoneCare yields no date, which is why kCases orders that form as text.
    EXPECT_FALSE(ReadRangeDate("2004/05/07", dt_NoneCare, "/", "").has_value());
}

}  // namespace
}  // namespace kv
