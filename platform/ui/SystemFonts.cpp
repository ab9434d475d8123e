/*
 * Maps the font names that designed forms use to installed families, and hands out the fonts the
 * system draws with. FontFamilyFor scans a fixed table in which each name is paired with either a
 * CJK or a Latin family constant. It returns the family of the first entry that SameText matches,
 * and any unlisted name passes through unchanged. IconFont, HintFont and MenuFont each return
 * their own function-local static, made on the first call.
 */
#include "platform/ui/SystemFonts.h"

#include <array>
#include <string>
#include <string_view>

#include "platform/core/SysUtils.h"

namespace kv {

namespace {

constexpr const char* kCjkFamily = "WenQuanYi Zen Hei";
constexpr const char* kLatinFamily = "DejaVu Sans";

struct TFamilyEntry {
    std::string_view name;
    const char* family;
};

constexpr std::array<TFamilyEntry, 14> kFamilies = {{
    {"SimSun", kCjkFamily},
    {"宋体", kCjkFamily},
    {"NSimSun", kCjkFamily},
    {"新宋体", kCjkFamily},
    {"SimHei", kCjkFamily},
    {"黑体", kCjkFamily},
    {"MingLiU", kCjkFamily},
    {"細明體", kCjkFamily},
    {"PMingLiU", kCjkFamily},
    {"新細明體", kCjkFamily},
    {"Microsoft YaHei", kCjkFamily},
    {"微软雅黑", kCjkFamily},
    {"Tahoma", kLatinFamily},
    {"MS Sans Serif", kLatinFamily},
}};

}  // namespace

TFont* IconFont() {
    static TFont font;
    return &font;
}

TFont* HintFont() {
    static TFont font;
    return &font;
}

TFont* MenuFont() {
    static TFont font;
    return &font;
}

std::string FontFamilyFor(std::string_view name) {
    for (const TFamilyEntry& entry : kFamilies)
        if (SameText(entry.name, name)) return entry.family;
    return std::string(name);
}

}  // namespace kv
