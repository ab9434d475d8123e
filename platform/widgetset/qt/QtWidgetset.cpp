/*
 * Keeps the map from window handles to peer widgets and turns the platform's peer calls into
 * widget operations: CreatePeer makes a widget under its parent's peer (or a top-level window) and
 * places it, UpdatePeer applies one kind of change, and DestroyPeer hides the widget and defers
 * its deletion. Deferred deletions are swept in WaitForInput and ProcessEvents, so a widget is
 * never deleted by these calls directly. Timers are keyed by window and id and go with their
 * window. screenCursor_ tracks the override cursor, so each set is matched by one restore.
 */
#include "platform/widgetset/qt/QtWidgetset.h"

#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include "platform/ui/Controls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "platform/widgetset/qt/QtConvert.h"
#include "platform/widgetset/qt/QtDropDownList.h"
#include "platform/widgetset/qt/QtPeerWidget.h"

namespace kv {

TQtWidgetset::TQtWidgetset() {
    clock_.start();
}

// Posted deletions are run here, so the peers go with the widgetset rather than waiting for a loop
// that may not run again.
TQtWidgetset::~TQtWidgetset() {
    for (auto& [key, timer] : timers_)
        delete timer;
    for (auto& [handle, widget] : peers_)
        if (widget) widget->deleteLater();
    if (dropDown_) dropDown_->deleteLater();
    if (screenCursor_ != crDefault) QGuiApplication::restoreOverrideCursor();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QWidget* TQtWidgetset::PeerWidget(HWND window) const {
    const auto found = peers_.find(window);
    return found == peers_.end() ? nullptr : found->second.data();
}

void TQtWidgetset::CreatePeer(TWinControl& control) {
    QWidget* parent = nullptr;
    // A parent without a handle, or with no peer for it, leaves the new widget a top-level window.
    if (control.Parent() != nullptr && control.Parent()->HandleAllocated())
        parent = PeerWidget(control.Parent()->Handle());
    auto* widget = new TQtPeerWidget(control.Handle(), parent);
    if (parent == nullptr) {
        widget->setWindowFlag(Qt::Window);
        widget->setWindowTitle(ToQString(control.Text()));
    }
    // peers_ holds QPointers, so an entry reads null if Qt deletes the widget some other way.
    peers_[control.Handle()] = widget;
    widget->setCursor(CursorShapeOf(control.Cursor()));
    Place(control, *widget);
    ShowOrHide(control, *widget);
}

void TQtWidgetset::DestroyPeer(HWND window) {
    // The window's timers go first, so no WM_TIMER is posted for a handle that has no window.
    for (auto it = timers_.begin(); it != timers_.end();) {
        if (it->first.first == window) {
            delete it->second;
            it = timers_.erase(it);
        } else {
            ++it;
        }
    }
    const auto found = peers_.find(window);
    if (found == peers_.end()) return;
    if (TQtPeerWidget* widget = found->second.data()) {
        // Hidden at once; deleted only at the next DeferredDelete sweep in ProcessEvents,
        // WaitForInput or the destructor.
        widget->hide();
        widget->deleteLater();
    }
    peers_.erase(found);
}

void TQtWidgetset::Place(TWinControl& control, TQtPeerWidget& widget) {
    const TRect r = control.BoundsRect();
    // Negative sizes are clamped to 0: bounds 10 to 5 across give a widget 0 pixels wide.
    const QRect g(r.Left, r.Top, std::max(r.Width(), 0), std::max(r.Height(), 0));
    if (widget.geometry() == g) return;
    // placing_ brackets setGeometry, so the resize and move events it causes are not reported back
    // as the user's.
    widget.SetPlacing(true);
    widget.setGeometry(g);
    widget.SetPlacing(false);
}

void TQtWidgetset::ShowOrHide(TWinControl& control, TQtPeerWidget& widget) {
    // Children show with their parent's window, as Qt does it; a form shows when it shows.
    const bool visible = widget.isWindow() ? control.Showing() : control.Visible();
    // A widget that already has the wanted state is left alone, so repeated Visible changes do not
    // raise and activate a shown window again.
    if (visible == widget.isVisibleTo(widget.parentWidget()) && visible == !widget.isHidden())
        return;
    widget.setVisible(visible);
    if (visible && widget.isWindow()) {
        widget.raise();
        widget.activateWindow();
    }
}

void TQtWidgetset::Restack(TWinControl& parent) {
    // Raising each windowed child in turn stacks them in the platform's order, the last child on
    // top.
    for (int i = 0; i < parent.ControlCount(); ++i) {
        auto* child = dynamic_cast<TWinControl*>(parent.Controls(i));
        if (child == nullptr || !child->HandleAllocated()) continue;
        if (QWidget* widget = PeerWidget(child->Handle())) widget->raise();
    }
}

// The part of the window that shows the control: its own window, or for a graphic control its
// bounds in the window of the nearest windowed parent that has one.
void TQtWidgetset::Invalidate(TControl& control, bool whole) {
    int x = 0;
    int y = 0;
    TControl* at = &control;
    while (at != nullptr) {
        auto* win = dynamic_cast<TWinControl*>(at);
        if (win != nullptr && win->HandleAllocated()) {
            if (QWidget* widget = PeerWidget(win->Handle())) {
                // The control's own window, or a whole-window request, repaints everything;
                // otherwise only the control's rectangle, offset by the positions passed on the
                // way up: a graphic control at 5,5 in a panel without a window at 10,20 repaints
                // 15,25 of the form's widget.
                if (at == &control || whole) {
                    widget->update();
                } else {
                    widget->update(QRect(x, y, control.Width(), control.Height()));
                }
                return;
            }
        }
        x += at->Left();
        y += at->Top();
        at = at->Parent();
    }
}

void TQtWidgetset::UpdatePeer(TControl& control, TPeerChange change) {
    auto* win = dynamic_cast<TWinControl*>(&control);
    TQtPeerWidget* widget = nullptr;
    if (win != nullptr && win->HandleAllocated()) {
        const auto found = peers_.find(win->Handle());
        if (found != peers_.end()) widget = found->second.data();
    }
    if (widget == nullptr) {
        // A graphic control (or a window not showing yet) draws in its parent's window.
        const bool moved = change == TPeerChange::Bounds || change == TPeerChange::Visible ||
                           change == TPeerChange::ZOrder || change == TPeerChange::Parent;
        // Only graphic controls repaint here; a windowed control without a peer gets nothing.
        if (win == nullptr && control.Parent() != nullptr)
            Invalidate(moved ? static_cast<TControl&>(*control.Parent()) : control, moved);
        return;
    }
    switch (change) {
        case TPeerChange::Bounds:
            Place(*win, *widget);
            widget->update();
            break;
        case TPeerChange::Visible:
            ShowOrHide(*win, *widget);
            break;
        case TPeerChange::Text:
            if (widget->isWindow()) widget->setWindowTitle(ToQString(win->Text()));
            widget->update();
            break;
        case TPeerChange::Focus:
            if (win->Focused()) {
                // Activation is asked only for a window already shown; setFocus runs in either
                // case.
                if (widget->window()->isVisible()) widget->window()->activateWindow();
                widget->setFocus(Qt::OtherFocusReason);
            }
            widget->update();
            break;
        case TPeerChange::Cursor:
            widget->setCursor(CursorShapeOf(win->Cursor()));
            break;
        case TPeerChange::ZOrder:
            // A child restacks all of its windowed siblings; a top-level window is raised only
            // while visible.
            if (win->Parent() != nullptr) {
                Restack(*win->Parent());
            } else if (widget->isVisible()) {
                widget->raise();
            }
            break;
        case TPeerChange::DropDown:
            FollowDropDown(*win);
            break;
        case TPeerChange::Items:
        case TPeerChange::Caret:
            // An open drop-down list follows only its own combo box.
            if (dropDown_ && dropDown_->Combo() == win->Handle()) dropDown_->Follow();
            widget->update();
            break;
        case TPeerChange::Parent:
        case TPeerChange::ModalState:
        case TPeerChange::WindowState:
        case TPeerChange::Border:
        case TPeerChange::Menu:
            break;
        default:
            widget->update();
            break;
    }
}

void TQtWidgetset::FollowDropDown(TControl& control) {
    auto* box = dynamic_cast<TCustomComboBox*>(&control);
    if (box == nullptr) return;
    // A list that belongs to another combo box stays open when this one closes up.
    if (!box->DroppedDown()) {
        if (dropDown_ && dropDown_->Combo() == box->Handle()) dropDown_->close();
        return;
    }
    QWidget* comboWidget = PeerWidget(box->Handle());
    // A combo box whose window is missing or not shown gets no list.
    if (comboWidget == nullptr || !comboWidget->isVisible()) return;
    // One list at a time: an open list of any combo box is closed first.
    if (dropDown_) dropDown_->close();
    dropDown_ = new TQtDropDownList(box->Handle());
    dropDown_->Open(*comboWidget);
}

// The screen's cursor (an hourglass while the platform works) over every window of the
// program, followed whenever the platform pumps.
void TQtWidgetset::FollowScreenCursor() {
    const int cursor = Screen().Cursor();
    // Override cursors stack in Qt, so the old one is restored before a new one is set; crDefault
    // means none is set.
    if (cursor == screenCursor_) return;
    if (screenCursor_ != crDefault) QGuiApplication::restoreOverrideCursor();
    if (cursor != crDefault) QGuiApplication::setOverrideCursor(QCursor(CursorShapeOf(cursor)));
    screenCursor_ = cursor;
}

TIdleResult TQtWidgetset::WaitForInput(TCustomForm*) {
    FollowScreenCursor();
    // Deletions from DestroyPeer are swept before the wait, so they do not wait for the next
    // input.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A nested loop that returns as soon as Qt delivered something: input, a paint, a timer.
    QEventLoop loop;
    loop.processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
    // Progress is returned after every delivery, whatever Qt delivered.
    return TIdleResult::Progress;
}

void TQtWidgetset::ProcessEvents() {
    FollowScreenCursor();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // Windows of destroyed controls go now: DestroyPeer ran outside every Qt callback.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TQtWidgetset::MenuBarChanged(TCustomForm&) {}

std::uint64_t TQtWidgetset::TickCount() const {
    return static_cast<std::uint64_t>(clock_.elapsed());
}

void TQtWidgetset::Sleep(std::uint64_t milliseconds) {
    QElapsedTimer waited;
    waited.start();
    const auto total = static_cast<qint64>(milliseconds);
    // Each pass handles pending events for at most 50 ms or the time left, then sleeps 1 ms so the
    // loop does not spin; the total can overrun by up to one pass.
    while (waited.elapsed() < total) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, static_cast<int>(std::min<qint64>(
                                                                   total - waited.elapsed(), 50)));
        QThread::msleep(1);
    }
}

void TQtWidgetset::SetTimer(HWND window, UINT id, UINT interval) {
    // operator[] inserts a null slot for a new key; a second SetTimer with the same window and id
    // reuses the timer and restarts it with the new interval.
    QTimer*& timer = timers_[{window, id}];
    if (timer == nullptr) {
        timer = new QTimer();
        // Each tick posts WM_TIMER to the window rather than calling the control directly.
        QObject::connect(timer, &QTimer::timeout,
                         [window, id] { PostMessage(window, WM_TIMER, id, 0); });
    }
    // An interval of 0 becomes 1 ms.
    timer->start(static_cast<int>(std::max<UINT>(interval, 1)));
}

void TQtWidgetset::KillTimer(HWND window, UINT id) {
    const auto found = timers_.find({window, id});
    if (found == timers_.end()) return;
    delete found->second;
    timers_.erase(found);
}

TTextExtent TQtWidgetset::TextExtent(const TFont& font, std::string_view text) const {
    const QFontMetrics metrics(ToQFont(font));
    // The width is the advance of the whole string and the height the font's line height, the same
    // for any text, even empty.
    return TTextExtent{metrics.horizontalAdvance(ToQString(text)), metrics.height()};
}

int TQtWidgetset::ScreenWidth() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen, 1024 by 768 is reported.
    return screen == nullptr ? 1024 : screen->geometry().width();
}

int TQtWidgetset::ScreenHeight() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen == nullptr ? 768 : screen->geometry().height();
}

void TQtWidgetset::Beep() {
    QApplication::beep();
}

}  // namespace kv
