/*
 * Implements the shared behaviour of the lookup dialogs: on creation it copies the owner form's
 * settings and converts its texts once, on key events it moves Enter on and routes F2 to F4, and
 * in WndProc it turns three user messages into the same F-key operations. Pressed keys and
 * messages both end in the virtual HandleF2Key, HandleF3Key and HandleF4Key. Their default PassKey
 * sends the key back to the control as WM_KEYDOWN, so a subclass that overrides one operation
 * covers both routes.
 */
#include "src/jobs/KvDialogCF.h"

#include "platform/ui/Grids.h"
#include "platform/ui/StdCtrls.h"
#include "src/runtime/CodeConverter.h"
#include "src/runtime/LanguageController.h"

namespace kv {

TfrmKvDialog::TfrmKvDialog(TComponent* owner, bool createNew) : TKvForm(owner, createNew) {}

void TfrmKvDialog::FormCreate(TObject* Sender) {
    TKvForm::FormCreate(Sender);
    // The design types and LanguageOnShow are copied before ConvertOnce so the conversion runs
    // with the owner's settings; the caption is set after it, so the owner's caption is the one
    // left showing.
    if (auto* ownerForm = dynamic_cast<TKvForm*>(Owner())) {
        if (KvConverter != nullptr && ownerForm->KvConverter != nullptr)
            KvConverter->SetDesignType(ownerForm->KvConverter->DesignType());
        if (LangController != nullptr && ownerForm->LangController != nullptr)
            LangController->SetDesignType(ownerForm->LangController->DesignType());
        LanguageOnShow = ownerForm->LanguageOnShow;
        ConvertOnce();
        SetCaption(ownerForm->Caption());
    } else {
        // Without an owning TKvForm the dialog converts its texts with its own settings as they
        // stand.
        ConvertOnce();
    }
}

void TfrmKvDialog::FormKeyDown(TObject*, Word& Key, TShiftState) {
    switch (Key) {
        case VK_F2:
            HandleF2Key(Key, ActiveControl());
            break;
        case VK_F3:
            HandleF3Key(Key, ActiveControl());
            break;
        case VK_F4:
            HandleF4Key(Key, ActiveControl());
            break;
        default:
            break;
    }
}

void TfrmKvDialog::FormKeyPress(TObject*, char& Key) {
    if (Key != '\r') return;
    TWinControl* active = ActiveControl();
    // Memos and grids keep Enter for their own editing; everywhere else the key is swallowed by
    // setting it to 0, and WM_NEXTDLGCTL with zero parameters moves focus to the next control in
    // tab order.
    if (dynamic_cast<TCustomMemo*>(active) != nullptr || dynamic_cast<TCustomGrid*>(active)) return;
    Key = 0;
    Perform(WM_NEXTDLGCTL, 0, 0);
}

// The InfoPower data-aware combo boxes whose selected item the platform cut at its tab are not
// part of this system's dialogs, so showing only applies the base form's rules.
void TfrmKvDialog::FormShow(TObject* Sender) {
    TKvForm::FormShow(Sender);
}

void TfrmKvDialog::HandleF2Key(Word key, TWinControl* control) {
    PassKey(key, control);
}

void TfrmKvDialog::HandleF3Key(Word key, TWinControl* control) {
    PassKey(key, control);
}

void TfrmKvDialog::HandleF4Key(Word key, TWinControl* control) {
    PassKey(key, control);
}

void TfrmKvDialog::PassKey(Word key, TWinControl* control) {
    // A missing control or the dialog itself gets nothing, so a key with no active control is
    // simply dropped.
    if (control != nullptr && control != this) control->Perform(WM_KEYDOWN, key, 0);
}

TWinControl* TfrmKvDialog::OwnedControl(LPARAM address) const {
    for (int i = 0; i < ComponentCount(); ++i)
        if (reinterpret_cast<LPARAM>(Components(i)) == address)
            return dynamic_cast<TWinControl*>(Components(i));
    return nullptr;
}

void TfrmKvDialog::WndProc(TMessage& message) {
    switch (message.Msg) {
        // WM_USER + 10 is the F2 request; handled messages return here and never reach the base
        // WndProc.
        case WM_USER + 10:
            HandleF2Key(VK_F2, OwnedControl(message.LParam));
            return;
        case WM_F3OPEN:
            HandleF3Key(VK_F3, OwnedControl(message.LParam));
            return;
        case WM_F4OPEN:
            HandleF4Key(VK_F4, OwnedControl(message.LParam));
            return;
        default:
            break;
    }
    TKvForm::WndProc(message);
}

KV_PUBLISHED(TfrmKvDialog) {
    b.Method("FormCreate", &T::FormCreate);
    b.Method("FormKeyDown", &T::FormKeyDown);
    b.Method("FormKeyPress", &T::FormKeyPress);
    b.Method("FormShow", &T::FormShow);
}
KV_REGISTER_CLASS(TfrmKvDialog);

}  // namespace kv
