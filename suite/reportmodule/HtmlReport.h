// The listing as one self-contained HTML page (no outside style sheets, scripts or pictures):
// what the report web site serves and what a direct query opens for browsing.
#pragma once

#include <string>

#include "suite/reportmodule/ReportDocument.h"

namespace kv {

std::string RenderHtml(const TReportDocument& document);

}  // namespace kv
