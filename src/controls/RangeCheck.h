// The check that runs when the focus leaves a selection panel: it trims the range's begin and
// end texts and puts them in order by the panel's value kind. The panel hands over what it
// holds and writes back what the check answers, so the rules live here in one place.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/SysUtils.h"
#include "src/controls/SelectTypes.h"

namespace kv {

// What the check reads of a panel.
struct TRangeCheckInput {
    TValueType ValueType = vt_String;
    bool AutoChangeDateSite = true;
    TDateType DateType = dt_NoneCare;
    std::string DateSign = "/";
    bool UseDiscard = false;
    std::string Discard;
    // The text an empty begin edit shows under the mask: a value equal to it is not entered.
    std::string EmptyMaskText;
    // The edit mask of the begin edit: one beginning with "!" keeps the blanks of the texts.
    std::string EditMask;
    std::string BeginText;
    std::string FinalText;
};

// What the panel is to do: show BeginText and FinalText in its two edits (they differ from
// what it handed over when the texts were trimmed, rewritten or exchanged).
struct TRangeCheckResult {
    std::string BeginText;
    std::string FinalText;
    // The begin and end values were exchanged.
    bool Swapped = false;
};

TRangeCheckResult CheckRange(const TRangeCheckInput& input);

// Reads a range text as a date written in dateType with the separator dateSign; a year and
// month without day ("2004/05") reads as the month's first day. Empty when the text is empty,
// equals emptyMaskText (trimmed), or is no date; dt_NoneCare reads nothing.
std::optional<TDateTime> ReadRangeDate(std::string_view text, TDateType dateType,
                                       std::string_view dateSign, std::string_view emptyMaskText);

// A decimal number text in the form "integer.fraction" (a missing part written 0: "3" gives
// "3.0", ".5" gives "0.5"; the digits of the fraction as written); empty when it is no number.
std::optional<std::string> NormalizeFloatText(std::string_view text);

}  // namespace kv
