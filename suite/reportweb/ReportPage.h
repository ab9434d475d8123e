// The pages of the report site: the stored HTML output of a report framed by the site's
// heading and captions in the reader's language, and the readable pages of the answers that
// carry no report (not found, malformed address, any other failure).
#pragma once

#include <string>
#include <string_view>

#include "platform/core/HtmlText.h"
#include "suite/reportweb/ReportCulture.h"
#include "suite/reportweb/ReportQuery.h"

namespace kv {

// The report page. The stored page's title and style sheets move into the site's head and its
// body follows the site's heading; a stored fragment without a body is taken whole.
// `created` is a date-time (days since 1899-12-30).
std::string ReportPage(const TReportQuery& query, std::string_view storedHtml, double created);

// A page of one title and one line of text (already in the reader's language).
std::string MessagePage(TReportCulture culture, std::string_view title, std::string_view text);

// The texts of a malformed query, of an unknown job, of another path and of any other status.
std::string BadQueryText(TReportCulture culture, TQueryFault fault, const std::string& key);
std::string NotFoundText(TReportCulture culture, const std::string& job);
// The page of an answer with another status: "not found" for 404, else the failure and status.
std::string StatusPage(TReportCulture culture, int status);

}  // namespace kv
