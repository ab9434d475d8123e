/*
 * Implements the state and behaviour of TControl: its parent link, bounds, visibility, enabled
 * state, text, colour, font, show-hint, z-order and message dispatch, plus the published TCursor
 * type and a few free helpers for forms and hints. Most setters return early when the value is
 * unchanged; otherwise they store it and Perform a CM_* notification, which WndProc turns into an
 * UpdatePeer call to the widgetset. Colour, font and show-hint are copied from the parent by the
 * Parent*Changed methods. These run when the flag is set, on the CM_PARENT* messages and in
 * Loaded. Mouse messages are decoded in WndProc and routed to MouseDown, MouseUp and MouseMove,
 * which raise the events.
 */
#include "platform/ui/Controls.h"

#include <algorithm>
#include <unordered_map>

#include "platform/core/SysUtils.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Widgetset.h"

namespace kv {

namespace {

// This table pairs each cursor constant with its identifier, so the TCursor property can be read
// and written by name.
constexpr TIdentMapEntry kCursors[] = {
    {crDefault, "crDefault"},     {crNone, "crNone"},           {crArrow, "crArrow"},
    {crCross, "crCross"},         {crIBeam, "crIBeam"},         {crSizeNESW, "crSizeNESW"},
    {crSizeNS, "crSizeNS"},       {crSizeNWSE, "crSizeNWSE"},   {crSizeWE, "crSizeWE"},
    {crUpArrow, "crUpArrow"},     {crHourGlass, "crHourGlass"}, {crDrag, "crDrag"},
    {crNoDrop, "crNoDrop"},       {crHSplit, "crHSplit"},       {crVSplit, "crVSplit"},
    {crMultiDrag, "crMultiDrag"}, {crSQLWait, "crSQLWait"},     {crNo, "crNo"},
    {crAppStart, "crAppStart"},   {crHelp, "crHelp"},           {crHandPoint, "crHandPoint"},
    {crSizeAll, "crSizeAll"},
};

bool CursorToIdent(int cursor, std::string& ident) {
    return IntToIdent(cursor, ident, kCursors);
}

bool IdentToCursor(std::string_view ident, int& cursor) {
    return IdentToInt(ident, cursor, kCursors);
}

}  // namespace

const TTypeInfo* CursorTypeInfo() {
    // The lambda runs only on the first call, registering the name converters with the named
    // integer type. Every later call returns the same pointer.
    static const TTypeInfo* type = [] {
        const TTypeInfo* t = NamedIntegerTypeInfo("TCursor");
        RegisterIntegerConsts(t, &IdentToCursor, &CursorToIdent);
        return t;
    }();
    return type;
}

KV_PUBLISHED(TControl) {
    b.Property("Left", &T::Left, &T::SetLeft);
    b.Property("Top", &T::Top, &T::SetTop);
    b.Property("Width", &T::Width, &T::SetWidth);
    b.Property("Height", &T::Height, &T::SetHeight);
    b.Property("Cursor", &T::Cursor, &T::SetCursor).Type(CursorTypeInfo()).Default(crDefault);
    b.Property("Hint", &T::Hint, &T::SetHint);
    b.Property("HelpContext", &T::HelpContext, &T::SetHelpContext).Default(0);
}

TControl::TControl(TComponent* owner) : TComponent(owner), font_(std::make_unique<TFont>()) {
    // Changes made through the font object reach FontChanged, which decides whether ParentFont
    // stays set.
    font_->OnChange = TNotifyEvent(this, &TControl::FontChanged);
}

TControl::~TControl() {
    // Resetting life_ first expires every LifeToken before the rest of the teardown runs.
    life_.reset();
    // Releasing the capture here means the capture never refers to a destroyed control.
    if (GetCaptureControl() == this) SetCaptureControl(nullptr);
    if (parent_ != nullptr) parent_->RemoveControl(this);
}

TComponent* TControl::GetParentComponent() const {
    return parent_;
}

void TControl::SetParent(TWinControl* parent) {
    if (parent_ == parent) return;
    const auto* self = dynamic_cast<const TWinControl*>(this);
    // ContainsControl is true for the control itself and for its descendants, so both cases throw.
    // A control that is not a TWinControl has no children and skips this check.
    if (parent != nullptr && self != nullptr && self->ContainsControl(parent))
        throw EInvalidOperation("A control cannot have itself as its parent");
    // The control leaves the old parent before it joins the new one; a null parent only removes
    // it.
    if (parent_ != nullptr) parent_->RemoveControl(this);
    if (parent != nullptr) parent->InsertControl(this);
}

void TControl::SetBounds(int left, int top, int width, int height) {
    // Negative sizes are clamped before the comparison, so SetWidth(-5) on a control already 0
    // wide changes nothing and raises nothing.
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (left == left_ && top == top_ && width == width_ && height == height_) return;
    // The old rectangle is captured before the fields are overwritten, so BoundsChanged can tell a
    // move from a resize.
    const TRect old = BoundsRect();
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    BoundsChanged(old);
}

void TControl::BoundsChanged(const TRect& old) {
    UpdatePeer(TPeerChange::Bounds);
    // Only an aligned control makes the parent realign; moving a control with alNone does not.
    if (parent_ != nullptr && align_ != alNone) parent_->Realign();
    // OnResize fires only when the size differs; moving 10 pixels right at the same size skips it.
    if (old.Width() != width_ || old.Height() != height_) Resize();
}

void TControl::Resize() {
    if (!Loading()) OnResize(this);
}

TPoint TControl::ClientToScreen(TPoint p) const {
    // The offsets of every control up the chain are summed, the top-most one included. A point
    // (0,0) in a child at (5,7) on a form at (100,200) becomes (105,207).
    for (const TControl* c = this; c != nullptr; c = c->parent_) {
        p.X += c->left_;
        p.Y += c->top_;
    }
    return p;
}

TPoint TControl::ScreenToClient(TPoint p) const {
    // Subtracting the client origin's screen position inverts ClientToScreen.
    const TPoint origin = ClientToScreen(Point(0, 0));
    return Point(p.X - origin.X, p.Y - origin.Y);
}

void TControl::SetAlign(TAlign value) {
    if (align_ == value) return;
    align_ = value;
    if (parent_ != nullptr) parent_->Realign();
}

void TControl::SetVisible(bool value) {
    if (visible_ == value) return;
    visible_ = value;
    Perform(CM_VISIBLECHANGED, value ? 1 : 0);
}

bool TControl::Showing() const {
    // Without a parent, this base version answers false.
    return visible_ && parent_ != nullptr && parent_->Showing();
}

void TControl::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    Perform(CM_ENABLEDCHANGED);
}

bool TControl::EffectiveEnabled() const {
    // A single disabled ancestor disables every control inside it, whatever their own Enabled
    // says.
    for (const TControl* c = this; c != nullptr; c = c->parent_)
        if (!c->enabled_) return false;
    return true;
}

void TControl::SetText(const std::string& value) {
    // The comparison goes through GetTextValue, so controls that keep their own text model also
    // skip unchanged text.
    if (GetTextValue() == value) return;
    SetTextValue(value);
    Perform(CM_TEXTCHANGED);
}

void TControl::SetColor(TColor value) {
    if (color_ == value) return;
    color_ = value;
    // Setting the colour directly stops the control from following its parent.
    parentColor_ = false;
    Perform(CM_COLORCHANGED);
}

void TControl::SetParentColor(bool value) {
    if (parentColor_ == value) return;
    parentColor_ = value;
    // Clearing the flag keeps the current colour; only setting it copies the parent's colour.
    if (value) ParentColorChanged();
}

void TControl::ParentColorChanged() {
    if (!parentColor_ || parent_ == nullptr || color_ == parent_->color_) return;
    color_ = parent_->color_;
    Perform(CM_COLORCHANGED);
}

void TControl::SetFont(TFont* value) {
    // A null font is ignored; the control keeps its own font object and only copies the values
    // into it.
    if (value != nullptr) font_->Assign(value);
}

void TControl::SetParentFont(bool value) {
    if (parentFont_ == value) return;
    parentFont_ = value;
    if (value) ParentFontChanged();
}

// A change made through the font object itself is the control's own font from now on; the
// copy taken from the parent is not.
void TControl::FontChanged(TObject*) {
    // updatingFont_ is set only while the parent's font is being copied, so only a change from any
    // other source clears ParentFont.
    if (!updatingFont_) parentFont_ = false;
    Perform(CM_FONTCHANGED);
}

void TControl::ParentFontChanged() {
    if (!parentFont_ || parent_ == nullptr) return;
    // The flag is cleared on both the normal and the exception path; a failed Assign must not
    // leave later changes counted as parent copies.
    updatingFont_ = true;
    try {
        font_->Assign(parent_->font_.get());
    } catch (...) {
        updatingFont_ = false;
        throw;
    }
    updatingFont_ = false;
}

void TControl::SetCursor(TCursor value) {
    if (cursor_ == value) return;
    cursor_ = value;
    UpdatePeer(TPeerChange::Cursor);
}

void TControl::SetShowHint(bool value) {
    if (showHint_ == value) return;
    showHint_ = value;
    // Setting ShowHint directly stops the control from following its parent, like SetColor.
    parentShowHint_ = false;
    Perform(CM_SHOWHINTCHANGED);
}

void TControl::SetParentShowHint(bool value) {
    if (parentShowHint_ == value) return;
    parentShowHint_ = value;
    if (value) ParentShowHintChanged();
}

void TControl::ParentShowHintChanged() {
    if (!parentShowHint_ || parent_ == nullptr || showHint_ == parent_->showHint_) return;
    showHint_ = parent_->showHint_;
    Perform(CM_SHOWHINTCHANGED);
}

void TControl::SetPopupMenu(TComponent* menu) {
    if (popupMenu_ == menu) return;
    // Free notification moves from the old menu to the new one, so Notification can clear
    // popupMenu_ when the menu is destroyed.
    if (popupMenu_ != nullptr) popupMenu_->RemoveFreeNotification(this);
    popupMenu_ = menu;
    if (menu != nullptr) menu->FreeNotification(this);
}

void TControl::Notification(TComponent* component, TOperation operation) {
    TComponent::Notification(component, operation);
    if (operation == opRemove && component == popupMenu_) popupMenu_ = nullptr;
}

void TControl::Loaded() {
    TComponent::Loaded();
    // Properties read from a description may have set ParentFont and friends before the
    // parent's own values were known.
    if (parent_ != nullptr) {
        // Each call returns at once when its Parent* flag is clear.
        ParentColorChanged();
        ParentFontChanged();
        ParentShowHintChanged();
    }
}

void TControl::Click() {
    OnClick(this);
}

void TControl::DblClick() {
    OnDblClick(this);
}

void TControl::BringToFront() {
    if (parent_ == nullptr) return;
    auto& list = parent_->controls_;
    // The list runs bottom to top, so moving the control to the end makes it the top-most;
    // PaintChildren draws in this order.
    list.erase(std::find(list.begin(), list.end(), this));
    list.push_back(this);
    UpdatePeer(TPeerChange::ZOrder);
}

void TControl::SendToBack() {
    if (parent_ == nullptr) return;
    auto& list = parent_->controls_;
    list.erase(std::find(list.begin(), list.end(), this));
    // Putting the control at the start makes it the bottom-most of its siblings.
    list.insert(list.begin(), this);
    UpdatePeer(TPeerChange::ZOrder);
}

void TControl::Invalidate() {
    UpdatePeer(TPeerChange::Paint);
}

void TControl::UpdatePeer(TPeerChange change) const {
    // UpdatePeer is const, but the widgetset takes a non-const control.
    Widgetset().UpdatePeer(const_cast<TControl&>(*this), change);
}

LRESULT TControl::Perform(UINT msg, WPARAM wParam, LPARAM lParam) {
    // Result starts at 0, so a message that nothing handles answers 0.
    TMessage message{msg, wParam, lParam, 0};
    WndProc(message);
    return message.Result;
}

void TControl::WndProc(TMessage& message) {
    switch (message.Msg) {
        case CM_PARENTFONTCHANGED:
            ParentFontChanged();
            break;
        case CM_PARENTCOLORCHANGED:
            ParentColorChanged();
            break;
        case CM_PARENTSHOWHINTCHANGED:
            ParentShowHintChanged();
            break;
        case CM_FONTCHANGED:
            UpdatePeer(TPeerChange::Font);
            break;
        case CM_COLORCHANGED:
            UpdatePeer(TPeerChange::Color);
            break;
        case CM_TEXTCHANGED:
            UpdatePeer(TPeerChange::Text);
            break;
        case CM_ENABLEDCHANGED:
            UpdatePeer(TPeerChange::Enabled);
            break;
        case CM_VISIBLECHANGED:
            UpdatePeer(TPeerChange::Visible);
            // Showing or hiding an aligned control realigns the parent, so its siblings take or
            // give back the space.
            if (parent_ != nullptr && align_ != alNone) parent_->Realign();
            break;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN: {
            const TMouseButton button = message.Msg == WM_LBUTTONDOWN   ? mbLeft
                                        : message.Msg == WM_RBUTTONDOWN ? mbRight
                                                                        : mbMiddle;
            // Coordinates come from LParam's low and high words, read as signed so that points
            // left of or above the control are negative. The shift state is always empty here.
            MouseDown(button, {}, LoWordSigned(message.LParam), HiWordSigned(message.LParam));
            break;
        }
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP: {
            const TMouseButton button = message.Msg == WM_LBUTTONUP   ? mbLeft
                                        : message.Msg == WM_RBUTTONUP ? mbRight
                                                                      : mbMiddle;
            MouseUp(button, {}, LoWordSigned(message.LParam), HiWordSigned(message.LParam));
            break;
        }
        case WM_MOUSEMOVE:
            MouseMove({}, LoWordSigned(message.LParam), HiWordSigned(message.LParam));
            break;
        default:
            break;
    }
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    OnMouseUp(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) {
    OnMouseMove(this, shift, x, y);
}

// The base control has no items, so selection by the user always fails.
bool TControl::SelectItemByUser(const std::string&) {
    return false;
}

bool TControl::SelectIndexByUser(int) {
    return false;
}

// ---------------------------------------------------------------------------------------------

KV_PUBLISHED(TGraphicControl) {}

TGraphicControl::TGraphicControl(TComponent* owner) : TControl(owner) {}

KV_PUBLISHED(TCustomControl) {}

TCustomControl::TCustomControl(TComponent* owner) : TWinControl(owner) {}

// ---------------------------------------------------------------------------------------------

TCustomForm* GetParentForm(const TControl* control) {
    if (control == nullptr) return nullptr;
    // The loop walks to the top of the parent chain; the result is null when that top control is
    // not a form.
    while (control->Parent() != nullptr)
        control = control->Parent();
    return dynamic_cast<TCustomForm*>(const_cast<TControl*>(control));
}

TCustomForm* ValidParentForm(const TControl* control) {
    TCustomForm* form = GetParentForm(control);
    if (form == nullptr) {
        // A null control yields an empty name in the message: "Control '' has no parent window".
        const std::string name = control == nullptr ? std::string() : control->Name();
        throw EInvalidOperation("Control '" + name + "' has no parent window");
    }
    return form;
}

std::string GetShortHint(const std::string& hint) {
    // Only the first "|" splits the hint: "Save|Saves the file|now" gives "Save" and "Saves the
    // file|now".
    const std::size_t bar = hint.find('|');
    return bar == std::string::npos ? hint : hint.substr(0, bar);
}

std::string GetLongHint(const std::string& hint) {
    const std::size_t bar = hint.find('|');
    return bar == std::string::npos ? hint : hint.substr(bar + 1);
}

}  // namespace kv
