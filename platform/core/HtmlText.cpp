/*
 * Escapes text for HTML. AppendHtmlEscaped writes each character to the output, or its character
 * reference when it is &, <, >, a double quote or a single quote. HtmlEscape runs it on a fresh
 * string.
 */
#include "platform/core/HtmlText.h"

namespace kv {

void AppendHtmlEscaped(std::string& out, std::string_view text) {
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
}

std::string HtmlEscape(std::string_view text) {
    std::string out;
    // Only the input size is reserved. Each escaped character adds several bytes, so escaped text
    // grows the string past this.
    out.reserve(text.size());
    AppendHtmlEscaped(out, text);
    return out;
}

}  // namespace kv
