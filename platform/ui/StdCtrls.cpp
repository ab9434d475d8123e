// StdCtrls: labels, buttons, check boxes, radio buttons and group boxes (edits: StdEdits.cpp;
// lists: StdLists.cpp).
#include "platform/ui/StdCtrls.h"

#include <algorithm>

#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Widgetset.h"

namespace kv {

KV_REGISTER_CLASS(TLabel);
KV_REGISTER_CLASS(TButton);
KV_REGISTER_CLASS(TCheckBox);
KV_REGISTER_CLASS(TRadioButton);
KV_REGISTER_CLASS(TGroupBox);

// The function-local static is built once on first call, and the returned pointer stays valid for
// the program's life; check boxes and radio buttons publish Alignment with it so only the two
// justify values are offered.
const TTypeInfo* LeftRightTypeInfo() {
    static const TTypeInfo info =
        TTypeInfo::Enumeration("TLeftRight", "taLeftJustify, taRightJustify");
    return &info;
}

const TTypeInfo* BorderStyleTypeInfo() {
    static const TTypeInfo info = TTypeInfo::Enumeration("TBorderStyle", "bsNone, bsSingle");
    return &info;
}

namespace {

// Splits at CR LF, LF or CR.
std::vector<std::string> SplitLines(const std::string& text) {
    // The loop always pushes a last piece, so empty text yields one empty line and a text ending
    // in a break yields an empty last line. Example: "a\r\nb" finds '\r' at 1, pushes "a", skips
    // the '\n' to start at 3 and pushes "b"; "a\r\rb" gives "a", "" and "b".
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
        // Only CR followed by LF is taken as one break; a lone CR or LF ends a line by itself.
        if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
    }
}

// Greedy word wrap: breaks after blanks, or anywhere in a word that does not fit alone. With
// accel the "&" marks stay in the lines and are measured as they show.
std::vector<std::string> Wrap(const TCanvas& canvas, const std::string& line, int width,
                              bool accel) {
    std::vector<std::string> out;
    std::string current;
    std::size_t i = 0;
    while (i < line.size()) {
        // Each word keeps its trailing blank, so the blank is measured with the word and stays at
        // the end of the line it breaks.
        std::size_t end = line.find(' ', i);
        end = end == std::string::npos ? line.size() : end + 1;
        const std::string word = line.substr(i, end - i);
        const std::string joined = current + word;
        // A break happens only when the current line already holds something, so a word wider than
        // width still stands alone on its own line. An empty input line skips the loop and comes
        // back as one empty line.
        if (!current.empty() && canvas.TextWidth(accel ? StripHotkey(joined) : joined) > width) {
            out.push_back(current);
            current.clear();
        }
        current += word;
        i = end;
    }
    out.push_back(current);
    return out;
}

}  // namespace

// ---- TCustomLabel

KV_PUBLISHED(TCustomLabel) {}

KV_PUBLISHED(TLabel) {
    // Properties are named in alphabetical order, the label's own ones interleaved with the shared
    // control members; the Default values match the member initializers (AutoSize and
    // ShowAccelChar 1, that is true).
    PublishControlMembers(b, "Align");
    b.Property("Alignment", &T::Alignment, &T::SetAlignment).Default(taLeftJustify);
    PublishControlMembers(b, "Anchors");
    b.Property("AutoSize", &T::AutoSize, &T::SetAutoSize).Default(1);
    PublishControlMembers(b, "Caption Color Enabled");
    b.Property("FocusControl", &T::FocusControl, &T::SetFocusControl);
    PublishControlMembers(b, "Font");
    b.Property("Layout", &T::Layout, &T::SetLayout).Default(tlTop);
    PublishControlMembers(b, "ParentColor ParentFont ParentShowHint PopupMenu");
    b.Property("ShowAccelChar", &T::ShowAccelChar, &T::SetShowAccelChar).Default(1);
    PublishControlMembers(b, "ShowHint");
    b.Property("Transparent", &T::Transparent, &T::SetTransparent).Default(0);
    PublishControlMembers(b, "Visible");
    b.Property("WordWrap", &T::WordWrap, &T::SetWordWrap).Default(0);
    PublishControlMembers(b, "OnClick OnDblClick OnMouseDown OnMouseMove OnMouseUp");
}

TCustomLabel::TCustomLabel(TComponent* owner) : TGraphicControl(owner) {
    SetBounds(0, 0, 65, 17);
    SetColor(clBtnFace);
    SetParentColor(true);
}

void TCustomLabel::SetAlignment(TAlignment value) {
    if (alignment_ == value) return;
    alignment_ = value;
    Invalidate();
}

void TCustomLabel::SetAutoSize(bool value) {
    if (autoSize_ == value) return;
    autoSize_ = value;
    AdjustBounds();
}

// The label registers for a free notification on the control it labels and drops the registration
// on the old one, so Notification can clear the pointer before the control is freed.
void TCustomLabel::SetFocusControl(TWinControl* value) {
    if (focusControl_ == value) return;
    if (focusControl_ != nullptr) focusControl_->RemoveFreeNotification(this);
    focusControl_ = value;
    if (value != nullptr) value->FreeNotification(this);
}

void TCustomLabel::Notification(TComponent* component, TOperation operation) {
    TGraphicControl::Notification(component, operation);
    // Without this the label would keep a dangling pointer and its accelerator would focus a freed
    // control.
    if (operation == opRemove && component == focusControl_) focusControl_ = nullptr;
}

void TCustomLabel::SetLayout(TTextLayout value) {
    if (layout_ == value) return;
    layout_ = value;
    Invalidate();
}

void TCustomLabel::SetShowAccelChar(bool value) {
    if (showAccelChar_ == value) return;
    showAccelChar_ = value;
    AdjustBounds();
}

void TCustomLabel::SetTransparent(bool value) {
    if (transparent_ == value) return;
    transparent_ = value;
    Invalidate();
}

void TCustomLabel::SetWordWrap(bool value) {
    if (wordWrap_ == value) return;
    wordWrap_ = value;
    AdjustBounds();
}

std::string TCustomLabel::DisplayText() const {
    return Shown(Caption());
}

std::string TCustomLabel::Shown(const std::string& text) const {
    return showAccelChar_ ? StripHotkey(text) : text;
}

std::vector<std::string> TCustomLabel::Lines() const {
    std::string text = Caption();
    // Wrap is called with the label's current Width, so a word-wrapped label's lines change when
    // it is resized.
    if (text.empty()) text = " ";  // an empty label keeps the height of one line
    std::vector<std::string> lines;
    for (const std::string& line : SplitLines(text)) {
        if (!wordWrap_) {
            lines.push_back(line);
            continue;
        }
        for (std::string& part : Wrap(*Canvas(), line, Width(), showAccelChar_))
            lines.push_back(std::move(part));
    }
    return lines;
}

void TCustomLabel::AdjustBounds() {
    // While loading, the caption, font and alignment may not all be set yet; Loaded calls this
    // once they are.
    if (!autoSize_ || Loading()) return;
    int width = 0;
    int height = 0;
    for (const std::string& line : Lines()) {
        const TSize size = Canvas()->TextExtent(Shown(line));
        width = std::max(width, size.cx);
        height += size.cy;
    }
    // A word-wrapped label keeps its width and only its height follows the text. Example with
    // width 65 and text 40 wide: right-justified moves Left by 25, centred by 12, so the named
    // edge stays in place.
    if (wordWrap_) width = Width();
    int left = Left();
    if (alignment_ == taRightJustify) left += Width() - width;
    if (alignment_ == taCenter) left += (Width() - width) / 2;
    SetBounds(left, Top(), width, height);
}

// The lines stand as a block placed by Layout; each line is placed by Alignment.
void TCustomLabel::Paint() {
    TCanvas& canvas = *Canvas();
    if (!transparent_) {
        canvas.Brush()->SetColor(Color());
        canvas.FillRect(ClientRect());
    }
    const std::vector<std::string> lines = Lines();
    std::vector<TSize> sizes;
    int height = 0;
    for (const std::string& line : lines) {
        sizes.push_back(canvas.TextExtent(Shown(line)));
        height += sizes.back().cy;
    }
    int y = 0;
    // With a block taller than the label, centred and bottom layouts start above the top and the
    // overflow is clipped at both ends.
    if (layout_ == tlCenter) y = (Height() - height) / 2;
    if (layout_ == tlBottom) y = Height() - height;
    bool marked = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        int x = 0;
        if (alignment_ == taRightJustify) x = Width() - sizes[i].cx;
        if (alignment_ == taCenter) x = (Width() - sizes[i].cx) / 2;
        // Only the caption's first mark is underlined, as only it answers the key.
        if (showAccelChar_ && !marked) {
            // Lines go through DrawAccelText until one holds an accelerator mark; after that, the
            // rest are drawn with their marks stripped but nothing underlined.
            DrawAccelText(canvas, x, y, lines[i], EffectiveEnabled());
            marked = ParseAccelText(lines[i]).AccelLength > 0;
        } else {
            DrawControlText(canvas, x, y, Shown(lines[i]), EffectiveEnabled());
        }
        y += sizes[i].cy;
    }
}

void TCustomLabel::WndProc(TMessage& message) {
    // Dialog characters never reach the base handler, whether or not the label answers them.
    if (message.Msg == CM_DIALOGCHAR) {
        // The label's accelerator focuses the control it labels.
        if (focusControl_ != nullptr && showAccelChar_ && Showing() && EffectiveEnabled() &&
            IsAccel(static_cast<Word>(message.WParam), Caption()) && focusControl_->CanFocus()) {
            focusControl_->SetFocus();
            message.Result = 1;
        }
        return;
    }
    TGraphicControl::WndProc(message);
    // A new caption or font changes the text's extent, so the size is recomputed after the base
    // has handled the change.
    if (message.Msg == CM_TEXTCHANGED || message.Msg == CM_FONTCHANGED) AdjustBounds();
}

void TCustomLabel::Loaded() {
    TGraphicControl::Loaded();
    AdjustBounds();
}

// ---- TButtonControl

KV_PUBLISHED(TButtonControl) {}

TButtonControl::TButtonControl(TComponent* owner) : TWinControl(owner) {
    // Button controls take part in tabbing by default; TRadioButton turns this off again.
    SetTabStop(true);
    SetColor(clBtnFace);
}

void TButtonControl::ClickFromState() {
    // TWinControl::Click is called directly, not the virtual Click: the check box and radio button
    // overrides of Click change the state, which comes back here, so a virtual call would loop.
    if (!clicksDisabled_) TWinControl::Click();
}

// ---- TButton

KV_PUBLISHED(TButton) {
    PublishControlMembers(b, "Align Anchors");
    b.Property("Cancel", &T::Cancel, &T::SetCancel).Default(0);
    PublishControlMembers(b, "Caption");
    b.Property("Default", &T::Default, &T::SetDefault).Default(0);
    PublishControlMembers(b, "Enabled Font");
    b.Property("ModalResult", &T::ModalResult, &T::SetModalResult).Default(mrNone);
    PublishControlMembers(b, "ParentFont ParentShowHint PopupMenu ShowHint TabOrder TabStop");
    PublishControlMembers(b, "Visible");
    b.Property("WordWrap", &T::WordWrap, &T::SetWordWrap).Default(0);
    PublishControlMembers(b,
                          "OnClick OnEnter OnExit OnKeyDown OnKeyPress OnKeyUp OnMouseDown "
                          "OnMouseMove OnMouseUp");
}

TButton::TButton(TComponent* owner) : TButtonControl(owner) {
    SetBounds(0, 0, 75, 25);
}

void TButton::SetDefault(bool value) {
    if (default_ == value) return;
    default_ = value;
    Invalidate();
}

void TButton::Click() {
    // The form's ModalResult is set before OnClick runs, so a handler sees it and may still change
    // it. A button on no form just raises OnClick.
    if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(modalResult_);
    TButtonControl::Click();
}

void TButton::DefaultKeyPress(char& key) {
    // Space clicks the focused button.
    if (key == ' ') Click();
}

// Enter clicks the focused button, or the default button when no button has the focus; Esc
// clicks the cancel button. Only without shift keys, and only a button that could be focused.
void TButton::WndProc(TMessage& message) {
    if (message.Msg == CM_DIALOGKEY && message.LParam == 0 && CanFocus()) {
        const auto key = static_cast<Word>(message.WParam);
        const auto* focusedButton = dynamic_cast<const TButton*>(Screen().FocusedWindow());
        // When any button has the focus, only that one answers Enter and the Default flag is
        // ignored; Esc goes to every Cancel button whatever has the focus.
        const bool active = focusedButton != nullptr ? focusedButton == this : default_;
        if ((key == VK_RETURN && active) || (key == VK_ESCAPE && cancel_)) {
            Click();
            message.Result = 1;
            return;
        }
    }
    // A button's accelerator clicks it without moving the focus, unlike the check box and radio
    // button.
    if (message.Msg == CM_DIALOGCHAR && IsAccel(static_cast<Word>(message.WParam), Caption()) &&
        CanFocus()) {
        Click();
        message.Result = 1;
        return;
    }
    TButtonControl::WndProc(message);
}

// ---- TCustomCheckBox

KV_PUBLISHED(TCustomCheckBox) {}

KV_PUBLISHED(TCheckBox) {
    PublishControlMembers(b, "Align");
    b.Property("Alignment", &T::Alignment, &T::SetAlignment)
        .Type(LeftRightTypeInfo())
        .Default(taRightJustify);
    b.Property("AllowGrayed", &T::AllowGrayed, &T::SetAllowGrayed).Default(0);
    PublishControlMembers(b, "Anchors Caption");
    b.Property("Checked", &T::Checked, &T::SetChecked).Default(0);
    PublishControlMembers(b, "Color Enabled Font ParentColor ParentFont ParentShowHint PopupMenu");
    PublishControlMembers(b, "ShowHint");
    b.Property("State", &T::State, &T::SetState).Default(cbUnchecked);
    PublishControlMembers(b, "TabOrder TabStop Visible");
    b.Property("WordWrap", &T::WordWrap, &T::SetWordWrap).Default(0);
    PublishControlMembers(b,
                          "OnClick OnEnter OnExit OnKeyDown OnKeyPress OnKeyUp OnMouseDown "
                          "OnMouseMove OnMouseUp");
}

TCustomCheckBox::TCustomCheckBox(TComponent* owner) : TButtonControl(owner) {
    SetBounds(0, 0, 97, 17);
    SetParentColor(true);
}

void TCustomCheckBox::SetAlignment(TAlignment value) {
    // Any value other than taLeftJustify, including taCenter, is stored as taRightJustify. There
    // is no equality check, so every call repaints.
    alignment_ = value == taLeftJustify ? taLeftJustify : taRightJustify;
    Invalidate();
}

void TCustomCheckBox::SetState(TCheckBoxState value) {
    // Setting the same state again raises no OnClick. The peer is updated before ClickFromState,
    // so an OnClick handler already sees the new state on screen.
    if (state_ == value) return;
    state_ = value;
    UpdatePeer(TPeerChange::Checked);
    ClickFromState();
}

void TCustomCheckBox::Toggle() {
    switch (state_) {
        case cbUnchecked:
            SetState(cbChecked);
            break;
        case cbChecked:
            // Checked moves to grayed only while AllowGrayed is set; a grayed box left by the
            // program still moves on to unchecked.
            SetState(allowGrayed_ ? cbGrayed : cbUnchecked);
            break;
        case cbGrayed:
            SetState(cbUnchecked);
            break;
    }
}

void TCustomCheckBox::Click() {
    // The user's click only moves the state; OnClick comes from SetState through ClickFromState,
    // so the program setting Checked raises it in the same way.
    Toggle();
}

void TCustomCheckBox::DefaultKeyPress(char& key) {
    if (key == ' ') Toggle();
}

// The accelerator focuses the box and toggles it once the focus arrived.
void TCustomCheckBox::WndProc(TMessage& message) {
    if (message.Msg == CM_DIALOGCHAR && IsAccel(static_cast<Word>(message.WParam), Caption()) &&
        CanFocus()) {
        SetFocus();
        // If SetFocus did not move the focus here, the state stays unchanged, but the character
        // still counts as handled.
        if (Focused()) Toggle();
        message.Result = 1;
        return;
    }
    TButtonControl::WndProc(message);
}

// ---- TRadioButton

KV_PUBLISHED(TRadioButton) {
    PublishControlMembers(b, "Align");
    b.Property("Alignment", &T::Alignment, &T::SetAlignment)
        .Type(LeftRightTypeInfo())
        .Default(taRightJustify);
    PublishControlMembers(b, "Anchors Caption");
    b.Property("Checked", &T::Checked, &T::SetChecked).Default(0);
    PublishControlMembers(b, "Color Enabled Font ParentColor ParentFont ParentShowHint PopupMenu");
    PublishControlMembers(b, "ShowHint TabOrder TabStop Visible");
    b.Property("WordWrap", &T::WordWrap, &T::SetWordWrap).Default(0);
    PublishControlMembers(b,
                          "OnClick OnDblClick OnEnter OnExit OnKeyDown OnKeyPress OnKeyUp "
                          "OnMouseDown OnMouseMove OnMouseUp");
}

TRadioButton::TRadioButton(TComponent* owner) : TButtonControl(owner) {
    SetBounds(0, 0, 113, 17);
    // A radio button is a tab stop only while it is checked; SetCheckedValue keeps the two
    // together, so Tab reaches the group's checked button.
    SetTabStop(false);
    SetParentColor(true);
}

void TRadioButton::SetAlignment(TAlignment value) {
    alignment_ = value == taLeftJustify ? taLeftJustify : taRightJustify;
    Invalidate();
}

void TRadioButton::SetCheckedValue(bool value) {
    if (checked_ == value) return;
    checked_ = value;
    SetTabStop(value);
    UpdatePeer(TPeerChange::Checked);
    // Unchecking stops here: the siblings cleared below raise no OnClick and do not recurse into
    // further unchecking.
    if (!value) return;
    if (TWinControl* parent = Parent()) {
        // Only radio buttons with the same parent are unchecked; a button without a parent
        // unchecks nothing but still raises OnClick. OnClick comes after the siblings are cleared,
        // so a handler sees one checked button.
        for (int i = 0; i < parent->ControlCount(); ++i) {
            auto* sibling = dynamic_cast<TRadioButton*>(parent->Controls(i));
            if (sibling != nullptr && sibling != this) sibling->SetCheckedValue(false);
        }
    }
    ClickFromState();
}

void TRadioButton::Click() {
    // Clicking an already checked button returns early in SetCheckedValue, so it raises no second
    // OnClick.
    SetCheckedValue(true);
}

void TRadioButton::DefaultKeyPress(char& key) {
    if (key == ' ') SetCheckedValue(true);
}

// The accelerator focuses the button and checks it once the focus arrived.
void TRadioButton::WndProc(TMessage& message) {
    if (message.Msg == CM_DIALOGCHAR && IsAccel(static_cast<Word>(message.WParam), Caption()) &&
        CanFocus()) {
        SetFocus();
        if (Focused()) SetCheckedValue(true);
        message.Result = 1;
        return;
    }
    TButtonControl::WndProc(message);
}

// ---- TCustomGroupBox

KV_PUBLISHED(TCustomGroupBox) {}

KV_PUBLISHED(TGroupBox) {
    PublishControlMembers(b, "Align Anchors Caption Color Enabled Font ParentColor ParentFont");
    PublishControlMembers(b, "ParentShowHint PopupMenu ShowHint TabOrder TabStop Visible");
    PublishControlMembers(b, "OnClick OnDblClick OnEnter OnExit OnMouseDown OnMouseMove OnMouseUp");
}

TCustomGroupBox::TCustomGroupBox(TComponent* owner) : TCustomControl(owner) {
    // csAcceptsControls is added to the inherited style so the box can hold child controls.
    SetControlStyle(ControlStyle() + TControlStyle{csAcceptsControls});
    SetBounds(0, 0, 185, 105);
    SetColor(clBtnFace);
    SetParentColor(true);
}

// The accelerator focuses the first control inside the box; the caption's height decides where
// aligned children start.
void TCustomGroupBox::WndProc(TMessage& message) {
    if (message.Msg == CM_DIALOGCHAR && IsAccel(static_cast<Word>(message.WParam), Caption()) &&
        CanFocus()) {
        // SelectFirst moves the focus to a control inside the box; the box itself does not take
        // it.
        SelectFirst();
        message.Result = 1;
        return;
    }
    TCustomControl::WndProc(message);
    if (message.Msg == CM_FONTCHANGED) Realign();
}

}  // namespace kv
