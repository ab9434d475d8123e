// The texts of the host's windows (lookup window, date quick entry, phrase window) in the
// host's language: simplified Chinese, or English on the code page "437".
#pragma once

#include <string>

namespace kv {

struct THostDialogTexts {
    std::string ok;
    std::string cancel;
    // The lookup window
    std::string lookupCaption;
    std::string search;
    std::string rowCount;     // "%d": the rows shown
    std::string markedCount;  // "%d": the rows marked
    // The date quick entry
    std::string dayCaption;
    std::string today;
    std::string weekdays;  // seven captions from Sunday, separated by "|"
    std::string month;     // "%d" year, "%d" month
    std::string rocMonth;  // the same with the Republic-of-China year
    // The phrase window
    std::string phraseCaption;
    std::string phraseCode;
    std::string phraseText;
};

const THostDialogTexts& HostDialogTexts(bool english);

}  // namespace kv
