/*
 * Turns keys and committed text into caret moves and edits of a TEditBuffer under a TEditRules,
 * answering with a TEditKeyResult so the control knows whether to handle the key itself. KeyPress
 * sends printable characters to Insert, which converts case and applies MaxLength before replacing
 * the selection. Each move or change that took effect ends in CaretChanged, which passes
 * TPeerChange::Caret to the widgetset for the control.
 */
#include "platform/ui/EditKeys.h"

#include <algorithm>

#include "platform/core/SysUtils.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Widgetset.h"

namespace kv {

namespace {

// The longest start of text whose code-page length is at most room.
std::string FitInto(std::string_view text, int room) {
    // Characters are measured one by one and the first that does not fit ends the text, even if a
    // later narrower one would fit. E.g. "aéb" with room 2 gives "a".
    int used = 0;
    std::size_t end = 0;
    const int count = CharCount(text);
    for (int n = 1; n <= count; ++n) {
        const std::size_t next = ByteOffset(text, n);
        const int width = CodePageLength(text.substr(end, next - end));
        if (used + width > room) break;
        used += width;
        end = next;
    }
    return std::string(text.substr(0, end));
}

std::string Converted(const std::string& text, TEditCharCase charCase) {
    if (charCase == ecUpperCase) return AnsiUpperCase(text);
    if (charCase == ecLowerCase) return AnsiLowerCase(text);
    return text;
}

}  // namespace

void TEditKeys::CaretChanged() {
    Widgetset().UpdatePeer(control_, TPeerChange::Caret);
}

TEditKeyResult TEditKeys::Moved(int caret, bool extend) {
    const int oldCaret = buffer_.Caret();
    const int oldStart = buffer_.SelStart();
    const int oldLength = buffer_.SelLength();
    buffer_.MoveCaret(caret, extend);
    if (buffer_.Caret() == oldCaret && buffer_.SelStart() == oldStart &&
        buffer_.SelLength() == oldLength)
        return TEditKeyResult::Unchanged;
    CaretChanged();
    return TEditKeyResult::Moved;
}

TEditKeyResult TEditKeys::KeyDown(Word key, TShiftState shift, const TEditRules& rules) {
    const bool extend = shift.Contains(ssShift);
    const int caret = buffer_.Caret();
    const int line = buffer_.LineFromChar(caret);
    switch (key) {
        case VK_LEFT:
            return Moved(caret - 1, extend);
        case VK_RIGHT:
            return Moved(caret + 1, extend);
        case VK_HOME:
            return Moved(rules.MultiLine ? buffer_.LineStart(line) : 0, extend);
        case VK_END:
            return Moved(rules.MultiLine ? buffer_.LineStart(line) + buffer_.LineLength(line)
                                         : buffer_.Length(),
                         extend);
        case VK_UP:
        case VK_DOWN: {
            if (!rules.MultiLine) return TEditKeyResult::NotAKey;
            const int target = key == VK_UP ? line - 1 : line + 1;
            // Up on the first line or Down on the last does nothing. The column is a character
            // offset clamped to the target line: from column 7 onto a 3-character line the caret
            // lands at its end.
            if (target < 0 || target >= buffer_.LineCount()) return TEditKeyResult::Unchanged;
            const int column =
                std::min(caret - buffer_.LineStart(line), buffer_.LineLength(target));
            return Moved(buffer_.LineStart(target) + column, extend);
        }
        case VK_DELETE:
            if (rules.ReadOnly || !buffer_.DeleteForward()) return TEditKeyResult::Unchanged;
            CaretChanged();
            return TEditKeyResult::Changed;
        default:
            return TEditKeyResult::NotAKey;
    }
}

TEditKeyResult TEditKeys::KeyPress(char key, const TEditRules& rules) {
    const auto ch = static_cast<unsigned char>(key);
    if (ch == 8) {
        if (rules.ReadOnly || !buffer_.Backspace()) return TEditKeyResult::Unchanged;
        CaretChanged();
        return TEditKeyResult::Changed;
    }
    if (ch < 32 || ch == 127) return TEditKeyResult::NotAKey;
    return Insert(std::string(1, key), rules);
}

TEditKeyResult TEditKeys::Insert(std::string text, const TEditRules& rules) {
    if (rules.ReadOnly) return TEditKeyResult::Unchanged;
    text = Converted(text, rules.CharCase);
    if (rules.MaxLength > 0) {
        if (rules.LengthRule == TEditLengthRule::CodePageCut) {
            // Room is MaxLength less the text's length plus what the selection frees. E.g.
            // MaxLength 10, text length 9, no selection, typing "é" of length 2: room 1, FitInto
            // gives "" and the key is Unchanged.
            const int room = rules.MaxLength - CodePageLength(buffer_.Text()) +
                             CodePageLength(buffer_.SelText());
            text = FitInto(text, std::max(room, 0));
        } else if (CharCount(buffer_.Text()) - buffer_.SelLength() + CharCount(text) >
                   rules.MaxLength) {
            return TEditKeyResult::Unchanged;
        }
    }
    // Empty text still deletes a selection; with nothing selected it changes nothing.
    if (text.empty() && buffer_.SelLength() == 0) return TEditKeyResult::Unchanged;
    buffer_.ReplaceSelection(text);
    CaretChanged();
    return TEditKeyResult::Changed;
}

}  // namespace kv
