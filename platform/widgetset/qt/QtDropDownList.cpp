/*
 * A Qt popup that stands in for a combo box's open list: it looks up the combo box by handle,
 * draws the visible rows itself and reports the user's choice back to the platform. top_ is the
 * first row shown and hot_ the row under the mouse, or -1. Open places it below the combo widget;
 * keys go to the combo box and Follow keeps its ItemIndex in view; a click on a row chooses that
 * item and closes the popup. However it closes, hideEvent clears the combo box's dropped-down
 * state.
 */
#include "platform/widgetset/qt/QtDropDownList.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>

#include "platform/core/Strings.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "platform/widgetset/qt/QtConvert.h"
#include "platform/widgetset/qt/QtPeerWidget.h"

namespace kv {

// As a Qt::Popup it takes every click, even one outside it, until it closes; it deletes itself on
// close, and mouse tracking lets it follow the mouse with no button held.
TQtDropDownList::TQtDropDownList(HWND combo) : QWidget(nullptr, Qt::Popup), combo_(combo) {
    setAttribute(Qt::WA_DeleteOnClose);
    setMouseTracking(true);
}

TCustomComboBox* TQtDropDownList::Box() const {
    // Looked up by handle on every call, so once the combo box is gone every method finds null and
    // falls back.
    return dynamic_cast<TCustomComboBox*>(FindControl(combo_));
}

int TQtDropDownList::RowHeight() const {
    const TCustomComboBox* box = Box();
    // One row is the font's line height plus 2 pixels, or 16 with no combo box.
    return box == nullptr ? 16 : QFontMetrics(ToQFont(*box->Font())).height() + 2;
}

int TQtDropDownList::Rows() const {
    const TCustomComboBox* box = Box();
    if (box == nullptr) return 1;
    // Between 1 and DropDownCount rows: 20 items with DropDownCount 8 give 8 rows, no items give 1
    // row.
    return std::clamp(box->Items()->Count(), 1, std::max(box->DropDownCount(), 1));
}

int TQtDropDownList::IndexAt(int y) const {
    const TCustomComboBox* box = Box();
    if (box == nullptr) return -1;
    // One pixel is taken off for the frame: with rows 18 high and top_ 5, y 40 is row 5 + 39 / 18
    // = 7. Rows past the last item give -1.
    const int index = top_ + (y - 1) / RowHeight();
    return index >= 0 && index < box->Items()->Count() ? index : -1;
}

void TQtDropDownList::ScrollToChoice() {
    const TCustomComboBox* box = Box();
    if (box == nullptr) return;
    const int index = box->ItemIndex();
    const int rows = Rows();
    // Scrolls up or down only as far as needed to show ItemIndex: index 12 with 8 rows and top_ 0
    // makes top_ 5.
    if (index >= 0 && index < top_) top_ = index;
    if (index >= top_ + rows) top_ = index - rows + 1;
    // The last page is never scrolled past, and with fewer items than rows top_ is 0.
    top_ = std::clamp(top_, 0, std::max(box->Items()->Count() - rows, 0));
}

void TQtDropDownList::Open(QWidget& comboWidget) {
    const TCustomComboBox* box = Box();
    if (box == nullptr) return;
    // Resetting top_ first makes ScrollToChoice show the chosen item as near the top as it can.
    top_ = 0;
    ScrollToChoice();
    const QPoint below = comboWidget.mapToGlobal(QPoint(0, comboWidget.height()));
    // As wide as the combo widget and directly below it; the 2 extra pixels hold the top and
    // bottom frame lines.
    setGeometry(below.x(), below.y(), comboWidget.width(), Rows() * RowHeight() + 2);
    show();
    setFocus();
}

void TQtDropDownList::Follow() {
    ScrollToChoice();
    update();
}

void TQtDropDownList::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), ToQColor(clWindow));
    painter.setPen(ToQColor(clWindowFrame));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    const TCustomComboBox* box = Box();
    if (box == nullptr) return;
    painter.setFont(ToQFont(*box->Font()));
    const int row = RowHeight();
    const int count = box->Items()->Count();
    // The row under the mouse is marked; with none, the combo box's current item is.
    const int marked = hot_ >= 0 ? hot_ : box->ItemIndex();
    for (int i = top_; i < count && i < top_ + Rows(); ++i) {
        // Rows start 1 pixel in, inside the frame drawn above.
        const QRect r(1, 1 + (i - top_) * row, width() - 2, row);
        const bool selected = i == marked;
        if (selected) painter.fillRect(r, ToQColor(clHighlight));
        painter.setPen(ToQColor(selected ? clHighlightText : clWindowText));
        painter.drawText(r.adjusted(2, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft,
                         ToQString(box->Items()->Strings(i)));
    }
}

void TQtDropDownList::mousePressEvent(QMouseEvent* event) {
    // A popup gets clicks outside its area too; such a click closes the list without choosing.
    if (!rect().contains(event->position().toPoint())) {
        close();
        return;
    }
    event->accept();
}

void TQtDropDownList::mouseMoveEvent(QMouseEvent* event) {
    const int index = IndexAt(event->position().toPoint().y());
    // Repaints only when the mouse moves onto another row.
    if (index == hot_) return;
    hot_ = index;
    update();
}

void TQtDropDownList::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const int index = IndexAt(event->position().toPoint().y());
    // A release outside the list or below the last item chooses nothing and leaves the list open.
    if (index < 0 || !rect().contains(event->position().toPoint())) return;
    FromQt([&] {
        TCustomComboBox* box = Box();
        if (box == nullptr) return;
        TInput::ChooseListItem(*box, index);
        // The list is closed on the combo box's side too, before the popup itself closes.
        if (box->DroppedDown()) box->SetDroppedDown(false);
    });
    close();
}

void TQtDropDownList::wheelEvent(QWheelEvent* event) {
    const TCustomComboBox* box = Box();
    if (box == nullptr) return;
    // A wheel step of 120 moves 3 rows, up for a positive delta, within the same range
    // ScrollToChoice keeps.
    top_ = std::clamp(top_ - event->angleDelta().y() / 40, 0,
                      std::max(box->Items()->Count() - Rows(), 0));
    update();
}

void TQtDropDownList::keyPressEvent(QKeyEvent* event) {
    // The mouse's row is cleared so the mark follows the item the keys choose.
    hot_ = -1;
    DeliverKeyPress(event);
    // Keys can change ItemIndex, so the list scrolls to it again and repaints.
    Follow();
}

void TQtDropDownList::keyReleaseEvent(QKeyEvent* event) {
    DeliverKeyRelease(event);
}

void TQtDropDownList::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Closed by a click outside: the combo box's list closes too.
    FromQt([&] {
        TCustomComboBox* box = Box();
        // The check keeps a second closing of the combo box away when mouseReleaseEvent has
        // already closed it.
        if (box != nullptr && box->DroppedDown()) box->SetDroppedDown(false);
    });
}

}  // namespace kv
