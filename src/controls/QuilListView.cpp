/*
 * Keeps a list view of value rows in which each AddItem pads, sorts, de-duplicates and measures
 * only what the new row changes. The fields synced_ and syncedStamp_ are compared with the items'
 * ChangeCount to detect edits made elsewhere; when those are found, Resync rebuilds everything
 * once. lengths_ holds, per column, how many rows have each text length, so the longest text of a
 * column is the map's last key and no rows need rescanning. CompareRows serves both AlphaSort
 * (through OnCompare) and the binary insertion in SortedPlace. Duplicates are looked for only
 * between neighbours, which is why any duplicate rule also turns sorting on.
 */
#include "src/controls/QuilListView.h"

#include <algorithm>

#include "platform/core/SysUtils.h"
#include "platform/ui/EditBuffer.h"
#include "platform/ui/Widgetset.h"

namespace kv {

// The default 1 matches columnsAutoSize_ starting as true.
KV_PUBLISHED(TQuilListView) {
    b.Property("ColumnsAutoSize", &T::ColumnsAutoSize, &T::SetColumnsAutoSize).Default(1);
}
KV_REGISTER_CLASS(TQuilListView);

namespace {

// The text of a row in a column: the caption for 0, sub-item n - 1 for n (missing: empty).
std::string ColumnText(const TListItem* item, int column) {
    // Column n reads sub-item n - 1; a column past the row's sub-items gives "", e.g. column 3 of
    // a row with 2 sub-items.
    if (column == 0) return item->Caption();
    const TStrings* subItems = item->SubItems();
    return column - 1 < subItems->Count() ? subItems->Strings(column - 1) : std::string();
}

// Leaves the items' update however the addition ends.
struct TItemsUpdate {
    // EndUpdate runs in the destructor, so it also runs when an exception leaves the block, before
    // AddItem's catch.
    explicit TItemsUpdate(TListItems* items) : items_(items) { items_->BeginUpdate(); }
    ~TItemsUpdate() { items_->EndUpdate(); }
    TItemsUpdate(const TItemsUpdate&) = delete;
    TItemsUpdate& operator=(const TItemsUpdate&) = delete;

private:
    TListItems* items_;
};

}  // namespace

TQuilListView::TQuilListView(TComponent* owner) : TListView(owner) {
    OnCompare = TLVCompareEvent(this, &TQuilListView::ListCompare);
}

// ---- rows

bool TQuilListView::AddItem(const std::vector<std::string>& values) {
    // An empty array changes nothing, not even the sync state.
    if (values.empty()) return false;
    try {
        AddColumnsFor(values.size());
        // Rows changed elsewhere are rebuilt first, so that maxSubItems_ and lengths_ describe the
        // current rows before the new row is counted.
        if (!InSync()) Resync();
        // For example, 3 values give a caption and 2 sub-items.
        const int subItems = static_cast<int>(values.size()) - 1;
        int index = 0;
        {
            TItemsUpdate update(Items());
            // A row longer than all before it pads every existing row first and raises
            // maxSubItems_.
            if (subItems > maxSubItems_) PadAllRows(subItems);
            TListItem* item = Items()->Add();
            item->SetCaption(values.front());
            TStrings* texts = item->SubItems();
            texts->BeginUpdate();
            for (std::size_t i = 1; i < values.size(); ++i)
                texts->Add(values[i]);
            // A shorter row is padded with blanks to maxSubItems_, so all rows hold the same
            // number of sub-items.
            while (texts->Count() < maxSubItems_)
                texts->Add("");
            texts->EndUpdate();
            Count(item, +1);
            // When unsorted, the new row stays last.
            index = sortListBox_ ? SortedPlace(item) : Items()->Count() - 1;
            // Only after the row has its final place can its neighbours be checked.
            if (checkDuplicate_ != cd_None) DropNeighbourDuplicate(index);
        }
        // Stamped after the update block, so the list's own edits are not later taken for outside
        // changes.
        Stamp();
        if (columnsAutoSize_) AutoSizeColumns();
        return true;
    } catch (...) {
        // A failure may leave the rows half changed; marking them unsynced makes the next AddItem
        // or AutoSizeColumns rebuild from scratch.
        synced_ = false;
        return false;
    }
}

void TQuilListView::ClearItems() {
    // Clearing here does not empty lengths_; marking the list unsynced gets it rebuilt at the next
    // use.
    Items()->Clear();
    synced_ = false;
}

void TQuilListView::AddColumnsFor(std::size_t valueCount) {
    while (static_cast<std::size_t>(Columns()->Count()) < valueCount) {
        TListColumn* column = Columns()->Add();
        // The count is read after Add, so with no columns the first one is named "Data1".
        column->SetCaption("Data" + IntToStr(Columns()->Count()));
    }
}

// Every row gets as many sub-items as the longest one.
void TQuilListView::PadAllRows(int subItems) {
    for (int i = 0; i < Items()->Count(); ++i) {
        TStrings* texts = Items()->Item(i)->SubItems();
        if (texts->Count() >= subItems) continue;
        texts->BeginUpdate();
        while (texts->Count() < subItems)
            texts->Add("");
        texts->EndUpdate();
    }
    // The max keeps the record from shrinking when a smaller count is asked for.
    maxSubItems_ = std::max(maxSubItems_, subItems);
}

// delta is +1 to count a row's texts or -1 to remove them. Empty texts (length 0) are not
// recorded, so padding blanks never enter the map. An entry is erased once its count reaches 0:
// with two captions of length 5, deleting both takes counts[5] from 2 to 0, and the key goes, so
// rbegin always names a length that some row still has.
void TQuilListView::Count(TListItem* item, int delta) {
    const int columns = 1 + item->SubItems()->Count();
    if (static_cast<int>(lengths_.size()) < columns)
        lengths_.resize(static_cast<std::size_t>(columns));
    for (int c = 0; c < columns; ++c) {
        const int length = CodePageLength(ColumnText(item, c));
        if (length == 0) continue;
        TLengths& counts = lengths_[static_cast<std::size_t>(c)];
        if ((counts[length] += delta) <= 0) counts.erase(length);
    }
}

// Rows changed by other means than AddItem: sorted, padded, freed of duplicates and measured
// again, as one addition would have left them.
void TQuilListView::Resync() {
    // Cleared first so RemoveDuplicates deletes without touching lengths_, which is rebuilt below
    // anyway.
    synced_ = false;
    {
        TItemsUpdate update(Items());
        // The rows are sorted before RemoveDuplicates runs, because it compares neighbours only.
        if (sortListBox_)
            CustomSort([this](TListItem* a, TListItem* b) { return CompareRows(a, b); });
        RemoveDuplicates();
        // Recomputed from zero, because rows may have been shortened or deleted elsewhere.
        maxSubItems_ = 0;
        for (int i = 0; i < Items()->Count(); ++i)
            maxSubItems_ = std::max(maxSubItems_, Items()->Item(i)->SubItems()->Count());
        PadAllRows(maxSubItems_);
        lengths_.clear();
        for (int i = 0; i < Items()->Count(); ++i)
            Count(Items()->Item(i), +1);
    }
    Stamp();
}

void TQuilListView::DeleteRow(int index, bool tracked) {
    // Counting has to happen before Delete, because it reads the item.
    if (tracked) Count(Items()->Item(index), -1);
    Items()->Delete(index);
}

// ---- duplicates

void TQuilListView::SetCheckDuplicate(TCheckDuplicate value) {
    // A changed rule marks the list unsynced, so the next AddItem resyncs and removes duplicates
    // under the new rule.
    if (value != checkDuplicate_) synced_ = false;
    checkDuplicate_ = value;
    // cd_None does not turn sorting off again.
    if (value != cd_None) SetSortListBox(true);
}

bool TQuilListView::SameCaption(const TListItem* a, const TListItem* b) const {
    // Only cd_CheckCase compares exactly; every other rule compares captions ignoring case.
    if (checkDuplicate_ == cd_CheckCase) return a->Caption() == b->Caption();
    return AnsiCompareText(a->Caption(), b->Caption()) == 0;
}

void TQuilListView::RemoveDuplicates() {
    if (checkDuplicate_ == cd_None) return;
    // Deleted rows leave lengths_ only when lengths_ matches the rows; otherwise it is rebuilt
    // later.
    const bool tracked = InSync();
    // The walk runs from the end, so a deletion never shifts rows still to be compared; a run such
    // as "A", "a", "A" ignoring case leaves only the first row.
    for (int i = Items()->Count() - 1; i >= 1; --i)
        if (SameCaption(Items()->Item(i), Items()->Item(i - 1))) DeleteRow(i, tracked);
    // Stamped again, because these deletions raised the change count.
    if (tracked) Stamp();
}

// The rows were free of neighbouring duplicates before the row at index came, so the walk from
// the last row finds at most one: the row after it, else the row itself.
void TQuilListView::DropNeighbourDuplicate(int index) {
    const int count = Items()->Count();
    // When the following row has an equal caption, the following row is deleted and the new one is
    // kept.
    if (index + 1 < count && SameCaption(Items()->Item(index), Items()->Item(index + 1))) {
        DeleteRow(index + 1, true);
    } else if (index > 0 && SameCaption(Items()->Item(index - 1), Items()->Item(index))) {
        DeleteRow(index, true);
    }
}

// ---- sorting

void TQuilListView::SetSortListBox(bool value) {
    // Turning sorting on sorts at once through AlphaSort, and thus through OnCompare and
    // CompareRows; turning it off keeps the current order.
    if (value == sortListBox_) return;
    sortListBox_ = value;
    if (value) AlphaSort();
}

void TQuilListView::SetSortOrder(int column, bool ascending) {
    // A negative column is treated as column 0.
    sortColumn_ = std::max(column, 0);
    sortAscending_ = ascending;
}

// Tie order: the sort column, then column 0 (or column 1 when sorting by 0), then column 1 for
// sort columns from 2 on. For example, sort column 3 compares 3, 0, 1, and sort column 1 compares
// 1, 0. The negation comes last, so descending reverses the whole order.
int TQuilListView::CompareRows(TListItem* a, TListItem* b) const {
    const auto compare = [&](int column) {
        return AnsiCompareText(ColumnText(a, column), ColumnText(b, column));
    };
    int result = compare(sortColumn_);
    if (result == 0) result = compare(sortColumn_ == 0 ? 1 : 0);
    if (result == 0 && sortColumn_ >= 2) result = compare(1);
    return sortAscending_ ? result : -result;
}

void TQuilListView::ListCompare(TObject*, TListItem* a, TListItem* b, int, int& compare) {
    compare = CompareRows(a, b);
}

// The new row (the last one) goes after the rows that sort before it or equal to it, where a
// stable sort of the whole list would put it.
int TQuilListView::SortedPlace(TListItem* item) {
    // An upper-bound search over the rows before the new one; middle stays below high, so the new
    // last row is never compared with itself. With rows "B", "D" and new "C" at index 2: middle 1
    // gives C < D, so high = 1; middle 0 gives C not below B, so low = 1, and C moves to index 1.
    int low = 0;
    int high = Items()->Count() - 1;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (CompareRows(item, Items()->Item(middle)) < 0) {
            high = middle;
        } else {
            low = middle + 1;
        }
    }
    // The row is moved only when it does not already belong last.
    if (low != Items()->Count() - 1) item->SetIndex(low);
    return low;
}

void TQuilListView::ColClick(TListColumn* column) {
    const int index = column->Index();
    // A click on the current column flips the direction; a click on another column starts it
    // ascending.
    SetSortOrder(index, index == sortColumn_ ? !sortAscending_ : true);
    AlphaSort();
    // The base handling runs only after the rows are sorted.
    TListView::ColClick(column);
}

// ---- sizing

void TQuilListView::AutoSizeColumns() {
    if (!InSync()) Resync();
    // The width of "W" is the unit per byte; for example, 11 pixels and a longest length of 6 give
    // 66.
    const int w = Widgetset().TextExtent(*Font(), "W").Width;
    for (int c = 0; c < Columns()->Count(); ++c) {
        TListColumn* column = Column(c);
        int longest = CodePageLength(column->Caption());
        // A column beyond lengths_, or one whose rows are all blank, is sized by its caption
        // alone.
        if (c < static_cast<int>(lengths_.size()) && !lengths_[static_cast<std::size_t>(c)].empty())
            longest = std::max(longest, lengths_[static_cast<std::size_t>(c)].rbegin()->first);
        column->SetWidth(w * longest);
    }
}

// ---- mouse

void TQuilListView::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    // A left press on an unfocused list first tries to take the focus; if the list still lacks it,
    // the press is dropped before the base handling. Other buttons go straight to the base.
    if (button == mbLeft && !Focused()) {
        if (CanFocus()) SetFocus();
        if (!Focused()) return;
    }
    TListView::MouseDown(button, shift, x, y);
}

}  // namespace kv
