/*
 * Builds the listing as one HTML string: a head with the title and an inline style sheet, a meta
 * line, then a table with a header cell per column, each group's label row, data rows and optional
 * count row, and a closing total row, then the footer and sign-off blocks. All document text
 * passes through Tag, which escapes it, while markup is written raw.
 */
#include "suite/reportmodule/HtmlReport.h"

#include <cstdio>

#include "platform/core/HtmlText.h"

namespace kv {

namespace {

// Class r right-aligns cells, g marks label and total rows, c marks group count rows, and block
// spaces the footer and sign-off.
constexpr const char* kStyle =
    "body{font-family:'WenQuanYi Zen Hei','Noto Sans CJK SC',sans-serif;margin:16px;}"
    "h1{font-size:20px;text-align:center;margin:4px;}"
    ".meta{display:flex;justify-content:space-between;font-size:13px;}"
    "table{border-collapse:collapse;width:100%;font-size:13px;margin-top:8px;}"
    "th,td{border:1px solid #999;padding:2px 4px;white-space:nowrap;}"
    "th{background:#e8e8e8;}td.r{text-align:right;}tr.g td{background:#f4f4f4;font-weight:bold;}"
    "tr.c td{font-style:italic;}.block{margin-top:12px;font-size:13px;}";

// Only text is escaped; open and close are copied unchanged, so they must be fixed markup and
// never document data.
void Tag(std::string& out, const char* open, const std::string& text, const char* close) {
    out += open;
    AppendHtmlEscaped(out, text);
    out += close;
}

// An empty block writes nothing, not even its div; otherwise each line becomes its own div.
void Block(std::string& out, const TPageBlock& block, const char* cssClass) {
    if (block.lines.empty()) return;
    out += "<div class=\"block ";
    out += cssClass;
    out += "\">";
    for (const auto& line : block.lines)
        Tag(out, "<div>", line, "</div>");
    out += "</div>\n";
}

}  // namespace

std::string RenderHtml(const TReportDocument& doc) {
    std::string out;
    // Only a capacity hint: 100 rows and 5 columns reserve 256 + 100 * 64 * 6 = 38656 bytes.
    out.reserve(256 + doc.rowCount * 64 * (doc.columns.size() + 1));
    out += "<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\">";
    Tag(out, "<title>", doc.title, "</title>");
    out += "<style>";
    out += kStyle;
    out += "</style></head>\n<body>\n";
    Tag(out, "<h1>", doc.title, "</h1>\n");
    out += "<div class=\"meta\">";
    Tag(out, "<span>", doc.company, "</span>");
    Tag(out, "<span>", doc.programCode, "</span>");
    Tag(out, "<span>打印日期: ", doc.printDate, "</span>");
    out += "</div>\n<table>\n<thead><tr>";
    for (const auto& column : doc.columns)
        Tag(out, "<th>", column.title, "</th>");
    out += "</tr></thead>\n<tbody>\n";
    // Label, count and total rows span every column through a colspan equal to the column count.
    const std::string span = std::to_string(doc.columns.size());
    for (const auto& group : doc.groups) {
        if (!group.label.empty())
            Tag(out, ("<tr class=\"g\"><td colspan=\"" + span + "\">").c_str(), group.label,
                "</td></tr>\n");
        for (const auto& row : group.rows) {
            out += "<tr>";
            // Alignment is read from doc.columns[i], so each row is expected to hold no more cells
            // than there are columns.
            for (std::size_t i = 0; i < row.size(); ++i)
                Tag(out, doc.columns[i].alignRight ? "<td class=\"r\">" : "<td>", row[i], "</td>");
            out += "</tr>\n";
        }
        // Only labelled groups get a count row, and only when groupCounts is set.
        if (!group.label.empty() && doc.groupCounts)
            Tag(out, ("<tr class=\"c\"><td colspan=\"" + span + "\">").c_str(),
                GroupCountText(group.rows.size()), "</td></tr>\n");
    }
    // The total row is always written, even with no groups, and uses doc.rowCount instead of
    // counting rows here.
    Tag(out, ("<tr class=\"g\"><td colspan=\"" + span + "\">").c_str(),
        TotalCountText(doc.rowCount), "</td></tr>\n");
    out += "</tbody>\n</table>\n";
    Block(out, doc.footer, "footer");
    Block(out, doc.signOff, "signoff");
    out += "</body></html>\n";
    return out;
}

}  // namespace kv
