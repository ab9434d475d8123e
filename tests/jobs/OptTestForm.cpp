/*
 * Fills slot 1 of the condition texts and values with the edName edit after the base class fills
 * its own, and registers the two test form classes.
 */
#include "tests/jobs/OptTestForm.h"

#include "platform/ui/StdCtrls.h"

namespace kv {

bool TfrmOptTest::FillTextArray(Variant& texts, int count) {
    if (!inherited::FillTextArray(texts, count)) return false;
    texts[1] = VarArrayOf({Variant("名称"), Variant("edName")});
    return true;
}

bool TfrmOptTest::FillValueArray(Variant& values, int count) {
    if (!inherited::FillValueArray(values, count)) return false;
    // If no edName component exists, slot 1 gets an empty string, so it is set whenever the base
    // call succeeds.
    values[1] = Variant(FindComponent("edName") != nullptr
                            ? static_cast<TControl*>(FindComponent("edName"))->Text()
                            : std::string());
    return true;
}

KV_PUBLISHED(TfrmOptTest) {}
KV_REGISTER_CLASS(TfrmOptTest);

KV_PUBLISHED(TfrmOptBare) {}
KV_REGISTER_CLASS(TfrmOptBare);

}  // namespace kv
