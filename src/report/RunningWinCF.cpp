// TfrmRunningWinC: the waiting window of the report designer and the web report.
#include "src/report/RunningWinCF.h"

#include "platform/ui/Animate.h"
#include "platform/ui/StdCtrls.h"

namespace kv {

TfrmRunningWinC::TfrmRunningWinC(TComponent* owner, bool createNew) : TKvForm(owner, createNew) {}

void TfrmRunningWinC::SetActive(bool active) {
    if (Animate1 != nullptr) Animate1->SetActive(active);
}

KV_PUBLISHED(TfrmRunningWinC) {
    b.Field("Label1", &T::Label1);
    b.Field("Animate1", &T::Animate1);
}
KV_REGISTER_CLASS(TfrmRunningWinC);

}  // namespace kv
