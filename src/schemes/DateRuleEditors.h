// The editors of one date rule (check box, count, unit, mode, days), as the save-scheme dialog
// and the periodic page's dynamic fields both show them.
#pragma once

#include "src/framework/DateRuleRecord.h"

namespace kv {

class TBitCheckBox;
class TComboBox;
class TKvSpinEdit;
class TObject;

// The rule the editors show: "Y"/"N", the spin texts and the combo indices in decimal.
TDateRule ReadDateRuleEditors(const TBitCheckBox* check, const TKvSpinEdit* count,
                              const TComboBox* unit, const TComboBox* mode,
                              const TKvSpinEdit* days);

// The exit of a count or days spin edit: a text that is no non-zero whole number becomes "0".
void NormaliseRuleNumber(TObject* sender);

}  // namespace kv
