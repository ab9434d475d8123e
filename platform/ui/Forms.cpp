// TCustomForm and TForm: creation, showing, closing, modal loops and the focus rules.
#include "platform/ui/Forms.h"

#include <algorithm>

#include "platform/ui/Automation.h"
#include "platform/ui/EventLoop.h"
#include "platform/ui/Widgetset.h"

namespace kv {

namespace {

// Null until SetFormDescriptionLoader is called; AfterConstruction skips loading while it is null.
TFormDescriptionLoader& LoaderSlot() {
    static TFormDescriptionLoader loader = nullptr;
    return loader;
}

// Counts every focus change, so that code raising focus events can tell whether a handler
// moved the focus meanwhile.
int& FocusCount() {
    // Raised on every SetFocusedControl call, including ones that change nothing.
    static int count = 0;
    return count;
}

// Sends a focus message; false when a handler changed the focus meanwhile.
bool SendFocusMessage(TWinControl& control, UINT msg) {
    // A nested SetFocusedControl run by a handler raises the count, which makes the comparison
    // fail.
    const int count = FocusCount();
    control.Perform(msg);
    return FocusCount() == count;
}

}  // namespace

void SetFormDescriptionLoader(TFormDescriptionLoader loader) {
    LoaderSlot() = loader;
}

TFormDescriptionLoader GetFormDescriptionLoader() {
    return LoaderSlot();
}

KV_PUBLISHED(TCustomForm) {}

// New forms start hidden, with their own font and hint settings, at 320 by 240, and join Screen's
// form list at once.
TCustomForm::TCustomForm(TComponent* owner, bool createNew)
    : TWinControl(owner), createNew_(createNew) {
    visible_ = false;
    parentFont_ = false;
    parentShowHint_ = false;
    color_ = clBtnFace;
    width_ = 320;
    height_ = 240;
    Screen().AddForm(this);
}

// A destroyed main form stops being the application's main form, and Screen forgets it.
TCustomForm::~TCustomForm() {
    activeControl_ = nullptr;
    focusedControl_ = nullptr;
    if (Application().MainForm() == this) Application().SetMainForm(nullptr);
    Screen().RemoveForm(this);
}

// fsCreating is set while the descriptions load, so Visible = true from a description is only
// recorded in fsVisible. If loading throws, the flag is cleared and the exception propagates;
// OnCreate never runs and created_ stays false. A form built with createNew skips loading. After
// OnCreate, a recorded visibility is applied through SetVisible.
void TCustomForm::AfterConstruction() {
    TWinControl::AfterConstruction();
    formState_.Include(fsCreating);
    try {
        if (TFormDescriptionLoader loader = LoaderSlot(); loader != nullptr && !createNew_)
            loader(*this);
    } catch (...) {
        formState_.Exclude(fsCreating);
        throw;
    }
    formState_.Exclude(fsCreating);
    DoCreate();
    created_ = true;
    if (formState_.Contains(fsVisible)) {
        formState_.Exclude(fsVisible);
        SetVisible(true);
    }
}

// The form is hidden, with OnHide raised, before OnDestroy; created_ is cleared first so OnDestroy
// is raised at most once.
void TCustomForm::BeforeDestruction() {
    Destroying();
    if (Visible()) Hide();
    // A form whose construction failed never ran OnCreate; its OnDestroy is not raised either.
    if (created_) {
        created_ = false;
        DoDestroy();
    }
    TWinControl::BeforeDestruction();
}

void TCustomForm::DoCreate() {
    OnCreate(this);
}

void TCustomForm::DoDestroy() {
    OnDestroy(this);
}

void TCustomForm::DoShow() {
    OnShow(this);
}

void TCustomForm::DoHide() {
    OnHide(this);
}

void TCustomForm::DoClose(TCloseAction& action) {
    OnClose(this, action);
}

void TCustomForm::Activate() {
    OnActivate(this);
}

void TCustomForm::Deactivate() {
    OnDeactivate(this);
}

// An active control named in a description is dropped unless it really sits on this form.
void TCustomForm::Loaded() {
    TWinControl::Loaded();
    if (activeControl_ != nullptr && GetParentForm(activeControl_) != this)
        activeControl_ = nullptr;
}

// Clearing both pointers on removal keeps the form from focusing a freed control.
void TCustomForm::Notification(TComponent* component, TOperation operation) {
    TWinControl::Notification(component, operation);
    if (operation != opRemove) return;
    if (component == activeControl_) activeControl_ = nullptr;
    if (component == focusedControl_) focusedControl_ = nullptr;
}

// ---- showing

bool TCustomForm::Showing() const {
    // A top-level form counts as showing whenever it is visible; an embedded one follows its
    // parent chain.
    if (Parent() != nullptr) return TWinControl::Showing();
    return Visible();
}

// While the form is being created the value is only recorded and applied at the end of
// AfterConstruction. Otherwise a call that changes nothing returns before ShowingChanged, so
// OnShow and OnHide are raised only on a real change.
void TCustomForm::SetVisible(bool value) {
    if (formState_.Contains(fsCreating)) {
        if (value) {
            formState_.Include(fsVisible);
        } else {
            formState_.Exclude(fsVisible);
        }
        return;
    }
    if (Visible() == value) return;
    TWinControl::SetVisible(value);
    ShowingChanged();
}

namespace {

// Depth-first, each windowed control before its windowed children; recursion goes only into
// windowed controls.
void CollectWindowed(const TWinControl& parent, std::vector<TWinControl*>& out) {
    for (int i = 0; i < parent.ControlCount(); ++i) {
        if (auto* child = dynamic_cast<TWinControl*>(parent.Controls(i))) {
            out.push_back(child);
            CollectWindowed(*child, out);
        }
    }
}

// The windowed controls on the form learn that their showing changed with the form's (tab
// sheets raise their OnShow and OnHide on it). Handlers may free controls on the way.
void TellShowingChanged(const TWinControl& form) {
    // The list and the life tokens are taken before any message is sent, so a control freed by an
    // earlier handler is skipped rather than touched.
    std::vector<TWinControl*> controls;
    CollectWindowed(form, controls);
    std::vector<std::weak_ptr<const bool>> lives;
    for (const TWinControl* control : controls)
        lives.push_back(control->LifeToken());
    for (std::size_t i = 0; i < controls.size(); ++i)
        if (!lives[i].expired()) controls[i]->Perform(CM_SHOWINGCHANGED);
}

}  // namespace

// OnShow runs before the form appears (it may still change it); OnHide before it goes. The
// controls on it then learn that they appeared or went.
void TCustomForm::ShowingChanged() {
    // Each handler may free the form, so the life token is checked after every call. fsShowing is
    // set only while OnShow or OnHide runs. Visibility is checked again because OnShow may hide
    // the form. Only a top-level form is activated, and a hidden form that was active hands
    // activation to NextActiveForm.
    const auto life = LifeToken();
    if (Visible()) {
        if (!positioned_) PlaceOnScreen();
        formState_.Include(fsShowing);
        DoShow();
        if (life.expired()) return;
        formState_.Exclude(fsShowing);
        if (!Visible()) return;
        TellShowingChanged(*this);
        if (life.expired() || !Visible()) return;
        if (Parent() == nullptr) Screen().ActivateForm(this);
    } else {
        formState_.Include(fsShowing);
        DoHide();
        if (life.expired()) return;
        formState_.Exclude(fsShowing);
        TellShowingChanged(*this);
        if (life.expired()) return;
        if (Screen().ActiveForm() == this) Screen().ActivateForm(Screen().NextActiveForm(this));
    }
}

// Runs once per form: positioned_ is set before any return, also for positions that move nothing.
// Centering on a 400 by 300 form at (100, 100) puts a 200 by 100 form at left 100 + (400 - 200) /
// 2 = 200 and top 100 + (300 - 100) / 2 = 200. Screen and desktop centering, or a centre form that
// is null or this form itself, use the screen size.
void TCustomForm::PlaceOnScreen() {
    positioned_ = true;
    const TCustomForm* center = nullptr;
    switch (position_) {
        case poScreenCenter:
        case poDesktopCenter:
            break;
        case poMainFormCenter:
            center = Application().MainForm();
            break;
        case poOwnerFormCenter:
            center = dynamic_cast<const TCustomForm*>(Owner());
            break;
        default:
            return;
    }
    if (center == this) center = nullptr;
    if (center != nullptr) {
        SetBounds(center->Left() + (center->Width() - Width()) / 2,
                  center->Top() + (center->Height() - Height()) / 2, Width(), Height());
    } else {
        SetBounds((Screen().Width() - Width()) / 2, (Screen().Height() - Height()) / 2, Width(),
                  Height());
    }
}

void TCustomForm::Show() {
    SetVisible(true);
    BringToFront();
}

// An embedded form reorders like any control; a hidden top-level form is left alone; a minimized
// one is restored before it is activated and raised.
void TCustomForm::BringToFront() {
    if (Parent() != nullptr) {
        TWinControl::BringToFront();
        return;
    }
    if (!Visible()) return;
    if (windowState_ == wsMinimized) SetWindowState(wsNormal);
    if (Screen().ActiveForm() != this) Screen().ActivateForm(this);
    UpdatePeer(TPeerChange::ZOrder);
}

// An unchanged state is not sent to the backend again.
void TCustomForm::SetWindowState(TWindowState value) {
    if (windowState_ == value) return;
    windowState_ = value;
    UpdatePeer(TPeerChange::WindowState);
}

void TCustomForm::SetBorderIcons(TBorderIcons value) {
    borderIcons_ = value;
    UpdatePeer(TPeerChange::Border);
}

void TCustomForm::SetBorderStyle(TFormBorderStyle value) {
    borderStyle_ = value;
    UpdatePeer(TPeerChange::Border);
}

// OnActivate may free the form or deactivate it, so both are checked before focus moves. Without
// an active control, the first control found by FindNextControl from nullptr becomes active.
void TCustomForm::SetActive(bool value) {
    if (active_ == value) return;
    active_ = value;
    if (value) {
        const auto life = LifeToken();
        Activate();
        if (life.expired() || !active_) return;
        if (activeControl_ == nullptr) activeControl_ = FindNextControl(nullptr, true, true, false);
        SetWindowFocus();
    } else {
        Deactivate();
    }
}

// With no active control, the form window itself takes the focus.
void TCustomForm::SetWindowFocus() {
    Screen().SetFocusWindow(activeControl_ != nullptr ? activeControl_ : this);
}

// ---- closing

bool TCustomForm::CloseQuery() {
    bool canClose = true;
    OnCloseQuery(this, canClose);
    return canClose;
}

// A modal form only sets mrCancel; its loop then runs CloseModal, which asks CloseQuery. Otherwise
// OnClose starts with caMinimize for an MDI child and caHide for other forms. Closing the main
// form terminates the application whatever action is left, except caNone; the remaining action,
// caFree, posts a release.
void TCustomForm::Close() {
    if (formState_.Contains(fsModal)) {
        modalResult_ = mrCancel;
        return;
    }
    if (!CloseQuery()) return;
    TCloseAction action = formStyle_ == fsMDIChild ? caMinimize : caHide;
    DoClose(action);
    if (action == caNone) return;
    if (Application().MainForm() == this) {
        Application().Terminate();
    } else if (action == caHide) {
        Hide();
    } else if (action == caMinimize) {
        SetWindowState(wsMinimized);
    } else {
        Release();
    }
}

// The form is freed later, when CM_RELEASE reaches WndProc, so the handler that asked for it can
// return through a live form.
void TCustomForm::Release() {
    PostMessage(Handle(), CM_RELEASE, 0, 0);
}

// A form in its modal loop is freed once the loop has ended (the loop's frame still uses it).
void TCustomForm::ReleaseNow() {
    // mrCancel is set only when no result exists yet, so a result already chosen survives the
    // release.
    if (formState_.Contains(fsModal)) {
        releasePending_ = true;
        if (modalResult_ == mrNone) modalResult_ = mrCancel;
        return;
    }
    Free();
}

// ---- modal

TModalResult TCustomForm::ShowModal() {
    // Every other form on Screen gets its modalDisabled_ counter raised, a counter so that nested
    // modal forms stack. restore lowers it only on forms still alive and runs on both the normal
    // and the exception path. The previously active form is reactivated if it still exists and is
    // visible, and a release requested during the loop is posted only after the loop's frame is
    // gone.
    if (Visible() || !Enabled() || formState_.Contains(fsModal) || formStyle_ == fsMDIChild)
        throw EInvalidOperation("Cannot make a visible window modal");
    const auto life = LifeToken();
    TCustomForm* previous = Screen().ActiveForm();
    const auto previousLife =
        previous != nullptr ? previous->LifeToken() : std::weak_ptr<const bool>();
    std::vector<std::pair<TCustomForm*, std::weak_ptr<const bool>>> disabled;
    for (int i = 0; i < Screen().FormCount(); ++i) {
        TCustomForm* form = Screen().Forms(i);
        if (form == this) continue;
        ++form->modalDisabled_;
        form->UpdatePeer(TPeerChange::ModalState);
        disabled.emplace_back(form, form->LifeToken());
    }
    auto restore = [&] {
        for (auto& [form, formLife] : disabled) {
            if (formLife.expired()) continue;
            --form->modalDisabled_;
            form->UpdatePeer(TPeerChange::ModalState);
        }
        if (!life.expired()) formState_.Exclude(fsModal);
    };
    formState_.Include(fsModal);
    modalResult_ = mrNone;
    TModalResult result = mrCancel;
    try {
        Show();
        result = RunModalLoop(life);
        if (!life.expired()) Automation().ModalEnded(*this, result);
        if (!life.expired() && Visible()) Hide();
    } catch (...) {
        restore();
        if (!life.expired() && Visible()) Hide();
        throw;
    }
    restore();
    if (previous != nullptr && !previousLife.expired() && previous->Visible() &&
        Screen().ActiveForm() != previous)
        Screen().ActivateForm(previous);
    if (!life.expired() && releasePending_) {
        releasePending_ = false;
        Release();
    }
    return result;
}

// Each pass handles backend events, turns termination into mrCancel and, with a result set, calls
// CloseModal, which may reset it to mrNone. The idle counter resets whenever any input makes
// progress. After the first idle pass Close sets mrCancel; if CloseQuery then refuses, a second
// idle pass in a row returns mrCancel.
TModalResult TCustomForm::RunModalLoop(const std::weak_ptr<const bool>& life) {
    int idle = 0;
    for (;;) {
        const TLoopStep step;
        if (life.expired()) return mrCancel;
        ProcessBackendEvents();
        if (life.expired()) return mrCancel;
        if (Application().Terminated()) modalResult_ = mrCancel;
        if (modalResult_ != mrNone) {
            CloseModal();
            if (life.expired()) return mrCancel;
            if (modalResult_ != mrNone) return modalResult_;
        }
        if (Application().ProcessOne() || Automation().ApplyModalAnswer(*this) ||
            WaitForBackendInput(this) == TIdleResult::Progress) {
            idle = 0;
            continue;
        }
        // No input will come: close the form as its user would; one that refuses to close is
        // abandoned with mrCancel, so the loop never hangs.
        if (++idle == 1) {
            Close();
            continue;
        }
        modalResult_ = mrCancel;
        return mrCancel;
    }
}

// The action becomes caHide only when CloseQuery agrees; OnClose may still set caNone, which
// resets the result so the loop continues. caFree posts a release while the loop still returns its
// result. Automation errors propagate, while other errors are reported through HandleException and
// cancel the close.
void TCustomForm::CloseModal() {
    try {
        TCloseAction action = caNone;
        if (CloseQuery()) {
            action = caHide;
            DoClose(action);
        }
        if (action == caNone) {
            modalResult_ = mrNone;
        } else if (action == caFree) {
            Release();
        }
    } catch (const EAutomationError&) {
        throw;
    } catch (const std::exception& error) {
        modalResult_ = mrNone;
        Application().HandleException(error);
    }
}

// ---- focus

void TCustomForm::SetActiveControl(TWinControl* control) {
    // While loading, CanFocus is not asked, since controls read from a description may not be
    // visible yet; the window focus moves only once the form is active and loaded.
    if (activeControl_ == control) return;
    if (control != nullptr &&
        (control == this || GetParentForm(control) != this || (!Loading() && !control->CanFocus())))
        throw EInvalidOperation("Cannot focus a disabled or invisible window");
    activeControl_ = control;
    if (!Loading() && active_) SetWindowFocus();
}

// For an inactive form, the control becomes the active control first and the form is then focused.
void TCustomForm::FocusControl(TWinControl* control) {
    const bool wasActive = active_;
    SetActiveControl(control);
    if (!wasActive) SetFocus();
}

bool TCustomForm::CanFocus() const {
    if (Parent() != nullptr) return TWinControl::CanFocus();
    return Visible() && Enabled();
}

// An active form refocuses its window, while an inactive top-level form must be visible and
// enabled to be activated.
void TCustomForm::SetFocus() {
    if (Parent() != nullptr) {
        TWinControl::SetFocus();
        return;
    }
    if (active_) {
        SetWindowFocus();
        return;
    }
    if (!Visible() || !Enabled())
        throw EInvalidOperation("Cannot focus a disabled or invisible window");
    Screen().ActivateForm(this);
}

// When a subtree containing the focused control is removed, focus bookkeeping climbs to that
// subtree's parent; an active control inside it is forgotten, and window focus is reapplied unless
// the form is still being created.
void TCustomForm::DefocusControl(TWinControl* control, bool removing) {
    if (removing && focusedControl_ != nullptr && control->ContainsControl(focusedControl_))
        focusedControl_ = control->Parent();
    if (activeControl_ != nullptr && control->ContainsControl(activeControl_)) {
        activeControl_ = nullptr;
        if (active_ && !formState_.Contains(fsCreating)) SetWindowFocus();
    }
}

// Raising FocusCount first lets any outer SendFocusMessage see the change. The focusing_ flag
// makes a reentrant call for the same control return false. With A in panel P1 focused and B in P2
// the target, CM_EXIT goes to A, then P1, until the focused control contains B; CM_ENTER then goes
// to P2, then B. Each step records the new focused control before its message, and false means a
// handler moved the focus or freed something.
bool TCustomForm::SetFocusedControl(TWinControl* control) {
    ++FocusCount();
    if (!ContainsControl(control)) return false;
    activeControl_ = control == this ? nullptr : control;
    if (control->focusing_) return false;
    control->focusing_ = true;
    const auto controlLife = control->LifeToken();
    const auto formLife = LifeToken();
    auto done = [&](bool result) {
        if (!controlLife.expired()) control->focusing_ = false;
        return result;
    };
    // A handler may move the focus elsewhere, or free the form or the control.
    auto sendFocus = [&](TWinControl& target, UINT msg) {
        return SendFocusMessage(target, msg) && !formLife.expired() && !controlLife.expired();
    };
    try {
        if (focusedControl_ == nullptr) focusedControl_ = this;
        if (focusedControl_ == control) return done(true);
        // Exits from the focused control up to the common parent (the parent is recorded before
        // the event, so a handler that frees the control leaves a valid state).
        while (focusedControl_ != nullptr && !focusedControl_->ContainsControl(control)) {
            TWinControl* leaving = focusedControl_;
            focusedControl_ = leaving->Parent();
            if (!sendFocus(*leaving, CM_EXIT)) return done(false);
        }
        // Enters from below the common parent down to the control.
        while (focusedControl_ != control) {
            TWinControl* entering = control;
            while (entering->Parent() != focusedControl_)
                entering = entering->Parent();
            focusedControl_ = entering;
            if (!sendFocus(*entering, CM_ENTER)) return done(false);
        }
        Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(control));
        Screen().OnActiveControlChange(&Screen());
    } catch (...) {
        done(false);
        throw;
    }
    return done(true);
}

// The mark is used up by the first preview it skips, so keys that handlers press meanwhile
// (a modal form's script, say) are previewed again.
void TCustomForm::KeyDown(Word& key, TShiftState shift) {
    // The flag skips exactly one KeyDown and is then cleared.
    if (keyPreviewed_) {
        keyPreviewed_ = false;
        return;
    }
    TWinControl::KeyDown(key, shift);
}

// Tab walks the whole form, with Shift going backwards; Ctrl+Tab is left to others. Arrow keys
// move among the active control's siblings in its parent, Right and Down forwards.
bool TCustomForm::HandleDialogKey(Word key, TShiftState shift) {
    switch (key) {
        case VK_TAB:
            if (shift.Contains(ssCtrl)) return false;
            SelectNext(activeControl_, !shift.Contains(ssShift), true);
            return true;
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
            if (activeControl_ == nullptr || activeControl_->Parent() == nullptr) return false;
            activeControl_->Parent()->SelectNext(activeControl_, key == VK_RIGHT || key == VK_DOWN,
                                                 false);
            return true;
        default:
            return false;
    }
}

// CM_DIALOGKEY carries the key in WParam and the shift bits in LParam, and sets Result to 1 only
// when the key is handled; unhandled keys reach the default handler. For WM_NEXTDLGCTL, a nonzero
// LParam means WParam is the target window's handle; otherwise WParam 0 selects the next control
// and any other value the previous one.
void TCustomForm::WndProc(TMessage& message) {
    switch (message.Msg) {
        case WM_CLOSE:
            Close();
            return;
        case CM_RELEASE:
            ReleaseNow();
            return;
        case CM_DIALOGKEY: {
            const auto shift = TShiftState::FromBits(static_cast<std::uint32_t>(message.LParam));
            if (HandleDialogKey(static_cast<Word>(message.WParam), shift)) {
                message.Result = 1;
                return;
            }
            break;
        }
        case WM_NEXTDLGCTL:
            if (message.LParam != 0) {
                if (TWinControl* target = FindControl(static_cast<HWND>(message.WParam)))
                    target->SetFocus();
            } else {
                SelectNext(activeControl_, message.WParam == 0, true);
            }
            return;
        default:
            break;
    }
    TWinControl::WndProc(message);
}

// ---- TForm

KV_PUBLISHED(TForm) {
    b.Property("ActiveControl", &T::ActiveControl, &T::SetActiveControl);
    b.Property("BorderIcons", &T::BorderIcons, &T::SetBorderIcons);
    b.Property("BorderStyle", &T::BorderStyle, &T::SetBorderStyle).Default(bsSizeable);
    PublishControlMembers(b, "Align Caption");
    // The client size is not written to descriptions, only the outer size that the control members
    // publish.
    b.Property("ClientHeight", &T::ClientHeight, &T::SetClientHeight).Stored(false);
    b.Property("ClientWidth", &T::ClientWidth, &T::SetClientWidth).Stored(false);
    PublishControlMembers(b, "Color Enabled Font ParentFont");
    b.Property("FormStyle", &T::FormStyle, &T::SetFormStyle).Default(fsNormal);
    b.Property("KeyPreview", &T::KeyPreview, &T::SetKeyPreview).Default(0);
    b.Property("PixelsPerInch", &T::PixelsPerInch, &T::SetPixelsPerInch);
    PublishControlMembers(b, "PopupMenu");
    b.Property("Position", &T::Position, &T::SetPosition).Default(poDesigned);
    b.Property("Scaled", &T::Scaled, &T::SetScaled).Default(1);
    PublishControlMembers(b, "ShowHint");
    b.Property("TextHeight", &T::TextHeight, &T::SetTextHeight);
    PublishControlMembers(b, "Visible");
    b.Property("WindowState", &T::WindowState, &T::SetWindowState).Default(wsNormal);
    b.Event("OnActivate", &T::OnActivate);
    PublishControlMembers(b, "OnClick");
    b.Event("OnClose", &T::OnClose);
    b.Event("OnCloseQuery", &T::OnCloseQuery);
    b.Event("OnCreate", &T::OnCreate);
    PublishControlMembers(b, "OnDblClick");
    b.Event("OnDestroy", &T::OnDestroy);
    b.Event("OnDeactivate", &T::OnDeactivate);
    b.Event("OnHide", &T::OnHide);
    PublishControlMembers(b, "OnKeyDown OnKeyPress OnKeyUp OnMouseDown OnMouseMove OnMouseUp");
    b.Event("OnPaint", &T::OnPaint);
    PublishControlMembers(b, "OnResize");
    b.Event("OnShow", &T::OnShow);
}

KV_REGISTER_CLASS(TForm);

}  // namespace kv
