// KvDialogCF: TfrmKvDialog, the base of the small lookup dialogs (the portal-user dialog). It
// takes the owner form's language and conversion settings and caption, moves Enter on to the
// next control (except in memos and grids), and hands F2, F3 and F4, pressed or asked for by
// the window messages WM_USER + 10, + 11 and + 12, to three virtual operations.
#pragma once

#include "platform/ui/Messages.h"
#include "src/framework/KvForm.h"

namespace kv {

class TWinControl;

inline constexpr UINT WM_F3OPEN = WM_USER + 11;
inline constexpr UINT WM_F4OPEN = WM_USER + 12;

class TfrmKvDialog : public TKvForm {
    KV_CLASS(TfrmKvDialog, TKvForm)
public:
    explicit TfrmKvDialog(TComponent* owner, bool createNew = false);

    // ---- published handlers (bound in the form description)
    // After the base form's creation: the owner's three settings (converter and language
    // design types, LanguageOnShow), the dialog's texts converted, the owner's caption.
    void FormCreate(TObject* Sender);
    void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    void FormKeyPress(TObject* Sender, char& Key);
    void FormShow(TObject* Sender);

    // ---- new virtual operations, in slot order. By default each hands the key to the
    // control's own key handling.
    virtual void HandleF2Key(Word key, TWinControl* control);
    virtual void HandleF3Key(Word key, TWinControl* control);
    virtual void HandleF4Key(Word key, TWinControl* control);

protected:
    void WndProc(TMessage& message) override;

private:
    void PassKey(Word key, TWinControl* control);
    // The control a message names, only when the dialog owns it (the address is never
    // followed before it was found among the dialog's components).
    TWinControl* OwnedControl(LPARAM address) const;
};

}  // namespace kv
