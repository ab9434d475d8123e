#include "suite/libs/Kvlanguage/Kvlanguage.h"

#include <cstddef>
#include <exception>
#include <opencc/SimpleConverter.hpp>
#include <stdexcept>
#include <string>

namespace {

enum class Script { Traditional, Simplified };

// OpenCC's configurations (phrase tables first, then single characters), in the character forms
// of the BIG5 code page (Taiwan's: "為", "審核"), each read once per process on its first use. The
// library is linked so that it stays loaded once loaded, so the tables outlive the converters that
// come and go with every form.
const opencc::SimpleConverter& Converter(Script target) {
    try {
        if (target == Script::Traditional) {
            static const opencc::SimpleConverter toTraditional("s2tw.json");
            return toTraditional;
        }
        static const opencc::SimpleConverter toSimplified("tw2s.json");
        return toSimplified;
    } catch (const std::exception& error) {
        // Callers know the standard exceptions only, not OpenCC's own.
        throw std::runtime_error(std::string("Kvlanguage: OpenCC tables not readable: ") +
                                 error.what());
    }
}

// Length of the well-formed UTF-8 sequence at text[at], or 0 when none starts there. NUL
// counts as malformed: OpenCC reads zero-terminated texts and would stop at it.
std::size_t SequenceLength(const std::string& text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead == 0) return 0;
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // no overlong forms
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing beyond U+10FFFF
    } else {
        return 0;
    }
    if (at + length > text.size()) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
    return length;
}

// Converts every run of well-formed text that holds a character beyond ASCII; ASCII-only runs
// and malformed bytes are copied as they are.
std::string ConvertScript(const std::string& text, Script target) {
    std::string result;
    result.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t start = at;
        bool wide = false;
        for (std::size_t length = SequenceLength(text, at); length != 0;
             length = at < text.size() ? SequenceLength(text, at) : 0) {
            wide = wide || length > 1;
            at += length;
        }
        if (wide)
            result += Converter(target).Convert(text.data() + start, at - start);
        else
            result.append(text, start, at - start);
        if (at < text.size() && SequenceLength(text, at) == 0) result += text[at++];
    }
    return result;
}

}  // namespace

std::string GBtoBIG5(const std::string& text) {
    return ConvertScript(text, Script::Traditional);
}

std::string BIG5toGB(const std::string& text) {
    return ConvertScript(text, Script::Simplified);
}

int GetBIG5Data() {
    return 0;
}
int GetGBData() {
    return 0;
}
int SaveOrder() {
    return 0;
}
