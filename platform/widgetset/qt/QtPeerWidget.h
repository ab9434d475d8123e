// The window of one windowed control on the desktop: a plain QWidget that the control paints
// itself (Paint through the paint contract, onto a QPainter device) and whose mouse, keys,
// wheel and input-method text go to the platform's shared input path (TInput). It knows its
// control only by handle (FindControl), so input for a control that went is dropped. Qt's
// focus chain and Tab handling are off: the platform moves the focus and the backend follows.
#pragma once

#include <QWidget>

#include "platform/ui/Messages.h"

namespace kv {

class TCustomForm;
class TWinControl;

class TQtPeerWidget : public QWidget {
public:
    TQtPeerWidget(HWND handle, QWidget* parent);

    HWND Handle() const { return handle_; }
    // The control while it exists, else null.
    TWinControl* Control() const;
    // The form of the top-level window this widget is in, else null.
    TCustomForm* TopForm() const;
    // True while the backend moves or resizes the window, so that the move is not reported
    // back to the platform as the user's.
    void SetPlacing(bool value) { placing_ = value; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void MouseButton(QMouseEvent* event, bool down, bool twice);
    void ShowHint(const QPoint& pos, const QPoint& globalPos);
    void UserPlaced();

    HWND handle_;
    bool placing_ = false;
};

// Runs fn for a Qt callback: platform errors wait for the platform's loop (RunFromBackend),
// anything else is dropped, so that nothing unwinds through Qt's frames.
void FromQt(const std::function<void()>& fn);

// Hands a key going down to the platform as the user typed it: the key (virtual key code and
// shift state), then, when nothing used it up, the text it makes (the layout's characters, or
// the control character of Enter, Backspace, Esc, Ctrl+letter).
void DeliverKeyPress(QKeyEvent* event);
void DeliverKeyRelease(QKeyEvent* event);

}  // namespace kv
