// Texts in a Windows code page (936 GBK, 950 Big5, 54936 GB18030, 65001 UTF-8, others as
// "CPnnnn"), converted from and to UTF-8 through iconv: the one converter of the system.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kv {

// The converter's name of a code page.
std::string CodePageCharset(unsigned int codePage);

// The UTF-8 text in the code page; none when the text is not valid UTF-8, holds a character
// the code page cannot write, or the code page is unknown.
std::optional<std::string> Utf8ToCodePage(std::string_view utf8, unsigned int codePage);

// The code page's bytes as UTF-8; none when they are not text of the code page or the code
// page is unknown.
std::optional<std::string> CodePageToUtf8(std::string_view bytes, unsigned int codePage);

}  // namespace kv
