// The drop-down list of a combo box on the desktop: a Qt popup under the combo box that shows
// its items and hands the user's choice to the platform (TInput::ChooseListItem). Keys pressed
// while it is open go to the combo box through the platform's input path, as the platform's
// combo box handles them (arrows, Enter, Esc); closing the popup closes the list.
#pragma once

#include <QWidget>

#include "platform/ui/Messages.h"

namespace kv {

class TCustomComboBox;

class TQtDropDownList : public QWidget {
public:
    explicit TQtDropDownList(HWND combo);

    HWND Combo() const { return combo_; }
    // Places the list under the combo box's window and shows it.
    void Open(QWidget& comboWidget);
    // The combo box's items or choice changed.
    void Follow();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    TCustomComboBox* Box() const;
    int RowHeight() const;
    int Rows() const;
    int IndexAt(int y) const;
    void ScrollToChoice();

    HWND combo_;
    int top_ = 0;
    int hot_ = -1;
};

}  // namespace kv
