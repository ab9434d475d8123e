/*
 * Converts text between UTF-8 and a Windows code page by turning the code page number into an
 * iconv charset name and running one iconv pass over the whole input. A failure to open the
 * converter, to convert a character or to consume all the input gives no result rather than a
 * partial text.
 */
#include "platform/core/CodePage.h"

#include <iconv.h>

#include "platform/core/Utf8.h"

namespace kv {

namespace {

std::optional<std::string> Convert(std::string_view text, const std::string& from,
                                   const std::string& to, std::size_t growth) {
    iconv_t cd = iconv_open(to.c_str(), from.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    // iconv takes non-const char pointers, so the input is copied into a buffer it may advance
    // through.
    std::string in(text);
    // The output is sized up front at growth bytes per input byte plus 16. For example, 10 GBK
    // bytes give a 56-byte buffer. Output that would not fit makes iconv fail, and the call then
    // returns none.
    std::string out(text.size() * growth + 16, '\0');
    char* inPtr = in.data();
    std::size_t inLeft = in.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    const std::size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    // A result of -1 covers invalid and incomplete sequences as well as a full buffer. Leftover
    // input is also treated as failure.
    if (rc == static_cast<std::size_t>(-1) || inLeft != 0) return std::nullopt;
    // Cuts off the unused tail of the buffer.
    out.resize(out.size() - outLeft);
    return out;
}

}  // namespace

std::string CodePageCharset(unsigned int codePage) {
    switch (codePage) {
        case 936:
            return "GBK";
        case 950:
            return "BIG5";
        case 54936:
            return "GB18030";
        case 65001:
            return "UTF-8";
        default:
            // For example, 1252 becomes "CP1252". A name iconv does not know makes iconv_open
            // fail, so both conversions return none.
            return "CP" + std::to_string(codePage);
    }
}

std::optional<std::string> Utf8ToCodePage(std::string_view utf8, unsigned int codePage) {
    // iconv accepts some ill-formed input (surrogates, overlong forms) on some systems.
    if (!IsValidUtf8(utf8)) return std::nullopt;
    return Convert(utf8, "UTF-8", CodePageCharset(codePage), 2);
}

std::optional<std::string> CodePageToUtf8(std::string_view bytes, unsigned int codePage) {
    return Convert(bytes, CodePageCharset(codePage), "UTF-8", 4);
}

}  // namespace kv
