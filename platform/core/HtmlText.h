// Text put into HTML pages: the five characters with a meaning in markup or attribute values
// become their character references, everything else (UTF-8 included) stays as it is.
#pragma once

#include <string>
#include <string_view>

namespace kv {

void AppendHtmlEscaped(std::string& out, std::string_view text);
std::string HtmlEscape(std::string_view text);

}  // namespace kv
