/*
 * Gives the panel, bevel, splitter, image and radio group controls their published properties,
 * default sizes and behaviour. Each setter stores its value, clamped where a range applies, then
 * repaints, and also realigns when the change moves the client area. A splitter resizes the first
 * visible sibling that shares its alignment and touches it; the resize runs through MoveBy on
 * mouse release, or on each move with rsUpdate. A radio group keeps one button per item: a change
 * to Items runs ItemsChanged, then UpdateButtons, then ArrangeButtons. While the group is loading,
 * this work waits until Loaded.
 */
#include "platform/ui/ExtCtrls.h"

#include <algorithm>

#include "platform/core/SysUtils.h"

namespace kv {

KV_REGISTER_CLASS(TPanel);
KV_REGISTER_CLASS(TBevel);
KV_REGISTER_CLASS(TSplitter);
KV_REGISTER_CLASS(TImage);
KV_REGISTER_CLASS(TRadioGroup);

// ---- TCustomPanel

KV_PUBLISHED(TCustomPanel) {}

// Each Default here equals the member's initial value in the header; FullRepaint and Locked give
// theirs as 1 and 0.
KV_PUBLISHED(TPanel) {
    PublishControlMembers(b, "Align");
    b.Property("Alignment", &T::Alignment, &T::SetAlignment).Default(taCenter);
    PublishControlMembers(b, "Anchors");
    b.Property("BevelInner", &T::BevelInner, &T::SetBevelInner).Default(bvNone);
    b.Property("BevelOuter", &T::BevelOuter, &T::SetBevelOuter).Default(bvRaised);
    b.Property("BevelWidth", &T::BevelWidth, &T::SetBevelWidth).Default(1);
    b.Property("BorderWidth", &T::BorderWidth, &T::SetBorderWidth).Default(0);
    b.Property("BorderStyle", &T::BorderStyle, &T::SetBorderStyle)
        .Type(BorderStyleTypeInfo())
        .Default(bsNone);
    PublishControlMembers(b, "Caption Color Enabled Font");
    b.Property("FullRepaint", &T::FullRepaint, &T::SetFullRepaint).Default(1);
    b.Property("Locked", &T::Locked, &T::SetLocked).Default(0);
    PublishControlMembers(b, "ParentColor ParentFont ParentShowHint PopupMenu ShowHint");
    PublishControlMembers(b, "TabOrder TabStop Visible");
    PublishControlMembers(b,
                          "OnClick OnDblClick OnEnter OnExit OnMouseDown OnMouseMove OnMouseUp "
                          "OnResize");
}

TCustomPanel::TCustomPanel(TComponent* owner) : TCustomControl(owner) {
    SetControlStyle(ControlStyle() + TControlStyle{csAcceptsControls, csOpaque});
    SetBounds(0, 0, 185, 41);
    SetColor(clBtnFace);
}

void TCustomPanel::SetAlignment(TAlignment value) {
    alignment_ = value;
    Invalidate();
}

void TCustomPanel::SetBevelInner(TPanelBevel value) {
    bevelInner_ = value;
    Realign();
    Invalidate();
}

void TCustomPanel::SetBevelOuter(TPanelBevel value) {
    bevelOuter_ = value;
    Realign();
    Invalidate();
}

void TCustomPanel::SetBevelWidth(int value) {
    // A width below 1 is stored as 1, so a present bevel always takes at least one pixel; Realign
    // follows because AdjustClientRect counts this width.
    bevelWidth_ = std::max(value, 1);
    Realign();
    Invalidate();
}

void TCustomPanel::SetBorderWidth(int value) {
    borderWidth_ = std::max(value, 0);
    Realign();
    Invalidate();
}

void TCustomPanel::SetBorderStyle(TFormBorderStyle value) {
    // Any style other than bsSingle is stored as bsNone. AdjustClientRect does not count the
    // style, so only a repaint follows.
    borderStyle_ = value == bsSingle ? bsSingle : bsNone;
    Invalidate();
}

void TCustomPanel::AdjustClientRect(TRect& rect) const {
    // Example: BorderWidth 2 and both bevels present with width 3 give an inset of 8. A rect of
    // 0,0,20,10 becomes 8,8,12,8: the max calls let the rect go empty but never inverted.
    int inset = borderWidth_;
    if (bevelOuter_ != bvNone) inset += bevelWidth_;
    if (bevelInner_ != bvNone) inset += bevelWidth_;
    rect =
        Rect(rect.Left + inset, rect.Top + inset, std::max(rect.Left + inset, rect.Right - inset),
             std::max(rect.Top + inset, rect.Bottom - inset));
}

// ---- TBevel

KV_PUBLISHED(TBevel) {
    // As for the panel, the defaults equal the header's initial values.
    PublishControlMembers(b, "Align Anchors ParentShowHint");
    b.Property("Shape", &T::Shape, &T::SetShape).Default(bsBox);
    PublishControlMembers(b, "ShowHint");
    b.Property("Style", &T::Style, &T::SetStyle).Default(bsLowered);
    PublishControlMembers(b, "Visible");
}

TBevel::TBevel(TComponent* owner) : TGraphicControl(owner) {
    SetBounds(0, 0, 50, 50);
}

void TBevel::SetShape(TBevelShape value) {
    shape_ = value;
    Invalidate();
}

void TBevel::SetStyle(TBevelStyle value) {
    style_ = value;
    Invalidate();
}

// ---- TSplitter

KV_PUBLISHED(TSplitter) {
    b.Property("AutoSnap", &T::AutoSnap, &T::SetAutoSnap).Default(1);
    b.Property("Beveled", &T::Beveled, &T::SetBeveled).Default(0);
    PublishControlMembers(b, "Align Color");
    b.Property("MinSize", &T::MinSize, &T::SetMinSize).Default(30);
    PublishControlMembers(b, "ParentColor");
    b.Property("ResizeStyle", &T::ResizeStyle, &T::SetResizeStyle).Default(rsPattern);
    PublishControlMembers(b, "Visible");
    b.Event("OnCanResize", &T::OnCanResize);
    b.Event("OnMoved", &T::OnMoved);
}

TSplitter::TSplitter(TComponent* owner) : TGraphicControl(owner) {
    SetBounds(0, 0, 3, 100);
    SetAlign(alLeft);
    SetCursor(crHSplit);
}

TControl* TSplitter::ResizeControl() const {
    const TWinControl* parent = Parent();
    if (parent == nullptr) return nullptr;
    // Siblings are scanned in child order and the first one that touches wins; the splitter itself
    // and hidden controls never count.
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* c = parent->Controls(i);
        if (c == this || !c->Visible() || c->Align() != Align()) continue;
        const bool touches = (Align() == alLeft && c->Left() + c->Width() == Left()) ||
                             (Align() == alRight && c->Left() == Left() + Width()) ||
                             (Align() == alTop && c->Top() + c->Height() == Top()) ||
                             (Align() == alBottom && c->Top() == Top() + Height());
        if (touches) return c;
    }
    return nullptr;
}

void TSplitter::MoveBy(int delta) {
    TControl* control = ResizeControl();
    // A non-null control means the splitter has a parent, which the loop below relies on.
    if (control == nullptr || delta == 0) return;
    const int size = Horizontal() ? control->Width() : control->Height();
    // The room the client part keeps beside the aligned controls of this axis.
    int used = 0;
    const TWinControl* parent = Parent();
    for (int i = 0; i < parent->ControlCount(); ++i) {
        const TControl* c = parent->Controls(i);
        if (!c->Visible()) continue;
        if (Horizontal() && (c->Align() == alLeft || c->Align() == alRight)) used += c->Width();
        if (!Horizontal() && (c->Align() == alTop || c->Align() == alBottom)) used += c->Height();
    }
    const int room = (Horizontal() ? parent->ClientWidth() : parent->ClientHeight()) - used;
    // For alLeft or alTop, dragging right or down grows the control; for alRight or alBottom it
    // shrinks it.
    int newSize = Align() == alLeft || Align() == alTop ? size + delta : size - delta;
    // Growth is capped so MinSize pixels stay free. Example: client width 400, a 100-wide alLeft
    // control and a 3-wide splitter give used 103 and room 297. With MinSize 30 the cap is
    // 100+267=367, so a delta of 300 (which asks for 400) yields 367.
    newSize = std::min(newSize, size + std::max(room - minSize_, 0));
    // The MinSize check comes after the cap, so a size too small always ends at 0 (AutoSnap) or at
    // MinSize.
    if (newSize < minSize_) newSize = autoSnap_ ? 0 : minSize_;
    bool accept = true;
    // The handler may change newSize through its reference or set accept to false. Its value is
    // applied as given, without another clamp.
    OnCanResize(this, newSize, accept);
    // A refused or unchanged size leaves the control alone and raises no OnMoved.
    if (!accept || newSize == size) return;
    if (Horizontal()) {
        control->SetWidth(newSize);
    } else {
        control->SetHeight(newSize);
    }
    OnMoved(this);
}

void TSplitter::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TGraphicControl::MouseDown(button, shift, x, y);
    // Only the left button starts a drag; the grab point is kept in the splitter's own
    // coordinates.
    if (button != mbLeft) return;
    dragging_ = true;
    dragStart_ = Point(x, y);
    dragDelta_ = 0;
}

// With rsUpdate the control follows the mouse as it moves; the splitter moves with the
// control's edge, so the mouse's offset from the grab point is always the step still to go.
void TSplitter::MouseMove(TShiftState shift, int x, int y) {
    TGraphicControl::MouseMove(shift, x, y);
    if (!dragging_) return;
    dragDelta_ = Horizontal() ? x - dragStart_.X : y - dragStart_.Y;
    if (resizeStyle_ == rsUpdate) MoveBy(dragDelta_);
}

void TSplitter::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (dragging_ && button == mbLeft) {
        dragging_ = false;
        // The last step uses the release position. With rsUpdate, earlier moves have already
        // shifted the splitter, so this is only the part still to go.
        MoveBy(Horizontal() ? x - dragStart_.X : y - dragStart_.Y);
    }
    TGraphicControl::MouseUp(button, shift, x, y);
}

// ---- TImage

KV_PUBLISHED(TImage) {
    PublishControlMembers(b, "Align Anchors");
    b.Property("AutoSize", &T::AutoSize, &T::SetAutoSize).Default(0);
    b.Property("Center", &T::Center, &T::SetCenter).Default(0);
    PublishControlMembers(b, "ParentShowHint");
    b.Property("Picture", &T::Picture, &T::SetPicture);
    PublishControlMembers(b, "PopupMenu ShowHint");
    b.Property("Stretch", &T::Stretch, &T::SetStretch).Default(0);
    b.Property("Transparent", &T::Transparent, &T::SetTransparent).Default(0);
    PublishControlMembers(b, "Visible OnClick OnDblClick OnMouseDown OnMouseMove OnMouseUp");
}

// The image owns its bitmap; binding OnChange makes every change to it run PictureChanged.
TImage::TImage(TComponent* owner) : TGraphicControl(owner), picture_(std::make_unique<TBitmap>()) {
    SetBounds(0, 0, 105, 105);
    picture_->OnChange = TNotifyEvent(this, &TImage::PictureChanged);
}

TImage::~TImage() {
    // The handler is unbound before picture_ is destroyed, so no change notice reaches an image
    // being torn down.
    picture_->OnChange = TNotifyEvent();
}

void TImage::SetPicture(TBitmap* value) {
    picture_->Assign(value);
}

void TImage::PictureChanged(TObject*) {
    // An empty picture leaves the bounds as they are. AutoSize sizes the control only here, on a
    // picture change or a SetAutoSize call.
    if (autoSize_ && !picture_->Empty())
        SetBounds(Left(), Top(), picture_->Width(), picture_->Height());
    Invalidate();
}

void TImage::SetAutoSize(bool value) {
    autoSize_ = value;
    // Running PictureChanged here makes turning AutoSize on fit the current picture at once.
    PictureChanged(this);
}

void TImage::SetCenter(bool value) {
    center_ = value;
    Invalidate();
}

void TImage::SetStretch(bool value) {
    stretch_ = value;
    Invalidate();
}

// ---- TGroupButton and TCustomRadioGroup

KV_PUBLISHED(TGroupButton) {}

TGroupButton::TGroupButton(TComponent* owner) : TRadioButton(owner) {}

KV_PUBLISHED(TCustomRadioGroup) {}

KV_PUBLISHED(TRadioGroup) {
    PublishControlMembers(b, "Align Anchors Caption Color");
    b.Property("Columns", &T::Columns, &T::SetColumns).Default(1);
    PublishControlMembers(b, "Enabled Font");
    b.Property("ItemIndex", &T::ItemIndex, &T::SetItemIndex).Default(-1);
    b.Property("Items", &T::Items, &T::SetItems);
    PublishControlMembers(b, "ParentColor ParentFont ParentShowHint PopupMenu ShowHint");
    PublishControlMembers(b, "TabOrder TabStop Visible OnClick OnEnter OnExit");
}

TCustomRadioGroup::TCustomRadioGroup(TComponent* owner)
    : TCustomGroupBox(owner), items_(std::make_unique<TStringList>()) {
    // Every change to Items reaches ItemsChanged, which rebuilds the buttons unless the group is
    // loading.
    items_->OnChange = TNotifyEvent(this, &TCustomRadioGroup::ItemsChanged);
}

TCustomRadioGroup::~TCustomRadioGroup() {
    items_->OnChange = TNotifyEvent();
}

void TCustomRadioGroup::SetItems(TStrings* value) {
    // A null list is ignored rather than clearing the items.
    if (value != nullptr) items_->Assign(value);
}

TRadioButton* TCustomRadioGroup::Buttons(int index) const {
    if (index < 0 || index >= ButtonCount())
        throw EListError("List index out of bounds (" + IntToStr(index) + ")");
    return buttons_[static_cast<std::size_t>(index)];
}

// Checking the new button raises the group's OnClick, also when the program sets it, as the
// platform's radio group does.
void TCustomRadioGroup::SetItemIndex(int value) {
    // While loading, the value is kept unclamped because no buttons exist yet; Loaded clamps it
    // and builds them.
    if (Loading()) {
        itemIndex_ = value;
        return;
    }
    // The range comes from the buttons, not the items. Example: with 5 buttons, 9 becomes 4 and -7
    // becomes -1; with no buttons, any value becomes -1.
    value = std::clamp(value, -1, ButtonCount() - 1);
    if (itemIndex_ == value) return;
    if (itemIndex_ >= 0) Buttons(itemIndex_)->SetChecked(false);
    itemIndex_ = value;
    if (value >= 0) Buttons(value)->SetChecked(true);
}

void TCustomRadioGroup::SetColumns(int value) {
    // Example: 0 becomes 1 and 20 becomes 16; an unchanged count skips the rearrangement.
    value = std::clamp(value, 1, 16);
    if (columns_ == value) return;
    columns_ = value;
    ArrangeButtons();
}

void TCustomRadioGroup::ItemsChanged(TObject*) {
    if (Loading()) return;
    // Only an index past the end is pulled back; an empty list sets it to -1.
    if (itemIndex_ >= items_->Count()) itemIndex_ = items_->Count() - 1;
    UpdateButtons();
}

TRadioButton* TCustomRadioGroup::CreateButton() {
    auto* button = NewObject<TGroupButton>(this);
    button->SetParentShowHint(false);
    return button;
}

void TCustomRadioGroup::UpdateButtons() {
    // Surplus buttons go from the end. Each is popped before Free, so Notification finds nothing
    // left to erase.
    while (ButtonCount() > items_->Count()) {
        TRadioButton* last = buttons_.back();
        buttons_.pop_back();
        last->Free();
    }
    while (ButtonCount() < items_->Count()) {
        TRadioButton* button = CreateButton();
        button->OnClick = TNotifyEvent(this, &TCustomRadioGroup::ButtonClick);
        button->SetParent(this);
        buttons_.push_back(button);
    }
    // updating_ makes ButtonClick ignore the clicks raised while states are set here, so the
    // group's OnClick does not fire. The catch clears the flag before rethrowing, so a failed
    // update cannot leave clicks blocked.
    updating_ = true;
    try {
        for (int i = 0; i < ButtonCount(); ++i) {
            TRadioButton* button = Buttons(i);
            button->SetCaption(items_->Strings(i));
            button->SetEnabled(Enabled());
            button->SetChecked(i == itemIndex_);
        }
    } catch (...) {
        updating_ = false;
        throw;
    }
    updating_ = false;
    ArrangeButtons();
    Invalidate();
}

void TCustomRadioGroup::ArrangeButtons() {
    // No layout while loading or with no buttons, which also keeps perColumn from being zero.
    if (buttons_.empty() || Loading()) return;
    const int count = ButtonCount();
    const int textHeight = Canvas()->TextHeight("0");
    // Example: 5 buttons in 2 columns give 3 per column. A width of 200 gives buttons 95 wide. A
    // height of 100 with a text height of 13 leaves 82, so buttons are 27 high and topMargin is
    // 14. Button 3 therefore lands at 103,14, in the second column's first row.
    const int perColumn = (count + columns_ - 1) / columns_;
    const int buttonWidth = (Width() - 10) / columns_;
    const int inner = Height() - textHeight - 5;
    const int buttonHeight = inner / perColumn;
    const int topMargin = textHeight + 1 + (inner % perColumn) / 2;
    for (int i = 0; i < count; ++i) {
        TRadioButton* button = Buttons(i);
        button->SetBounds((i / perColumn) * buttonWidth + 8,
                          (i % perColumn) * buttonHeight + topMargin, buttonWidth, buttonHeight);
        button->SetVisible(true);
    }
}

void TCustomRadioGroup::ButtonClick(TObject* sender) {
    // The sender's position in buttons_ becomes ItemIndex; a sender outside the list is ignored.
    if (updating_) return;
    const auto found = std::find(buttons_.begin(), buttons_.end(), sender);
    if (found == buttons_.end()) return;
    itemIndex_ = static_cast<int>(found - buttons_.begin());
    Click();
}

bool TCustomRadioGroup::SelectItemByUser(const std::string& item) {
    const int index = items_->IndexOf(item);
    // An item that is not in the list (IndexOf gives -1) is refused.
    return index >= 0 && SelectIndexByUser(index);
}

bool TCustomRadioGroup::SelectIndexByUser(int index) {
    if (index < 0 || index >= ButtonCount()) return false;
    TRadioButton* button = Buttons(index);
    // A button that cannot take focus refuses the pick, as it would a real click.
    if (!button->CanFocus()) return false;
    button->Click();
    return true;
}

// The arrow keys move among the group's buttons (wrapping round, past those that take no
// focus) and check the button they arrive at, as the platform's dialog keys do for a group of
// radio buttons.
bool TCustomRadioGroup::ArrowKey(Word key, const TControl* from) {
    if (key != VK_LEFT && key != VK_RIGHT && key != VK_UP && key != VK_DOWN) return false;
    const auto found = std::find(buttons_.begin(), buttons_.end(), from);
    if (found == buttons_.end()) return false;
    const int count = ButtonCount();
    // A step of count-1 moves back by one modulo count. Example: with 4 buttons, Left from button
    // 0 reaches button 3.
    const int step = key == VK_RIGHT || key == VK_DOWN ? 1 : count - 1;
    const int start = static_cast<int>(found - buttons_.begin());
    // The walk ends on return to the start. If no other button can take focus, nothing changes,
    // but the key is still consumed.
    for (int i = (start + step) % count; i != start; i = (i + step) % count) {
        TRadioButton* button = Buttons(i);
        if (!button->CanFocus()) continue;
        // The token shows whether the button still exists after SetFocus; it is clicked only if it
        // survived and actually holds the focus.
        const auto life = button->LifeToken();
        button->SetFocus();
        if (!life.expired() && button->Focused()) button->Click();
        break;
    }
    return true;
}

void TCustomRadioGroup::WndProc(TMessage& message) {
    // WParam carries the key and LParam the child it came from. A handled arrow key sets Result to
    // 1 and bypasses the base handler.
    if (message.Msg == CM_CHILDKEY &&
        ArrowKey(static_cast<Word>(message.WParam), reinterpret_cast<TControl*>(message.LParam))) {
        message.Result = 1;
        return;
    }
    // The base handler runs first; the group then passes its enabled state on to every button, and
    // lays them out again after a font or size change.
    TCustomGroupBox::WndProc(message);
    switch (message.Msg) {
        case CM_ENABLEDCHANGED:
            for (TRadioButton* button : buttons_)
                button->SetEnabled(Enabled());
            break;
        case CM_FONTCHANGED:
        case WM_SIZE:
            ArrangeButtons();
            break;
        default:
            break;
    }
}

// A button freed by someone else leaves the list (the group owns its buttons).
void TCustomRadioGroup::Notification(TComponent* component, TOperation operation) {
    TCustomGroupBox::Notification(component, operation);
    // Erasing a component that is not a button leaves the list unchanged.
    if (operation == opRemove) std::erase(buttons_, component);
}

void TCustomRadioGroup::Loaded() {
    TCustomGroupBox::Loaded();
    // Unlike SetItemIndex, the clamp here uses the item count, since the buttons are only built by
    // the next call.
    itemIndex_ = std::clamp(itemIndex_, -1, items_->Count() - 1);
    UpdateButtons();
}

}  // namespace kv
