// TInput: keys, characters, accelerators, shortcuts and the focus (the mouse: InputMouse.cpp;
// menu items, list items and forms: InputChoice.cpp).
#include <algorithm>
#include <array>

#include "platform/core/Utf8.h"
#include "platform/ui/Automation.h"
#include "platform/ui/Forms.h"
#include "platform/ui/InputGuard.h"
#include "platform/ui/Menus.h"

namespace kv {

namespace {

// US layout: the characters of the digit row with Shift, and of the punctuation keys.
constexpr std::array<char, 10> kShiftedDigits = {')', '!', '@', '#', '$', '%', '^', '&', '*', '('};
// One entry of the punctuation table: a key code with the character it gives unshifted and with
// Shift; KeyToChar reads the table from key to character and CharToKey reads it from character to
// key.
struct TPunctuationKey {
    Word key;
    char plain;
    char shifted;
};
// Each character appears in only one entry and in none of kShiftedDigits, so CharToKey's search
// finds one key for it.
constexpr std::array<TPunctuationKey, 11> kPunctuation = {{
    {0xBA, ';', ':'},
    {0xBB, '=', '+'},
    {0xBC, ',', '<'},
    {0xBD, '-', '_'},
    {0xBE, '.', '>'},
    {0xBF, '/', '?'},
    {0xC0, '`', '~'},
    {0xDB, '[', '{'},
    {0xDC, '\\', '|'},
    {0xDD, ']', '}'},
    {0xDE, '\'', '"'},
}};

// Packs the shift state into the LPARAM sent with WM_KEYDOWN, WM_KEYUP, CM_DIALOGKEY and
// CM_DIALOGCHAR.
LPARAM ShiftBits(TShiftState shift) {
    return static_cast<LPARAM>(shift.Bits());
}

// The window that gets keys: the focused one, else the active form.
TWinControl* KeyTarget() {
    if (TWinControl* focused = Screen().FocusedWindow()) return focused;
    return Screen().ActiveForm();
}

// A control that has no parent form always counts as taking input; otherwise its form decides.
bool TakesInput(const TControl& control) {
    const TCustomForm* form = GetParentForm(&control);
    return form == nullptr || form->AcceptsInput();
}

// The WM_GETDLGCODE bit a control must report to keep this key from the form's dialog navigation;
// 0 means the key is never a dialog key.
LRESULT DialogKeyMask(Word key) {
    switch (key) {
        case VK_TAB:
            return DLGC_WANTTAB;
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
            return DLGC_WANTARROWS;
        case VK_RETURN:
        case VK_EXECUTE:
        case VK_ESCAPE:
        case VK_CANCEL:
            return DLGC_WANTALLKEYS;
        default:
            return 0;
    }
}

// The form's dialog navigation: true when it used the key (no character follows then).
bool DialogKey(TWinControl& target, Word key, TShiftState shift) {
    // CM_CHILDKEY goes first, with the target itself as the LPARAM, and a nonzero answer ends the
    // key here.
    if (target.Perform(CM_CHILDKEY, key, reinterpret_cast<LPARAM>(&target)) != 0) return true;
    const LRESULT mask = DialogKeyMask(key);
    // The control keeps the key if it claims it through CM_WANTSPECIALKEY or its dialog code has
    // the mask bit; for example VK_TAB on a control reporting DLGC_WANTTAB returns false, so the
    // tab reaches its WM_KEYDOWN.
    if (mask == 0 || target.Perform(CM_WANTSPECIALKEY, key) != 0 ||
        (target.Perform(WM_GETDLGCODE) & mask) != 0)
        return false;
    TCustomForm* form = GetParentForm(&target);
    return form != nullptr && form->Perform(CM_DIALOGKEY, key, ShiftBits(shift)) != 0;
}

}  // namespace

char TInput::KeyToChar(Word key, TShiftState shift) {
    // Alt never yields a character; Alt with a letter or digit is left to MayBeAccelerator.
    if (shift.Contains(ssAlt)) return 0;
    const bool shifted = shift.Contains(ssShift);
    if (key >= 'A' && key <= 'Z') {
        // Ctrl is tested before Shift, so Ctrl+C and Ctrl+Shift+C both give 'C' - 'A' + 1 = 3.
        if (shift.Contains(ssCtrl)) return static_cast<char>(key - 'A' + 1);
        return static_cast<char>(shifted ? key : key - 'A' + 'a');
    }
    // Ctrl with any key that is not a letter gives no character.
    if (shift.Contains(ssCtrl)) return 0;
    // Shift indexes the digit-row table by digit, e.g. Shift+'2' gives kShiftedDigits[2] = '@';
    // numpad digits below ignore Shift.
    if (key >= '0' && key <= '9')
        return shifted ? kShiftedDigits[static_cast<std::size_t>(key - '0')]
                       : static_cast<char>(key);
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD0 + 9)
        return static_cast<char>('0' + key - VK_NUMPAD0);
    switch (key) {
        case VK_SPACE:
            return ' ';
        case VK_RETURN:
            return '\r';
        case VK_ESCAPE:
            return 27;
        case VK_TAB:
            return '\t';
        case VK_BACK:
            return 8;
        case VK_MULTIPLY:
            return '*';
        case VK_ADD:
            return '+';
        case VK_SUBTRACT:
            return '-';
        case VK_DECIMAL:
            return '.';
        case VK_DIVIDE:
            return '/';
        default:
            break;
    }
    for (const TPunctuationKey& p : kPunctuation)
        if (p.key == key) return shifted ? p.shifted : p.plain;
    // 0 means "no character", and Key sends no WM_CHAR for it.
    return 0;
}

// The reverse of KeyToChar; shift is cleared first, so a false return leaves shift empty and key
// unchanged.
bool TInput::CharToKey(char ch, Word& key, TShiftState& shift) {
    shift = {};
    if (ch >= 'a' && ch <= 'z') {
        key = static_cast<Word>(ch - 'a' + 'A');
        return true;
    }
    if (ch >= 'A' && ch <= 'Z') {
        key = static_cast<Word>(ch);
        shift = {ssShift};
        return true;
    }
    if (ch >= '0' && ch <= '9') {
        key = static_cast<Word>(ch);
        return true;
    }
    // A shifted digit maps back to its digit key with Shift: '@' sits at index 2, giving key '2'.
    for (std::size_t i = 0; i < kShiftedDigits.size(); ++i) {
        if (kShiftedDigits[i] == ch) {
            key = static_cast<Word>('0' + i);
            shift = {ssShift};
            return true;
        }
    }
    for (const TPunctuationKey& p : kPunctuation) {
        if (p.plain == ch || p.shifted == ch) {
            key = p.key;
            // One entry matches either of its characters; only the shifted one adds Shift.
            if (p.shifted == ch) shift = {ssShift};
            return true;
        }
    }
    switch (ch) {
        case ' ':
            key = VK_SPACE;
            return true;
        case '\r':
        // '\n' also maps to VK_RETURN, so typing it produces '\r' through KeyToChar.
        case '\n':
            key = VK_RETURN;
            return true;
        case '\t':
            key = VK_TAB;
            return true;
        case 8:
            key = VK_BACK;
            return true;
        case 27:
            key = VK_ESCAPE;
            return true;
        default:
            return false;
    }
}

namespace {

// A letter or digit with Alt, or without Ctrl and Alt on a control that does not want
// characters, may be a caption's accelerator ("&N"), as the platform's dialog characters are.
bool MayBeAccelerator(TWinControl& target, Word key, TShiftState shift) {
    const bool alphanumeric = (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9');
    if (!alphanumeric || shift.Contains(ssCtrl)) return false;
    // Alt always qualifies; without it, only a control whose dialog code lacks DLGC_WANTCHARS lets
    // a plain letter act as an accelerator.
    return shift.Contains(ssAlt) || (target.Perform(WM_GETDLGCODE) & DLGC_WANTCHARS) == 0;
}

// CM_DIALOGCHAR to the controls inside parent in z-order, and on into the showing windowed
// ones, until one answers (the platform's broadcast of dialog characters).
bool BroadcastDialogChar(TWinControl& parent, Word key, LPARAM bits) {
    for (int i = 0; i < parent.ControlCount(); ++i) {
        TControl* child = parent.Controls(i);
        // Each child gets the message before its own children, and the walk stops at the first
        // nonzero answer.
        if (child->Perform(CM_DIALOGCHAR, key, bits) != 0) return true;
        auto* win = dynamic_cast<TWinControl*>(child);
        // A hidden windowed child still gets the message itself, but its children are skipped.
        if (win != nullptr && win->Showing() && BroadcastDialogChar(*win, key, bits)) return true;
    }
    return false;
}

bool DialogChar(TWinControl& target, Word key, TShiftState shift) {
    TCustomForm* form = GetParentForm(&target);
    if (form == nullptr) return false;
    const LPARAM bits = ShiftBits(shift);
    return form->Perform(CM_DIALOGCHAR, key, bits) != 0 || BroadcastDialogChar(*form, key, bits);
}

// The shortcuts of the popup menus of the control and its parents, then of the form's menu bar.
bool MenuShortCut(TWinControl& target, Word key, TShiftState shift) {
    // A key and shift that make no shortcut skip the menu search.
    if (ShortCut(key, shift) == scNone) return false;
    // Walks from the target up through its parents, asking each control's popup menu in turn, so
    // the innermost menu wins.
    for (TControl* c = &target; c != nullptr; c = c->Parent()) {
        auto* menu = dynamic_cast<TPopupMenu*>(c->PopupMenu());
        if (menu != nullptr && menu->IsShortCut(key, shift)) return true;
    }
    TCustomForm* form = GetParentForm(&target);
    return form != nullptr && form->Menu() != nullptr && form->Menu()->IsShortCut(key, shift);
}

}  // namespace

// The steps run in order: the form's preview, menu shortcuts, dialog keys, the control's
// WM_KEYDOWN, then accelerators. It returns true when a step used the key or the target was
// destroyed, and Key then sends no character. key is passed by reference so that a preview that
// zeroes it is seen by the caller.
bool TInput::DispatchKeyDown(TWinControl& target, Word& key, TShiftState shift) {
    const auto life = target.LifeToken();
    TCustomForm* form = GetParentForm(&target);
    const bool preview = form != nullptr && form->KeyPreview();
    if (preview) {
        form->KeyDown(key, shift);
        // The preview handler consumes the key by setting it to 0.
        if (key == 0 || life.expired()) return true;
    }
    if (MenuShortCut(target, key, shift) || life.expired()) return true;
    if (DialogKey(target, key, shift) || life.expired()) return true;
    if (!preview) {
        target.Perform(WM_KEYDOWN, key, ShiftBits(shift));
    } else {
        // The control's own KeyDown follows without a second preview.
        const auto formLife = form->LifeToken();
        // The flag is cleared after WM_KEYDOWN even when it throws, but only while the form still
        // exists.
        form->keyPreviewed_ = true;
        try {
            target.Perform(WM_KEYDOWN, key, ShiftBits(shift));
        } catch (...) {
            if (!formLife.expired()) form->keyPreviewed_ = false;
            throw;
        }
        if (!formLife.expired()) form->keyPreviewed_ = false;
    }
    if (life.expired()) return true;
    // A key the control's WM_KEYDOWN did not stop may still be a caption accelerator.
    return MayBeAccelerator(target, key, shift) && DialogChar(target, key, shift);
}

void TInput::Key(Word key, TShiftState shift) {
    TWinControl* target = KeyTarget();
    if (target == nullptr || !TakesInput(*target)) return;
    const auto life = target->LifeToken();
    // The preview may zero key, so the release still uses the key that was pressed.
    const Word pressed = key;
    bool used = true;
    // used stays true unless DispatchKeyDown returns a value, so without one no character follows.
    GuardedInput([&] { used = DispatchKeyDown(*target, key, shift); });
    // The character goes to the window that had the focus when the key went down.
    const char ch = used || key == 0 ? 0 : KeyToChar(key, shift);
    if (ch != 0 && !life.expired()) {
        // The character goes to the saved target, not to a window resolved again.
        GuardedInput([&] { target->Perform(WM_CHAR, static_cast<unsigned char>(ch)); });
    }
    // KeyUp resolves its target again, so the release goes to wherever the focus is now, even if
    // the press's target is gone.
    KeyUp(pressed, shift);
}

bool TInput::KeyDown(Word key, TShiftState shift) {
    TWinControl* target = KeyTarget();
    if (target == nullptr || !TakesInput(*target)) return false;
    bool used = true;
    // Only the press; no character and no release are sent.
    GuardedInput([&] { used = DispatchKeyDown(*target, key, shift); });
    return used;
}

void TInput::KeyUp(Word key, TShiftState shift) {
    TWinControl* target = KeyTarget();
    if (target == nullptr || !TakesInput(*target)) return;
    GuardedInput([&] { target->Perform(WM_KEYUP, key, ShiftBits(shift)); });
}

void TInput::Char(char key) {
    TWinControl* target = KeyTarget();
    if (target == nullptr || !TakesInput(*target)) return;
    GuardedInput([&] { target->Perform(WM_CHAR, static_cast<unsigned char>(key)); });
}

// Each piece goes to the window focused when it arrives (a character may move the focus).
void TInput::Text(std::string_view utf8) {
    std::size_t i = 0;
    while (i < utf8.size()) {
        // Each ASCII byte is sent on its own through Char, which looks up the focused window each
        // time.
        if (static_cast<unsigned char>(utf8[i]) < 0x80) {
            Char(utf8[i]);
            ++i;
            continue;
        }
        // A run of characters outside ASCII arrives as one input-method commit.
        std::size_t end = i;
        while (end < utf8.size() && static_cast<unsigned char>(utf8[end]) >= 0x80)
            end += std::max<std::size_t>(1, Utf8SequenceLength(utf8, end));
        end = std::min(end, utf8.size());
        const std::string run(utf8.substr(i, end - i));
        // The target is resolved again for each run, because earlier pieces may have moved the
        // focus.
        TWinControl* target = KeyTarget();
        if (target != nullptr && TakesInput(*target))
            GuardedInput([&] { target->InputMethodText(run); });
        i = end;
    }
}

void TInput::TypeText(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const char ch = text[i];
        // A run of non-ASCII bytes is passed whole to Text, which commits it as input-method text.
        if (static_cast<unsigned char>(ch) >= 0x80) {
            std::size_t end = i;
            while (end < text.size() && static_cast<unsigned char>(text[end]) >= 0x80)
                ++end;
            Text(text.substr(i, end - i));
            i = end;
            continue;
        }
        Word key = 0;
        TShiftState shift;
        // A character with a key is typed as a full press; for example 'A' becomes key 'A' with
        // Shift, and KeyToChar turns it back into 'A' unless a handler uses the key.
        if (CharToKey(ch, key, shift)) {
            Key(key, shift);
        } else {
            // Characters without a key, such as control codes other than 8, 9, 10, 13 and 27, are
            // sent only as WM_CHAR.
            Char(ch);
        }
        ++i;
    }
}

bool TInput::Focus(TWinControl& control) {
    if (!control.CanFocus() || !TakesInput(control)) return false;
    const TCustomForm* form = GetParentForm(&control);
    // A control on no form, or on a hidden one, is never focused.
    if (form == nullptr || !form->Visible()) return false;
    const auto life = control.LifeToken();
    GuardedInput([&] { control.SetFocus(); });
    // SetFocus may fail to move the focus or may destroy the control, so success is checked
    // afterwards.
    return !life.expired() && control.Focused();
}

}  // namespace kv
