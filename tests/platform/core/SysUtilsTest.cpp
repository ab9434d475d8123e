/*
 * Checks the string, integer, floating-point, boolean and file-name helpers by feeding them fixed
 * inputs and comparing the results with expected text or values, mostly through tables of cases
 * looped over with EXPECT_EQ. One test instead compares AnsiCompareText with CompareStr of the
 * upper-cased texts on 5000 random pairs drawn from a fixed seed, so any failure repeats on every
 * run. Conversion tests check both the Try form, which must leave its output variable untouched on
 * failure, and the throwing form, whose EConvertError message text is pinned. The file tests run
 * in a fixture that gives each test its own temporary directory and removes it before and after.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>

#include "platform/core/Exceptions.h"
#include "platform/core/SysUtils.h"

namespace kv {
namespace {

// ---------------------------------------------------------------------------------------------
// Strings

TEST(SysUtilsStrings, TrimStripsBlanksAndControlCharacters) {
    // Each row gives one input and the expected results of Trim, TrimLeft and TrimRight in that
    // order; the rows show that control characters are stripped like blanks, that all-blank and
    // empty input both give the empty string, and that non-ASCII bytes between the blanks are
    // kept.
    struct Case {
        const char* in;
        const char* both;
        const char* left;
        const char* right;
    } cases[] = {
        {"  a b \t\r\n", "a b", "a b \t\r\n", "  a b"},
        {"\x01x\x1f", "x", "x\x1f", "\x01x"},
        {"   ", "", "", ""},
        {"", "", "", ""},
        {" 中文 ", "中文", "中文 ", " 中文"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Trim(c.in), c.both);
        EXPECT_EQ(TrimLeft(c.in), c.left);
        EXPECT_EQ(TrimRight(c.in), c.right);
    }
}

// UpperCase and LowerCase change only ASCII letters, so é and É come back as they went in, while
// the Ansi forms also map Latin, Greek and Cyrillic letters.
TEST(SysUtilsStrings, CaseMapping) {
    EXPECT_EQ(UpperCase("abc-xyz é"), "ABC-XYZ é");
    EXPECT_EQ(LowerCase("ABC-XYZ É"), "abc-xyz É");
    // ß stays ß in upper case, so the mapping never expands one letter into two.
    EXPECT_EQ(AnsiUpperCase("straße àéîõü ÿ ž ł"), "STRAßE ÀÉÎÕÜ Ÿ Ž Ł");
    EXPECT_EQ(AnsiLowerCase("ÀÉÎÕÜ Ÿ Ž Ł ÷×"), "àéîõü ÿ ž ł ÷×");
    // Final sigma ς has no upper form of its own and maps to Σ, so a lower-upper-lower round trip
    // does not give back the original text.
    EXPECT_EQ(AnsiUpperCase("αβγ ς привет ё"), "ΑΒΓ Σ ПРИВЕТ Ё");
    EXPECT_EQ(AnsiLowerCase("ΑΒΓ ПРИВЕТ Ё"), "αβγ привет ё");
    // Letters without case, such as the Chinese ones, are copied as they are while the ASCII
    // letters beside them still change.
    EXPECT_EQ(AnsiUpperCase("中文abc"), "中文ABC");
    // Malformed UTF-8 passes through byte for byte.
    EXPECT_EQ(AnsiUpperCase("\xff\xfe a \xc3"), "\xff\xfe A \xc3");
    EXPECT_EQ(AnsiUpperCase("\xe0\x80\xa1"), "\xe0\x80\xa1");
}

// str is the expected result of CompareStr, which orders by bytes, and text that of CompareText,
// which ignores ASCII case; EXPECT_EQ against -1 and 1 pins the results to exactly -1, 0 or 1. For
// "B" and "a", 'B' (0x42) is below 'a' (0x61), giving -1, but compared caselessly "B" follows "A",
// giving 1.
TEST(SysUtilsStrings, Comparisons) {
    struct Case {
        const char* a;
        const char* b;
        int str;
        int text;
    } cases[] = {
        {"abc", "abc", 0, 0}, {"abc", "ABC", 1, 0},  {"a", "b", -1, -1},
        {"B", "a", -1, 1},    {"ab", "abc", -1, -1}, {"", "", 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CompareStr(c.a, c.b), c.str) << c.a << " " << c.b;
        EXPECT_EQ(CompareText(c.a, c.b), c.text) << c.a << " " << c.b;
        // SameText must agree with CompareText returning zero.
        EXPECT_EQ(SameText(c.a, c.b), c.text == 0);
    }
    // Ä and ä fold together only in the Ansi comparison; the plain one sees different bytes.
    EXPECT_TRUE(AnsiSameText("Äbc", "äBC"));
    EXPECT_FALSE(SameText("Äbc", "äBC"));
    // Upper-cased, "äa" becomes "ÄA" and "ÄB" stays, so the first is smaller; only the sign is
    // checked here.
    EXPECT_LT(AnsiCompareText("äa", "ÄB"), 0);
}

// The comparison without conversion orders as the upper-case texts do, bytes that are no UTF-8
// and letters whose upper case is longer or shorter included.
TEST(SysUtilsStrings, AnsiCompareTextOrdersAsTheUpperCaseTexts) {
    const char* const pieces[] = {"a",  "A",  "b", "ä",    "Ä",    "ı",    "I", "ÿ", "Ÿ",
                                  "部", "门", "z", "\xC3", "\x80", "\xFF", "é", "1"};
    // A fixed seed makes std::mt19937 produce the same sequence on every platform, so a failing
    // pair can be replayed.
    std::mt19937 random(3);
    const auto text = [&] {
        std::string s;
        // Each text takes zero to three pieces, so empty texts are among the cases.
        for (int i = 0, n = static_cast<int>(random() % 4); i < n; ++i)
            s += pieces[random() % std::size(pieces)];
        return s;
    };
    for (int round = 0; round < 5000; ++round) {
        const std::string a = text();
        // One round in three makes b start with a, so the prefix case, where only the length
        // decides, comes up often.
        const std::string b = random() % 3 == 0 ? a + text() : text();
        // The exact values are compared, so AnsiCompareText must return the same -1, 0 or 1 that
        // CompareStr returns.
        EXPECT_EQ(AnsiCompareText(a, b), CompareStr(AnsiUpperCase(a), AnsiUpperCase(b)))
            << a << " | " << b;
    }
}

// Quoting doubles each embedded quote character. Dequoting turns a doubled quote back into one,
// stops at the first single closing quote and drops what follows ("'a'b" gives "a"), takes the
// rest when no closing quote comes, and returns text that starts without the quote unchanged.
TEST(SysUtilsStrings, Quoting) {
    EXPECT_EQ(QuotedStr("O'Neil"), "'O''Neil'");
    EXPECT_EQ(QuotedStr(""), "''");
    EXPECT_EQ(AnsiQuotedStr("say \"hi\"", '"'), "\"say \"\"hi\"\"\"");
    EXPECT_EQ(AnsiDequotedStr("'O''Neil'", '\''), "O'Neil");
    EXPECT_EQ(AnsiDequotedStr("'a'b", '\''), "a");
    EXPECT_EQ(AnsiDequotedStr("'unclosed", '\''), "unclosed");
    EXPECT_EQ(AnsiDequotedStr("plain", '\''), "plain");
}

TEST(SysUtilsStrings, StringReplace) {
    struct Case {
        const char* s;
        const char* from;
        const char* to;
        // Flags combine with |; without rfReplaceAll only the first match is replaced, and without
        // rfIgnoreCase the search is case-sensitive.
        TReplaceFlags flags;
        const char* expected;
    } cases[] = {
        {"a-b-c", "-", "+", rfNone, "a+b-c"},
        {"a-b-c", "-", "+", rfReplaceAll, "a+b+c"},
        {"a;b;c", ";", "", rfReplaceAll, "abc"},
        {"Hello HELLO", "hello", "x", rfReplaceAll | rfIgnoreCase, "x x"},
        {"Hello HELLO", "hello", "x", rfReplaceAll, "Hello HELLO"},
        {"aaa", "a", "aa", rfReplaceAll, "aaaaaa"},  // replaced text is not searched again
        {"abc", "", "x", rfReplaceAll, "abc"},
        {"abc", "abcd", "x", rfReplaceAll, "abc"},
    };
    // An empty search text or one longer than the input leaves the input unchanged.
    for (const auto& c : cases) {
        EXPECT_EQ(StringReplace(c.s, c.from, c.to, c.flags), c.expected) << c.s;
    }
}

// Pos counts from 1 and returns 0 for no match and for an empty pattern; PosEx returns 0 for a
// start offset below 1 or past the end instead of clamping it.
TEST(SysUtilsStrings, PosAndCopyAreOneBasedAndForgiving) {
    EXPECT_EQ(Pos("b", "abc"), 2);
    EXPECT_EQ(Pos("abc", "abc"), 1);
    EXPECT_EQ(Pos("x", "abc"), 0);
    EXPECT_EQ(Pos("", "abc"), 0);
    EXPECT_EQ(PosEx("a", "aba", 2), 3);
    EXPECT_EQ(PosEx("a", "aba", 0), 0);
    EXPECT_EQ(PosEx("a", "aba", 4), 0);
    // Copy clamps a start index below 1 to 1 ({0, 2} and {-5, 2} both give "he"), cuts a count
    // that runs past the end, and gives the empty string for a start past the end or a count of
    // zero or less; a count of INT_MAX still returns the whole text.
    struct Case {
        int index;
        int count;
        const char* expected;
    } cases[] = {
        {2, 3, "ell"}, {0, 2, "he"}, {-5, 2, "he"}, {4, 100, "lo"},
        {6, 1, ""},    {2, 0, ""},   {2, -1, ""},   {1, std::numeric_limits<int>::max(), "hello"}};
    for (const auto& c : cases) {
        EXPECT_EQ(Copy("hello", c.index, c.count), c.expected) << c.index << "," << c.count;
    }
    EXPECT_EQ(StringOfChar('-', 3), "---");
    // A negative count gives the empty string.
    EXPECT_EQ(StringOfChar('-', -3), "");
}

// ---------------------------------------------------------------------------------------------
// Integers

TEST(SysUtilsIntegers, IntToStrAndHex) {
    // IntToStr is overloaded for the integer types, so the minimum of int64, whose magnitude does
    // not fit in int64, and the maximum of uint64 both print in full.
    EXPECT_EQ(IntToStr(-5), "-5");
    EXPECT_EQ(IntToStr(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
    EXPECT_EQ(IntToStr(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615");
    EXPECT_EQ(IntToStr(static_cast<short>(-3)), "-3");
    // The width is a minimum: 255 is zero-padded to "00FF", while 0x1234 keeps all four digits
    // although only two were asked for.
    EXPECT_EQ(IntToHex(255, 4), "00FF");
    EXPECT_EQ(IntToHex(0x1234, 2), "1234");
    EXPECT_EQ(IntToHex(0, 0), "0");
    // Negative values print as two's complement in the width of their own type: eight digits for
    // int, sixteen for int64.
    EXPECT_EQ(IntToHex(-1, 2), "FFFFFFFF");
    EXPECT_EQ(IntToHex(std::int64_t{-1}, 2), "FFFFFFFFFFFFFFFF");
}

// Accepted: leading spaces, a sign, a "$" or "0x"/"0X" hex prefix in either letter case with a
// sign before "$", leading zeros, and both ends of the int range, so the negative side allows one
// more than the positive.
TEST(SysUtilsIntegers, StrToIntAcceptsThePlatformsForms) {
    struct Case {
        const char* text;
        int value;
    } cases[] = {
        {"123", 123},
        {"  42", 42},
        {"-7", -7},
        {"+7", 7},
        {"$FF", 255},
        {"0x1A", 26},
        {"0X1a", 26},
        {"-$10", -16},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<int>::min()},
    };
    for (const auto& c : cases) {
        int value = 0;
        EXPECT_TRUE(TryStrToInt(c.text, value)) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(StrToInt(c.text), c.value);
    }
}

// Rejected: trailing blanks, a leading tab, values one beyond either end of the range, a prefix or
// sign with no digits after it, doubled signs, a sign after "0x", fractions and exponents.
TEST(SysUtilsIntegers, StrToIntRejectsEverythingElse) {
    // Leading blanks are read, trailing ones are not: the platform's rule.
    const char* bad[] = {"",  " ",   "42 ", "1.5", "abc", "2147483648", "-2147483649",
                         "$", "0x",  "--1", "1e3", "$G",  "+",          "1 2",
                         "-", "\t1", "0x-1"};
    for (const char* text : bad) {
        // The sentinel 99 shows that a failed parse leaves the output variable as it was.
        int value = 99;
        EXPECT_FALSE(TryStrToInt(text, value)) << text;
        EXPECT_EQ(value, 99) << "value untouched for " << text;
        // StrToIntDef returns its default for every rejected text.
        EXPECT_EQ(StrToIntDef(text, -1), -1);
    }
    try {
        StrToInt("abc");
        ADD_FAILURE();
    } catch (const EConvertError& e) {
        // The message quotes the rejected text.
        EXPECT_EQ(e.Message(), "'abc' is not a valid integer value");
    }
}

// StrToInt64 accepts the whole int64 range in decimal and hex and throws EConvertError one past
// the top and on a far longer number alike.
TEST(SysUtilsIntegers, StrToInt64UsesTheWholeRange) {
    EXPECT_EQ(StrToInt64("9223372036854775807"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(StrToInt64("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(StrToInt64("$7FFFFFFFFFFFFFFF"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(StrToInt64("4294967296"), 4294967296LL);
    EXPECT_THROW(StrToInt64("9223372036854775808"), EConvertError);
    EXPECT_THROW(StrToInt64("99999999999999999999999"), EConvertError);
    EXPECT_EQ(StrToInt64Def("x", 5), 5);
}

// ---------------------------------------------------------------------------------------------
// Floating point

TEST(SysUtilsFloats, FloatToStrIsTheShortestOfFifteenDigits) {
    // FloatToStr writes the shortest text that keeps fifteen significant digits, so 0.1 + 0.2
    // shows as "0.3" and 1/3 stops at fifteen threes. It switches to an exponent from 1E15, one
    // digit beyond fifteen, and below 0.0001; the exponent has no plus sign and no leading zeros,
    // and negative zero prints as "0".
    struct Case {
        double value;
        const char* expected;
    } cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {1, "1"},
        {-1.5, "-1.5"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {100, "100"},
        {1234.5678, "1234.5678"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E15"},
        {1e20, "1E20"},
        {0.0001, "0.0001"},
        {0.00001, "1E-5"},
        {1.5e-7, "1.5E-7"},
        {-2.5e-300, "-2.5E-300"},
        {std::numeric_limits<double>::max(), "1.79769313486232E308"},
        {std::nan(""), "NAN"},
        {std::numeric_limits<double>::infinity(), "INF"},
        {-std::numeric_limits<double>::infinity(), "-INF"},
    };
    // The expected text is streamed as the failure label because it identifies the row.
    for (const auto& c : cases)
        EXPECT_EQ(FloatToStr(c.value), c.expected) << c.expected;
}

// Precision counts significant digits and the last argument counts decimals, except in ffExponent,
// where it is the minimum number of exponent digits.
TEST(SysUtilsFloats, FloatToStrFForms) {
    EXPECT_EQ(FloatToStrF(1234.5, ffFixed, 15, 2), "1234.50");
    EXPECT_EQ(FloatToStrF(1234.5, ffNumber, 15, 1), "1,234.5");
    // 1234.5 rounded to four significant digits is 1.235, and the exponent 3 is padded to two
    // digits as "+03".
    EXPECT_EQ(FloatToStrF(1234.5, ffExponent, 4, 2), "1.235E+03");
    EXPECT_EQ(FloatToStrF(0.0, ffExponent, 3, 2), "0.00E+00");
    // Three significant digits cannot show the four integer digits of 1234.5, so the general form
    // falls back to "1.23E3".
    EXPECT_EQ(FloatToStrF(1234.5, ffGeneral, 3, 0), "1.23E3");
    // More integer digits than the precision: the platform switches to scientific.
    EXPECT_EQ(FloatToStrF(1e20, ffFixed, 15, 2), "1.00000000000000E+020");
}

// Blanks are accepted on both sides here, unlike StrToInt, and so are a leading or trailing
// decimal point and an exponent in either letter case with an optional sign.
TEST(SysUtilsFloats, StrToFloatReadsDecimalNumbers) {
    struct Case {
        const char* text;
        double value;
    } cases[] = {
        {"1.5", 1.5},   {" -2.25 ", -2.25},
        {"+3", 3},      {"1e3", 1000},
        {"1E-2", 0.01}, {".5", 0.5},
        {"5.", 5},      {"-0", 0},
        {"2.5e+1", 25}, {"123456789012", 123456789012.0},
    };
    for (const auto& c : cases) {
        double value = 0;
        EXPECT_TRUE(TryStrToFloat(c.text, value)) << c.text;
        EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    }
    // Rejected: a comma with the default separator, hex, the words inf and nan, an exponent
    // without digits, an exponent past the double range, and trailing text.
    const char* bad[] = {"",      "abc",  "1,5", "1.2.3", "e5",  "1e",   "1e+", "--1",
                         "1e999", "0x10", "inf", "nan",   "1 2", "1.5x", "+",   "-."};
    for (const char* text : bad) {
        double value = 7;
        EXPECT_FALSE(TryStrToFloat(text, value)) << text;
        EXPECT_EQ(value, 7) << text;
    }
    EXPECT_EQ(StrToFloatDef("x", 2.5), 2.5);
    try {
        StrToFloat("abc");
        ADD_FAILURE();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'abc' is not a valid floating point value");
    }
}

// The separator from TFormatSettings governs both reading and writing, and with a comma set the
// point is no longer accepted.
TEST(SysUtilsFloats, DecimalSeparatorComesFromTheSettings) {
    TFormatSettings comma;
    comma.DecimalSeparator = ',';
    EXPECT_EQ(StrToFloat("1,5", comma), 1.5);
    EXPECT_THROW(StrToFloat("1.5", comma), EConvertError);
    EXPECT_EQ(FloatToStr(1.5, comma), "1,5");
}

// Fifteen printed digits can lose the last digit of a double, so the round trip is checked within
// a relative 1e-14 rather than for equality.
TEST(SysUtilsFloats, FloatTextRoundTrips) {
    const double values[] = {0.1, 1.0 / 7, 123.456, -98765.4321, 1e-10, 6.02214076e23};
    for (double v : values) {
        EXPECT_NEAR(StrToFloat(FloatToStr(v)), v, std::fabs(v) * 1e-14) << v;
    }
}

// Each "0" forces a digit, "#" an optional one and "," grouping in threes; 1.005 is stored a
// little below 1.005, so it rounds to "1.00", and -0.001 rounds to zero and prints without a
// minus.
TEST(SysUtilsFloats, FormatFloatPictures) {
    struct Case {
        const char* format;
        double value;
        const char* expected;
    } cases[] = {
        {"0.00", 3.14159, "3.14"},
        {"0.00", 1.005, "1.00"},
        {"0.00", -0.001, "0.00"},
        {"#,##0.00", 1234567.891, "1,234,567.89"},
        {"#,##0.00", 0, "0.00"},
        {"#,##0.00", -1234.5, "-1,234.50"},
        {"#,##0", -1234567, "-1,234,567"},
        {"0", 2.5, "3"},
        {"0", -2.5, "-3"},
        {"0", 123456, "123456"},
        {"00000", 42, "00042"},
        {"0.###", 1.5, "1.5"},
        {"0.###", 2, "2"},
        {"#.##", 0.5, ".5"},
        {".00", 12.5, "12.50"},
        {"0.00E+00", 12345, "1.23E+04"},
        {"0.00E-00", 12345, "1.23E04"},
        {"0.0E+0", 0.000123, "1.2E-4"},
        {"0.0;(0.0);'zero'", 1.25, "1.3"},
        {"0.0;(0.0);'zero'", -1.25, "(1.3)"},
        {"0.0;(0.0);'zero'", 0, "zero"},
        {"0.0;", -1.25, "-1.3"},
        {"'$'#,##0", 1234, "$1,234"},
        {"\"No.\" 0", 7, "No. 7"},
        {"0 'kg'", 3, "3 kg"},
        {"", 1.5, "1.5"},
    };
    // Halves round away from zero (2.5 gives 3, -2.5 gives -3); "E+" always writes the exponent
    // sign and "E-" only a minus; sections separated by ";" serve positive, negative and zero
    // values, an empty negative section falls back to the first one with a minus, and text in ' or
    // " quotes is copied literally.
    for (const auto& c : cases) {
        EXPECT_EQ(FormatFloat(c.format, c.value), c.expected) << c.format << " " << c.value;
    }
}

// ---------------------------------------------------------------------------------------------
// Booleans

TEST(SysUtilsBooleans, TextsAndNumbers) {
    // Without the second argument BoolToStr gives the numeric forms "-1" and "0"; with true it
    // gives the words.
    EXPECT_EQ(BoolToStr(true), "-1");
    EXPECT_EQ(BoolToStr(false), "0");
    EXPECT_EQ(BoolToStr(true, true), "True");
    EXPECT_EQ(BoolToStr(false, true), "False");
    // StrToBool ignores case and surrounding blanks and reads any non-zero number, 2.5 included,
    // as true.
    struct Case {
        const char* text;
        bool value;
    } cases[] = {{"true", true}, {"TRUE", true}, {" False ", false}, {"1", true},
                 {"0", false},   {"-1", true},   {"2.5", true}};
    for (const auto& c : cases)
        EXPECT_EQ(StrToBool(c.text), c.value) << c.text;
    bool value = true;
    EXPECT_FALSE(TryStrToBool("yes", value));
    // An empty text is rejected, so StrToBoolDef returns the default.
    EXPECT_TRUE(StrToBoolDef("", true));
    try {
        StrToBool("yes");
        ADD_FAILURE();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'yes' is not a valid boolean value");
    }
}

// ---------------------------------------------------------------------------------------------
// File names and files

TEST(SysUtilsFileNames, TakingNamesApart) {
    // Both "/" and "\" delimit. The path keeps its trailing delimiter and the directory drops it,
    // except for the root "/"; the extension comes only from the last name part, so "a.d/c" has
    // none, while ".hidden" counts wholly as its extension, and a trailing delimiter leaves an
    // empty name.
    struct Case {
        const char* name;
        const char* path;
        const char* dir;
        const char* file;
        const char* ext;
    } cases[] = {
        {"/a/b/c.txt", "/a/b/", "/a/b", "c.txt", ".txt"},
        {"c.txt", "", "", "c.txt", ".txt"},
        {"/c.txt", "/", "/", "c.txt", ".txt"},
        {"a/b.c.txt", "a/", "a", "b.c.txt", ".txt"},
        {"a.d/c", "a.d/", "a.d", "c", ""},
        {"dir/", "dir/", "dir", "", ""},
        {".hidden", "", "", ".hidden", ".hidden"},
        {"C:\\Velmar\\Client\\VelmarC.ini", "C:\\Velmar\\Client\\", "C:\\Velmar\\Client",
         "VelmarC.ini", ".ini"},
        {"", "", "", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExtractFilePath(c.name), c.path) << c.name;
        EXPECT_EQ(ExtractFileDir(c.name), c.dir) << c.name;
        EXPECT_EQ(ExtractFileName(c.name), c.file) << c.name;
        EXPECT_EQ(ExtractFileExt(c.name), c.ext) << c.name;
    }
    // Without an extension in the last part the new one is appended, and an empty one removes the
    // old one.
    EXPECT_EQ(ChangeFileExt("a/b.txt", ".ini"), "a/b.ini");
    EXPECT_EQ(ChangeFileExt("a.d/b", ".x"), "a.d/b.x");
    EXPECT_EQ(ChangeFileExt("a.txt", ""), "a");
    // A trailing delimiter of either kind is kept, any other text gets "/", and an empty path
    // becomes "/".
    EXPECT_EQ(IncludeTrailingPathDelimiter("a"), "a/");
    EXPECT_EQ(IncludeTrailingPathDelimiter("a/"), "a/");
    EXPECT_EQ(IncludeTrailingPathDelimiter("a\\"), "a\\");
    EXPECT_EQ(IncludeTrailingPathDelimiter(""), "/");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("a/"), "a");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("a"), "a");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/"), "/");  // the root stays the root
}

// The directory name joins gtest's random seed with the test's name, so each test works in a
// directory of its own under the system temporary path.
class SysUtilsFiles : public ::testing::Test {
protected:
    void SetUp() override {
        root_ =
            std::filesystem::temp_directory_path() /
            ("kv_sysutils_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Removing first clears anything left behind by an earlier run that stopped before
        // TearDown.
        std::filesystem::remove_all(root_);
    }
    void TearDown() override { std::filesystem::remove_all(root_); }
    // Builds a path inside the test's directory, with "/" allowed inside relative to nest levels.
    std::string Path(const std::string& relative) const { return (root_ / relative).string(); }

    std::filesystem::path root_;
};

// ForceDirectories makes every missing level and returns true also when the directory is already
// there, but false when a file stands in the path; DeleteFile works only on files and returns
// false once the file is gone; empty names give false everywhere.
TEST_F(SysUtilsFiles, CreateFindAndDelete) {
    const std::string nested = Path("a/b/c");
    EXPECT_FALSE(DirectoryExists(nested));
    EXPECT_TRUE(ForceDirectories(nested + "/"));
    EXPECT_TRUE(DirectoryExists(nested));
    EXPECT_TRUE(ForceDirectories(nested));  // already there
    EXPECT_FALSE(FileExists(nested));       // a directory is no file

    const std::string file = Path("a/b/f.txt");
    EXPECT_FALSE(FileExists(file));
    // The temporary stream is flushed and closed at the end of the statement, so the file is on
    // disk for the next check.
    std::ofstream(file) << "x";
    EXPECT_TRUE(FileExists(file));
    EXPECT_FALSE(DirectoryExists(file));
    EXPECT_FALSE(ForceDirectories(file + "/sub"));  // a file is in the way

    EXPECT_FALSE(DeleteFile(nested));  // not for directories
    EXPECT_TRUE(DeleteFile(file));
    EXPECT_FALSE(FileExists(file));
    EXPECT_FALSE(DeleteFile(file));
    EXPECT_FALSE(FileExists(""));
    EXPECT_FALSE(DirectoryExists(""));
    EXPECT_FALSE(ForceDirectories(""));
    EXPECT_FALSE(GetCurrentDir().empty());
}

}  // namespace
}  // namespace kv
