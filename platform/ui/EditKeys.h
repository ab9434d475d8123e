// The keys of every text a user edits (edits, memos, the edit part of combo boxes, a grid's
// cell editor, a list view's caption editor), in one place over a TEditBuffer:
// - Left/Right/Home/End move the caret, with Shift extending the selection; Home and End go to
//   the line's ends, Up and Down to the next line, in multi-line texts;
// - Delete (a key) and Backspace (the character #8) delete the selection or one character;
// - typed characters and input-method text replace the selection, converted to the text's
//   case and cut to its maximum length; a read-only text takes no change.
// Every move of the caret or the selection is told to the backend as TPeerChange::Caret, so a
// backend can place its input-method window there.
#pragma once

#include <string>

#include "platform/core/Persistent.h"
#include "platform/ui/EditBuffer.h"
#include "platform/ui/Messages.h"

namespace kv {

class TControl;

KV_ENUM(TEditCharCase, ecNormal, ecUpperCase, ecLowerCase);

// How MaxLength counts: the code page's bytes (an ASCII character one, any other two; text that
// does not fit is cut, never in the middle of a character), or characters (text that does not
// fit whole is refused).
enum class TEditLengthRule { CodePageCut, CharactersWhole };

struct TEditRules {
    bool ReadOnly = false;
    bool MultiLine = false;
    int MaxLength = 0;  // 0: no limit
    TEditLengthRule LengthRule = TEditLengthRule::CodePageCut;
    TEditCharCase CharCase = ecNormal;
};

// What a key did.
enum class TEditKeyResult {
    NotAKey,    // not an edit key: the control may use it
    Unchanged,  // an edit key with nothing to do (Left at the start)
    Moved,      // the caret or the selection moved
    Changed,    // the text changed
};

class TEditKeys {
public:
    TEditKeys(TControl& control, TEditBuffer& buffer) : control_(control), buffer_(buffer) {}

    // Caret keys and Delete.
    TEditKeyResult KeyDown(Word key, TShiftState shift, const TEditRules& rules);
    // Backspace and printable characters (control characters other than #8 are not keys here).
    TEditKeyResult KeyPress(char key, const TEditRules& rules);
    // Typed or committed text replaces the selection under the rules.
    TEditKeyResult Insert(std::string text, const TEditRules& rules);
    // The control moved the caret or selection itself (SelectAll, SetSelStart).
    void CaretChanged();

private:
    TEditKeyResult Moved(int caret, bool extend);

    TControl& control_;
    TEditBuffer& buffer_;
};

}  // namespace kv
