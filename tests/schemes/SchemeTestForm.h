// The condition forms of the save-scheme dialog's tests, of the program KPQX07 (their names
// begin with "frmKpq") on the job-option level (forms/SchemeTestForm.kvform):
// - TfrmSchemeDates: date conditions of every kind the dialog names differently: a range panel
//   sp01, an edit edFrom with two condition texts, an edit edTo named by its caption label, an
//   edit edPlain named by nothing, and an edit edNotDate that is no date field.
// - TfrmSchemeBare: only the framework's own date fields.
#pragma once

#include "src/jobs/BaseOpt.h"

namespace kv {

class TfrmSchemeDates : public TfrmBaseOpt {
    KV_CLASS(TfrmSchemeDates, TfrmBaseOpt)
public:
    explicit TfrmSchemeDates(TComponent* owner) : TfrmBaseOpt(owner) {}
    void SetDefaults() override;
    bool FillTextArray(Variant& texts, int count) override;
    bool FillValueArray(Variant& values, int count) override;
};

class TfrmSchemeBare : public TfrmBaseOpt {
    KV_CLASS(TfrmSchemeBare, TfrmBaseOpt)
public:
    explicit TfrmSchemeBare(TComponent* owner) : TfrmBaseOpt(owner) {}
};

}  // namespace kv
