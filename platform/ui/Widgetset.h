// The backend interface: what a widgetset does for the platform's controls and forms.
//
// All behaviour lives in the platform classes (Controls.h, Forms.h). A widgetset only shows
// them: it creates a peer when a windowed control starts showing, updates the peer when a
// property it shows changes, destroys it with the handle, measures text, keeps the clock and
// the timers, and hands user input back through the same entry points the automation interface
// uses (TInput in Forms.h). The nogui widgetset (platform/widgetset/nogui) is installed by
// default; a desktop backend is installed with SetWidgetset before the first form is created.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ui/Graphics.h"
#include "platform/ui/Messages.h"

namespace kv {

class TControl;
class TWinControl;
class TCustomForm;
class TFont;
class TPopupMenu;

// What changed on a control, so that a backend refreshes only that part of its peer. Each
// change a backend must follow has its own kind; Other is left for class-specific state that
// only a backend made for that class would show.
enum class TPeerChange : int {
    Bounds,
    Text,
    Visible,
    Enabled,
    Font,
    Color,
    Focus,  // the control got or lost the input focus
    Parent,
    WindowState,
    Paint,           // the control must be drawn again
    Caret,           // caret position or selection of a text control
    Items,           // items of a list, combo box, list view, tab set; cells of a grid
    ScrollPosition,  // top row, left column or scroll offset
    Checked,         // check boxes, radio buttons, buttons that stay down
    ActivePage,      // the active page of a page control, the tab of a tab set
    Cursor,
    ZOrder,
    ModalState,  // a modal loop disabled or enabled the form (AcceptsInput)
    DropDown,    // a combo box's list dropped down or closed up
    Border,      // a form's border style and border icons
    Menu,        // a form's menu bar was set or its items changed
    Other,       // class-specific state
};

// The answer of a backend asked for input while the message queue is empty.
enum class TIdleResult {
    Progress,  // input was delivered or time passed: look at the queue again
    NoInput,   // no input will come (headless and nothing scripted)
};

// Width and height of a text as the backend would draw it, in pixels.
struct TTextExtent {
    int Width = 0;
    int Height = 0;
};

class TWidgetset {
public:
    virtual ~TWidgetset() = default;

    // The backend's name ("nogui", "qt").
    virtual std::string Name() const = 0;

    // Peers. A windowed control has a peer from the time it starts showing (a form shown
    // creates its own and then those of its visible windowed controls, parents first; so does
    // a control made visible or put into a showing parent) until it is destroyed, moved to
    // another parent or its handle is destroyed; Handle() asked of a control that does not
    // show yet creates one too. A control that is hidden keeps its peer and the backend hides
    // it (TPeerChange::Visible). The peer is known by the control's handle.
    //
    // CreatePeer runs once the handle is handed out (control.Handle() answers it).
    // DestroyPeer runs for the handle (children first), after FindControl(window) already
    // answers null and possibly after the control is gone: a backend reaches the control of a
    // peer only through FindControl, never through a pointer of its own, so input for a peer
    // whose control went is dropped. While a platform loop step or a backend callback runs,
    // DestroyPeer waits until the outermost step ended (EventLoop.h), so a backend is never
    // inside a call of the window it is told to destroy.
    // UpdatePeer may be called for controls without a peer (graphic controls are drawn by
    // their parent's peer).
    virtual void CreatePeer(TWinControl& control) = 0;
    virtual void DestroyPeer(HWND window) = 0;
    virtual void UpdatePeer(TControl& control, TPeerChange change) = 0;

    // Called by a message loop that found its queue empty. A desktop backend waits for user
    // input and delivers it; a headless one answers NoInput at once and never blocks.
    // modalForm is the form whose modal loop is asking, or null for the main loop.
    virtual TIdleResult WaitForInput(TCustomForm* modalForm) = 0;

    // Lets the backend's own pending events run (paints, window-system messages, input
    // already queued) without waiting, so that a platform loop running inside the backend's
    // loop keeps the windows alive. ProcessMessages and every turn of a modal loop call it.
    // The backend hands input to the platform through RunFromBackend (EventLoop.h) here and in
    // WaitForInput, so that platform errors wait for the platform's frames. The headless
    // backend has none.
    virtual void ProcessEvents() {}

    // Menus. TrackPopupMenu shows menu at a screen position and returns when the user chose an
    // item or dismissed it; the chosen item is handed to TInput::ChooseMenuItem after the
    // menu closed (never from inside the backend's tracking). The headless backend records the
    // menu and returns at once: tests choose through TInput or the automation interface.
    virtual void TrackPopupMenu(TPopupMenu& menu, TPoint screenPos) = 0;
    // The form's menu bar was set, removed or its items changed (also TPeerChange::Menu).
    virtual void MenuBarChanged(TCustomForm& form) = 0;

    // Milliseconds since the backend started (a virtual clock on the headless backend).
    virtual std::uint64_t TickCount() const = 0;
    // Lets the given time pass; due timers post their WM_TIMER messages.
    virtual void Sleep(std::uint64_t milliseconds) = 0;

    // Timers post WM_TIMER (WParam = id) to the window every interval milliseconds until
    // killed. Setting an existing (window, id) pair again restarts it with the new interval.
    virtual void SetTimer(HWND window, UINT id, UINT interval) = 0;
    virtual void KillTimer(HWND window, UINT id) = 0;

    // The size of one line of text in the font; the headless backend answers a deterministic
    // size derived from the font's height so that layout rules are testable.
    virtual TTextExtent TextExtent(const TFont& font, std::string_view text) const = 0;

    virtual int ScreenWidth() const = 0;
    virtual int ScreenHeight() const = 0;

    // The system's warning sound.
    virtual void Beep() = 0;
};

// The installed backend; the nogui widgetset until another one is installed.
TWidgetset& Widgetset();
// Installs a backend and returns the previous one. Install before any control has a handle:
// peers of the previous backend are not moved over.
std::unique_ptr<TWidgetset> SetWidgetset(std::unique_ptr<TWidgetset> widgetset);
// A new instance of the backend built into the platform library, installed until another one
// is; defined by that backend (the headless one, platform/widgetset/nogui), so that the
// interface does not depend on any backend.
std::unique_ptr<TWidgetset> CreateDefaultWidgetset();

}  // namespace kv
