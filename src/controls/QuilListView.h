// The list of chosen values of a selection panel: one row per value (the caption its first
// field, the sub-items the further ones), columns that fit their texts, rows kept sorted and
// free of neighbouring duplicates as the panel asks.
//
// Rows arrive one by one from lookups and condition schemes (AddItem). Each addition keeps the
// same result as padding every row, sorting, walking the whole list for duplicates and measuring
// every column, but touches only what the new row changes: the longest row, the per-column
// text lengths and the new row's neighbours. Rows changed by other means (deleted, added
// through Items, reordered) are taken into account at the next AddItem.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/ui/ListView.h"
#include "src/controls/SelectTypes.h"

namespace kv {

class TQuilListView : public TListView {
    KV_CLASS(TQuilListView, TListView)
public:
    explicit TQuilListView(TComponent* owner);

    // Appends one row (the first value its caption); columns "Data1", "Data2", ... are added
    // while there are fewer columns than values. False for an empty array or a failure.
    bool AddItem(const std::vector<std::string>& values);
    // Removes all rows; the columns stay.
    void ClearItems();
    // Each column as wide as "W" times the greatest length, in double-byte code-page bytes,
    // of its caption and its rows' texts.
    void AutoSizeColumns();

    // The columns are sized after every AddItem.
    bool ColumnsAutoSize() const { return columnsAutoSize_; }
    void SetColumnsAutoSize(bool value) { columnsAutoSize_ = value; }
    // Which neighbouring rows count as duplicates; any rule but cd_None also keeps the list
    // sorted. Setting it removes nothing (the panel does that with RemoveDuplicates when it is
    // not in range input).
    TCheckDuplicate CheckDuplicate() const { return checkDuplicate_; }
    void SetCheckDuplicate(TCheckDuplicate value);
    // Deletes every row whose caption equals the one just before it under CheckDuplicate.
    void RemoveDuplicates();
    // Keeps the rows sorted by CompareRows (the panel's SortListBox).
    bool SortListBox() const { return sortListBox_; }
    void SetSortListBox(bool value);
    // The sort column (0 the captions, n the n-th sub-item column) and direction; a click on a
    // column header sets them and sorts.
    int SortColumn() const { return sortColumn_; }
    bool SortAscending() const { return sortAscending_; }
    void SetSortOrder(int column, bool ascending);
    // The order of two rows: the sort column's texts ignoring case, then on a tie the next
    // column of the fixed tie order; negated when descending.
    int CompareRows(TListItem* a, TListItem* b) const;

protected:
    void ColClick(TListColumn* column) override;
    // The press selects only once the list holds the focus.
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    // Per text column (0 the caption, n sub-item n - 1): how many rows have each length.
    using TLengths = std::map<int, int>;

    void ListCompare(TObject* sender, TListItem* a, TListItem* b, int data, int& compare);
    void Resync();
    bool InSync() const { return synced_ && syncedStamp_ == ChangeCount(); }
    void Stamp() {
        synced_ = true;
        syncedStamp_ = ChangeCount();
    }
    void AddColumnsFor(std::size_t valueCount);
    void PadAllRows(int subItems);
    void Count(TListItem* item, int delta);
    int SortedPlace(TListItem* item);
    void DropNeighbourDuplicate(int index);
    // tracked: the row's texts leave the measured lengths.
    void DeleteRow(int index, bool tracked);
    bool SameCaption(const TListItem* a, const TListItem* b) const;

    bool columnsAutoSize_ = true;
    TCheckDuplicate checkDuplicate_ = cd_None;
    bool sortListBox_ = false;
    int sortColumn_ = 0;
    bool sortAscending_ = true;
    // What the rows hold, as of the items' change count syncedStamp_.
    bool synced_ = false;
    unsigned long syncedStamp_ = 0;
    int maxSubItems_ = 0;
    std::vector<TLengths> lengths_;
};

}  // namespace kv
