// The job-option form of the tests: a condition form of KPQX07 (its name begins with
// "frmKpq") on TfrmBaseOpt, with a few conditions of its own on the first page
// (forms/OptTestForm.kvform).
#pragma once

#include "src/jobs/BaseOpt.h"

namespace kv {

class TfrmOptTest : public TfrmBaseOpt {
    KV_CLASS(TfrmOptTest, TfrmBaseOpt)
public:
    explicit TfrmOptTest(TComponent* owner) : TfrmBaseOpt(owner) {}
    // One condition of its own: the edit's text.
    void SetDefaults() override {
        inherited::SetDefaults();
        SetConditionCount(1);
    }
    bool FillTextArray(Variant& texts, int count) override;
    bool FillValueArray(Variant& values, int count) override;
};

// A job-option form without conditions of its own (forms/OptBareForm.kvform): nothing on it
// is saved by a condition scheme.
class TfrmOptBare : public TfrmBaseOpt {
    KV_CLASS(TfrmOptBare, TfrmBaseOpt)
public:
    explicit TfrmOptBare(TComponent* owner) : TfrmBaseOpt(owner) {}
};

}  // namespace kv
