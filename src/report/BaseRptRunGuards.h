// What the report form's run handlers restore on every way out: the button they disabled,
// the job kind of a web report, the waiting window they showed. Each guard checks that the
// form still exists (a message box runs the message loop, which may free it).
#pragma once

#include <memory>
#include <string>

#include "platform/ui/Buttons.h"
#include "src/report/BaseRpt.h"
#include "src/report/RunningWinCF.h"

namespace kv {

// Disables the button while the handler runs and enables it again afterwards.
class TRunButtonGuard {
public:
    TRunButtonGuard(TfrmBaseRpt& form, TBitBtn* button)
        : alive_(form.LifeToken()), button_(button) {
        if (button_ != nullptr) button_->SetEnabled(false);
    }
    ~TRunButtonGuard() {
        if (!alive_.expired() && button_ != nullptr) button_->SetEnabled(true);
    }
    TRunButtonGuard(const TRunButtonGuard&) = delete;
    TRunButtonGuard& operator=(const TRunButtonGuard&) = delete;

    bool FormGone() const { return alive_.expired(); }

private:
    std::weak_ptr<const bool> alive_;
    TBitBtn* button_;
};

// Sets the form's job kind back to "R" when the handler ends.
class TJobKindGuard {
public:
    explicit TJobKindGuard(TfrmBaseRpt& form) : form_(form), alive_(form.LifeToken()) {}
    ~TJobKindGuard() {
        if (!alive_.expired()) form_.JobKind = "R";
    }
    TJobKindGuard(const TJobKindGuard&) = delete;
    TJobKindGuard& operator=(const TJobKindGuard&) = delete;

private:
    TfrmBaseRpt& form_;
    std::weak_ptr<const bool> alive_;
};

// The waiting window, owned by the form: shown, painted and animated while the guard lives,
// then closed and freed.
class TRunningWindowGuard {
public:
    explicit TRunningWindowGuard(TfrmBaseRpt& form)
        : window_(NewObject<TfrmRunningWinC>(&form)), alive_(window_->LifeToken()) {
        window_->Show();
        window_->Repaint();
        window_->SetActive(true);
    }
    ~TRunningWindowGuard() {
        if (alive_.expired()) return;  // freed with its owner
        window_->SetActive(false);
        window_->Close();
        window_->Free();
    }
    TRunningWindowGuard(const TRunningWindowGuard&) = delete;
    TRunningWindowGuard& operator=(const TRunningWindowGuard&) = delete;

private:
    TfrmRunningWinC* window_;
    std::weak_ptr<const bool> alive_;
};

}  // namespace kv
