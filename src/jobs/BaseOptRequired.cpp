// TfrmBaseOpt: the required list of the option pages. The generation time and the periodic
// page change their own requirements without losing those of the report's conditions, and a
// report form that sets its own keeps those of the option pages.
#include <string>
#include <vector>

#include "platform/core/SysUtils.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Controls.h"
#include "src/jobs/BaseOpt.h"
#include "src/runtime/LibStrs.h"

namespace kv {

namespace {

// The names of the entries of a required list ("name[;part]", comma-separated).
bool HoldsEntry(const std::string& list, const std::string& name) {
    std::string rest = list;
    while (!rest.empty()) {
        std::string entry = CutField(rest, ",");
        if (SameText(Trim(CutField(entry, ";")), name)) return true;
    }
    return false;
}

void Append(std::string& list, const std::string& entry) {
    if (entry.empty()) return;
    if (!list.empty()) list += ",";
    list += entry;
}

// The page that holds control: its nearest ancestor whose parent is a page control, or the
// form (null).
const TWinControl* PageOf(const TControl* control) {
    for (const TWinControl* p = control->Parent(); p != nullptr; p = p->Parent())
        if (p->Parent() != nullptr && dynamic_cast<const TPageControl*>(p->Parent()) != nullptr)
            return p;
    return nullptr;
}

}  // namespace

void TfrmBaseOpt::RebuildRequiredFields(bool withBase) {
    std::string joined;
    if (withBase) Append(joined, Trim(BaseRequiredList));
    Append(joined, Trim(CycleRequiredList));
    Append(joined, Trim(RangeRequiredList));
    Append(joined, Trim(TimeRequiredList));
    RebuildingRequired = true;
    SetRequiredFields(joined);
    RebuildingRequired = false;
}

void TfrmBaseOpt::SetRequiredFields(const std::string& list) {
    std::string combined = Trim(list);
    std::string rest = RequiredFieldList;
    while (!rest.empty()) {
        std::string entry = CutField(rest, ",");
        const std::string name = Trim(CutField(entry, ";"));
        const std::string part = Trim(entry);
        if (name.empty() || HoldsEntry(combined, name)) continue;
        auto* control = dynamic_cast<TWinControl*>(FindComponent(name));
        if (control == nullptr) continue;
        const TWinControl* page = PageOf(control);
        const bool optionPage = page != nullptr && (page == tsOption2 || page == tsPeriodOption);
        if (RebuildingRequired) {
            // The option requirements are being replaced: keep the conditions' own ones.
            if (!optionPage) Append(combined, part.empty() ? name : name + ";" + part);
        } else if (optionPage) {
            // A report form replaces its own: keep those of the option pages.
            Append(combined, name);
        }
    }
    inherited::SetRequiredFields(combined);
}

}  // namespace kv
