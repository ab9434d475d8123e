#include "src/controls/KvSpin.h"

#include <string>

#include "platform/core/SysUtils.h"
#include "platform/core/Utf8.h"

namespace kv {

KV_PUBLISHED(TKvSpinEdit) {}
KV_REGISTER_CLASS(TKvSpinEdit);

namespace {

// Removes the last character of text when sign stands after its first character.
bool DropLateSign(std::u32string& text, char32_t sign) {
    if (text.find(sign, 1) == std::u32string::npos) return false;
    text.pop_back();
    return true;
}

}  // namespace

// Taking a sign back sets the text from inside its own change; that nested change raises the
// event (or not) for the text that remains, so this one ends there. The caret stays at the end,
// where the user was typing.
void TKvSpinEdit::Change() {
    std::u32string chars = Utf8ToChars(Text());
    const bool plus = DropLateSign(chars, U'+');
    const bool minus = DropLateSign(chars, U'-');
    if (plus || minus) {
        SetText(CharsToUtf8(chars));
        SetSelStart(static_cast<int>(chars.size()));
        return;
    }
    if (!Trim(Text()).empty()) TSpinEdit::Change();
}

}  // namespace kv
