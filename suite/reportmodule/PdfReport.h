// The listing as a PDF report file, laid out with Pango on Cairo so that Chinese text, column
// widths and page breaks come out right: A4 (or A3) as the layout says, the title, company,
// print date and "第 n 页 / 共 m 页" at the top of every page, the column titles, the rows in
// their groups with the group counts, and the footer and sign-off blocks at the bottom of every
// page or of the last page only.
#pragma once

#include <string>

#include "suite/reportmodule/ReportDocument.h"

namespace kv {

// The family the report asks Pango for; fontconfig substitutes another CJK font when missing.
inline constexpr const char* kReportFontFamily = "WenQuanYi Zen Hei";

// The PDF's bytes; raises EReportError when Cairo fails.
std::string RenderPdf(const TReportDocument& document);

// How many pages the document takes (the same pagination RenderPdf uses).
int CountPdfPages(const TReportDocument& document);

}  // namespace kv
