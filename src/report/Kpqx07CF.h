// Unit Kpqx07CF: the condition form frmKpqx07 of the repair-order listing KPQX07, the one form
// class the library registers for its controller to create.
//
// Nine conditions, numbered by their place in the job arrays: the repair departments (sp01),
// service stations (sp02), repairers (sp03) and customers (sp04), the sort order (rg05), the
// repair order numbers (sp06, a four-character document type, "-", an eleven-character
// number), the document dates (sp07) and, on the page "高级选项", the approval state (cbo08)
// and the repair state (cbo09). The description Kpqx07CF.kvform gives their settings; the
// code adds the maximum lengths, the mask of sp06 and the starting choices. Everything else
// (outputs, generation time, schemes, submission, the report buttons) is inherited from the
// report-option level TfrmBaseRpt (src/report/BaseRpt.h).
#pragma once

#include <string>

#include "src/report/BaseRpt.h"

namespace kv {

class TKvRadioGroup;
class TSelectPanel;

// The edit mask of the repair order numbers: four characters, "-", eleven characters, the
// literal not kept in the text, blanks where nothing is typed.
inline constexpr const char* kRepairOrderMask = "!aaaa\\-aaaaaaaaaaa;0; ";

class TfrmKpqx07 : public TfrmBaseRpt {
    KV_CLASS(TfrmKpqx07, TfrmBaseRpt)
public:
    explicit TfrmKpqx07(TComponent* owner, bool createNew = false);

    void SetDefaults() override;
    bool InitWithParams(const Variant& params) override;
    bool FillValueArray(Variant& values, int count) override;
    bool FillTextArray(Variant& texts, int count) override;
    void LookupKey(Word key, TWinControl* control) override;

    // The repair-state code cbo09 sends for its item: 0 to 3, and 9 for "全部" (the last).
    int RepairStateCode() const;

    // ---- published handlers
    // The submission of the job-option level, nothing more.
    void btnOkClick(TObject* Sender);

    // ---- components of the form description
    TSelectPanel* sp01 = nullptr;
    TSelectPanel* sp02 = nullptr;
    TSelectPanel* sp03 = nullptr;
    TSelectPanel* sp04 = nullptr;
    TKvRadioGroup* rg05 = nullptr;
    TSelectPanel* sp06 = nullptr;
    TSelectPanel* sp07 = nullptr;
    TTabSheet* tsAdvanced = nullptr;
    TDBLabel* lbl08 = nullptr;
    TComboBox* cbo08 = nullptr;
    TDBLabel* lbl09 = nullptr;
    TComboBox* cbo09 = nullptr;

private:
    // The selection panel owning control (a part of it), or null.
    TSelectPanel* OwningPanel(TControl* control) const;
    // F2 in sp06: the lookup on the repair orders keyed by the typed type and number.
    void LookupRepairOrder(TSelectPanel& panel, TWinControl* control);
    // F2 in a date edit of sp07: the date quick entry started on its date.
    void PickPanelDate(TWinControl* edit);
    // The starting settings the description cannot give.
    void PrepareConditions();
};

}  // namespace kv
