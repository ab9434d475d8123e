// TfrmBaseGene: required fields, their colour, and the check the submit buttons run before
// their own click handlers.
#include <string>
#include <vector>

#include "platform/core/SysUtils.h"
#include "platform/core/TypInfo.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Mask.h"
#include "src/controls/QuilListView.h"
#include "src/controls/SelectPnl.h"
#include "src/framework/BaseGene.h"
#include "src/runtime/LibStrs.h"

namespace kv {

namespace {

// One entry of a required-field list: "name[;check[;part]]".
struct TRequiredEntry {
    // The component name, looked up with FindComponent both when the field is coloured and when it
    // is checked.
    std::string name;
    // The trimmed second field. "N" or any integer text here makes CheckRequiredFields skip the
    // entry, though SetRequiredFields still colours it.
    std::string check;
    // Which select-panel part is coloured: 1 is the begin edit, 2 the end edit, 3 the list view,
    // and 0 (or a third field that is no integer) means all three.
    int part = 0;
};

std::vector<TRequiredEntry> RequiredEntries(const std::string& list) {
    std::vector<TRequiredEntry> entries;
    std::string rest = list;
    while (!rest.empty()) {
        // Entries are split at "," and then each entry's fields at ";". For "edtCode, pnlArea;Y;2"
        // this gives edtCode with part 0, and pnlArea with check Y and part 2.
        std::string text = CutField(rest, ",");
        TRequiredEntry entry;
        entry.name = Trim(CutField(text, ";"));
        entry.check = Trim(CutField(text, ";"));
        if (!TryStrToInt(Trim(CutField(text, ";")), entry.part)) entry.part = 0;
        // An entry whose name trims to empty is dropped, so stray commas add nothing.
        if (!entry.name.empty()) entries.push_back(std::move(entry));
    }
    return entries;
}

// A component of a submit button's name that has no click event is left alone.
bool HasClickEvent(TComponent* button) {
    // The property must be both published and a method before its handler can be read, saved and
    // swapped.
    return button != nullptr && IsPublishedProp(button, "OnClick") &&
           PropIsType(button, "OnClick", tkMethod);
}

// The buttons that submit a job; the levels that have the last three add them.
constexpr const char* kSubmitButtons[] = {"btnOk", "btnQuery", "btnDesign", "btnPeriod"};

TControl* PanelPart(TComponent* panel, const char* name) {
    return dynamic_cast<TControl*>(panel->FindComponent(name));
}

// A range panel, or a user-choice panel switched to its range: the begin and end edits count.
bool PanelTakesRange(TComponent* component) {
    auto* panel = dynamic_cast<TSelectPanel*>(component);
    return panel != nullptr && panel->IsRangeInput();
}

bool PanelHasRows(TComponent* component) {
    auto* panel = dynamic_cast<TSelectPanel*>(component);
    // A list panel counts as filled once its list view holds at least one row.
    return panel != nullptr && panel->ListView()->Items()->Count() > 0;
}

bool SkipsCheck(const std::string& check) {
    int number = 0;
    // Only entries marked "N" or carrying an integer as their check are left out of the check.
    return SameText(check, "N") || TryStrToInt(check, number);
}

}  // namespace

void TfrmBaseGene::SetRequiredFields(const std::string& list) {
    const std::string fields = Trim(list);
    // The previous list's colours and hooks are undone first, so the handlers saved for it are put
    // back before any are saved again.
    if (!RequiredFieldList.empty()) {
        RestoreColours(this);
        UnhookSubmitButtons();
    }
    RequiredFieldList = fields;
    for (const TRequiredEntry& entry : RequiredEntries(fields)) {
        TComponent* component = FindComponent(entry.name);
        if (component == nullptr) continue;
        if (component->InheritsFrom("TSelectPanel")) {
            // A part outside 0 to 3 is treated as 0, so the begin edit, end edit and list view are
            // all coloured.
            const int part = entry.part >= 0 && entry.part <= 3 ? entry.part : 0;
            const std::pair<const char*, int> parts[] = {
                {"BeginEdit", 1}, {"FinalEdit", 2}, {"ListView", 3}};
            for (const auto& [name, number] : parts)
                if (part == 0 || part == number)
                    if (TControl* control = PanelPart(component, name))
                        control->SetColor(kRequiredColour);
        } else if (IsPublishedProp(component, "Color")) {
            // Other components are coloured only through a published Color property; one without
            // it stays required but keeps its colour.
            SetOrdProp(component, "Color", static_cast<int>(kRequiredColour));
        }
        HookSubmitButtons();
    }
}

void TfrmBaseGene::HookSubmitButtons() {
    // Without a hook list nothing can be saved, so the buttons keep their own handlers.
    if (RequiredHookList == nullptr) return;
    for (const char* name : kSubmitButtons) {
        TComponent* button = FindComponent(name);
        if (!HasClickEvent(button)) continue;
        // The button's own handler is saved under its name so that RequiredExit can run it after a
        // passed check.
        SaveHook(*RequiredHookList, name, "OnClick", GetMethodProp(button, "OnClick"));
        SetMethodProp(button, "OnClick", FOnRequiredExit.Method());
    }
}

void TfrmBaseGene::UnhookSubmitButtons() {
    if (RequiredHookList == nullptr) return;
    for (const char* name : kSubmitButtons) {
        TComponent* button = FindComponent(name);
        if (!HasClickEvent(button)) continue;
        // Puts back the handler saved for each button that still has a click event.
        SetMethodProp(button, "OnClick", SavedHook(*RequiredHookList, name, "OnClick"));
    }
}

void TfrmBaseGene::RequiredExit(TObject* Sender) {
    // Reset on every click, so a sender that runs no check leaves it false.
    ValidationFailed = false;
    auto* sender = dynamic_cast<TComponent*>(Sender);
    const std::string name = sender != nullptr ? sender->Name() : std::string();
    TComponent* period = FindComponent("btnPeriod");
    const bool periodDown =
        period != nullptr && IsPublishedProp(period, "Down") && GetOrdProp(period, "Down") != 0;
    // Only the three submit buttons, or btnPeriod while held down, run the check. Any other sender
    // goes straight on to its saved handler.
    if (SameText(name, "btnOk") || SameText(name, "btnQuery") || SameText(name, "btnDesign") ||
        periodDown)
        ValidationFailed = CheckRequiredFields(RequiredFieldList);
    // A failed check made outside pgOption's last page releases the period button and hides that
    // last tab.
    if (period != nullptr && ValidationFailed && pgOption != nullptr &&
        pgOption->ActivePageIndex() != pgOption->PageCount() - 1) {
        // The periodic settings page goes away again until the fields are filled.
        if (IsPublishedProp(period, "Down")) SetOrdProp(period, "Down", 0);
        if (pgOption->PageCount() > 0)
            pgOption->Pages(pgOption->PageCount() - 1)->SetTabVisible(false);
    }
    if (ValidationFailed || RequiredHookList == nullptr) return;
    const TNotifyEvent saved(SavedHook(*RequiredHookList, name, "OnClick"));
    // The button's own click handler runs only after a passed check, and only when the handler
    // saved under the sender's name is assigned.
    if (saved.Assigned()) saved(Sender);
}

bool TfrmBaseGene::CheckRequiredFields(const std::string& list) {
    // Stops at the first missing field in list order, so the user gets one message and one focused
    // field. True means a field is missing.
    for (const TRequiredEntry& entry : RequiredEntries(list)) {
        if (SkipsCheck(entry.check)) continue;
        TComponent* component = FindComponent(entry.name);
        if (component == nullptr) continue;
        const bool panel = component->InheritsFrom("TSelectPanel");
        // A range panel needs both edits filled; any other select panel needs at least one list
        // row.
        const bool range = panel && PanelTakesRange(component);
        bool missing = false;
        if (panel && range) {
            missing = IsFieldEmpty(PanelPart(component, "BeginEdit")) ||
                      IsFieldEmpty(PanelPart(component, "FinalEdit"));
        } else if (panel) {
            missing = !PanelHasRows(component);
        } else {
            missing = IsFieldEmpty(component);
        }
        if (!missing) continue;
        // Shows and records the coded message E;000037 for the missing field.
        ShowMessageCode("E;000037");
        auto* control = dynamic_cast<TControl*>(component);
        // Walks up the parents to the nearest tab sheet and brings its page to the front, so the
        // field can take focus.
        for (TWinControl* p = control != nullptr ? control->Parent() : nullptr;
             p != nullptr && p != this; p = p->Parent()) {
            if (auto* sheet = dynamic_cast<TTabSheet*>(p)) {
                if (sheet->PageControl() != nullptr) sheet->PageControl()->SetActivePage(sheet);
                break;
            }
        }
        // Focus goes to the panel part the user must fill: the begin edit of a range, otherwise
        // the list view.
        TControl* focus = panel ? PanelPart(component, range ? "BeginEdit" : "ListView") : control;
        if (auto* win = dynamic_cast<TWinControl*>(focus); win != nullptr && win->CanFocus())
            win->SetFocus();
        return true;
    }
    return false;
}

bool TfrmBaseGene::IsFieldEmpty(TComponent* component) {
    // A component without a Text property is never reported empty.
    if (component == nullptr || !IsPublishedProp(component, "Text")) return false;
    const std::string text = GetStrProp(component, "Text");
    std::string empty;
    // Under a mask that keeps its literals, an untouched field shows them.
    if (auto* masked = dynamic_cast<TCustomMaskEdit*>(component)) {
        std::string rest = masked->EditMask();
        CutField(rest, ";");
        // When the mask's second ";" field is "1", its literals stay in the text, so the field
        // counts as empty when it matches EmptyText rather than "".
        if (Trim(CutField(rest, ";")) == "1") empty = masked->EmptyText();
    }
    // Both sides are trimmed, so a text of spaces alone counts as empty.
    return Trim(text) == Trim(empty);
}

}  // namespace kv
