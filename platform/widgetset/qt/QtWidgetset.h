// The desktop widgetset on Qt 6 Widgets (libkvwidgetset_qt.so, loaded by programs that want
// windows; see platform/ui/WidgetsetLoader.h). Every windowed control gets a TQtPeerWidget as
// its window (forms top-level windows, the others children of their parent's window); the
// controls paint themselves on it and its input goes to TInput. The platform's loops pump Qt:
// ProcessEvents runs Qt's pending events, WaitForInput waits in a nested QEventLoop until Qt
// delivered something. Timers are QTimers posting WM_TIMER; text is measured with
// QFontMetrics in the mapped fonts; drop-down lists and popup menus are Qt popups.
#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <map>
#include <memory>
#include <utility>

#include "platform/ui/Widgetset.h"

class QTimer;
class QWidget;

namespace kv {

class TQtPeerWidget;
class TQtDropDownList;

class TQtWidgetset : public TWidgetset {
public:
    // Needs a QApplication (the library's export makes one when there is none).
    TQtWidgetset();
    ~TQtWidgetset() override;

    std::string Name() const override { return "qt"; }

    void CreatePeer(TWinControl& control) override;
    void DestroyPeer(HWND window) override;
    void UpdatePeer(TControl& control, TPeerChange change) override;

    TIdleResult WaitForInput(TCustomForm* modalForm) override;
    void ProcessEvents() override;
    void TrackPopupMenu(TPopupMenu& menu, TPoint screenPos) override;
    void MenuBarChanged(TCustomForm& form) override;

    std::uint64_t TickCount() const override;
    void Sleep(std::uint64_t milliseconds) override;
    void SetTimer(HWND window, UINT id, UINT interval) override;
    void KillTimer(HWND window, UINT id) override;

    TTextExtent TextExtent(const TFont& font, std::string_view text) const override;
    int ScreenWidth() const override;
    int ScreenHeight() const override;
    void Beep() override;

    // The window of a control's peer, or null.
    QWidget* PeerWidget(HWND window) const;

private:
    void Place(TWinControl& control, TQtPeerWidget& widget);
    void ShowOrHide(TWinControl& control, TQtPeerWidget& widget);
    void Restack(TWinControl& parent);
    void Invalidate(TControl& control, bool whole);
    void FollowDropDown(TControl& control);
    void FollowScreenCursor();

    std::map<HWND, QPointer<TQtPeerWidget>> peers_;
    std::map<std::pair<HWND, UINT>, QTimer*> timers_;
    QElapsedTimer clock_;
    QPointer<TQtDropDownList> dropDown_;
    int screenCursor_ = 0;  // the screen cursor the override cursor shows (crDefault: none)
};

}  // namespace kv
