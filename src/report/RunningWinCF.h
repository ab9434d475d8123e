// Unit RunningWinCF: the waiting window TfrmRunningWinC that the report form shows while the
// report designer or the web report opens: a borderless aqua window centred on its owner form,
// a red line of text and a small "find file" animation.
#pragma once

#include "src/framework/KvForm.h"

namespace kv {

class TAnimate;
class TLabel;

class TfrmRunningWinC : public TKvForm {
    KV_CLASS(TfrmRunningWinC, TKvForm)
public:
    explicit TfrmRunningWinC(TComponent* owner, bool createNew = false);

    // Starts (true) or stops (false) the animation.
    void SetActive(bool active);

    // ---- components of the form description (published fields)
    TLabel* Label1 = nullptr;
    TAnimate* Animate1 = nullptr;
};

}  // namespace kv
