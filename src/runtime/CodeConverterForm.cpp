// TCodeConverter::ConvertForm: a whole form's texts, fonts and drawing styles, once.
#include <string>
#include <string_view>

#include "platform/core/SysUtils.h"
#include "platform/core/TypInfo.h"
#include "platform/ui/Aligrid.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Grids.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/SystemFonts.h"
#include "src/runtime/CodeConverter.h"
#include "src/runtime/LibStrs.h"

namespace kv {

namespace {

// The published property of that name whose type has that name (letter case ignored).
const TPropInfo* TypedProp(TComponent* component, std::string_view name, std::string_view type) {
    const TPropInfo* prop = GetPropInfo(component, name);
    return prop != nullptr && SameText(prop->PropType()->Name(), type) ? prop : nullptr;
}

bool IsStringProp(const TPropInfo* prop) {
    const TTypeKind kind = prop->PropType()->Kind();
    return kind == tkString || kind == tkLString || kind == tkWString;
}

template <class T>
T* ObjectProp(TComponent* component, std::string_view name) {
    const TPropInfo* prop = GetPropInfo(component, name);
    if (prop == nullptr || prop->PropType()->Kind() != tkClass) return nullptr;
    return dynamic_cast<T*>(GetObjectProp(component, prop));
}

// Walks the components of one form in one direction.
class TFormWalk {
public:
    TFormWalk(const TCodeConverter& converter, int direction, bool convertGrids)
        : converter_(converter), direction_(direction), convertGrids_(convertGrids) {}

    std::string Text(const std::string& text) const {
        return converter_.ConvertString(direction_, text);
    }

    // The property groups; skipped holds the upper-case exception entry ("" converts all).
    void PropertyGroups(TComponent* component, const std::string& skipped) const;
    // Texts that only some classes hold.
    void ClassTexts(TComponent* component) const;

private:
    bool Skips(const std::string& skipped, std::string_view name) const {
        return !skipped.empty() && skipped.find(UpperCase(std::string(name))) != std::string::npos;
    }
    void Groups(TComponent* component, const std::string& skipped) const;
    void StringList(TStrings* strings) const;
    void StringsProp(TComponent* component, std::string_view name) const;
    void ListItems(TListItems* items) const;
    void ListColumns(TListColumns* columns) const;
    void ComboStyle(TComponent* component, const TPropInfo* prop) const;
    void Grid(TStringGrid* grid) const;

    const TCodeConverter& converter_;
    int direction_;
    bool convertGrids_;
};

void TFormWalk::StringList(TStrings* strings) const {
    if (strings == nullptr || strings->Count() == 0) return;
    // One text for the whole list: one call of the library, one change of the control.
    const std::string text = strings->Text();
    const std::string converted = Text(text);
    if (converted != text) strings->SetText(converted);
}

void TFormWalk::StringsProp(TComponent* component, std::string_view name) const {
    const TPropInfo* prop = TypedProp(component, name, "TStrings");
    if (prop == nullptr) return;
    // Replacing the lines would lose the selection of a combo or list box.
    const TPropInfo* index = GetPropInfo(component, "ItemIndex");
    const bool keepIndex = index != nullptr && index->PropType()->IsOrdinal();
    const int itemIndex = keepIndex ? GetOrdProp(component, index) : -1;
    StringList(dynamic_cast<TStrings*>(GetObjectProp(component, prop)));
    if (keepIndex && GetOrdProp(component, index) != itemIndex)
        SetOrdProp(component, index, itemIndex);
}

void TFormWalk::ListItems(TListItems* items) const {
    if (items == nullptr) return;
    items->BeginUpdate();
    for (int i = 0; i < items->Count(); ++i) {
        TListItem* item = items->Item(i);
        const std::string caption = Text(item->Caption());
        if (caption != item->Caption()) item->SetCaption(caption);
        StringList(item->SubItems());
    }
    items->EndUpdate();
}

void TFormWalk::ListColumns(TListColumns* columns) const {
    if (columns == nullptr) return;
    for (int i = 0; i < columns->Count(); ++i) {
        TListColumn* column = columns->Items(i);
        const std::string caption = Text(column->Caption());
        if (caption != column->Caption()) column->SetCaption(caption);
    }
}

void TFormWalk::ComboStyle(TComponent* component, const TPropInfo* prop) const {
    const TPropInfo* index = GetPropInfo(component, "ItemIndex");
    const int itemIndex = index != nullptr ? GetOrdProp(component, index) : -1;
    const int style = GetOrdProp(component, prop);
    if (style == csDropDown)
        SetOrdProp(component, prop, csOwnerDrawVariable);
    else if (style == csDropDownList)
        SetOrdProp(component, prop, csOwnerDrawFixed);
    if (index != nullptr && GetOrdProp(component, index) != itemIndex)
        SetOrdProp(component, index, itemIndex);
}

void TFormWalk::PropertyGroups(TComponent* component, const std::string& skipped) const {
    // New texts and items would move the selection of a combo or list box: it is put back.
    const TPropInfo* index = GetPropInfo(component, "ItemIndex");
    if (index != nullptr && !index->PropType()->IsOrdinal()) index = nullptr;
    const int itemIndex = index != nullptr ? GetOrdProp(component, index) : -1;
    Groups(component, skipped);
    if (index != nullptr && GetOrdProp(component, index) != itemIndex)
        SetOrdProp(component, index, itemIndex);
}

void TFormWalk::Groups(TComponent* component, const std::string& skipped) const {
    const int mode = converter_.UIConvertMode();
    for (const char* name : {"Font", "TitleFont"})
        if (!Skips(skipped, name))
            if (const TPropInfo* prop = TypedProp(component, name, "TFont"))
                TCodeConverter::SetFontCharset(
                    mode, dynamic_cast<TFont*>(GetObjectProp(component, prop)));
    for (const char* name : {"Caption", "Hint", "ButtonHint", "Text"}) {
        if (Skips(skipped, name)) continue;
        const TPropInfo* prop = GetPropInfo(component, name);
        if (prop == nullptr || !IsStringProp(prop) || !prop->IsWritable()) continue;
        const std::string text = GetStrProp(component, prop);
        const std::string converted = Text(text);
        if (converted != text) SetStrProp(component, prop, converted);
    }
    for (const char* name : {"Items", "Lines"})
        if (!Skips(skipped, name)) StringsProp(component, name);
    if (!Skips(skipped, "Style")) {
        if (const TPropInfo* prop = TypedProp(component, "Style", "TComboBoxStyle"))
            ComboStyle(component, prop);
        if (const TPropInfo* prop = TypedProp(component, "Style", "TListBoxStyle"))
            if (GetOrdProp(component, prop) == lbStandard)
                SetOrdProp(component, prop, lbOwnerDrawFixed);
    }
    if (!Skips(skipped, "Panels"))
        if (const TPropInfo* prop = TypedProp(component, "Panels", "TStatusPanels"))
            if (auto* panels = dynamic_cast<TStatusPanels*>(GetObjectProp(component, prop)))
                for (int i = 0; i < panels->Count(); ++i) {
                    TStatusPanel* panel = panels->Items(i);
                    const std::string text = Text(panel->Text());
                    if (text != panel->Text()) panel->SetText(text);
                }
}

void TFormWalk::Grid(TStringGrid* grid) const {
    auto* aligned = dynamic_cast<TStringAlignGrid*>(grid);
    const int mode = converter_.UIConvertMode();
    for (int col = 0; col < grid->ColCount(); ++col) {
        if (aligned != nullptr && aligned->HasColFont(col))
            TCodeConverter::SetFontCharset(mode, aligned->ColFont(col));
        for (int row = 0; row < grid->RowCount(); ++row) {
            const std::string cell = grid->Cells(col, row);
            const std::string converted = Text(cell);
            if (converted != cell) grid->SetCells(col, row, converted);
            if (aligned == nullptr) continue;
            const std::string hint = aligned->HintCell(col, row);
            const std::string convertedHint = Text(hint);
            if (convertedHint != hint) aligned->SetHintCell(col, row, convertedHint);
        }
    }
    if (aligned != nullptr)
        for (int row = 0; row < grid->RowCount(); ++row)
            if (aligned->HasRowFont(row))
                TCodeConverter::SetFontCharset(mode, aligned->RowFont(row));
}

void TFormWalk::ClassTexts(TComponent* component) const {
    if (auto* listView = dynamic_cast<TCustomListView*>(component)) {
        ListColumns(listView->Columns());
        ListItems(listView->Items());
    } else if (component->InheritsFrom("TSelectPanel")) {
        // The condition selection panel lives above this unit: reached through its published
        // properties (its list's values and columns, the range words, the choice box's words).
        ListItems(ObjectProp<TListItems>(component, "Items"));
        ListColumns(ObjectProp<TListColumns>(component, "Columns"));
        StringsProp(component, "BeginWords");
        StringsProp(component, "FinalWords");
        StringsProp(component, "ChildHints");
        if (const TPropInfo* prop = GetPropInfo(component, "HintWord");
            prop && IsStringProp(prop)) {
            const std::string word = GetStrProp(component, prop);
            const std::string converted = Text(word);
            if (converted != word) SetStrProp(component, prop, converted);
        }
    } else if (component->InheritsFrom("TCustomTabSet")) {
        StringsProp(component, "Tabs");  // keeps TabIndex as a combo keeps ItemIndex
    } else if (component->InheritsFrom("TDBNavigator")) {
        StringsProp(component, "Hints");
    } else if (auto* grid = dynamic_cast<TStringGrid*>(component); grid && convertGrids_) {
        Grid(grid);
    }
    if (auto* combo = dynamic_cast<TCustomComboBox*>(component);
        combo && combo->Style() != csSimple) {
        combo->SetStyle(csOwnerDrawFixed);
        if (combo->ItemIndex() < 0 && combo->Items()->Count() > 0) combo->SetItemIndex(0);
    }
}

}  // namespace

void TCodeConverter::ConvertForm(TCustomForm* form, TStrings* exceptions, bool convertGrids) {
    if (translator_ == nullptr || form == nullptr) return;
    // The title bar uses the system's code page whatever the interface mode.
    if (sysCodePage_ == "950") form->SetCaption(ConvertString(kGbToBig5, form->Caption()));
    form->SetHint(ConvertString(uiConvertMode_, form->Hint()));
    for (TFont* font : {IconFont(), HintFont(), MenuFont()})
        SetFontCharset(uiConvertMode_, font);
    // Hints are made again with the new fonts.
    Application().SetShowHint(!Application().ShowHint());
    Application().SetShowHint(!Application().ShowHint());
    if (uiConvertMode_ == 0) return;

    if (exceptions != nullptr && exceptions->Count() > 0) exceptionList_->Assign(exceptions);
    const bool useExceptions = exceptions != nullptr && exceptions->Count() > 0;
    const TFormWalk walk(*this, uiConvertMode_, convertGrids);
    for (int i = 0; i < form->ComponentCount(); ++i) {
        TComponent* component = form->Components(i);
        std::string skipped;
        if (useExceptions) {
            const std::string entry = ExceptionEntry(component->Name());
            if (!entry.empty()) {
                if (IsPublishedProp(component, "ParentFont"))
                    SetOrdProp(component, "ParentFont", 0);
                if (GetField(entry, "\x03", 2).empty()) continue;
                skipped = UpperCase(entry);
            }
        }
        walk.PropertyGroups(component, skipped);
        if (uiConvertMode_ == 1 || uiConvertMode_ == 2) walk.ClassTexts(component);
        if (auto* menu = dynamic_cast<TMenu*>(component)) menu->SetOwnerDraw(true);
    }
}

std::string TCodeConverter::ExceptionEntry(const std::string& name) const {
    if (name.empty()) return "";
    for (int i = 0; i < exceptionList_->Count(); ++i) {
        const std::string& entry = exceptionList_->Strings(i);
        if (UpperCase(GetField(entry, "\x03", 1)) == UpperCase(name)) return entry;
    }
    return "";
}

}  // namespace kv
