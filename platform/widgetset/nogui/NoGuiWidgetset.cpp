/*
 * Keeps a TNoGuiPeer record for each window handle and a list of timers on a virtual clock, and
 * shows nothing. CreatePeer and UpdatePeer copy the control's state into its record through
 * Refresh. DestroyPeer drops both the record and the window's timers. SetTimer and KillTimer only
 * edit the timer list; Sleep is the one place where time moves and WM_TIMER is posted. Text
 * extents, screen size and input waits answer at once by fixed rules, and Peer lets tests read the
 * records.
 */
#include "platform/widgetset/nogui/NoGuiWidgetset.h"

#include <algorithm>
#include <cstdlib>

#include "platform/core/Utf8.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Forms.h"

namespace kv {

// The platform gets the headless widgetset as its default backend.
std::unique_ptr<TWidgetset> CreateDefaultWidgetset() {
    return std::make_unique<TNoGuiWidgetset>();
}

// Copies what the control reports into the record and leaves Order, Updates and Changes to the
// callers. ModalDisabled is set only for a form that is enabled itself yet refuses input, so a
// form disabled directly does not count as one that a modal form disables.
void TNoGuiWidgetset::Refresh(TWinControl& control, TNoGuiPeer& peer) const {
    peer.ClassName = control.ClassName();
    peer.Name = control.Name();
    peer.Text = control.Text();
    peer.Bounds = control.BoundsRect();
    peer.Visible = control.Showing();
    peer.Enabled = control.EffectiveEnabled();
    peer.Focused = control.Focused();
    const auto* form = dynamic_cast<const TCustomForm*>(&control);
    peer.ModalDisabled = form != nullptr && form->Enabled() && !form->AcceptsInput();
}

void TNoGuiWidgetset::CreatePeer(TWinControl& control) {
    // operator[] makes the entry, or finds one left under a reused handle; resetting it carries no
    // counts over from an earlier window.
    TNoGuiPeer& peer = peers_[control.Handle()];
    peer = TNoGuiPeer{};
    // Peers are numbered from 1 in creation order, so the first window created has Order 1.
    peer.Order = ++created_;
    Refresh(control, peer);
}

void TNoGuiWidgetset::DestroyPeer(HWND window) {
    peers_.erase(window);
    // The window's timers go with it, so a later Sleep posts nothing to this handle unless
    // SetTimer adds a timer again.
    std::erase_if(timers_, [window](const TTimer& t) { return t.window == window; });
}

void TNoGuiWidgetset::UpdatePeer(TControl& control, TPeerChange change) {
    auto* win = dynamic_cast<TWinControl*>(&control);
    // Controls without their own window, and windows with no handle or no record, have nothing to
    // update and are ignored.
    if (win == nullptr || !win->HandleAllocated()) return;
    const auto found = peers_.find(win->Handle());
    if (found == peers_.end()) return;
    Refresh(*win, found->second);
    ++found->second.Updates;
    ++found->second.Changes[change];
    // A window system hides and shows the children with their parent; the records follow.
    if (change == TPeerChange::Visible) RefreshShowing(*win);
}

// Sets only Visible, depth first, through all windowed descendants. A child whose handle has no
// record is still descended into, so its own children are updated.
void TNoGuiWidgetset::RefreshShowing(TWinControl& control) {
    for (int i = 0; i < control.ControlCount(); ++i) {
        auto* child = dynamic_cast<TWinControl*>(control.Controls(i));
        if (child == nullptr || !child->HandleAllocated()) continue;
        if (const auto found = peers_.find(child->Handle()); found != peers_.end())
            found->second.Visible = child->Showing();
        RefreshShowing(*child);
    }
}

void TNoGuiWidgetset::TrackPopupMenu(TPopupMenu& menu, TPoint screenPos) {
    trackedMenu_ = &menu;
    trackedPoint_ = screenPos;
}

void TNoGuiWidgetset::MenuBarChanged(TCustomForm&) {
    ++menuBarChanges_;
}

// Headless there is no input to wait for, so this returns at once instead of blocking.
TIdleResult TNoGuiWidgetset::WaitForInput(TCustomForm*) {
    return TIdleResult::NoInput;
}

void TNoGuiWidgetset::Sleep(std::uint64_t milliseconds) {
    // Example: clock_ at 0, a 30 ms timer due at 30, Sleep(100) gives target 100; the timer falls
    // due, posts once and is next due at 120.
    const std::uint64_t target = clock_ + milliseconds;
    // Due timers in the order they fall due; each posts once and is set to its next interval
    // after the target time.
    std::vector<TTimer*> due;
    for (TTimer& timer : timers_)
        if (timer.due <= target) due.push_back(&timer);
    // stable_sort keeps timers that fall due together in the order they were set, which is the
    // order their messages are posted.
    std::stable_sort(due.begin(), due.end(),
                     [](const TTimer* a, const TTimer* b) { return a->due < b->due; });
    std::vector<TTimer> fired;
    for (TTimer* timer : due) {
        clock_ = std::max(clock_, timer->due);
        fired.push_back(*timer);
        // Moves due past target by whole intervals: (100 - 30) / 30 + 1 = 3 periods, so due 30
        // becomes 120. SetTimer keeps the interval at least 1, so this never divides by zero.
        const std::uint64_t periods = (target - timer->due) / timer->interval + 1;
        timer->due += periods * timer->interval;
    }
    // The clock reaches target before any message is posted, so a handler that reads TickCount
    // sees the target time.
    clock_ = target;
    for (const TTimer& timer : fired)
        PostMessage(timer.window, WM_TIMER, timer.id, 0);
}

void TNoGuiWidgetset::SetTimer(HWND window, UINT id, UINT interval) {
    // An interval of 0 becomes 1, so the timer still moves forward in Sleep.
    const std::uint64_t period = std::max<std::uint64_t>(interval, 1);
    for (TTimer& timer : timers_) {
        // Setting the same window and id again restarts the timer from the current clock with the
        // new interval; it is not added twice.
        if (timer.window == window && timer.id == id) {
            timer.interval = period;
            timer.due = clock_ + period;
            return;
        }
    }
    timers_.push_back(TTimer{window, id, period, clock_ + period});
}

void TNoGuiWidgetset::KillTimer(HWND window, UINT id) {
    std::erase_if(timers_, [&](const TTimer& t) { return t.window == window && t.id == id; });
}

TTextExtent TNoGuiWidgetset::TextExtent(const TFont& font, std::string_view text) const {
    const int em = font.Height() == 0 ? 13 : std::abs(font.Height());
    TTextExtent extent{0, em + 2};
    // Characters as the edit buffer counts them, so caret positions agree for any bytes.
    for (std::size_t i = 0; i < text.size();)
        extent.Width += ReadUtf8Char(text, i) < 0x80 ? (em + 1) / 2 : em;
    return extent;
}

const TNoGuiPeer* TNoGuiWidgetset::Peer(HWND window) const {
    const auto found = peers_.find(window);
    // Null for a handle that has no record, for example after DestroyPeer.
    return found == peers_.end() ? nullptr : &found->second;
}

}  // namespace kv
