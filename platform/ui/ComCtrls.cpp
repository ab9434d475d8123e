// ComCtrls: tab controls, page controls and tab sheets (tool bars and status bars:
// ComBars.cpp).
#include "platform/ui/ComCtrls.h"

#include <algorithm>

#include "platform/core/SysUtils.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Widgetset.h"

namespace kv {

KV_REGISTER_CLASS(TPageControl);
KV_REGISTER_CLASS(TTabSheet);

// ---- TCustomTabControl

KV_PUBLISHED(TCustomTabControl) {}

TCustomTabControl::TCustomTabControl(TComponent* owner) : TWinControl(owner) {
    SetTabStop(true);
    SetBounds(0, 0, 289, 193);
    SetControlStyle(ControlStyle() + TControlStyle{csAcceptsControls});
}

TCustomTabControl::~TCustomTabControl() = default;

// The old list's free notification is dropped before the pointer moves, so only the list now held
// can clear images_ through Notification when it is freed; setting the same list removes and adds
// the notification again.
void TCustomTabControl::SetImages(TCustomImageList* value) {
    if (images_ != nullptr) images_->RemoveFreeNotification(this);
    images_ = value;
    if (value != nullptr) value->FreeNotification(this);
    Invalidate();
}

// Clears images_ when the image list is freed, so TabRect never reads a freed list.
void TCustomTabControl::Notification(TComponent* component, TOperation operation) {
    TWinControl::Notification(component, operation);
    if (operation == opRemove && component == images_) images_ = nullptr;
}

void TCustomTabControl::SetOwnerDraw(bool value) {
    ownerDraw_ = value;
    Invalidate();
}

void TCustomTabControl::SetTabHeight(int value) {
    // Negative values become 0, which selects the size from the font. The height moves the pages'
    // area, so TabsChanged runs, where the width only needs a repaint.
    tabHeight_ = std::max(value, 0);
    TabsChanged();
}

void TCustomTabControl::SetTabWidth(int value) {
    tabWidth_ = std::max(value, 0);
    Invalidate();
}

int TCustomTabControl::TabHeightInUse() const {
    // With a font whose text height is 13, the tabs are 19 high.
    return tabHeight_ > 0 ? tabHeight_ : Canvas()->TextHeight("Wg") + 6;
}

// Tabs are laid in one row from x = 2, each as wide as tabWidth_ or as its caption without hotkey
// marks plus 12 plus the image width plus 4. For captions 30 and 40 wide and no images, tab 0
// starts at 2 and is 42 wide, and tab 1 starts at 44 and is 52 wide. The range check before the
// loop guarantees that it returns.
TRect TCustomTabControl::TabRect(int tabIndex) const {
    if (tabIndex < 0 || tabIndex >= TabCount()) return {};
    const int imageWidth = images_ != nullptr ? images_->Width() + 4 : 0;
    int x = 2;
    for (int i = 0;; ++i) {
        const int width = tabWidth_ > 0
                              ? tabWidth_
                              : Canvas()->TextWidth(StripHotkey(TabCaption(i))) + 12 + imageWidth;
        if (i == tabIndex) return Bounds(x, 2, width, TabHeightInUse());
        x += width;
    }
}

// With a tab height of 19 and a 289 by 193 control, the result is (4, 24, 285, 189). The max calls
// keep right no less than left and bottom no less than top on a control too small for its tabs.
TRect TCustomTabControl::DisplayRect() const {
    const int top = TabHeightInUse() + 5;
    return Rect(4, top, std::max(Width() - 4, 4), std::max(Height() - 4, top));
}

// A handler vetoes the change by setting allow to false.
bool TCustomTabControl::CanChange() {
    bool allow = true;
    OnChanging(this, allow);
    return allow;
}

void TCustomTabControl::Change() {
    OnChange(this);
}

// ---- TTabSheet

KV_PUBLISHED(TTabSheet) {
    PublishControlMembers(b, "Caption Enabled Font");
    b.Property("Highlighted", &T::Highlighted, &T::SetHighlighted).Default(0);
    b.Property("ImageIndex", &T::ImageIndex, &T::SetImageIndex).Default(0);
    b.Property("PageControl", &T::PageControl, &T::SetPageControl).Stored(false);
    b.Property("PageIndex", &T::PageIndex, &T::SetPageIndex).Stored(false);
    PublishControlMembers(b, "ParentFont ParentShowHint PopupMenu ShowHint");
    b.Property("TabVisible", &T::TabVisible, &T::SetTabVisible).Default(1);
    PublishControlMembers(b, "OnEnter OnExit OnResize");
    b.Event("OnHide", &T::OnHide);
    b.Event("OnShow", &T::OnShow);
}

// Sheets start hidden; ChangeActivePage shows only the active one.
TTabSheet::TTabSheet(TComponent* owner) : TWinControl(owner) {
    SetControlStyle(ControlStyle() + TControlStyle{csAcceptsControls});
    SetVisible(false);
    SetColor(clBtnFace);
}

// Leaving the pages here keeps pages_ free of a freed sheet and lets another page become active.
TTabSheet::~TTabSheet() {
    if (pageControl_ != nullptr) pageControl_->RemovePage(this);
}

// The old control lets go while it still lists the sheet. The base SetParent is called so that the
// override does not run RemovePage or SetPageControl again. InsertPage runs after the parent is
// set, so it sizes the sheet inside its new parent.
void TTabSheet::SetPageControl(TPageControl* value) {
    if (pageControl_ == value) return;
    if (pageControl_ != nullptr) pageControl_->RemovePage(this);
    pageControl_ = value;
    TWinControl::SetParent(value);
    if (value != nullptr) value->InsertPage(this);
}

// Any other parent, or null, takes the sheet out of its page control's pages first.
void TTabSheet::SetParent(TWinControl* parent) {
    if (auto* pages = dynamic_cast<TPageControl*>(parent)) return SetPageControl(pages);
    if (pageControl_ != nullptr) {
        pageControl_->RemovePage(this);
        pageControl_ = nullptr;
    }
    TWinControl::SetParent(parent);
}

int TTabSheet::PageIndex() const {
    if (pageControl_ == nullptr) return -1;
    const auto& pages = pageControl_->pages_;
    return static_cast<int>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

// The target is clamped, so with 3 pages a value of 7 moves the sheet to position 2. PageIndex is
// read before the erase, and inserting at the clamped index after the erase puts the sheet at that
// position.
void TTabSheet::SetPageIndex(int value) {
    if (pageControl_ == nullptr) return;
    auto& pages = pageControl_->pages_;
    value = std::clamp(value, 0, static_cast<int>(pages.size()) - 1);
    pages.erase(pages.begin() + PageIndex());
    pages.insert(pages.begin() + value, this);
    pageControl_->Invalidate();
}

// Only sheets with visible tabs before this one are counted: for pages A (visible), B (hidden), C
// (visible), C's tab index is 1.
int TTabSheet::TabIndex() const {
    if (pageControl_ == nullptr || !tabVisible_) return -1;
    int index = 0;
    for (const TTabSheet* page : pageControl_->pages_) {
        if (page == this) return index;
        if (page->tabVisible_) ++index;
    }
    return -1;
}

void TTabSheet::SetTabVisible(bool value) {
    if (tabVisible_ == value) return;
    // The position is read before the flag changes, because a hidden tab's TabIndex is -1 and
    // TabHidden needs the old position.
    const int tabIndex = TabIndex();
    tabVisible_ = value;
    if (pageControl_ == nullptr) return;
    if (!value) pageControl_->TabHidden(this, tabIndex);
    pageControl_->Invalidate();
}

// shown_ holds the last reported state, so repeated messages raise each event once per change.
void TTabSheet::UpdateShowing() {
    const bool showing = Showing();
    if (showing == shown_) return;
    shown_ = showing;
    if (showing) {
        OnShow(this);
    } else {
        OnHide(this);
    }
}

void TTabSheet::WndProc(TMessage& message) {
    // The accelerator of the sheet's tab turns to the sheet as a click on the tab does.
    if (message.Msg == CM_DIALOGCHAR) {
        // The result of 1 marks the character as handled. The message never reaches the base
        // handler, whether or not it matched.
        if (pageControl_ != nullptr && tabVisible_ && pageControl_->CanFocus() &&
            IsAccel(static_cast<Word>(message.WParam), Caption())) {
            pageControl_->SelectTab(TabIndex());
            message.Result = 1;
        }
        return;
    }
    // Handlers run by the base WndProc may free the sheet; the token stops any use of this
    // afterwards.
    const auto life = LifeToken();
    TWinControl::WndProc(message);
    if (life.expired()) return;
    if (message.Msg == CM_SHOWINGCHANGED) UpdateShowing();
    // A visibility change also changes whether page controls nested on this sheet show their
    // pages.
    if (message.Msg == CM_VISIBLECHANGED) {
        UpdateShowing();
        if (!life.expired()) UpdateNestedSheets(*this);
    }
}

// The sheets of page controls on this sheet appear and go with it.
void TTabSheet::UpdateNestedSheets(const TWinControl& parent) {
    // The children are gathered first, and each child is checked through its own token, since
    // OnShow and OnHide handlers may add, remove or free controls during the walk.
    std::vector<TWinControl*> children;
    for (int i = 0; i < parent.ControlCount(); ++i)
        if (auto* child = dynamic_cast<TWinControl*>(parent.Controls(i))) children.push_back(child);
    for (TWinControl* child : children) {
        const auto life = child->LifeToken();
        if (auto* sheet = dynamic_cast<TTabSheet*>(child)) sheet->UpdateShowing();
        if (!life.expired()) UpdateNestedSheets(*child);
    }
}

// ---- TPageControl

KV_PUBLISHED(TPageControl) {
    b.Property("ActivePage", &T::ActivePage, &T::SetActivePage);
    PublishControlMembers(b, "Align Anchors Enabled Font");
    b.Property("HotTrack", &T::HotTrack, &T::SetHotTrack).Default(0);
    b.Property("Images", &T::Images, &T::SetImages);
    b.Property("MultiLine", &T::MultiLine, &T::SetMultiLine).Default(0);
    b.Property("OwnerDraw", &T::OwnerDraw, &T::SetOwnerDraw).Default(0);
    PublishControlMembers(b, "ParentFont ParentShowHint PopupMenu");
    b.Property("RaggedRight", &T::RaggedRight, &T::SetRaggedRight).Default(0);
    PublishControlMembers(b, "ShowHint");
    b.Property("Style", &T::Style, &T::SetStyle).Default(tsTabs);
    b.Property("TabHeight", &T::TabHeight, &T::SetTabHeight).Default(0);
    b.Property("TabIndex", &T::TabIndex).Stored(false);
    PublishControlMembers(b, "TabOrder");
    b.Property("TabPosition", &T::TabPosition, &T::SetTabPosition).Default(tpTop);
    PublishControlMembers(b, "TabStop");
    b.Property("TabWidth", &T::TabWidth, &T::SetTabWidth).Default(0);
    PublishControlMembers(b, "Visible");
    b.Event("OnChange", &T::OnChange);
    b.Event("OnChanging", &T::OnChanging);
    b.Event("OnDrawTab", &T::OnDrawTab);
    PublishControlMembers(b,
                          "OnEnter OnExit OnKeyDown OnKeyPress OnKeyUp OnMouseDown OnMouseMove "
                          "OnMouseUp OnResize");
}

TPageControl::TPageControl(TComponent* owner) : TCustomTabControl(owner) {}

// The sheets are freed after this part of the control is gone: they must not call back.
TPageControl::~TPageControl() {
    // Clearing the back pointer makes each sheet's destructor skip RemovePage.
    for (TTabSheet* page : pages_)
        page->pageControl_ = nullptr;
    pages_.clear();
    activePage_ = nullptr;
}

TTabSheet* TPageControl::Pages(int index) const {
    if (index < 0 || index >= PageCount())
        throw EListError("List index out of bounds (" + IntToStr(index) + ")");
    return pages_[static_cast<std::size_t>(index)];
}

int TPageControl::ActivePageIndex() const {
    return activePage_ == nullptr ? -1 : activePage_->PageIndex();
}

void TPageControl::SetActivePageIndex(int value) {
    // An index out of range deactivates every page instead of throwing.
    SetActivePage(value >= 0 && value < PageCount() ? Pages(value) : nullptr);
}

void TPageControl::SetActivePage(TTabSheet* page) {
    if (page != nullptr && page->pageControl_ != this) return;
    ChangeActivePage(page);
}

// Each visible tab counts tabIndex down: tab 1 among pages A (visible), B (hidden), C (visible) is
// C.
TTabSheet* TPageControl::PageForTab(int tabIndex) const {
    if (tabIndex < 0) return nullptr;
    for (TTabSheet* page : pages_) {
        if (!page->tabVisible_) continue;
        if (tabIndex-- == 0) return page;
    }
    return nullptr;
}

int TPageControl::TabCount() const {
    return static_cast<int>(std::count_if(pages_.begin(), pages_.end(),
                                          [](const TTabSheet* p) { return p->tabVisible_; }));
}

std::string TPageControl::TabCaption(int tabIndex) const {
    const TTabSheet* page = PageForTab(tabIndex);
    return page == nullptr ? std::string() : page->Caption();
}

int TPageControl::TabIndex() const {
    return activePage_ == nullptr ? -1 : activePage_->TabIndex();
}

TTabSheet* TPageControl::FindNextPage(TTabSheet* current, bool goForward,
                                      bool checkTabVisible) const {
    const int count = PageCount();
    if (count == 0) return nullptr;
    const auto found = std::find(pages_.begin(), pages_.end(), current);
    // When current is not among the pages (null, for example), the start is placed so the first
    // step lands on page 0 going forward, or on the last page going back; with 3 pages going
    // forward, start 2 gives page 0. The loop takes at most count steps and may return current
    // itself, which callers check.
    const int start = found == pages_.end() ? (goForward ? count - 1 : 0)
                                            : static_cast<int>(found - pages_.begin());
    int i = start;
    do {
        i = goForward ? (i + 1) % count : (i + count - 1) % count;
        TTabSheet* page = pages_[static_cast<std::size_t>(i)];
        if (!checkTabVisible || page->tabVisible_) return page;
    } while (i != start);
    return nullptr;
}

void TPageControl::SelectNextPage(bool goForward, bool checkTabVisible) {
    TTabSheet* page = FindNextPage(activePage_, goForward, checkTabVisible);
    // OnChanging is asked only when a different page exists, and OnChange is raised only if the
    // switch happened.
    if (page == nullptr || page == activePage_ || !CanChange()) return;
    if (ChangeActivePage(page)) Change();
}

bool TPageControl::SelectTab(int tabIndex) {
    TTabSheet* page = PageForTab(tabIndex);
    if (page == nullptr) return false;
    // Picking the tab already selected succeeds without events.
    if (page == activePage_) return true;
    if (!CanChange() || !ChangeActivePage(page)) return false;
    Change();
    return true;
}

// Captions are compared without their hotkey marks. True is returned once a caption matches,
// whatever SelectTab decides.
bool TPageControl::SelectItemByUser(const std::string& item) {
    for (int i = 0; i < TabCount(); ++i) {
        if (SameText(StripHotkey(TabCaption(i)), StripHotkey(item))) {
            SelectTab(i);
            return true;
        }
    }
    return false;
}

bool TPageControl::SelectIndexByUser(int index) {
    if (index < 0 || index >= TabCount()) return false;
    SelectTab(index);
    return true;
}

void TPageControl::InsertPage(TTabSheet* page) {
    // New pages go last and fill the display area. The first page with a visible tab becomes
    // active without change events.
    pages_.push_back(page);
    const TRect r = DisplayRect();
    page->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    if (activePage_ == nullptr && page->tabVisible_) ChangeActivePage(page);
    Invalidate();
}

void TPageControl::RemovePage(TTabSheet* page) {
    const auto found = std::find(pages_.begin(), pages_.end(), page);
    if (found == pages_.end()) return;
    TTabSheet* next = nullptr;
    // The next page is looked for while the removed page is still listed, so the search starts
    // from its position; when it is the only visible page, no page becomes active.
    if (page == activePage_) {
        next = FindNextPage(page, true, true);
        if (next == page) next = nullptr;
        ChangeActivePage(next);
        if (activePage_ == page) activePage_ = nullptr;  // the focus could not leave it
    }
    // The page is found again because handlers run by ChangeActivePage may have changed pages_,
    // which can invalidate found.
    pages_.erase(std::find(pages_.begin(), pages_.end(), page));
    Invalidate();
}

void TPageControl::TabHidden(TTabSheet* page, int tabIndex) {
    if (page != activePage_) return;
    const int count = TabCount();
    // Runs after the tab is hidden, so count excludes it. With tabs 0 to 3 and tab 3 hidden, count
    // is 3 and min(3, 2) picks the new last tab, 2.
    ChangeActivePage(count == 0 ? nullptr : PageForTab(std::min(tabIndex, count - 1)));
}

bool TPageControl::ChangeActivePage(TTabSheet* page) {
    if (activePage_ == page) return true;
    TTabSheet* old = activePage_;
    TCustomForm* form = GetParentForm(this);
    TWinControl* focused = form != nullptr ? form->ActiveControl() : nullptr;
    const bool focusInside = old != nullptr && focused != nullptr && old->ContainsControl(focused);
    // Moving the focus to the old sheet runs the exit checks of the focused control inside it.
    if (focusInside && old->CanFocus()) {
        // The focused control's exit checks run now; one that keeps the focus keeps the page.
        form->SetActiveControl(old);
        if (form->ActiveControl() != old) return false;
    }
    // The sheets' OnShow and OnHide already see the new active page.
    activePage_ = page;
    if (page != nullptr) {
        page->BringToFront();
        page->SetVisible(true);
    }
    // If the focus still sits on the old sheet, it moves to the new page, or else to the page
    // control, before the old sheet is hidden.
    if (focusInside && form->ActiveControl() == old) {
        if (page != nullptr && page->CanFocus()) {
            form->SetActiveControl(page);
        } else if (CanFocus()) {
            form->SetActiveControl(this);
        }
    }
    if (old != nullptr) old->SetVisible(false);
    // The new page's first control takes the focus only if the page itself took it above.
    if (focusInside && page != nullptr && form->ActiveControl() == page) page->SelectFirst();
    UpdatePeer(TPeerChange::ActivePage);
    return true;
}

void TPageControl::TabsChanged() {
    // The pages' area depends on the tab height, so every page is placed again.
    PlacePages();
    Invalidate();
}

void TPageControl::PlacePages() {
    const TRect r = DisplayRect();
    for (TTabSheet* page : pages_)
        page->SetBounds(r.Left, r.Top, r.Width(), r.Height());
}

// Left and Right move one visible tab and stop at either end without wrapping; the base handler
// then still sees the key.
void TPageControl::DefaultKeyDown(Word& key, TShiftState shift) {
    const int tab = TabIndex();
    if (key == VK_LEFT && tab > 0) SelectTab(tab - 1);
    if (key == VK_RIGHT && tab + 1 < TabCount()) SelectTab(tab + 1);
    TCustomTabControl::DefaultKeyDown(key, shift);
}

// Ctrl+Tab and Ctrl+Shift+Tab turn the pages while the focus is in the page control.
void TPageControl::WndProc(TMessage& message) {
    if (message.Msg == CM_DIALOGKEY && message.WParam == VK_TAB) {
        // The shift state travels in LParam. Shift reverses the direction.
        const auto shift = TShiftState::FromBits(static_cast<std::uint32_t>(message.LParam));
        const TWinControl* focused = Screen().FocusedWindow();
        if (shift.Contains(ssCtrl) && focused != nullptr && ContainsControl(focused)) {
            SelectNextPage(!shift.Contains(ssShift));
            message.Result = 1;
            return;
        }
    }
    const auto life = LifeToken();
    TCustomTabControl::WndProc(message);
    if (life.expired()) return;
    // Both a resize and a font change move the display area; with TabHeight 0 the tab height
    // follows the font.
    if (message.Msg == WM_SIZE || message.Msg == CM_FONTCHANGED) PlacePages();
}

void TPageControl::Loaded() {
    TCustomTabControl::Loaded();
    // The pages are placed again once all loaded properties, such as TabHeight, are in effect.
    PlacePages();
}

}  // namespace kv
