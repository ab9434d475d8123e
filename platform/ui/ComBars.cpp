// ComCtrls: tool bars and tool buttons, status bars and their panels.
#include <algorithm>

#include "platform/core/SysUtils.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ImgList.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Widgetset.h"

namespace kv {

// Tool bars lay their tool buttons out in rows, and status bars place their panels side by side. A
// tool button joins its bar's button list when it is parented to a TToolBar and leaves it when it
// is reparented or destroyed; each join and leave makes the bar rearrange. Style, wrap and
// visibility changes also rearrange the bar, and so do caption changes while captions are shown.
// Adjacent grouped check buttons form a group in which setting one down raises the others. Status
// panels live in a collection owned by the bar, and any change to them only repaints the bar.
KV_REGISTER_CLASS(TToolBar);
KV_REGISTER_CLASS(TToolButton);
KV_REGISTER_CLASS(TStatusBar);

namespace {

// Separators and dividers take room without acting as buttons: Click ignores them, ArrangeButtons
// keeps their own width, and SetStyle gives them a width of 8.
bool IsSeparator(TToolButtonStyle style) {
    return style == tbsSeparator || style == tbsDivider;
}

}  // namespace

// ---- TToolButton

KV_PUBLISHED(TToolButton) {
    b.Property("AllowAllUp", &T::AllowAllUp, &T::SetAllowAllUp).Default(0);
    PublishControlMembers(b, "Caption");
    b.Property("Down", &T::Down, &T::SetDown).Default(0);
    b.Property("DropdownMenu", &T::DropdownMenu, &T::SetDropdownMenu);
    PublishControlMembers(b, "Enabled");
    b.Property("Grouped", &T::Grouped, &T::SetGrouped).Default(0);
    b.Property("ImageIndex", &T::ImageIndex, &T::SetImageIndex).Default(-1);
    b.Property("Indeterminate", &T::Indeterminate, &T::SetIndeterminate).Default(0);
    b.Property("Marked", &T::Marked, &T::SetMarked).Default(0);
    b.Property("MenuItem", &T::MenuItem, &T::SetMenuItem);
    PublishControlMembers(b, "ParentShowHint PopupMenu ShowHint");
    b.Property("Style", &T::Style, &T::SetStyle).Default(tbsButton);
    PublishControlMembers(b, "Visible");
    b.Property("Wrap", &T::Wrap, &T::SetWrap).Default(0);
    PublishControlMembers(b, "OnClick OnMouseDown OnMouseMove OnMouseUp");
}

TToolButton::TToolButton(TComponent* owner) : TGraphicControl(owner) {
    // 23 by 22 matches the bar's default ButtonWidth and ButtonHeight.
    SetBounds(0, 0, 23, 22);
}

// While the tool bar itself goes, it is no tool bar any more (the cast fails) and needs no
// telling.
TToolButton::~TToolButton() {
    // RemoveButton also rearranges the buttons that remain.
    if (TToolBar* bar = ToolBar()) bar->RemoveButton(this);
}

TToolBar* TToolButton::ToolBar() const {
    // Null when the parent is not a TToolBar; then every bar-related step in this class does
    // nothing.
    return dynamic_cast<TToolBar*>(Parent());
}

int TToolButton::Index() const {
    const TToolBar* bar = ToolBar();
    if (bar == nullptr) return -1;
    // The position in the bar's list, which follows the order the buttons joined (AddButton
    // appends), not their x position.
    const auto found = std::find(bar->buttons_.begin(), bar->buttons_.end(), this);
    return found == bar->buttons_.end() ? -1 : static_cast<int>(found - bar->buttons_.begin());
}

void TToolButton::SetParent(TWinControl* parent) {
    // Returning early keeps a button from being removed and appended again, which would move it to
    // the end of the list.
    if (parent == Parent()) return;
    // Leaves the old bar before the base SetParent changes Parent(), because ToolBar() reads the
    // current parent; joins the new bar afterwards.
    if (TToolBar* bar = ToolBar()) bar->RemoveButton(this);
    TGraphicControl::SetParent(parent);
    if (TToolBar* bar = ToolBar()) bar->AddButton(this);
}

void TToolButton::SetStyle(TToolButtonStyle value) {
    if (style_ == value) return;
    const bool wasSeparator = IsSeparator(style_);
    style_ = value;
    // The width is set to 8 only when changing from a button style to a separator style, so
    // switching between separator and divider keeps a width the user gave; ArrangeButtons lays
    // separators out at this width.
    if (IsSeparator(value) && !wasSeparator) SetWidth(8);
    if (TToolBar* bar = ToolBar()) bar->ArrangeButtons();
}

void TToolButton::SetWrap(bool value) {
    if (wrap_ == value) return;
    wrap_ = value;
    if (TToolBar* bar = ToolBar()) bar->ArrangeButtons();
}

// A button shown or hidden makes room or takes it; so does a caption the bar shows.
void TToolButton::WndProc(TMessage& message) {
    // The token shows whether the base handler (through an event handler, say) destroyed the
    // button; after that no member may be touched.
    const auto life = LifeToken();
    TGraphicControl::WndProc(message);
    if (life.expired()) return;
    TToolBar* bar = ToolBar();
    if (bar == nullptr) return;
    if (message.Msg == CM_VISIBLECHANGED || (message.Msg == CM_TEXTCHANGED && bar->ShowCaptions()))
        bar->ArrangeButtons();
}

void TToolButton::SetImageIndex(int value) {
    // No rearrangement is needed: ArrangeButtons does not use the image.
    imageIndex_ = value;
    Invalidate();
}

std::vector<TToolButton*> TToolButton::Group() const {
    std::vector<TToolButton*> group;
    const TToolBar* bar = ToolBar();
    const int index = Index();
    if (bar == nullptr || index < 0) return group;
    // A group is the run of adjacent grouped check buttons around this one in the bar's list. Walk
    // back to the run's start, then forward until a button past this one is not in the group.
    // Example: [A grouped check, B grouped check, C plain, D grouped check]: B's group is {A, B},
    // since C stops the walk.
    auto inGroup = [](const TToolButton* b) { return b->style_ == tbsCheck && b->grouped_; };
    int first = index;
    while (first > 0 && inGroup(bar->buttons_[static_cast<std::size_t>(first - 1)]))
        --first;
    for (int i = first; i < bar->ButtonCount(); ++i) {
        TToolButton* b = bar->buttons_[static_cast<std::size_t>(i)];
        if (i > index && !inGroup(b)) break;
        group.push_back(b);
    }
    return group;
}

void TToolButton::SetDown(bool value) {
    if (down_ == value) return;
    down_ = value;
    // Only a button going down raises the others. It clears their down_ directly and repaints
    // them, so none of them runs its own SetDown.
    if (value && grouped_ && style_ == tbsCheck) {
        for (TToolButton* other : Group()) {
            if (other != this && other->down_) {
                other->down_ = false;
                other->Invalidate();
            }
        }
    }
    Invalidate();
}

void TToolButton::SetDropdownMenu(TPopupMenu* value) {
    // The free notification moves from the old menu to the new one, so Notification clears the
    // pointer if the menu is destroyed.
    if (dropdownMenu_ != nullptr) dropdownMenu_->RemoveFreeNotification(this);
    dropdownMenu_ = value;
    if (value != nullptr) value->FreeNotification(this);
}

void TToolButton::SetMenuItem(TMenuItem* value) {
    if (menuItem_ != nullptr) menuItem_->RemoveFreeNotification(this);
    menuItem_ = value;
    if (value != nullptr) value->FreeNotification(this);
}

void TToolButton::Notification(TComponent* component, TOperation operation) {
    TGraphicControl::Notification(component, operation);
    if (operation != opRemove) return;
    if (component == dropdownMenu_) dropdownMenu_ = nullptr;
    if (component == menuItem_) menuItem_ = nullptr;
}

// A grouped check button that is down stays down unless the group allows all up.
void TToolButton::Click() {
    // Separators and dividers ignore clicks entirely, OnClick included.
    if (IsSeparator(style_)) return;
    // A check button toggles before the base Click runs, so handlers already see the new Down.
    if (style_ == tbsCheck) {
        if (!down_) {
            SetDown(true);
        } else if (!grouped_ || allowAllUp_) {
            SetDown(false);
        }
    }
    // The base Click may run handlers that destroy the button; the linked menu item is clicked
    // only if the button still exists.
    const auto life = LifeToken();
    TGraphicControl::Click();
    if (!life.expired() && menuItem_ != nullptr) menuItem_->Click();
}

void TToolButton::DropDownClick() {
    // Pops the menu up at (0, Height()), below the button's left edge in its own coordinates.
    if (dropdownMenu_ != nullptr) dropdownMenu_->PopupFor(*this, 0, Height());
}

void TToolButton::PaintEdge(bool sunk) {
    // Swapping the colours turns a raised edge (highlight at top-left) into a sunk one (shadow at
    // top-left).
    Frame3D(*Canvas(), ClientRect(), sunk ? clBtnShadow : clBtnHighlight,
            sunk ? clBtnHighlight : clBtnShadow);
}

void TToolButton::Paint() {
    if (style_ == tbsSeparator) return;
    // A divider is a vertical shadow line at the centre; LineTo leaves out the end point, so the
    // line stops at Height() - 1.
    if (style_ == tbsDivider) {
        Canvas()->Pen()->SetColor(clBtnShadow);
        Canvas()->MoveTo(Width() / 2, 0);
        Canvas()->LineTo(Width() / 2, Height());
        return;
    }
    const TToolBar* bar = ToolBar();
    const bool sunk = down_;
    // A down button always gets a sunk edge. A button that is up gets a raised edge only on a bar
    // that is not flat, and none when it has no bar.
    if (sunk || (bar != nullptr && !bar->Flat())) PaintEdge(sunk);
    // Pressed content shifts one pixel right and down.
    const int offset = sunk ? 1 : 0;
    const TCustomImageList* images = bar != nullptr ? bar->Images() : nullptr;
    const bool hasImage = images != nullptr && imageIndex_ >= 0 && imageIndex_ < images->Count();
    const bool showCaption = bar != nullptr && bar->ShowCaptions() && !Caption().empty();
    const TSize text = showCaption ? Canvas()->TextExtent(Caption()) : TSize{};
    const int imageHeight = hasImage ? images->Height() : 0;
    const int gap = hasImage && showCaption ? 2 : 0;
    // Image and caption are centred vertically as one stacked block, with a 2-pixel gap when both
    // show. Example: height 22 with a 16-high image alone gives top (22 - 16) / 2 = 3.
    const int top = (Height() - imageHeight - gap - text.cy) / 2 + offset;
    if (hasImage) {
        images->Draw(Canvas(), (Width() - images->Width()) / 2 + offset, top, imageIndex_,
                     EffectiveEnabled());
    }
    if (showCaption) {
        // A clear brush draws the caption without a background over the face and edge.
        Canvas()->Brush()->SetStyle(bsClear);
        Canvas()->TextOut((Width() - text.cx) / 2 + offset, top + imageHeight + gap, Caption());
    }
}

// ---- TToolBar

KV_PUBLISHED(TToolBar) {
    PublishControlMembers(b, "Align Anchors");
    b.Property("ButtonHeight", &T::ButtonHeight, &T::SetButtonHeight).Default(22);
    b.Property("ButtonWidth", &T::ButtonWidth, &T::SetButtonWidth).Default(23);
    PublishControlMembers(b, "Caption Color Enabled");
    b.Property("Flat", &T::Flat, &T::SetFlat).Default(0);
    PublishControlMembers(b, "Font");
    b.Property("Images", &T::Images, &T::SetImages);
    b.Property("Indent", &T::Indent, &T::SetIndent).Default(0);
    b.Property("List", &T::List, &T::SetList).Default(0);
    PublishControlMembers(b, "ParentColor ParentFont ParentShowHint PopupMenu");
    b.Property("ShowCaptions", &T::ShowCaptions, &T::SetShowCaptions).Default(0);
    PublishControlMembers(b, "ShowHint TabOrder TabStop");
    b.Property("Transparent", &T::Transparent, &T::SetTransparent).Default(0);
    PublishControlMembers(b, "Visible");
    b.Property("Wrapable", &T::Wrapable, &T::SetWrapable).Default(1);
    PublishControlMembers(b, "OnClick OnDblClick OnResize");
}

TToolBar::TToolBar(TComponent* owner) : TWinControl(owner) {
    SetControlStyle(ControlStyle() + TControlStyle{csAcceptsControls});
    SetBounds(0, 0, 150, 29);
    SetAlign(alTop);
    SetColor(clBtnFace);
}

TToolButton* TToolBar::Buttons(int index) const {
    // An index out of range throws rather than reading past the list.
    if (index < 0 || index >= ButtonCount())
        throw EListError("List index out of bounds (" + IntToStr(index) + ")");
    return buttons_[static_cast<std::size_t>(index)];
}

void TToolBar::AddButton(TToolButton* button) {
    buttons_.push_back(button);
    ArrangeButtons();
}

void TToolBar::RemoveButton(TToolButton* button) {
    // Removes every occurrence; a button that is not listed only causes a rearrangement.
    std::erase(buttons_, button);
    ArrangeButtons();
}

void TToolBar::SetButtonWidth(int value) {
    // Negative sizes are clamped to 0.
    buttonWidth_ = std::max(value, 0);
    ArrangeButtons();
}

void TToolBar::SetButtonHeight(int value) {
    buttonHeight_ = std::max(value, 0);
    ArrangeButtons();
}

void TToolBar::SetImages(TCustomImageList* value) {
    if (images_ != nullptr) images_->RemoveFreeNotification(this);
    images_ = value;
    if (value != nullptr) value->FreeNotification(this);
    // Images affect only painting, not layout, so the bar repaints without rearranging.
    Invalidate();
}

void TToolBar::Notification(TComponent* component, TOperation operation) {
    TWinControl::Notification(component, operation);
    if (operation == opRemove && component == images_) images_ = nullptr;
}

void TToolBar::SetIndent(int value) {
    indent_ = std::max(value, 0);
    ArrangeButtons();
}

void TToolBar::SetShowCaptions(bool value) {
    showCaptions_ = value;
    ArrangeButtons();
}

void TToolBar::SetWrapable(bool value) {
    wrapable_ = value;
    ArrangeButtons();
}

// Rows from the left: separators keep their own width, buttons take ButtonWidth (with
// captions shown, at least their caption's width plus 8). A row holds at least one button.
void TToolBar::ArrangeButtons() {
    // Nothing is laid out while loading; Loaded arranges once every property has been read.
    if (Loading()) return;
    int x = indent_;
    int y = 0;
    bool rowEmpty = true;
    for (TToolButton* button : buttons_) {
        // Hidden buttons take no room.
        if (!button->Visible()) continue;
        int width = buttonWidth_;
        if (IsSeparator(button->Style())) {
            width = button->Width();
        } else if (showCaptions_) {
            // Measured in the bar's font through the widgetset, not in the button's canvas.
            // Example: on the headless widgetset with a character height of 13, "Open" is 4 × 7 =
            // 28 wide, so 28 + 8 = 36, which beats a ButtonWidth of 23.
            const int text = Widgetset().TextExtent(*Font(), button->Caption()).Width + 8;
            width = std::max(width, text);
        }
        // Wrap when the button would pass ClientWidth, but never before the first button of a row,
        // so an over-wide button still gets a row. Example: width 150, buttons 23 wide, no indent:
        // six buttons end at 138, and the seventh would reach 161, so it starts a new row at y =
        // 22.
        if (wrapable_ && !rowEmpty && x + width > ClientWidth()) {
            x = indent_;
            y += buttonHeight_;
        }
        button->SetBounds(x, y, width, buttonHeight_);
        x += width;
        rowEmpty = false;
        // Wrap forces a new row after this button even when Wrapable is off. The bar's own height
        // is never changed here.
        if (button->Wrap()) {
            x = indent_;
            y += buttonHeight_;
            rowEmpty = true;
        }
    }
}

void TToolBar::Loaded() {
    TWinControl::Loaded();
    ArrangeButtons();
}

void TToolBar::WndProc(TMessage& message) {
    const auto life = LifeToken();
    TWinControl::WndProc(message);
    // Wrapping depends on ClientWidth, so a resize rearranges, unless the bar was destroyed in the
    // base handler.
    if (!life.expired() && message.Msg == WM_SIZE) ArrangeButtons();
}

// ---- status panels

KV_PUBLISHED(TStatusPanel) {
    b.Property("Alignment", &T::Alignment, &T::SetAlignment).Default(taLeftJustify);
    b.Property("Bevel", &T::Bevel, &T::SetBevel).Default(pbLowered);
    b.Property("Style", &T::Style, &T::SetStyle).Default(psText);
    b.Property("Text", &T::Text, &T::SetText);
    b.Property("Width", &T::Width, &T::SetWidth);
}

TStatusPanel::TStatusPanel(TCollection* collection) : TCollectionItem(collection) {}

void TStatusPanel::SetText(const std::string& value) {
    // Equal text sends no change notification.
    if (text_ == value) return;
    text_ = value;
    Changed(false);
}

void TStatusPanel::SetWidth(int value) {
    if (width_ == value) return;
    width_ = value;
    // Width and Assign pass true to Changed; the other setters pass false.
    Changed(true);
}

void TStatusPanel::SetAlignment(TAlignment value) {
    alignment_ = value;
    Changed(false);
}

void TStatusPanel::SetBevel(TStatusPanelBevel value) {
    bevel_ = value;
    Changed(false);
}

void TStatusPanel::SetStyle(TStatusPanelStyle value) {
    style_ = value;
    Changed(false);
}

void TStatusPanel::Assign(const TPersistent* source) {
    const auto* panel = dynamic_cast<const TStatusPanel*>(source);
    // A source that is not a panel falls back to the base Assign.
    if (panel == nullptr) return TCollectionItem::Assign(source);
    text_ = panel->text_;
    width_ = panel->width_;
    alignment_ = panel->alignment_;
    bevel_ = panel->bevel_;
    style_ = panel->style_;
    // All fields are copied first, then one Changed call follows, instead of one per setter.
    Changed(true);
}

KV_PUBLISHED(TStatusPanels) {}

TStatusPanels::TStatusPanels(TCustomStatusBar* statusBar)
    : TOwnedCollection(statusBar, TStatusPanel::StaticClass()), statusBar_(statusBar) {}

TStatusPanel* TStatusPanels::Add() {
    // The collection was built with TStatusPanel's class, which the static_cast relies on.
    return static_cast<TStatusPanel*>(TCollection::Add());
}

TStatusPanel* TStatusPanels::Items(int index) const {
    return ItemAs<TStatusPanel>(index);
}

void TStatusPanels::Update(TCollectionItem*) {
    // Any panel change, whichever item it is, ends in a repaint of the bar.
    if (statusBar_ != nullptr) statusBar_->PanelsChanged();
}

// ---- TCustomStatusBar

KV_PUBLISHED(TCustomStatusBar) {}

KV_PUBLISHED(TStatusBar) {
    PublishControlMembers(b, "Align Anchors");
    b.Property("AutoHint", &T::AutoHint, &T::SetAutoHint).Default(0);
    PublishControlMembers(b, "Color Font");
    b.Property("Panels", &T::Panels, &T::SetPanels);
    PublishControlMembers(b, "ParentColor ParentFont ParentShowHint PopupMenu ShowHint");
    b.Property("SimplePanel", &T::SimplePanel, &T::SetSimplePanel).Default(0);
    b.Property("SimpleText", &T::SimpleText, &T::SetSimpleText);
    b.Property("SizeGrip", &T::SizeGrip, &T::SetSizeGrip).Default(1);
    PublishControlMembers(b, "Visible OnClick OnDblClick OnResize");
    b.Event("OnDrawPanel", &T::OnDrawPanel);
}

TCustomStatusBar::TCustomStatusBar(TComponent* owner)
    : TWinControl(owner), panels_(std::make_unique<TStatusPanels>(this)) {
    SetBounds(0, 0, 200, 19);
    SetAlign(alBottom);
    SetColor(clBtnFace);
}

TCustomStatusBar::~TCustomStatusBar() = default;

void TCustomStatusBar::SetPanels(TStatusPanels* value) {
    // Null is ignored; otherwise the panels are copied into the bar's own collection, which the
    // bar keeps.
    if (value != nullptr) panels_->Assign(value);
}

void TCustomStatusBar::SetSimplePanel(bool value) {
    simplePanel_ = value;
    Invalidate();
}

void TCustomStatusBar::SetSimpleText(const std::string& value) {
    simpleText_ = value;
    Invalidate();
}

void TCustomStatusBar::PanelsChanged() {
    Invalidate();
}

TRect TCustomStatusBar::PanelRect(int index) const {
    // An index out of range gives an empty rectangle.
    if (index < 0 || index >= panels_->Count()) return {};
    int x = 0;
    for (int i = 0; i < index; ++i)
        x += std::max(panels_->Items(i)->Width(), 0);
    const int width = index == panels_->Count() - 1 ? std::max(Width() - x, 0)
                                                    : std::max(panels_->Items(index)->Width(), 0);
    return Bounds(x, 0, width, Height());
}

}  // namespace kv
