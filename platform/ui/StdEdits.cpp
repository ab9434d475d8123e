// StdCtrls: edits and memos.
#include <algorithm>

#include "platform/core/SysUtils.h"
#include "platform/ui/EditPublish.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Widgetset.h"

namespace kv {

KV_REGISTER_CLASS(TEdit);
KV_REGISTER_CLASS(TMemo);

namespace {

// Normalises every line break to CR LF.
std::string CrLf(std::string_view text) {
    // Each lone CR, lone LF or CR LF pair becomes one CR LF, so "a\nb\r\nc\r" becomes
    // "a\r\nb\r\nc\r\n".
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            out += "\r\n";
            // Skips the LF of a CR LF pair so the pair is not turned into two breaks.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

// ---- TCustomEdit

KV_PUBLISHED(TCustomEdit) {}

KV_PUBLISHED(TEdit) {
    PublishEditMembers(b,
                       "Align Anchors AutoSelect AutoSize BorderStyle CharCase Color Enabled Font "
                       "HideSelection ImeMode ImeName MaxLength ParentColor ParentFont "
                       "ParentShowHint PasswordChar PopupMenu ReadOnly ShowHint TabOrder TabStop "
                       "Text Visible OnChange OnClick OnDblClick OnEnter OnExit OnKeyDown "
                       "OnKeyPress OnKeyUp OnMouseDown OnMouseMove OnMouseUp");
}

TCustomEdit::TCustomEdit(TComponent* owner) : TWinControl(owner) {
    SetTabStop(true);
    SetBounds(0, 0, 121, 21);
}

void TCustomEdit::SetAutoSize(bool value) {
    if (autoSize_ == value) return;
    autoSize_ = value;
    AdjustHeight();
}

void TCustomEdit::AdjustHeight() {
    // Only a single-line, auto-sized edit is resized, and never while loading; Loaded calls this
    // again afterwards. The new height is the height of "Wg" in the current font plus 8.
    if (!autoSize_ || MultiLine() || Loading()) return;
    SetHeight(Widgetset().TextExtent(*Font(), "Wg").Height + 8);
}

void TCustomEdit::SetBorderStyle(TFormBorderStyle value) {
    // Every style other than bsNone is stored as bsSingle.
    borderStyle_ = value == bsNone ? bsNone : bsSingle;
    Invalidate();
}

void TCustomEdit::SetCharCase(TEditCharCase value) {
    if (charCase_ == value) return;
    charCase_ = value;
    // The platform's edit converts what it holds when the case rule changes.
    if (value == ecUpperCase) SetText(AnsiUpperCase(Text()));
    // Any other case value leaves the existing text as it is.
    if (value == ecLowerCase) SetText(AnsiLowerCase(Text()));
}

void TCustomEdit::SetMaxLength(int value) {
    // Negative lengths are clamped to 0 before they reach EditRules.
    maxLength_ = std::max(value, 0);
}

void TCustomEdit::SetPasswordChar(char value) {
    if (passwordChar_ == value) return;
    passwordChar_ = value;
    Invalidate();
}

void TCustomEdit::SetTextValue(const std::string& value) {
    // Text set from code clears modified_, while UserChanged sets it.
    buffer_.SetText(value);
    modified_ = false;
}

void TCustomEdit::SetSelText(const std::string& value) {
    std::string text = value;
    // Inserted text follows the current case rule before it replaces the selection, and it counts
    // as a user change.
    if (charCase_ == ecUpperCase) text = AnsiUpperCase(text);
    if (charCase_ == ecLowerCase) text = AnsiLowerCase(text);
    buffer_.ReplaceSelection(text);
    UserChanged();
}

void TCustomEdit::ClearSelection() {
    // Returning on an empty selection keeps Backspace from deleting the character before the
    // caret.
    if (buffer_.SelLength() == 0) return;
    buffer_.Backspace();
    UserChanged();
}

void TCustomEdit::Change() {
    OnChange(this);
}

void TCustomEdit::UserChanged() {
    modified_ = true;
    // WndProc answers CM_TEXTCHANGED by calling Change, so every user edit reaches OnChange after
    // modified_ is set.
    Perform(CM_TEXTCHANGED);
}

TEditRules TCustomEdit::EditRules() const {
    // A fresh snapshot of the current settings is handed to keys_ for each key or insert, so
    // setting changes apply to the next keystroke.
    TEditRules rules;
    rules.ReadOnly = readOnly_;
    rules.MultiLine = MultiLine();
    rules.MaxLength = maxLength_;
    rules.CharCase = charCase_;
    return rules;
}

bool TCustomEdit::UserInsert(std::string text) {
    // Returns true and reports the change only when keys_ says the text actually changed.
    if (keys_.Insert(std::move(text), EditRules()) != TEditKeyResult::Changed) return false;
    UserChanged();
    return true;
}

void TCustomEdit::DefaultKeyPress(char& key) {
    if (keys_.KeyPress(key, EditRules()) == TEditKeyResult::Changed) UserChanged();
}

void TCustomEdit::InputMethodText(const std::string& text) {
    // Input method text goes through the same rules as typed text; the result is not used.
    UserInsert(text);
}

void TCustomEdit::DefaultKeyDown(Word& key, TShiftState shift) {
    if (keys_.KeyDown(key, shift, EditRules()) == TEditKeyResult::Changed) UserChanged();
}

void TCustomEdit::DoEnter() {
    // Entering a single-line edit with AutoSelect selects all of its text, and keys_ is told that
    // the caret moved.
    if (autoSelect_ && !MultiLine()) {
        buffer_.SelectAll();
        keys_.CaretChanged();
    }
    TWinControl::DoEnter();
}

void TCustomEdit::WndProc(TMessage& message) {
    // The token is taken before the base handling; if the control is destroyed inside it, the
    // method returns without touching its members.
    const auto life = LifeToken();
    TWinControl::WndProc(message);
    if (life.expired()) return;
    if (message.Msg == CM_TEXTCHANGED) Change();
    if (message.Msg == CM_FONTCHANGED) AdjustHeight();
}

void TCustomEdit::Loaded() {
    TWinControl::Loaded();
    AdjustHeight();
}

// ---- TCustomMemo

KV_PUBLISHED(TCustomMemo) {}

KV_PUBLISHED(TMemo) {
    PublishControlMembers(b, "Align");
    b.Property("Alignment", &T::Alignment, &T::SetAlignment).Default(taLeftJustify);
    PublishEditMembers(b, "Anchors BorderStyle Color Enabled Font HideSelection ImeMode ImeName");
    b.Property("Lines", &T::Lines, &T::SetLines);
    PublishEditMembers(b, "MaxLength ParentColor ParentFont ParentShowHint PopupMenu ReadOnly");
    b.Property("ScrollBars", &T::ScrollBars, &T::SetScrollBars).Default(ssNone);
    PublishControlMembers(b, "ShowHint TabOrder TabStop Visible");
    b.Property("WantReturns", &T::WantReturns, &T::SetWantReturns).Default(1);
    b.Property("WantTabs", &T::WantTabs, &T::SetWantTabs).Default(0);
    b.Property("WordWrap", &T::WordWrap, &T::SetWordWrap).Default(1);
    PublishEditMembers(b,
                       "OnChange OnClick OnDblClick OnEnter OnExit OnKeyDown OnKeyPress OnKeyUp "
                       "OnMouseDown OnMouseMove OnMouseUp");
}

TCustomMemo::TCustomMemo(TComponent* owner)
    : TCustomEdit(owner), lines_(std::make_unique<TMemoStrings>(*this)) {
    SetBounds(0, 0, 185, 89);
    // Memos start without auto-size; AdjustHeight would skip multi-line controls anyway.
    SetAutoSize(false);
}

TCustomMemo::~TCustomMemo() = default;

void TCustomMemo::SetLines(TStrings* value) {
    // nullptr is ignored; otherwise the contents are copied into the memo's own list.
    if (value != nullptr) lines_->Assign(value);
}

TPoint TCustomMemo::CaretPos() const {
    const int start = buffer_.SelStart();
    const int line = buffer_.LineFromChar(start);
    // Returns the position as (column, line) taken from SelStart, ignoring the selection length.
    return Point(start - buffer_.LineStart(line), line);
}

void TCustomMemo::SetCaretPos(TPoint value) {
    const int line = std::clamp(value.Y, 0, buffer_.LineCount() - 1);
    const int column = std::clamp(value.X, 0, buffer_.LineLength(line));
    buffer_.SetSel(buffer_.LineStart(line) + column, 0);
}

LRESULT TCustomMemo::DialogCode() const {
    LRESULT code = TCustomEdit::DialogCode();
    if (wantReturns_) code |= DLGC_WANTALLKEYS;
    if (wantTabs_) code |= DLGC_WANTTAB;
    return code;
}

void TCustomMemo::DefaultKeyPress(char& key) {
    // Return and Tab are consumed here: they are inserted only when wanted and never reach the
    // base handler.
    if (key == '\r') {
        if (wantReturns_) UserInsert("\r\n");
        return;
    }
    if (key == '\t') {
        if (wantTabs_) UserInsert("\t");
        return;
    }
    TCustomEdit::DefaultKeyPress(key);
}

// ---- TMemoStrings

KV_PUBLISHED(TMemoStrings) {}

int TMemoStrings::Count() const {
    const TEditBuffer& buffer = memo_.buffer_;
    int count = buffer.LineCount();
    // A trailing break leaves an empty last buffer line that is not counted: "a\r\nb\r\n" has
    // three buffer lines but Count 2.
    if (buffer.LineLength(count - 1) == 0) --count;  // the empty line after the last break
    return count;
}

std::string TMemoStrings::Get(int index) const {
    CheckIndex(index);
    const TEditBuffer& buffer = memo_.buffer_;
    const std::string& text = buffer.Text();
    const int start = buffer.LineStart(index);
    // LineStart and LineLength count characters, and ByteOffset turns them into byte positions;
    // the line's break is excluded.
    const std::size_t from = ByteOffset(text, start);
    const std::size_t to = ByteOffset(text, start + buffer.LineLength(index));
    return text.substr(from, to - from);
}

// A line inserted where a line starts goes in front of it with its own break; past the last
// line it is appended after a break.
void TMemoStrings::Insert(int index, const std::string& s) {
    // An index equal to Count is allowed and appends a line.
    if (index < 0 || index > Count()) IndexError(index);
    const TEditBuffer& buffer = memo_.buffer_;
    std::string text = buffer.Text();
    const std::string line = CrLf(s);
    // When the text ends in a break, index Count names the empty last buffer line, so "a\r\n" with
    // Insert(1, "b") gives "a\r\nb\r\n".
    if (index < buffer.LineCount()) {
        text.insert(ByteOffset(text, buffer.LineStart(index)), line + "\r\n");
    } else {
        // Without a trailing break, "a" with Insert(1, "b") gives "a\r\nb".
        text += "\r\n" + line;
    }
    memo_.SetText(text);
}

void TMemoStrings::Delete(int index) {
    CheckIndex(index);
    const TEditBuffer& buffer = memo_.buffer_;
    std::string text = buffer.Text();
    const std::size_t from = ByteOffset(text, buffer.LineStart(index));
    // A line is erased together with the break after it; the last line is erased to the end,
    // leaving the break before it.
    const std::size_t to = index + 1 < buffer.LineCount()
                               ? ByteOffset(text, buffer.LineStart(index + 1))
                               : text.size();
    text.erase(from, to - from);
    memo_.SetText(text);
}

void TMemoStrings::Put(int index, const std::string& s) {
    CheckIndex(index);
    const TEditBuffer& buffer = memo_.buffer_;
    std::string text = buffer.Text();
    const int start = buffer.LineStart(index);
    const std::size_t from = ByteOffset(text, start);
    const std::size_t to = ByteOffset(text, start + buffer.LineLength(index));
    // Only the line's characters are replaced and its break is kept; a break inside s splits it
    // into several lines.
    text.replace(from, to - from, CrLf(s));
    memo_.SetText(text);
}

void TMemoStrings::Clear() {
    memo_.SetText("");
}

std::string TMemoStrings::Text() const {
    return memo_.Text();
}

void TMemoStrings::SetText(std::string_view text) {
    // Breaks are normalised to CR LF before the memo stores the text.
    memo_.SetText(CrLf(text));
}

}  // namespace kv
