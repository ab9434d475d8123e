// TWinControl: children, window handles, tab order, focus, keys and alignment.
#include <algorithm>
#include <array>
#include <unordered_map>

#include "platform/core/SysUtils.h"
#include "platform/ui/Controls.h"
#include "platform/ui/EventLoop.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Widgetset.h"

namespace kv {

namespace {

// Handles are never reused, so a message posted to a control that is gone finds nothing.
struct THandleTable {
    // Maps each live handle to its control. CreateHandle adds an entry, DestroyHandle erases it,
    // and FindControl and SendMessage only ever look a handle up here.
    std::unordered_map<HWND, TWinControl*> controls;
    // The next handle to hand out. It only grows, one step per CreateHandle, so an erased handle
    // is never answered again.
    HWND next = 0x10000;
};

THandleTable& Handles() {
    static auto* table = new THandleTable();  // outlives every control, whatever exits last
    return *table;
}

}  // namespace

// Handle 0 means no window and answers null without a lookup; a handle whose control destroyed it
// answers null as well.
TWinControl* FindControl(HWND handle) {
    if (handle == 0) return nullptr;
    const auto& controls = Handles().controls;
    const auto found = controls.find(handle);
    return found == controls.end() ? nullptr : found->second;
}

// A message to handle 0 or to a destroyed window is dropped and answers 0; otherwise the control
// handles it at once through Perform.
LRESULT SendMessage(HWND handle, UINT msg, WPARAM wParam, LPARAM lParam) {
    TWinControl* control = FindControl(handle);
    return control == nullptr ? 0 : control->Perform(msg, wParam, lParam);
}

KV_PUBLISHED(TWinControl) {}

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
    // Leaving the parent here, while this is still a windowed control, takes the focus away
    // from this control and its children (they get no exit events) and out of the tab order.
    if (Parent() != nullptr) Parent()->RemoveControl(this);
    // Each child leaves this list as it is destroyed.
    while (!controls_.empty())
        controls_.back()->Free();
    // Each windowed child left through RemoveControl while it was freed, which destroyed its
    // handle, so this drops only this control's own handle and peer.
    DestroyHandle();
    Screen().WindowGone(this);
}

// Out-of-range indexes, such as -1 or ControlCount(), raise EListError instead of reading past the
// list.
TControl* TWinControl::Controls(int index) const {
    if (index < 0 || index >= ControlCount())
        throw EListError("List index out of bounds (" + IntToStr(index) + ")");
    return controls_[static_cast<std::size_t>(index)];
}

// Walks up the parent chain, so this is true for the control itself and for a descendant at any
// depth, and false for null or an unrelated control.
bool TWinControl::ContainsControl(const TControl* control) const {
    while (control != nullptr && control != this)
        control = control->Parent();
    return control != nullptr;
}

// Searches direct children only, without regard to case; children with an empty name never match.
TControl* TWinControl::FindChildControl(std::string_view name) const {
    for (TControl* control : controls_)
        if (!control->Name().empty() && SameText(control->Name(), name)) return control;
    return nullptr;
}

// Iterates over a copy so that a child's handler may add or remove children; a child removed
// meanwhile is skipped. With untilHandled, the first child that sets a nonzero Result ends the
// broadcast.
void TWinControl::Broadcast(TMessage& message, bool untilHandled) {
    const std::vector<TControl*> children = controls_;
    for (TControl* child : children) {
        if (std::find(controls_.begin(), controls_.end(), child) == controls_.end()) continue;
        child->WndProc(message);
        if (untilHandled && message.Result != 0) return;
    }
}

void TWinControl::NotifyChildren(UINT msg) {
    TMessage message{msg, 0, 0, 0};
    Broadcast(message);
}

// The parent is set before the Parent*Changed calls so that they read the new parent's font, color
// and hint. A windowed child goes to the end of the tab order; an aligned child triggers a
// realign; in a showing parent the child and its visible windowed descendants get handles at once.
void TWinControl::InsertControl(TControl* control) {
    control->parent_ = this;
    controls_.push_back(control);
    if (auto* win = dynamic_cast<TWinControl*>(control)) tabList_.push_back(win);
    control->ParentFontChanged();
    control->ParentColorChanged();
    control->ParentShowHintChanged();
    control->UpdatePeer(TPeerChange::Parent);
    if (control->Align() != alNone) Realign();
    if (auto* win = dynamic_cast<TWinControl*>(control); win != nullptr && win->Showing())
        win->CreateShowingHandles();
}

void TWinControl::RemoveControl(TControl* control) {
    // A windowed child gives up the focus and loses its handle, and with it those of its windowed
    // descendants, before it leaves the tab list, so the form keeps no focus on a detached
    // control.
    if (auto* win = dynamic_cast<TWinControl*>(control)) {
        win->RemoveFocus(true);
        win->DestroyHandle();
        tabList_.erase(std::remove(tabList_.begin(), tabList_.end(), win), tabList_.end());
    }
    controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
    control->parent_ = nullptr;
    control->UpdatePeer(TPeerChange::Parent);
    if (control->Align() != alNone) Realign();
}

// The form forgets this control as its active (and, when it goes, focused) control.
void TWinControl::RemoveFocus(bool removing) {
    // The form itself is skipped: it has no form above it to defocus it.
    if (TCustomForm* form = GetParentForm(this); form != nullptr && form != this)
        form->DefocusControl(this, removing);
}

// ---- handles

HWND TWinControl::Handle() {
    // Handles are created lazily: the first call creates one, later calls answer the same value.
    if (handle_ == 0) CreateHandle();
    return handle_;
}

void TWinControl::CreateHandle() {
    // Only a form may have a handle without a parent.
    if (Parent() == nullptr && dynamic_cast<TCustomForm*>(this) == nullptr)
        throw EInvalidOperation("Control '" + Name() + "' has no parent window");
    // The parent's handle is made first, so handles, and with them peers, always come parents
    // first.
    if (Parent() != nullptr) Parent()->HandleNeeded();
    THandleTable& table = Handles();
    handle_ = table.next++;
    // The entry goes into the table before CreatePeer, so the backend's FindControl(handle)
    // already answers this control.
    table.controls[handle_] = this;
    Widgetset().CreatePeer(*this);
}

// The handle goes at once; the peer, inside a loop step, when the outermost step ends.
void TWinControl::DestroyHandle() {
    if (handle_ == 0) return;
    // Windowed children (tabList_) go first, so each peer is destroyed after those of its
    // children.
    for (TWinControl* child : tabList_)
        child->DestroyHandle();
    const HWND window = handle_;
    Handles().controls.erase(window);
    handle_ = 0;
    // The window is captured by value: when the deferred call runs, the control may already be
    // gone.
    AtLoopStepEnd([window] { Widgetset().DestroyPeer(window); });
}

// Called for a control that shows: it and its visible windowed children get their handles,
// parents first.
void TWinControl::CreateShowingHandles() {
    HandleNeeded();
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        auto* child = dynamic_cast<TWinControl*>(controls_[i]);
        // Hidden windowed children are skipped; they get their handles when made visible
        // (CM_VISIBLECHANGED in WndProc).
        if (child != nullptr && child->Visible()) child->CreateShowingHandles();
    }
}

// ---- tab order and focus

int TWinControl::TabOrder() const {
    // The position in the parent's tab list. It is -1 without a parent, and for controls that are
    // not in that list.
    if (Parent() == nullptr) return -1;
    const auto& list = Parent()->tabList_;
    const auto found = std::find(list.begin(), list.end(), this);
    return found == list.end() ? -1 : static_cast<int>(found - list.begin());
}

void TWinControl::SetTabOrder(int value) {
    // While loading, siblings that are not loaded yet would shift the positions, so the value is
    // kept and applied by FixupTabList from Loaded.
    if (Loading()) {
        loadingTabOrder_ = value;
    } else {
        UpdateTabOrder(value);
    }
}

void TWinControl::UpdateTabOrder(int value) {
    if (Parent() == nullptr) return;
    auto& list = Parent()->tabList_;
    const int current = TabOrder();
    const int count = static_cast<int>(list.size());
    // An out-of-range value puts the control last: with three siblings, 7 or -1 becomes 2. Moving
    // from 0 to 2 in [A,B,C] erases A, then inserts it at 2, giving [B,C,A].
    if (value < 0 || value >= count) value = count - 1;
    if (current < 0 || value == current) return;
    list.erase(list.begin() + current);
    list.insert(list.begin() + value, this);
}

void TWinControl::FixupTabList() {
    // Each loaded order is put into a slot and then applied in ascending slot order. When two
    // controls ask for the same slot, the later one wins; out-of-range orders are ignored.
    // Example: A=2, B=0, C=1 in [A,B,C]: B to 0 gives [B,A,C], C to 1 gives [B,C,A], and A is then
    // already at 2.
    const std::size_t count = tabList_.size();
    std::vector<TWinControl*> wanted(count, nullptr);
    for (TWinControl* control : tabList_) {
        const int order = control->loadingTabOrder_;
        if (order >= 0 && static_cast<std::size_t>(order) < count)
            wanted[static_cast<std::size_t>(order)] = control;
        control->loadingTabOrder_ = -1;
    }
    for (std::size_t i = 0; i < count; ++i)
        if (wanted[i] != nullptr) wanted[i]->UpdateTabOrder(static_cast<int>(i));
}

void TWinControl::SetTabStop(bool value) {
    // CM_TABSTOPCHANGED is sent only on a real change.
    if (tabStop_ == value) return;
    tabStop_ = value;
    Perform(CM_TABSTOPCHANGED);
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& list) const {
    // Depth-first: each windowed child is followed by its own windowed descendants, in tab order.
    for (TWinControl* control : tabList_) {
        list.push_back(control);
        control->GetTabOrderList(list);
    }
}

TWinControl* TWinControl::FindNextControl(TWinControl* current, bool goForward, bool checkTabStop,
                                          bool checkParent) const {
    std::vector<TWinControl*> list;
    GetTabOrderList(list);
    if (list.empty()) return nullptr;
    const int count = static_cast<int>(list.size());
    const auto found = std::find(list.begin(), list.end(), current);
    // When current is not in the list, the walk starts just before the first control (forward) or
    // after the last (backward): with 4 controls, forward starts at 3 and tests index 0 first.
    // Current itself is tested last, so it is answered when it is the only match.
    int start =
        found == list.end() ? (goForward ? count - 1 : 0) : static_cast<int>(found - list.begin());
    int i = start;
    do {
        i = goForward ? (i + 1) % count : (i + count - 1) % count;
        TWinControl* candidate = list[static_cast<std::size_t>(i)];
        if (candidate->CanFocus() && (!checkTabStop || candidate->TabStop()) &&
            (!checkParent || candidate->Parent() == this))
            return candidate;
    } while (i != start);
    return nullptr;
}

void TWinControl::SelectNext(TWinControl* current, bool goForward, bool checkTabStop) {
    // Without the tab-stop check, only direct children are considered (checkParent is the opposite
    // of checkTabStop).
    TWinControl* next = FindNextControl(current, goForward, checkTabStop, !checkTabStop);
    if (next != nullptr) next->SetFocus();
}

void TWinControl::SelectFirst() {
    TCustomForm* form = GetParentForm(this);
    if (form == nullptr) return;
    // Prefers the first tab stop in the whole subtree and falls back to any focusable control;
    // without a parent form nothing changes.
    TWinControl* first = FindNextControl(nullptr, true, true, false);
    if (first == nullptr) first = FindNextControl(nullptr, true, false, false);
    if (first != nullptr) form->SetActiveControl(first);
}

bool TWinControl::CanFocus() const {
    const TCustomForm* form = GetParentForm(this);
    if (form == nullptr) return false;
    // Every control from this one up to the form, the form excluded, must be visible and enabled.
    // For the form itself the loop does not run, so a form can always focus.
    for (const TControl* c = this; c != form; c = c->Parent())
        if (!c->Visible() || !c->Enabled()) return false;
    return true;
}

bool TWinControl::Focused() const {
    // The answer comes from the screen's focused window, not from state kept here.
    return Screen().FocusedWindow() == this;
}

void TWinControl::SetFocus() {
    ValidParentForm(this)->FocusControl(this);
}

// ---- layout

void TWinControl::EnableAlign() {
    // Never goes below zero; a realign asked for while disabled runs once, at the EnableAlign that
    // brings the count to zero.
    if (alignDisabled_ > 0) --alignDisabled_;
    if (alignDisabled_ == 0 && alignPending_) Realign();
}

void TWinControl::AdjustClientRect(TRect&) const {}

void TWinControl::Realign() {
    if (alignDisabled_ > 0 || Loading() || aligning_) {
        // Requests are deferred while disabled or loading, but one made while a pass runs is
        // dropped rather than marked pending, so a pass never schedules itself again.
        if (!aligning_) alignPending_ = true;
        return;
    }
    alignPending_ = false;
    aligning_ = true;
    TRect area = ClientRect();
    AdjustClientRect(area);
    try {
        // Fixed order: top and bottom take the full width first, left and right share the height
        // that remains, and client controls get the rest. aligning_ is cleared on an exception so
        // that later passes are not blocked.
        for (TAlign align : {alTop, alBottom, alLeft, alRight, alClient})
            AlignGroup(align, area);
    } catch (...) {
        aligning_ = false;
        throw;
    }
    aligning_ = false;
}

// Places the visible children of one alignment, nearest to their edge first.
void TWinControl::AlignGroup(TAlign align, TRect& area) {
    std::vector<TControl*> group;
    for (TControl* c : controls_)
        if (c->Align() == align && c->Visible()) group.push_back(c);
    // Sort key: the distance from the group's own edge. For bottom and right the far edge is
    // negated, so the control lying lowest comes first: Top 300 with height 20 (-320) is placed
    // before Top 250 with height 20 (-270). stable_sort keeps child order on ties.
    auto edge = [align](const TControl* c) {
        switch (align) {
            case alTop:
                return c->Top();
            case alBottom:
                return -(c->Top() + c->Height());
            case alLeft:
                return c->Left();
            case alRight:
                return -(c->Left() + c->Width());
            default:
                return 0;
        }
    };
    std::stable_sort(group.begin(), group.end(),
                     [&](const TControl* a, const TControl* b) { return edge(a) < edge(b); });
    for (TControl* c : group) {
        const int w = c->Width();
        const int h = c->Height();
        switch (align) {
            case alTop:
                c->SetBounds(area.Left, area.Top, area.Width(), h);
                area.Top += h;
                break;
            case alBottom:
                c->SetBounds(area.Left, area.Bottom - h, area.Width(), h);
                area.Bottom -= h;
                break;
            case alLeft:
                c->SetBounds(area.Left, area.Top, w, area.Height());
                area.Left += w;
                break;
            case alRight:
                c->SetBounds(area.Right - w, area.Top, w, area.Height());
                area.Right -= w;
                break;
            default:
                // Each client control fills the whole remaining area; several client controls
                // overlap.
                c->SetBounds(area.Left, area.Top, area.Width(), area.Height());
                break;
        }
    }
}

// Children anchored to the right or bottom edge keep their distance to it.
void TWinControl::AnchorChildren(int dx, int dy) {
    for (TControl* c : controls_) {
        // Aligned children are skipped because Realign places them. With akLeft and akRight, a
        // 100-pixel-wide child in a parent grown by 30 becomes 130 wide; with akRight only, it
        // moves 30 to the right.
        if (c->Align() != alNone) continue;
        const TAnchors a = c->Anchors();
        int left = c->Left(), top = c->Top(), width = c->Width(), height = c->Height();
        if (a.Contains(akRight)) {
            if (a.Contains(akLeft)) {
                width += dx;
            } else {
                left += dx;
            }
        }
        if (a.Contains(akBottom)) {
            if (a.Contains(akTop)) {
                height += dy;
            } else {
                top += dy;
            }
        }
        c->SetBounds(left, top, width, height);
    }
}

void TWinControl::BoundsChanged(const TRect& old) {
    const bool moved = old.Left != Left() || old.Top != Top();
    const bool sized = old.Width() != Width() || old.Height() != Height();
    // Anchors are applied only outside loading, when loaded bounds are final; Realign defers
    // itself while loading and runs from Loaded.
    if (sized && !Loading()) AnchorChildren(Width() - old.Width(), Height() - old.Height());
    if (sized) Realign();
    if (!Loading()) {
        // WM_MOVE and WM_SIZE carry the new position or size packed into LParam and are not sent
        // while loading.
        if (moved) Perform(WM_MOVE, 0, MakeLParam(Left(), Top()));
        if (sized) Perform(WM_SIZE, SIZE_RESTORED, MakeLParam(Width(), Height()));
    }
    TControl::BoundsChanged(old);
}

void TWinControl::Loaded() {
    TControl::Loaded();
    // Tab orders are settled before the first realign after loading.
    FixupTabList();
    Realign();
}

// ---- keys and messages

void TWinControl::KeyDown(Word& key, TShiftState shift) {
    OnKeyDown(this, key, shift);
}

void TWinControl::KeyUp(Word& key, TShiftState shift) {
    OnKeyUp(this, key, shift);
}

void TWinControl::KeyPress(char& key) {
    OnKeyPress(this, key);
}

// DefaultKeyDown and DefaultKeyPress are called only for keys that KeyDown or KeyPress left
// nonzero; here they do nothing.
void TWinControl::DefaultKeyDown(Word&, TShiftState) {}

void TWinControl::DefaultKeyPress(char&) {}

void TWinControl::InputMethodText(const std::string&) {}

void TWinControl::DoEnter() {
    OnEnter(this);
}

void TWinControl::DoExit() {
    OnExit(this);
}

namespace {

// The form previews the key first when it asks for it; true when the key was consumed.
bool PreviewKeyDown(TWinControl& control, Word& key, TShiftState shift, bool up) {
    TCustomForm* form = GetParentForm(&control);
    // The form's own keys are not previewed, or the form would see them twice. A key counts as
    // consumed when the form set it to 0 or its handler destroyed the control.
    if (form == nullptr || form == &control || !form->KeyPreview()) return false;
    const auto life = control.LifeToken();
    if (up) {
        form->KeyUp(key, shift);
    } else {
        form->KeyDown(key, shift);
    }
    return key == 0 || life.expired();
}

bool PreviewKeyPress(TWinControl& control, char& key) {
    TCustomForm* form = GetParentForm(&control);
    if (form == nullptr || form == &control || !form->KeyPreview()) return false;
    const auto life = control.LifeToken();
    form->KeyPress(key);
    return key == 0 || life.expired();
}

}  // namespace

void TWinControl::WndProc(TMessage& message) {
    // Each step after a handler checks this token, since a handler may destroy the control.
    const auto life = LifeToken();
    switch (message.Msg) {
        case WM_SETFOCUS:
            if (TCustomForm* form = GetParentForm(this)) form->SetFocusedControl(this);
            return;
        case CM_ENTER:
            DoEnter();
            return;
        case CM_EXIT:
            DoExit();
            return;
        case WM_GETDLGCODE:
            message.Result = DialogCode();
            return;
        case CM_DIALOGKEY:
            Broadcast(message, true);
            return;
        case CM_CHILDKEY:
            if (Parent() != nullptr) Parent()->WndProc(message);
            return;
        case WM_KEYDOWN:
        case WM_KEYUP: {
            const bool up = message.Msg == WM_KEYUP;
            // WParam holds the key code and LParam the shift bits. Only key-down has a default
            // step, and it runs only when the key survived KeyDown and the control still exists.
            Word key = static_cast<Word>(message.WParam);
            const TShiftState shift =
                TShiftState::FromBits(static_cast<std::uint32_t>(message.LParam));
            if (PreviewKeyDown(*this, key, shift, up) || life.expired()) return;
            if (up) {
                KeyUp(key, shift);
            } else {
                KeyDown(key, shift);
                if (key != 0 && !life.expired()) DefaultKeyDown(key, shift);
            }
            return;
        }
        case WM_CHAR: {
            // Only the low byte of WParam is used as the character.
            char key = static_cast<char>(static_cast<unsigned char>(message.WParam & 0xFF));
            if (PreviewKeyPress(*this, key) || life.expired()) return;
            KeyPress(key);
            if (key != 0 && !life.expired()) DefaultKeyPress(key);
            return;
        }
        default:
            break;
    }
    // All other messages go to TControl first. The follow-ups then pass font, color and hint
    // changes to the children, take the focus from a hidden or disabled control, and give handles
    // to a control made visible in a showing parent.
    TControl::WndProc(message);
    if (life.expired()) return;
    switch (message.Msg) {
        case CM_FONTCHANGED:
            NotifyChildren(CM_PARENTFONTCHANGED);
            break;
        case CM_COLORCHANGED:
            NotifyChildren(CM_PARENTCOLORCHANGED);
            break;
        case CM_SHOWHINTCHANGED:
            NotifyChildren(CM_PARENTSHOWHINTCHANGED);
            break;
        case CM_VISIBLECHANGED:
            if (!Visible() && Parent() != nullptr) RemoveFocus(false);
            if (Visible() && Showing()) CreateShowingHandles();
            break;
        case CM_ENABLEDCHANGED:
            if (!Enabled() && Parent() != nullptr) RemoveFocus(false);
            break;
        default:
            break;
    }
}

}  // namespace kv
