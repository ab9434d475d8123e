/*
 * Builds the site's HTML pages. SplitStoredPage searches a lowered copy of the stored output, so
 * tag names match in any case, and cuts the title, style blocks and body from the original bytes
 * at the same offsets. Head and Caption then wrap these parts with the site's style sheet and
 * escaped captions. MessagePage, BadQueryText, NotFoundText and StatusPage build the answers
 * without a report by filling the culture's texts through Fill.
 */
#include "suite/reportweb/ReportPage.h"

#include <algorithm>

#include "platform/core/HtmlText.h"
#include "platform/core/SysUtils.h"

namespace kv {

namespace {

constexpr std::string_view kSiteStyle =
    "body{font-family:sans-serif;margin:0}"
    "header.kv-site{background:#2d4e7a;color:#fff;padding:8px 16px}"
    "header.kv-site h1{font-size:1.3em;margin:0 0 4px}"
    "header.kv-site dl{margin:0;display:flex;flex-wrap:wrap;gap:4px 24px}"
    "header.kv-site dt{font-weight:bold}header.kv-site dd{margin:0 0 0 6px}"
    "header.kv-site div{display:flex}"
    "main.kv-report{padding:8px 16px}"
    "footer.kv-site{color:#666;font-size:0.8em;padding:8px 16px;border-top:1px solid #ccc}";

// Lowering only A–Z keeps every byte in place, so an offset found in the lowered copy also indexes
// the original page.
std::string Lowered(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    return lower;
}

// Only the first "{}" is replaced, and a pattern without one comes back unchanged. The value goes
// in raw; MessagePage escapes the whole text later.
std::string Fill(std::string_view pattern, std::string_view value) {
    std::string text(pattern);
    if (const auto at = text.find("{}"); at != std::string::npos) text.replace(at, 2, value);
    return text;
}

// The parts of a stored page the site keeps: its title, its style sheets and its body.
struct TStoredParts {
    std::string title;
    std::string styles;
    // A view into the stored page: the parts must not outlive the text passed to SplitStoredPage.
    std::string_view body;
};

// The content between the end of the opening tag found at `from` and the closing tag.
std::string_view Element(std::string_view page, const std::string& lower, std::size_t from,
                         std::string_view closing, std::size_t& end) {
    // The first '>' after `from` ends the opening tag. Without one, the result is empty and `end`
    // is left untouched. A missing closing tag takes the content to the end of the page. `end` is
    // set to the closing tag's position so the caller can search on from it.
    const auto open = lower.find('>', from);
    if (open == std::string::npos) return {};
    const auto close = lower.find(closing, open + 1);
    end = close == std::string::npos ? page.size() : close;
    return page.substr(open + 1, end - open - 1);
}

TStoredParts SplitStoredPage(std::string_view page) {
    const std::string lower = Lowered(page);
    TStoredParts parts;
    std::size_t end = 0;
    const auto bodyAt = lower.find("<body");
    // When there is no body, headEnd is 0, so no title or style is taken and the whole text
    // becomes the body.
    const std::size_t headEnd = bodyAt == std::string::npos ? 0 : bodyAt;
    // find gives npos for a missing title, and npos is never below headEnd, so this one test
    // covers both cases.
    if (const auto titleAt = lower.find("<title"); titleAt < headEnd)
        parts.title = Element(page, lower, titleAt, "</title", end);
    // Each block is copied whole, tags included (8 is the length of "</style>"). The next search
    // starts after the last block copied. A block whose closing tag is missing or lies past
    // "<body" stops the collection.
    for (auto styleAt = lower.find("<style"); styleAt < headEnd;
         styleAt = lower.find("<style", end)) {
        const auto open = lower.find('>', styleAt);
        const auto close = lower.find("</style>", styleAt);
        if (open == std::string::npos || close == std::string::npos || close > headEnd) break;
        parts.styles.append(page.substr(styleAt, close + 8 - styleAt));
        end = close + 8;
    }
    parts.body = bodyAt == std::string::npos ? page : Element(page, lower, bodyAt, "</body", end);
    return parts;
}

std::string Head(const TSiteTexts& texts, std::string_view title, std::string_view styles) {
    std::string head = "<!DOCTYPE html>\n<html lang=\"";
    head += texts.htmlLang;
    head += "\">\n<head>\n<meta charset=\"utf-8\">\n<title>";
    head += HtmlEscape(title);
    head += "</title>\n<style>";
    head += kSiteStyle;
    head += "</style>\n";
    head += styles;
    head += "\n</head>\n";
    return head;
}

std::string Caption(std::string_view label, std::string_view value) {
    return "<div><dt>" + HtmlEscape(label) + "</dt><dd>" + HtmlEscape(value) + "</dd></div>";
}

}  // namespace

std::string ReportPage(const TReportQuery& query, std::string_view storedHtml, double created) {
    const TSiteTexts& texts = SiteTexts(query.culture);
    const TStoredParts parts = SplitStoredPage(storedHtml);
    // For example, the heading "Web report", reportId "KPQX07" and job "123" give the fallback
    // title "Web report KPQX07 123".
    const std::string title = std::string(texts.heading) + " " + query.reportId + " " + query.job;
    std::string page = Head(texts, parts.title.empty() ? title : parts.title, parts.styles);
    page += "<body>\n<header class=\"kv-site\">\n<h1>" + HtmlEscape(texts.heading) + "</h1>\n<dl>";
    page += Caption(texts.program, query.reportId);
    // ExtName may be empty, and then there is no layout caption.
    if (!query.extName.empty()) page += Caption(texts.variant, query.extName);
    page += Caption(texts.job, query.job);
    page += Caption(texts.produced, FormatDateTime("yyyy-mm-dd hh:nn:ss", created));
    page += "</dl>\n</header>\n<main class=\"kv-report\">\n";
    // The stored body goes in unescaped, as the HTML it was stored as.
    page += parts.body;
    page += "\n</main>\n<footer class=\"kv-site\">" + HtmlEscape(texts.footer) +
            "</footer>\n</body>\n</html>\n";
    return page;
}

std::string MessagePage(TReportCulture culture, std::string_view title, std::string_view text) {
    const TSiteTexts& texts = SiteTexts(culture);
    std::string page = Head(texts, title, "");
    page += "<body>\n<header class=\"kv-site\">\n<h1>" + HtmlEscape(title) +
            "</h1>\n</header>\n<main class=\"kv-report\">\n<p>" + HtmlEscape(text) +
            "</p>\n</main>\n</body>\n</html>\n";
    return page;
}

std::string BadQueryText(TReportCulture culture, TQueryFault fault, const std::string& key) {
    const TSiteTexts& texts = SiteTexts(culture);
    switch (fault) {
        case TQueryFault::Missing:
            return Fill(texts.faultMissing, key);
        case TQueryFault::Duplicate:
            return Fill(texts.faultDuplicate, key);
        case TQueryFault::Invalid:
            return Fill(texts.faultInvalid, key);
        case TQueryFault::Encoding:
        case TQueryFault::None:
            break;
    }
    // Encoding falls here, and so does None, which gets the encoding text as well.
    return texts.faultEncoding;
}

std::string NotFoundText(TReportCulture culture, const std::string& job) {
    return Fill(SiteTexts(culture).notFoundText, job);
}

std::string StatusPage(TReportCulture culture, int status) {
    const TSiteTexts& texts = SiteTexts(culture);
    // For example, 404 gets the page-not-found texts without a number, and 413 gets the general
    // failure text "… (status 413)."
    if (status == 404) return MessagePage(culture, texts.noPageTitle, texts.noPageText);
    return MessagePage(culture, texts.errorTitle, Fill(texts.errorText, std::to_string(status)));
}

}  // namespace kv
