// TfrmBaseGene: the keyboard, the option pages, help and the library file's properties.
#include <string>

#include "platform/core/Dispatch.h"
#include "platform/core/Exceptions.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Grids.h"
#include "platform/ui/StdCtrls.h"
#include "src/controls/QuilListView.h"
#include "src/controls/SelectPnl.h"
#include "src/framework/BaseGene.h"
#include "src/framework/FileProperties.h"
#include "src/runtime/CodeConverter.h"
#include "src/runtime/LibStrs.h"

namespace kv {

namespace {

// Character n (1-based) of text, or "" past its end.
std::string CharAt(const std::string& text, std::size_t n) {
    return n >= 1 && n <= text.size() ? text.substr(n - 1, 1) : std::string();
}

// Exactly Ctrl and Alt among the modifier keys (mouse buttons do not count).
bool IsCtrlAltOnly(TShiftState shift) {
    return shift.Contains(ssCtrl) && shift.Contains(ssAlt) && !shift.Contains(ssShift);
}

}  // namespace

void TfrmBaseGene::FormKeyDown(TObject*, Word& Key, TShiftState Shift) {
    const bool ctrl = Shift.Contains(ssCtrl);
    switch (Key) {
        case VK_ESCAPE:
            Close();
            return;
        case VK_F1:
            ShowHelp();
            return;
        case VK_F2:
            LookupKey(VK_F2, ActiveControl());
            return;
        case 'V':
            if (IsCtrlAltOnly(Shift)) {
                Key = 0;  // no character and no accelerator follow
                OpenFileProperties(ModulePath);
                return;
            }
            break;
        default:
            break;
    }
    if (!ctrl || pgOption == nullptr || pgOption->PageCount() == 0) return;
    const bool back = (Key == VK_TAB && Shift.Contains(ssShift)) || Key == VK_PRIOR;
    const bool forward = (Key == VK_TAB && !Shift.Contains(ssShift)) || Key == VK_NEXT;
    if (!back && !forward) return;
    pgOption->SelectNextPage(forward);
    Key = 0;
}

void TfrmBaseGene::FormKeyPress(TObject*, char& Key) {
    if (Key != '\r') return;
    TWinControl* active = ActiveControl();
    auto* memo = dynamic_cast<TCustomMemo*>(active);
    const int caretLine = memo != nullptr ? memo->CaretPos().Y : 0;
    if (auto* grid = dynamic_cast<TDrawGrid*>(active)) {
        Key = 0;
        GridEnter(*grid);
        return;
    }
    // The first two lines of a memo take Enter as a new line.
    if (memo != nullptr && caretLine <= 1) return;
    Key = 0;
    if (!IsPageTurnControl(active) || dynamic_cast<TCustomGrid*>(active) != nullptr) {
        SelectNext(active, true, true);
        return;
    }
    if (pgOption != nullptr && pgOption->ActivePageIndex() < pgOption->PageCount() - 1)
        pgOption->SelectNextPage(true);
}

// Enter in a grid walks its cells: the next column, or the first column of the next row
// after the last one (a row is added after the last row).
void TfrmBaseGene::GridEnter(TDrawGrid& grid) {
    if (grid.Col() < grid.ColCount() - 1) {
        grid.SetCol(grid.Col() + 1);
        return;
    }
    if (grid.Row() == grid.RowCount() - 1) grid.SetRowCount(grid.RowCount() + 1);
    grid.SetRow(grid.Row() + 1);
    grid.SetCol(grid.FixedCols());
}

bool TfrmBaseGene::IsPageTurnControl(TControl* control) const {
    if (control == nullptr || PageTurnControls == nullptr) return false;
    TComponent* owner = control->Owner();
    if (auto* panel = dynamic_cast<TSelectPanel*>(owner)) {
        const bool lastPart = control == static_cast<TControl*>(panel->FinalEdit()) ||
                              control == static_cast<TControl*>(panel->ListView());
        return lastPart && PageTurnControls->IndexOf(panel) >= 0;
    }
    if (owner != nullptr && owner->InheritsFrom("TCustomRadioGroup"))
        return PageTurnControls->IndexOf(owner) >= 0;
    return PageTurnControls->IndexOf(control) >= 0;
}

void TfrmBaseGene::pgOptionChange(TObject*) {
    TTabSheet* page = pgOption != nullptr ? pgOption->ActivePage() : nullptr;
    if (page == nullptr) return;
    // The first enabled control in tab order; a gap in the tab orders ends the search.
    for (int order = 0;; ++order) {
        TWinControl* found = nullptr;
        for (int i = 0; i < page->ControlCount() && found == nullptr; ++i) {
            auto* child = dynamic_cast<TWinControl*>(page->Controls(i));
            if (child != nullptr && child->TabOrder() == order) found = child;
        }
        if (found == nullptr) return;
        if (!found->Enabled()) continue;
        TWinControl* target = found;
        if (auto* panel = dynamic_cast<TSelectPanel*>(found)) {
            TWinControl* part = panel->IsRangeInput()
                                    ? static_cast<TWinControl*>(panel->BeginEdit())
                                    : panel->ListView();
            if (part != nullptr) target = part;
        }
        if (target->CanFocus()) target->SetFocus();
        return;
    }
}

void TfrmBaseGene::pgOptionChanging(TObject*, bool& AllowChange) {
    // Only errors show while the field being left is checked.
    struct TSilence {
        bool& silent;
        explicit TSilence(bool& s) : silent(s) { silent = true; }
        ~TSilence() { silent = false; }
        TSilence(const TSilence&) = delete;
        TSilence& operator=(const TSilence&) = delete;
    } silence(Silent);
    FireEvent(ActiveControl(), "OnExit");
    AllowChange = !ValidationFailed;
}

bool TfrmBaseGene::ShowHelp() {
    const std::string c = UpperCase(CharAt(ProgramCode, 4));
    if (c.empty()) return false;
    std::string number;
    std::string letter;
    if (c == "A" || c == "M") {
        number = c == "A" ? "6" : "8";
        letter = CharAt(ProgramCode, 5);
    } else {
        number = "1";
        letter = c;
    }
    if (letter == "B")
        number += "3";
    else if (letter == "R")
        number += "2";
    else
        return false;
    number += ProgramCode.substr(ProgramCode.size() - 2);
    // Without a host there is nobody to ask; a host that fails is recorded, not shown.
    if (VarIsClear(HostObject)) return false;
    try {
        OleCall(HostObject, "CallHelp",
                {VarArrayOf({Variant(ProgramCode.substr(0, 3)), Variant(number + "0000")})});
    } catch (const Exception& error) {
        RecordError(error.Message());
        return false;
    }
    return true;
}

void TfrmBaseGene::OpenFileProperties(const std::string& path) {
    TFilePropertiesTexts texts;
    const std::string package = "TfrmFileProperties";
    texts.caption = GetLangText(package, "sCaption", true, texts.caption);
    texts.file = GetLangText(package, "sFile", true, texts.file);
    texts.size = GetLangText(package, "sSize", true, texts.size);
    texts.modified = GetLangText(package, "sModified", true, texts.modified);
    texts.version = GetLangText(package, "sVersion", true, texts.version);
    texts.bytes = GetLangText(package, "sBytes", true, texts.bytes);
    texts.notFound = GetLangText(package, "sNotFound", true, texts.notFound);
    // The button is captioned as the message boxes' OK is.
    texts.ok = UICodePage() == "437" ? "OK" : ButtonCaption("OK");
    if (KvConverter != nullptr) texts.ok = KvConverter->DesignToUI(texts.ok);
    ShowFileProperties(this, path, VersionText, texts);
}

}  // namespace kv
