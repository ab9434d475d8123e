/*
 * Reads one date rule out of its five editors, and tidies the text of a count or days spin edit
 * when the user leaves it.
 */
#include "src/schemes/DateRuleEditors.h"

#include "platform/core/SysUtils.h"
#include "platform/ui/BtChkBox.h"
#include "platform/ui/StdCtrls.h"
#include "src/controls/KvSpin.h"

namespace kv {

TDateRule ReadDateRuleEditors(const TBitCheckBox* check, const TKvSpinEdit* count,
                              const TComboBox* unit, const TComboBox* mode,
                              const TKvSpinEdit* days) {
    return TDateRule{check->Checked() ? "Y" : "N", count->Text(), IntToStr(unit->ItemIndex()),
                     IntToStr(mode->ItemIndex()), days->Text()};
}

void NormaliseRuleNumber(TObject* sender) {
    auto* spin = dynamic_cast<TKvSpinEdit*>(sender);
    if (spin == nullptr) return;
    int value = 0;
    // A text that does not parse (for example "7x") or that parses to zero becomes "0"; a valid
    // non-zero number, even a negative one, is left as typed.
    if (!TryStrToInt(Trim(spin->Text()), value) || value == 0) spin->SetText("0");
}

}  // namespace kv
