// TfrmBaseGene: the condition values that the levels write into the value array: the range or
// list of a selection panel, a typed date range, and the keys of a panel typed under an edit
// mask.
#include <string>
#include <utility>

#include "platform/core/Exceptions.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/ListView.h"
#include "src/controls/QuilListView.h"
#include "src/controls/SelectPnl.h"
#include "src/framework/BaseGene.h"
#include "src/runtime/LibStrs.h"

namespace kv {

namespace {

TSelectPanel& CheckedPanel(TSelectPanel* panel, const char* operation) {
    if (panel == nullptr)
        throw EInvalidOperation(std::string(operation) + ": no selection panel was given");
    return *panel;
}

// One list row: [caption, sub-item...], bounds 0..m.
Variant RowValue(const TListItem& item) {
    const TStrings& subItems = *item.SubItems();
    Variant row = VarArrayCreate({0, subItems.Count()});
    row[0] = Variant(item.Caption());
    for (int i = 0; i < subItems.Count(); ++i)
        row[i + 1] = Variant(subItems.Strings(i));
    return row;
}

// [kListMarker, row...], bounds 0..k.
Variant ListValue(const TSelectPanel& panel) {
    const TListItems& items = *panel.ListView()->Items();
    Variant list = VarArrayCreate({0, items.Count()});
    list[0] = Variant(kListMarker);
    for (int i = 0; i < items.Count(); ++i)
        list[i + 1] = RowValue(*items.Item(i));
    return list;
}

Variant RangeValue(std::string begin, std::string end) {
    return VarArrayOf({Variant(kRangeMarker), Variant(std::move(begin)), Variant(std::move(end))});
}

// The mask a key of the panel was typed under: the panel's own, else that of the edit.
std::string KeyMask(const TSelectPanel& panel, const TCustomMaskEdit& edit) {
    if (!panel.EditMask().empty()) return panel.EditMask();
    return edit.IsMasked() ? edit.EditMask() : std::string();
}

// A typed key without the literals of its mask, or without separator characters when it was
// typed without one.
std::string BareKey(const std::string& text, const std::string& mask,
                    const std::string& separator) {
    if (!mask.empty()) return ReformatByMask(text, mask, "");
    return ReplaceAll(text, separator, "", false);
}

}  // namespace

void TfrmBaseGene::PutPanelValue(TSelectPanel* panel, Variant& values, int index) {
    const TSelectPanel& source = CheckedPanel(panel, "PutPanelValue");
    if (source.IsRangeInput()) {
        values[index] = RangeValue(source.BeginEdit()->Text(), source.FinalEdit()->Text());
        return;
    }
    Variant list = ListValue(source);
    if (index < 0)
        values = std::move(list);
    else
        values[index] = std::move(list);
}

void TfrmBaseGene::PutDateRange(const std::string& beginText, const std::string& endText, int index,
                                Variant& values) {
    std::string begin = DateToStorage(beginText);
    std::string end = DateToStorage(endText);
    // One open side keeps its place: an empty begin means "up to", an empty end "from".
    if (!begin.empty() && !end.empty() && CompareText(begin, end) > 0) std::swap(begin, end);
    values[index] = RangeValue(std::move(begin), std::move(end));
}

void TfrmBaseGene::PutMaskedPanelValue(TSelectPanel* panel, Variant& values,
                                       const std::string& separator, int index) {
    TSelectPanel& source = CheckedPanel(panel, "PutMaskedPanelValue");
    if (source.IsRangeInput()) {
        values[index] = RangeValue(
            BareKey(source.BeginEdit()->Text(), KeyMask(source, *source.BeginEdit()), separator),
            BareKey(source.FinalEdit()->Text(), KeyMask(source, *source.FinalEdit()), separator));
        return;
    }
    // The rows hold the keys as shown, literals included, so the mask reads them with its
    // literals kept.
    const std::string mask = ReplaceAll(KeyMask(source, *source.BeginEdit()), ";0;", ";1;", false);
    auto* copy = new TSelectPanel(this);
    try {
        copy->SetStyle(sp_Discrete);
        TListItems& rows = *copy->ListView()->Items();
        const TListItems& typed = *source.ListView()->Items();
        for (int i = 0; i < typed.Count(); ++i) {
            const TListItem& from = *typed.Item(i);
            TListItem* row = rows.Add();
            row->SetCaption(BareKey(from.Caption(), mask, separator));
            row->SetSubItems(from.SubItems());
        }
        PutPanelValue(copy, values, index);
    } catch (...) {
        copy->Free();
        throw;
    }
    copy->Free();
}

}  // namespace kv
