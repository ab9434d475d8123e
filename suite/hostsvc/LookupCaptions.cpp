/*
 * Supplies the column captions of lookup lists from a fixed table, keyed by table code and a
 * blank-separated set of kinds, in Chinese or English. The first entry whose table matches and
 * whose kinds include the requested kind is split at "|" into captions. Any further columns up to
 * the requested count get numbered captions.
 */
#include "suite/hostsvc/LookupCaptions.h"

#include <array>

#include "platform/core/SysUtils.h"

namespace kv {

namespace {

// Captions are written one text, separated by "|"; kinds are separated by blanks.
struct TCaptions {
    std::string_view table;
    // Several kinds may share one entry: "01 02" serves both kind 01 and kind 02.
    std::string_view kinds;
    // An entry's two caption texts name the same columns in the same order, so either language
    // gives the same count.
    std::string_view chinese;
    std::string_view english;
};

constexpr std::array kCaptions = {
    TCaptions{"CMSME", "01", "部门代号|部门名称|英文名称|主管", "Code|Name|English name|Manager"},
    TCaptions{"RMAMA", "01", "站点代号|站点名称|部门|城市", "Code|Name|Department|City"},
    TCaptions{"RMAMB", "01", "维修员代号|姓名|站点|部门|手机",
              "Code|Name|Station|Department|Mobile"},
    TCaptions{"COPMA", "01", "客户代号|简称|联系人|电话|城市",
              "Code|Short name|Contact|Telephone|City"},
    TCaptions{"RMATC", "01 02", "单别|单号|单据日期|客户代号|客户名称|维修状态|审核码",
              "Type|Number|Date|Customer|Customer name|Repair state|Approval"},
    TCaptions{"CMSMS", "01", "编号|名称|第一行|第二行|第三行", "Number|Name|Line 1|Line 2|Line 3"},
    TCaptions{"KVTMA", "01 04", "用户代号|姓名|手机|电子邮件|部门",
              "Code|Name|Mobile|E-mail|Department"},
    TCaptions{"ADMMB", "01", "程序代号|程序名称|英文名称|系统", "Code|Name|English name|System"},
    TCaptions{"CMSMA", "01", "公司代号|公司全称|公司简称", "Code|Full name|Short name"},
    TCaptions{"GENES", "01", "方案名称|建立日期|用户|程序", "Scheme|Created|User|Program"},
};

// Empty parts are kept because the loop runs while start <= size: "a||b" gives "a", "", "b", "a|"
// gives "a", "", and "" gives one empty part.
std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(separator, start), text.size());
        parts.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Each kind is compared whole and without regard to case, so "1" does not match "01".
bool ServesKind(std::string_view kinds, const std::string& kind) {
    for (const std::string& one : Split(kinds, ' '))
        if (SameText(one, kind)) return true;
    return false;
}

}  // namespace

std::vector<std::string> LookupColumnCaptions(std::string_view table, std::string_view kind,
                                              int columns, bool english) {
    // Both keys are trimmed so that codes padded with blanks still match the catalogue.
    const std::string t = Trim(table);
    const std::string k = Trim(kind);
    std::vector<std::string> captions;
    // The first matching entry wins; the loop stops there.
    for (const TCaptions& entry : kCaptions)
        if (SameText(entry.table, t) && ServesKind(entry.kinds, k)) {
            captions = Split(english ? entry.english : entry.chinese, '|');
            break;
        }
    // Numbering continues after the named captions: 4 captions and 6 columns add "Column 5" and
    // "Column 6". A count below the named ones cuts nothing.
    for (int column = static_cast<int>(captions.size()); column < columns; ++column)
        captions.push_back((english ? "Column " : "栏位") + std::to_string(column + 1));
    return captions;
}

}  // namespace kv
