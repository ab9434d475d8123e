// KvSpin: the suite's spin edit. A sign typed after the first character is taken back, and a
// change leaving the text blank raises no change event.
#pragma once

#include "platform/ui/Spin.h"

namespace kv {

class TKvSpinEdit : public TSpinEdit {
    KV_CLASS(TKvSpinEdit, TSpinEdit)
public:
    explicit TKvSpinEdit(TComponent* owner) : TSpinEdit(owner) {}

    // When the text holds "+" after its first character its last character is removed, then
    // the same for "-"; OnChange follows only for a text that is not blank.
    void Change() override;
};

}  // namespace kv
