/*
 * Sets up the test date form: SetDefaults declares four date fields and three conditions, and
 * after the base class has filled the text and value arrays, conditions 1 to 3 are given a caption
 * paired with a control name and an empty value.
 */
#include "tests/schemes/SchemeTestForm.h"

namespace kv {

void TfrmSchemeDates::SetDefaults() {
    inherited::SetDefaults();
    SetDateFields("sp01,edFrom,edTo,edPlain");
    SetConditionCount(3);
}

bool TfrmSchemeDates::FillTextArray(Variant& texts, int count) {
    // If the base class fails, the failure is returned before any slot is written.
    if (!inherited::FillTextArray(texts, count)) return false;
    texts[1] = VarArrayOf({Variant("单据日期"), Variant("sp01")});
    texts[2] = VarArrayOf({Variant("起始日"), Variant("edFrom")});
    texts[3] = VarArrayOf({Variant("起始日(含)"), Variant("edFrom")});
    return true;
}

bool TfrmSchemeDates::FillValueArray(Variant& values, int count) {
    if (!inherited::FillValueArray(values, count)) return false;
    for (int i = 1; i <= 3; ++i)
        values[i] = Variant("");
    return true;
}

KV_PUBLISHED(TfrmSchemeDates) {}
KV_REGISTER_CLASS(TfrmSchemeDates);

KV_PUBLISHED(TfrmSchemeBare) {}
KV_REGISTER_CLASS(TfrmSchemeBare);

}  // namespace kv
