/*
 * Turns each Qt event for a control's window into the platform's terms (virtual key and shift
 * state, points in the top-level window's coordinates, a canvas on the widget) and runs the
 * platform side inside FromQt, so nothing thrown reaches Qt. Mouse, wheel and hint handling go
 * through TopForm, so a widget whose top-level window has no live form drops them. Painting and
 * closing go through Control, so a control that went gets a plain fill or nothing. Moves and
 * resizes made outside the backend are reported back as the control's bounds, unless the backend
 * set placing_ around its own setGeometry.
 */
#include "platform/widgetset/qt/QtPeerWidget.h"

#include <QCloseEvent>
#include <QHelpEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>
#include <cstdlib>
#include <fstream>

#include "platform/ui/Canvas.h"
#include "platform/ui/EventLoop.h"
#include "platform/ui/Forms.h"
#include "platform/widgetset/qt/QtCanvasDevice.h"
#include "platform/widgetset/qt/QtConvert.h"

namespace kv {

namespace {

// With KV_READY_FILE set, the file is written once the first top-level window has been drawn
// on the screen (its children included: they paint in the same backing-store pass, which is
// over when the posted call runs), so that a starter can see when the user sees the form.
void NoteFirstWindowPaint() {
    // Only the first top-level paint of the process counts: the flag is set before the variable is
    // read, so the file is checked once at most.
    static bool noted = false;
    if (noted) return;
    noted = true;
    const char* file = std::getenv("KV_READY_FILE");
    if (file == nullptr || *file == '\0') return;
    const std::string path = file;
    // The path is captured by value, so the deferred call does not hold the environment's pointer.
    // The zero-delay single shot runs once control is back in Qt's loop, after the current paint
    // pass.
    QTimer::singleShot(0, [path] { std::ofstream(path) << "drawn\n"; });
}

}  // namespace

void FromQt(const std::function<void()>& fn) {
    try {
        RunFromBackend(fn);
    } catch (...) {
        // RunFromBackend keeps the platform's errors; nothing else may cross Qt's frames.
    }
}

void DeliverKeyPress(QKeyEvent* event) {
    // A key of 0 means there is no virtual key code for it; then only its text can reach the
    // platform.
    const Word key = VirtualKeyOf(event->key(), event->modifiers());
    const TShiftState shift = ShiftOf(event->modifiers());
    const QString text = event->text();
    FromQt([&] {
        bool used = false;
        if (key != 0) used = TInput::KeyDown(key, shift);
        if (used) return;
        // Printable means the first character is neither a C0 control (below 0x20) nor DEL; text
        // "\r" fails this test and goes to the Char path instead.
        const bool printable =
            !text.isEmpty() && text.at(0).unicode() >= 0x20 && text.at(0).unicode() != 0x7F;
        // While Ctrl or Alt is held nothing is typed as text: Ctrl+letter then reaches the
        // platform only as the control character KeyToChar gives.
        if (printable && !shift.Contains(ssCtrl) && !shift.Contains(ssAlt)) {
            TInput::Text(FromQString(text));
        } else if (key != 0) {
            const char ch = TInput::KeyToChar(key, shift);
            // Only characters below 0x20 pass, so a printable character from KeyToChar with Ctrl
            // or Alt held is dropped.
            if (ch != 0 && static_cast<unsigned char>(ch) < 0x20) TInput::Char(ch);
        }
    });
}

void DeliverKeyRelease(QKeyEvent* event) {
    // Auto-repeat releases are skipped, so a held key gives one KeyUp, while each repeated press
    // still gives a KeyDown.
    if (event->isAutoRepeat()) return;
    const Word key = VirtualKeyOf(event->key(), event->modifiers());
    if (key == 0) return;
    const TShiftState shift = ShiftOf(event->modifiers());
    FromQt([&] { TInput::KeyUp(key, shift); });
}

TQtPeerWidget::TQtPeerWidget(HWND handle, QWidget* parent) : QWidget(parent), handle_(handle) {
    // The widget paints every exposed rectangle itself, so Qt's background erase is off; mouse
    // tracking makes moves arrive without a button held; NoFocus keeps Qt from moving the focus on
    // click or Tab.
    setAttribute(Qt::WA_InputMethodEnabled);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
}

TWinControl* TQtPeerWidget::Control() const {
    return FindControl(handle_);
}

TCustomForm* TQtPeerWidget::TopForm() const {
    // Only a peer widget as the top-level window counts; any other top-level widget gives null.
    const auto* top = dynamic_cast<const TQtPeerWidget*>(window());
    return top == nullptr ? nullptr : dynamic_cast<TCustomForm*>(top->Control());
}

bool TQtPeerWidget::event(QEvent* event) {
    // KeyPress is taken before QWidget::event, which would otherwise use Tab and Backtab to move
    // the focus.
    if (event->type() == QEvent::KeyPress) {
        // Tab goes to the platform like any key: Qt's focus chain does not see it.
        keyPressEvent(static_cast<QKeyEvent*>(event));
        return true;
    }
    // The tooltip text comes from the platform's controls at the hovered point, not from Qt's
    // toolTip property.
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        ShowHint(help->pos(), help->globalPos());
        return true;
    }
    return QWidget::event(event);
}

void TQtPeerWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    TWinControl* control = Control();
    if (control == nullptr) {
        // Without a control only the button face colour is drawn, so no stale pixels show.
        painter.fillRect(event->rect(), ToQColor(clBtnFace));
        return;
    }
    // The window's background first, in the control's colour, as a window is erased before it
    // paints: containers that draw nothing of their own show it.
    painter.fillRect(event->rect(), ToQColor(control->Color()));
    FromQt([&] {
        TQtCanvasDevice device(painter, size(), this);
        TCanvas canvas;
        canvas.SetDevice(&device);
        const QRect r = event->rect();
        // Qt's right() and bottom() are inclusive, the clip's are exclusive: a 10 by 10 area at
        // 0,0 has right() 9 and becomes Rect(0, 0, 10, 10).
        canvas.IntersectClipRect(Rect(r.left(), r.top(), r.right() + 1, r.bottom() + 1));
        control->PaintOwnTo(canvas);
    });
    // Only top-level windows count toward the ready file.
    if (isWindow()) NoteFirstWindowPaint();
}

void TQtPeerWidget::MouseButton(QMouseEvent* event, bool down, bool twice) {
    TMouseButton button = mbLeft;
    // Buttons that MouseButtonOf cannot map are ignored.
    if (!MouseButtonOf(event->button(), button)) return;
    TCustomForm* form = TopForm();
    if (form == nullptr) return;
    // Points go in the top-level window's coordinates, since the platform finds the control under
    // them from the form.
    const QPoint p = mapTo(window(), event->position().toPoint());
    TShiftState shift = ShiftOf(event->modifiers(), event->buttons());
    FromQt([&] {
        if (!down) {
            TInput::MouseUpAt(*form, button, shift, p.x(), p.y());
            return;
        }
        // Qt delivers the second press of a double click as the double-click event, so each press
        // gives one MouseDown, the second marked with ssDouble.
        if (twice) shift.Include(ssDouble);
        TInput::MouseDownAt(*form, button, shift, p.x(), p.y());
    });
}

void TQtPeerWidget::mousePressEvent(QMouseEvent* event) {
    MouseButton(event, true, false);
}

void TQtPeerWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    MouseButton(event, true, true);
}

void TQtPeerWidget::mouseReleaseEvent(QMouseEvent* event) {
    MouseButton(event, false, false);
}

void TQtPeerWidget::mouseMoveEvent(QMouseEvent* event) {
    TCustomForm* form = TopForm();
    if (form == nullptr) return;
    const QPoint p = mapTo(window(), event->position().toPoint());
    const TShiftState shift = ShiftOf(event->modifiers(), event->buttons());
    FromQt([&] { TInput::MouseMoveAt(*form, shift, p.x(), p.y()); });
}

void TQtPeerWidget::wheelEvent(QWheelEvent* event) {
    TCustomForm* form = TopForm();
    if (form == nullptr) return;
    const QPoint p = mapTo(window(), event->position().toPoint());
    const TShiftState shift = ShiftOf(event->modifiers(), event->buttons());
    // The vertical delta wins; a purely horizontal scroll passes its x delta in the same
    // parameter, in Qt's units of 120 per notch.
    const int delta =
        event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
    // Events without any angle change give nothing.
    if (delta == 0) return;
    FromQt([&] { TInput::MouseWheelAt(*form, shift, delta, p.x(), p.y()); });
}

void TQtPeerWidget::keyPressEvent(QKeyEvent* event) {
    DeliverKeyPress(event);
}

void TQtPeerWidget::keyReleaseEvent(QKeyEvent* event) {
    DeliverKeyRelease(event);
}

void TQtPeerWidget::inputMethodEvent(QInputMethodEvent* event) {
    // The composition shows in the input method's own window; the committed text arrives in
    // one piece, as the platform's input-method text.
    const QString commit = event->commitString();
    if (commit.isEmpty()) return;
    FromQt([&] { TInput::Text(FromQString(commit)); });
}

QVariant TQtPeerWidget::inputMethodQuery(Qt::InputMethodQuery query) const {
    // The input method's window is placed at a thin caret near the left edge, at least 1 pixel
    // high: a widget 3 pixels high gives max(-1, 1) = 1.
    if (query == Qt::ImCursorRectangle) return QRect(2, 2, 1, std::max(height() - 4, 1));
    if (query == Qt::ImEnabled) return true;
    return QWidget::inputMethodQuery(query);
}

void TQtPeerWidget::closeEvent(QCloseEvent* event) {
    // The platform decides (CloseQuery, OnClose) and hides the window when the form closes.
    event->ignore();
    auto* form = dynamic_cast<TCustomForm*>(Control());
    if (form == nullptr) return;
    FromQt([&] { TInput::CloseBox(*form); });
}

void TQtPeerWidget::UserPlaced() {
    // Only top-level windows report, and never while the backend itself places them.
    if (placing_ || !isWindow()) return;
    TWinControl* control = Control();
    if (control == nullptr) return;
    const QRect g = geometry();
    const TRect now = control->BoundsRect();
    // Equal bounds return early, so a SetBounds that comes back to this widget as a move does not
    // report again.
    if (now.Left == g.x() && now.Top == g.y() && now.Width() == g.width() &&
        now.Height() == g.height())
        return;
    FromQt([&] { control->SetBounds(g.x(), g.y(), g.width(), g.height()); });
}

void TQtPeerWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    UserPlaced();
}

void TQtPeerWidget::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    UserPlaced();
}

// Returning false keeps Qt from moving the focus between widgets on its own.
bool TQtPeerWidget::focusNextPrevChild(bool) {
    return false;
}

void TQtPeerWidget::ShowHint(const QPoint& pos, const QPoint& globalPos) {
    TCustomForm* form = TopForm();
    if (form == nullptr) return;
    const QPoint p = mapTo(window(), pos);
    std::string hint;
    FromQt([&] {
        // Walks up from the control under the point to the first one with any hint; that control
        // alone decides, so with its ShowHint off no parent's hint is shown.
        for (TControl* c = TInput::ControlAt(*form, p.x(), p.y()); c != nullptr; c = c->Parent())
            if (!c->Hint().empty()) {
                if (c->ShowHint()) hint = GetShortHint(c->Hint());
                break;
            }
    });
    // An empty hint hides any tooltip still showing from another control.
    if (hint.empty()) {
        QToolTip::hideText();
        return;
    }
    QToolTip::showText(globalPos, ToQString(hint), this);
}

}  // namespace kv
