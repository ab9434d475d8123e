// The headless widgetset: shows nothing, keeps a record of every peer, runs a virtual clock and
// never blocks. Installed by default; tests and the host shell's scripted mode run on it.
//
// Time passes only when Sleep is called: due timers then post WM_TIMER (one per timer and
// Sleep, however many intervals passed, as the window system merges timer messages). Text is
// measured deterministically from the font's height: a character outside ASCII is as wide as
// the height, an ASCII one half as wide (rounded up); a line is the height plus 2 high.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/ui/Graphics.h"
#include "platform/ui/Widgetset.h"

namespace kv {

// What the headless backend knows of a windowed control.
struct TNoGuiPeer {
    std::string ClassName;
    std::string Name;
    std::string Text;
    TRect Bounds;
    bool Visible = false;  // the control shows (it and its parents are visible)
    bool Enabled = true;
    bool Focused = false;
    bool ModalDisabled = false;          // a form that a modal form of another window disables
    int Order = 0;                       // the how-manieth peer this backend created
    int Updates = 0;                     // how often the platform asked for an update
    std::map<TPeerChange, int> Changes;  // the updates by kind

    int UpdatesOf(TPeerChange change) const {
        const auto found = Changes.find(change);
        return found == Changes.end() ? 0 : found->second;
    }
};

class TNoGuiWidgetset : public TWidgetset {
public:
    std::string Name() const override { return "nogui"; }

    void CreatePeer(TWinControl& control) override;
    void DestroyPeer(HWND window) override;
    void UpdatePeer(TControl& control, TPeerChange change) override;

    TIdleResult WaitForInput(TCustomForm* modalForm) override;
    void TrackPopupMenu(TPopupMenu& menu, TPoint screenPos) override;
    void MenuBarChanged(TCustomForm& form) override;

    std::uint64_t TickCount() const override { return clock_; }
    void Sleep(std::uint64_t milliseconds) override;
    void SetTimer(HWND window, UINT id, UINT interval) override;
    void KillTimer(HWND window, UINT id) override;

    TTextExtent TextExtent(const TFont& font, std::string_view text) const override;
    int ScreenWidth() const override { return 1024; }
    int ScreenHeight() const override { return 768; }
    void Beep() override { ++beeps_; }

    // Inspection for tests.
    const TNoGuiPeer* Peer(HWND window) const;
    int PeerCount() const { return static_cast<int>(peers_.size()); }
    int Beeps() const { return beeps_; }
    // The last menu TrackPopupMenu showed and where (null when none was), and how often the
    // platform said a form's menu bar changed.
    const TPopupMenu* TrackedMenu() const { return trackedMenu_; }
    TPoint TrackedPoint() const { return trackedPoint_; }
    int MenuBarChanges() const { return menuBarChanges_; }

private:
    struct TTimer {
        HWND window;
        UINT id;
        std::uint64_t interval;
        std::uint64_t due;
    };

    void Refresh(TWinControl& control, TNoGuiPeer& peer) const;
    void RefreshShowing(TWinControl& control);

    std::map<HWND, TNoGuiPeer> peers_;
    std::vector<TTimer> timers_;
    std::uint64_t clock_ = 0;
    int beeps_ = 0;
    int created_ = 0;
    const TPopupMenu* trackedMenu_ = nullptr;
    TPoint trackedPoint_;
    int menuBarChanges_ = 0;
};

}  // namespace kv
