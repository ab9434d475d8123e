/*
 * Maps the culture names of the address to TReportCulture and back, and gives each culture one
 * static table of site texts. ParseCulture matches case-insensitively against three names.
 * CultureName and SiteTexts switch over the enum and fall back to Simplified Chinese for a value
 * outside it. The tables are initialized by position, so each string must stand in the order of
 * the TSiteTexts members.
 */
#include "suite/reportweb/ReportCulture.h"

#include <array>

namespace kv {

namespace {

// Only A–Z are folded, so the bytes of multibyte UTF-8 text are compared exactly.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Aggregate initialization binds by position: htmlLang, the heading, the captions, the footer,
// then the not-found, malformed-query and status texts. A string put out of order fills the wrong
// field without any compiler error. The "{}" markers are filled by Fill in ReportPage.cpp, which
// replaces only the first one.
const TSiteTexts kSimplified{
    "zh-Hans",
    "网页报表",
    "程序",
    "版式",
    "作业编号",
    "产生时间",
    "本页由报表网站根据已存储的报表输出提供。",
    "找不到报表",
    "作业 {} 没有可供浏览的网页报表。请在报表画面重新执行网页报表。",
    "找不到网页",
    "本网站只提供报表网页 /Server/ReportView.aspx。",
    "报表网址不正确",
    "查询字符串的编码不正确。",
    "缺少参数“{}”。",
    "参数“{}”出现了不止一次。",
    "参数“{}”的值不正确。",
    "无法处理该请求",
    "报表网站无法处理该请求（状态 {}）。",
};

// The htmlLang tag ("zh-Hant") differs from the name the address uses for this culture ("zh-CHT").
const TSiteTexts kTraditional{
    "zh-Hant",
    "網頁報表",
    "程式",
    "版式",
    "作業編號",
    "產生時間",
    "本頁由報表網站根據已儲存的報表輸出提供。",
    "找不到報表",
    "作業 {} 沒有可供瀏覽的網頁報表。請在報表畫面重新執行網頁報表。",
    "找不到網頁",
    "本網站只提供報表網頁 /Server/ReportView.aspx。",
    "報表網址不正確",
    "查詢字串的編碼不正確。",
    "缺少參數「{}」。",
    "參數「{}」出現了不止一次。",
    "參數「{}」的值不正確。",
    "無法處理該請求",
    "報表網站無法處理該請求（狀態 {}）。",
};

const TSiteTexts kEnglish{
    "en",
    "Web report",
    "Program",
    "Layout",
    "Job number",
    "Produced",
    "Served by the report web site from the stored report output.",
    "Report not found",
    "No web report is stored for job {}. Run the web report again from the report form.",
    "Page not found",
    "This site serves only the report page /Server/ReportView.aspx.",
    "Invalid report address",
    "The query of the address is not correctly encoded.",
    "The key \"{}\" is missing.",
    "The key \"{}\" appears more than once.",
    "The value of \"{}\" is not valid.",
    "The request cannot be served",
    "The report web site cannot serve this request (status {}).",
};

}  // namespace

std::optional<TReportCulture> ParseCulture(std::string_view text) {
    // For example, "zH-cht" gives TraditionalChinese, while "zh", "zh-Hans" or an empty text give
    // none.
    static constexpr std::array<std::pair<std::string_view, TReportCulture>, 3> kNames{{
        {"zh-CHS", TReportCulture::SimplifiedChinese},
        {"zh-CHT", TReportCulture::TraditionalChinese},
        {"en", TReportCulture::English},
    }};
    for (const auto& [name, culture] : kNames)
        if (SameIgnoringCase(name, text)) return culture;
    return std::nullopt;
}

std::string CultureName(TReportCulture culture) {
    switch (culture) {
        case TReportCulture::SimplifiedChinese:
            return "zh-CHS";
        case TReportCulture::TraditionalChinese:
            return "zh-CHT";
        case TReportCulture::English:
            return "en";
    }
    // Reached only for a value that is none of the enumerators. It answers the same culture that
    // TReportQuery uses by default.
    return "zh-CHS";
}

const TSiteTexts& SiteTexts(TReportCulture culture) {
    switch (culture) {
        case TReportCulture::SimplifiedChinese:
            return kSimplified;
        case TReportCulture::TraditionalChinese:
            return kTraditional;
        case TReportCulture::English:
            return kEnglish;
    }
    // As in CultureName, a value outside the enum gets the Simplified Chinese texts.
    return kSimplified;
}

}  // namespace kv
