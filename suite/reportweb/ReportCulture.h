// The three languages of the report site, named as the report form names them in the address
// ("zh-CHS", "zh-CHT", "en"), and the site's own texts in each: headings, captions and the
// pages for a request it cannot answer. The report's own content is served as it was stored.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kv {

enum class TReportCulture { SimplifiedChinese, TraditionalChinese, English };

// "zh-CHS", "zh-CHT" or "en", without regard to letter case; none for anything else.
std::optional<TReportCulture> ParseCulture(std::string_view text);
std::string CultureName(TReportCulture culture);

struct TSiteTexts {
    const char* htmlLang;
    const char* heading;   // above the report
    const char* program;   // caption of the program code
    const char* variant;   // caption of the layout variant
    const char* job;       // caption of the job number
    const char* produced;  // caption of the time the output was stored
    const char* footer;
    const char* notFoundTitle;
    const char* notFoundText;  // one "{}": the job number
    const char* noPageTitle;
    const char* noPageText;
    const char* badQueryTitle;
    const char* faultEncoding;
    const char* faultMissing;    // one "{}": the key
    const char* faultDuplicate;  // one "{}": the key
    const char* faultInvalid;    // one "{}": the key
    const char* errorTitle;
    const char* errorText;  // one "{}": the HTTP status
};

const TSiteTexts& SiteTexts(TReportCulture culture);

}  // namespace kv
