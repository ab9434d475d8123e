/*
 * Orders the two ends of a range input. CheckRange trims both texts (unless the edit mask starts
 * with "!"), leaves the pair alone when either end is empty, and swaps begin and final when begin
 * is greater under the value type's comparison, reporting that in Swapped. Float ends are
 * rewritten by NormalizeFloatText and compared as doubles. Date ends are read by ReadRangeDate
 * after the date type and sign, a year and month getting day 01. String and time ends compare byte
 * by byte. For string, time and date ranges, an end equal to the mask's empty text or to the
 * discard text exempts the pair from swapping.
 */
#include "src/controls/RangeCheck.h"

#include <charconv>
#include <utility>
#include <vector>

#include "platform/ui/EditBuffer.h"

namespace kv {

namespace {

// Counts occurrences that do not overlap; "5/6/7" with "/" gives 2.
std::size_t CountOf(std::string_view text, std::string_view sign) {
    std::size_t count = 0;
    for (std::size_t at = text.find(sign); at != std::string_view::npos;
         at = text.find(sign, at + sign.size()))
        ++count;
    return count;
}

// A year and month without day gets the day 01 where the date type puts the day.
std::string WithFirstDay(std::string_view text, TDateType dateType, std::string_view sign) {
    const std::string s(text);
    const std::string separator(sign);
    switch (dateType) {
        case dt_MMDDYYYY: {
            // ByteOffset turns the two-character month into a byte offset, so "MM/YYYY" becomes
            // "MM/01/YYYY".
            const std::size_t cut = ByteOffset(s, 2);
            return s.substr(0, cut) + separator + "01" + s.substr(cut);
        }
        case dt_DDMMYYYY:
            // "MM/YYYY" becomes "01/MM/YYYY".
            return "01" + separator + s;
        default:
            // The year-first types get the day appended: "YYY/MM" becomes "YYY/MM/01".
            return s + separator + "01";
    }
}

// Empty pieces are kept and the result has at least one part; "a//b" gives "a", "", "b".
std::vector<std::string> SplitAt(std::string_view text, std::string_view sign) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t at = text.find(sign); at != std::string_view::npos;
         at = text.find(sign, from)) {
        parts.emplace_back(text.substr(from, at - from));
        from = at + sign.size();
    }
    parts.emplace_back(text.substr(from));
    return parts;
}

// Either end matching the mask's empty text, as given or trimmed, exempts the pair; with
// UseDiscard, either end trimmed equal to Discard does too.
bool IsExempt(const TRangeCheckInput& in, const std::string& begin, const std::string& final) {
    // The texts were trimmed: the mask's placeholders count also without their blanks.
    const std::string blank = Trim(in.EmptyMaskText);
    for (const std::string* text : {&begin, &final})
        if (*text == in.EmptyMaskText || (!blank.empty() && *text == blank)) return true;
    return in.UseDiscard && (Trim(begin) == in.Discard || Trim(final) == in.Discard);
}

// A text that gives no date is the smallest value.
bool DateAfter(const std::optional<TDateTime>& a, const std::optional<TDateTime>& b) {
    // An end without a date is never after another; an end with a date is after an end without
    // one.
    if (!a) return false;
    return !b || *a > *b;
}

bool BeginIsGreater(const TRangeCheckInput& in, const std::string& begin,
                    const std::string& final) {
    switch (in.ValueType) {
        case vt_String:
        case vt_Time:
            // Byte by byte by code value, as std::string compares.
            return !IsExempt(in, begin, final) && begin > final;
        case vt_Number:
            // Number ends are never exempt; a text that is no number counts as 0, so "x" against
            // "5" does not swap.
            return StrToIntDef(begin, 0) > StrToIntDef(final, 0);
        case vt_Date:
            // Date ends are ordered only when AutoChangeDateSite is set.
            if (!in.AutoChangeDateSite || IsExempt(in, begin, final)) return false;
            // Without a date type, dates are compared as texts.
            if (in.DateType == dt_NoneCare) return begin > final;
            return DateAfter(ReadRangeDate(begin, in.DateType, in.DateSign, in.EmptyMaskText),
                             ReadRangeDate(final, in.DateType, in.DateSign, in.EmptyMaskText));
        default:
            return false;
    }
}

double FloatValue(const std::string& normalized) {
    double value = 0;
    // Reads the normalized text in the C locale; value stays 0 if nothing is read.
    std::from_chars(normalized.data(), normalized.data() + normalized.size(), value);
    return value;
}

// Float ranges are rewritten to one form and compared as numbers; a text that is no number
// leaves both texts as they are.
void CheckFloatRange(TRangeCheckResult& result) {
    const auto begin = NormalizeFloatText(result.BeginText);
    const auto final = NormalizeFloatText(result.FinalText);
    // If either end is no number, both texts stay as they are and nothing swaps.
    if (!begin || !final) return;
    // Both ends are written back normalized even without a swap, e.g. "007.50" becomes "7.50".
    result.BeginText = *begin;
    result.FinalText = *final;
    if (FloatValue(*begin) > FloatValue(*final)) {
        std::swap(result.BeginText, result.FinalText);
        result.Swapped = true;
    }
}

}  // namespace

std::optional<TDateTime> ReadRangeDate(std::string_view text, TDateType dateType,
                                       std::string_view dateSign, std::string_view emptyMaskText) {
    const std::string trimmed = Trim(text);
    // No date for a missing date type, an empty sign, blank text, or text equal to the trimmed
    // empty mask.
    if (dateType == dt_NoneCare || dateSign.empty() || trimmed.empty() ||
        trimmed == Trim(emptyMaskText))
        return std::nullopt;
    std::string full;
    // One sign means year and month only; two mean a full date; any other count gives no date.
    switch (CountOf(trimmed, dateSign)) {
        case 1:
            full = WithFirstDay(trimmed, dateType, dateSign);
            break;
        case 2:
            full = trimmed;
            break;
        default:
            return std::nullopt;
    }
    int p[3] = {0, 0, 0};
    const std::vector<std::string> parts = SplitAt(full, dateSign);
    // Each of the first three parts must be an integer once trimmed.
    for (std::size_t i = 0; i < 3; ++i)
        if (!TryStrToInt(Trim(parts[i]), p[i])) return std::nullopt;
    int year = p[0], month = p[1], day = p[2];
    // The parts are reordered into year, month and day after the date type.
    if (dateType == dt_MMDDYYYY) year = p[2], month = p[0], day = p[1];
    if (dateType == dt_DDMMYYYY) year = p[2], month = p[1], day = p[0];
    // For these two types, the year part is offset by 1911, so a year part of 100 becomes 2011.
    if (dateType == dt_YYMMDD || dateType == dt_YYYMMDD) year += 1911;
    TDateTime date = 0;
    // An impossible date, such as month 13, gives no date.
    if (!TryEncodeDate(year, month, day, date)) return std::nullopt;
    return date;
}

std::optional<std::string> NormalizeFloatText(std::string_view text) {
    std::string s = Trim(text);
    std::string sign;
    // A leading "+" is dropped and a leading "-" is kept.
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        if (s[0] == '-') sign = "-";
        s.erase(0, 1);
    }
    const std::size_t point = s.find('.');
    std::string whole = s.substr(0, point);
    std::string fraction = point == std::string::npos ? "" : s.substr(point + 1);
    const auto digits = [](const std::string& part) {
        return part.find_first_not_of("0123456789") == std::string::npos;
    };
    // Rejects a text with no digits (such as "", "." or "-"), a second point, an exponent or any
    // other character.
    if ((whole.empty() && fraction.empty()) || !digits(whole) || !digits(fraction))
        return std::nullopt;
    // Leading zeros are stripped, and an empty part becomes "0"; the fraction keeps its trailing
    // zeros, so "+.5" gives "0.5".
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
    if (whole.empty()) whole = "0";
    if (fraction.empty()) fraction = "0";
    // A zero loses its sign, so "-00.000" gives "0.000".
    if (whole == "0" && fraction.find_first_not_of('0') == std::string::npos) sign.clear();
    return sign + whole + "." + fraction;
}

TRangeCheckResult CheckRange(const TRangeCheckInput& in) {
    TRangeCheckResult result{in.BeginText, in.FinalText, false};
    // A mask starting with "!" keeps the blanks as typed.
    if (!in.EditMask.starts_with("!")) {
        result.BeginText = Trim(result.BeginText);
        result.FinalText = Trim(result.FinalText);
    }
    // An empty end is never swapped.
    if (result.BeginText.empty() || result.FinalText.empty()) return result;
    if (in.ValueType == vt_Float) {
        CheckFloatRange(result);
    } else if (BeginIsGreater(in, result.BeginText, result.FinalText)) {
        std::swap(result.BeginText, result.FinalText);
        result.Swapped = true;
    }
    return result;
}

}  // namespace kv
