/*
 * Keeps two fixed sets of dialog texts, written in the field order of THostDialogTexts, and hands
 * out either the English or the Chinese set.
 */
#include "suite/hostsvc/HostDialogTexts.h"

namespace kv {

// Both sets are built on the first call and live for the rest of the program, so the returned
// reference stays valid.
const THostDialogTexts& HostDialogTexts(bool english) {
    static const THostDialogTexts chinese{"确定",      "取消",         "开窗查询",
                                          "查找(&F):", "共 %d 笔",     "已选 %d 笔",
                                          "日期快手",  "今天(&T)",     "日|一|二|三|四|五|六",
                                          "%d年%d月",  "民国%d年%d月", "常用短语",
                                          "代号",      "短语"};
    static const THostDialogTexts other{"OK",         "Cancel",      "Lookup",
                                        "&Find:",     "%d rows",     "%d marked",
                                        "Quick date", "&Today",      "Su|Mo|Tu|We|Th|Fr|Sa",
                                        "%d-%.2d",    "ROC %d-%.2d", "Phrases",
                                        "Code",       "Phrase"};
    return english ? other : chinese;
}

}  // namespace kv
