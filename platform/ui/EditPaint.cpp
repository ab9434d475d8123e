// StdCtrls: how edits, memos (and so mask edits) and spin edits draw themselves, and where the
// caret stands.
#include <algorithm>
#include <string>

#include "platform/ui/Spin.h"
#include "platform/ui/StdCtrls.h"

namespace kv {

namespace {

constexpr int kFrame = 2;         // the sunk edit frame
constexpr int kSpinButtons = 15;  // the width of a spin edit's arrow buttons

// Where an edit's lines stand: the first line in view, how far the single line is scrolled so
// that the caret stays in view, and the height of a line.
struct TEditView {
    TRect area;
    int lineHeight = 0;
    int topLine = 0;
    int scrollX = 0;
};

}  // namespace

TRect TCustomEdit::TextArea() const {
    const int frame = borderStyle_ == bsSingle ? kFrame : 0;
    // The area sits inside the frame with one more pixel left and right. E.g. a framed edit 100
    // wide gives Left 3 and Right 97; the max calls keep Right and Bottom from crossing Left and
    // Top on tiny controls.
    return Rect(frame + 1, frame, std::max(frame + 1, Width() - frame - 1),
                std::max(frame, Height() - frame));
}

namespace {

// The text an edit shows between two character indexes (a password edit shows its mark).
std::string Shown(const std::string& text, char passwordChar, int from, int to) {
    if (to <= from) return {};
    // A password edit shows one mark per character, so text widths and the caret position follow
    // the marks, not the real text.
    if (passwordChar != 0) return std::string(static_cast<std::size_t>(to - from), passwordChar);
    const std::size_t start = ByteOffset(text, from);
    return text.substr(start, ByteOffset(text, to) - start);
}

int LineOf(const TEditBuffer& buffer, bool multiLine, int index) {
    return multiLine ? buffer.LineFromChar(index) : 0;
}

int LineStartOf(const TEditBuffer& buffer, bool multiLine, int line) {
    return multiLine ? buffer.LineStart(line) : 0;
}

// The caret's line is kept in view: a memo shows the lines up to it, a single line scrolls
// sideways so that the caret stands inside the area.
TEditView ViewOf(const TCanvas& canvas, const TEditBuffer& buffer, bool multiLine,
                 char passwordChar, const TRect& area) {
    TEditView view;
    view.area = area;
    view.lineHeight = canvas.TextHeight("Wg");
    const int caret = buffer.Caret();
    if (multiLine) {
        const int visible = std::max(1, area.Height() / std::max(1, view.lineHeight));
        view.topLine = std::max(0, buffer.LineFromChar(caret) - visible + 1);
    } else {
        const int caretX = canvas.TextWidth(Shown(buffer.Text(), passwordChar, 0, caret));
        // The single line shifts left just far enough for the caret to stand 2 pixels inside the
        // right edge. E.g. width 100 and the caret 130 pixels into the text give scrollX 32.
        view.scrollX = std::max(0, caretX - (area.Width() - 2));
    }
    return view;
}

TPoint CharPoint(const TCanvas& canvas, const TEditBuffer& buffer, bool multiLine,
                 char passwordChar, const TEditView& view, int index) {
    const int line = LineOf(buffer, multiLine, index);
    const int start = LineStartOf(buffer, multiLine, line);
    const int x = view.area.Left - view.scrollX +
                  canvas.TextWidth(Shown(buffer.Text(), passwordChar, start, index));
    // A memo's lines stack from the top of the area; a single line is centred vertically.
    const int y = multiLine ? view.area.Top + (line - view.topLine) * view.lineHeight
                            : view.area.Top + (view.area.Height() - view.lineHeight) / 2;
    return Point(x, y);
}

}  // namespace

TRect TCustomEdit::CaretRect() const {
    const TCanvas& canvas = *Canvas();
    const TEditView view = ViewOf(canvas, buffer_, MultiLine(), passwordChar_, TextArea());
    const TPoint at = CharPoint(canvas, buffer_, MultiLine(), passwordChar_, view, buffer_.Caret());
    // The caret is one pixel wide and one line high, placed with the same view Paint uses.
    return Bounds(at.X, at.Y, 1, view.lineHeight);
}

void TCustomEdit::Paint() {
    TCanvas& canvas = *Canvas();
    const TRect client = ClientRect();
    if (borderStyle_ == bsSingle) {
        TStyleOption frame;
        frame.Element = TStyleElement::EditFrame;
        frame.Rect = client;
        frame.Enabled = EffectiveEnabled();
        frame.Focused = Focused();
        canvas.DrawStyle(frame);
    }
    canvas.Brush()->SetColor(Color());
    // With a frame, the fill stays 2 pixels inside so the frame drawn above remains visible.
    canvas.FillRect(borderStyle_ == bsSingle
                        ? Rect(kFrame, kFrame, Width() - kFrame, Height() - kFrame)
                        : client);
    const TRect area = TextArea();
    // Text is clipped to the text area; RestoreState at the end removes the clip again.
    canvas.SaveState();
    canvas.IntersectClipRect(area);
    const bool multiLine = MultiLine();
    const TEditView view = ViewOf(canvas, buffer_, multiLine, passwordChar_, area);
    const int lines = multiLine ? buffer_.LineCount() : 1;
    // The selection shows only when there is one and the edit is focused or hideSelection_ is off.
    const bool showSelection = SelLength() > 0 && (Focused() || !hideSelection_);
    const int selStart = SelStart();
    const int selEnd = selStart + SelLength();
    if (!EffectiveEnabled()) canvas.Font()->SetColor(clGrayText);
    const TColor textColor = canvas.Font()->Color();
    for (int line = view.topLine; line < lines; ++line) {
        const int start = LineStartOf(buffer_, multiLine, line);
        const int end = multiLine ? start + buffer_.LineLength(line) : buffer_.Length();
        const TPoint at = CharPoint(canvas, buffer_, multiLine, passwordChar_, view, start);
        // Lines are drawn from topLine until one would start below the area.
        if (at.Y >= area.Bottom) break;
        canvas.Brush()->SetStyle(bsClear);
        // The text colour is reset on each line because the selection run below leaves the
        // highlight text colour set.
        canvas.Font()->SetColor(textColor);
        canvas.TextOut(at.X, at.Y, Shown(buffer_.Text(), passwordChar_, start, end));
        const int from = std::max(start, selStart);
        const int to = std::min(end, selEnd);
        if (!showSelection || from >= to) continue;
        // The selected part is drawn a second time over the plain text, on the highlight colour,
        // starting at the selection's own point so it lines up.
        const TPoint selAt = CharPoint(canvas, buffer_, multiLine, passwordChar_, view, from);
        canvas.Brush()->SetColor(clHighlight);
        canvas.Font()->SetColor(clHighlightText);
        canvas.TextOut(selAt.X, selAt.Y, Shown(buffer_.Text(), passwordChar_, from, to));
    }
    // The caret is a vertical line in the text colour, drawn only while focused.
    if (Focused()) {
        const TPoint caret =
            CharPoint(canvas, buffer_, multiLine, passwordChar_, view, buffer_.Caret());
        canvas.Pen()->SetColor(textColor);
        canvas.Pen()->SetStyle(psSolid);
        canvas.MoveTo(caret.X, caret.Y);
        canvas.LineTo(caret.X, caret.Y + view.lineHeight);
    }
    canvas.RestoreState();
}

// ---- TSpinEdit

TRect TSpinEdit::TextArea() const {
    TRect area = TCustomEdit::TextArea();
    // The arrow buttons take 15 pixels off the right of the text area, never pushing Right past
    // Left.
    area.Right = std::max(area.Left, area.Right - kSpinButtons);
    return area;
}

void TSpinEdit::Paint() {
    TCustomEdit::Paint();
    TCanvas& canvas = *Canvas();
    const int frame = BorderStyle() == bsSingle ? kFrame : 0;
    const int left = std::max(frame, Width() - frame - kSpinButtons);
    // The buttons split the height at its middle, Up above and Down below, in the strip just
    // inside the right frame.
    const int middle = Height() / 2;
    TStyleOption button;
    button.Element = TStyleElement::ArrowButton;
    button.Enabled = EffectiveEnabled();
    button.Rect = Rect(left, frame, Width() - frame, middle);
    button.Direction = TStyleDirection::Up;
    canvas.DrawStyle(button);
    button.Rect = Rect(left, middle, Width() - frame, Height() - frame);
    button.Direction = TStyleDirection::Down;
    canvas.DrawStyle(button);
}

}  // namespace kv
