// TfrmBaseOpt: the controls whose values a condition scheme saves, in page and tab order, and
// saving a scheme through the save dialog.
#include <string>
#include <vector>

#include "platform/core/SysUtils.h"
#include "platform/core/Variant.h"
#include "platform/ui/BtChkBox.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "src/controls/KvRadioButton.h"
#include "src/controls/KvRadioGroup.h"
#include "src/controls/SelectPnl.h"
#include "src/jobs/BaseOpt.h"
#include "src/schemes/GeneConditionCF.h"

namespace kv {

namespace {

// The framework's own date fields at the end of every date-field list (edDate, meStartDate,
// meEndDate, edPrintDate): the save dialog offers them no rule.
constexpr int kFrameworkDateFields = 4;

// The property a scheme saves of control, by the first class that matches; empty for none.
const char* SchemeSuffix(const TControl* control) {
    if (dynamic_cast<const TCustomMemo*>(control) != nullptr) return "";
    if (dynamic_cast<const TCustomEdit*>(control) != nullptr) return ".text";
    if (dynamic_cast<const TCustomComboBox*>(control) != nullptr) return ".itemindex";
    if (dynamic_cast<const TCheckBox*>(control) != nullptr) return ".checked";
    if (dynamic_cast<const TBitCheckBox*>(control) != nullptr) return ".checked";
    // The suite's radio button is no standard one: its state is never saved.
    if (dynamic_cast<const TRadioButton*>(control) != nullptr &&
        dynamic_cast<const TKvRadioButton*>(control) == nullptr)
        return ".checked";
    if (dynamic_cast<const TSelectPanel*>(control) != nullptr) return ".style";
    if (dynamic_cast<const TKvRadioGroup*>(control) != nullptr) return ".itemindex";
    return "";
}

}  // namespace

bool TfrmBaseOpt::LiesOn(const TControl* control, const TWinControl* page) {
    if (page == nullptr) return false;
    for (const TWinControl* p = control->Parent(); p != nullptr; p = p->Parent())
        if (p == page) return true;
    return control == page;
}

void TfrmBaseOpt::CollectSchemeControls() {
    if (pgOption == nullptr) return;
    for (int i = 0; i < pgOption->PageCount(); ++i) {
        TTabSheet* page = pgOption->Pages(i);
        std::vector<TWinControl*> controls;
        page->GetTabOrderList(controls);
        for (const TWinControl* control : controls) {
            // The parts of a selection panel belong to the panel, not to the form.
            if (Trim(control->Name()).empty() || control->Owner() != this) continue;
            if (LiesOn(control, tsOption2) || LiesOn(control, tsPeriodOption)) continue;
            const std::string suffix = SchemeSuffix(control);
            if (!suffix.empty()) SchemeControlList += control->Name() + suffix + ";";
        }
    }
}

void TfrmBaseOpt::btnInsertClick(TObject* Sender) {
    inherited::btnInsertClick(Sender);
    if (ValidationFailed) return;
    const Variant answer = ShowGeneCondition(*this, DateFieldList, kFrameworkDateFields);
    const std::string name = VarToStr(answer[answer.LowBound(1)]);
    if (name.empty()) return;
    // A refused save shows nothing: the reloaded list tells whether the scheme is there.
    SaveScheme(SchemeControlList, name, answer[answer.LowBound(1) + 2].AsBoolean());
    LoadSchemeList();
}

}  // namespace kv
