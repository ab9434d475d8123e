/*
 * Keeps positions into the caller's rows, so the rows vector must outlive the list. The
 * constructor builds one lowered haystack per row. Search lowers the text into needle_, and Filter
 * keeps the positions of a given order whose haystack contains it, writing shown_. SortBy
 * stable-sorts order_ and filters again, so shown_ is order_ narrowed by the current needle.
 * marked_ flags each row and marks_ keeps the marking order; ToggleMark changes both together.
 */
#include "suite/hostsvc/LookupList.h"

#include <algorithm>

#include "platform/core/SysUtils.h"

namespace kv {

// columns_ ends up as the size of the widest row, so rows of different lengths are accepted.
TLookupList::TLookupList(const std::vector<TDbRow>& rows) : rows_(rows) {
    haystacks_.reserve(rows.size());
    order_.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        columns_ = std::max(columns_, static_cast<int>(rows[i].size()));
        std::string joined;
        for (const Variant& value : rows[i])
            joined += VarToStr(value) + '\n';
        haystacks_.push_back(AnsiLowerCase(joined));
        order_.push_back(static_cast<int>(i));
    }
    shown_ = order_;
    marked_.assign(rows.size(), 0);
}

std::string TLookupList::Text(int position, int column) const {
    const TDbRow& row = rows_[static_cast<std::size_t>(position)];
    // Only the column is checked; position must already be a valid row.
    if (column < 0 || column >= static_cast<int>(row.size())) return {};
    return VarToStr(row[static_cast<std::size_t>(column)]);
}

void TLookupList::Filter(const std::vector<int>& from) {
    std::vector<int> shown;
    shown.reserve(from.size());
    for (int position : from)
        if (needle_.empty() ||
            haystacks_[static_cast<std::size_t>(position)].find(needle_) != std::string::npos)
            shown.push_back(position);
    shown_ = std::move(shown);
}

void TLookupList::Search(const std::string& text) {
    const std::string needle = AnsiLowerCase(text);
    // Narrowing only applies when the old needle was non-empty and is a prefix of the new one.
    // "ab" after "a" filters shown_, while "b" after "ab", or "" after anything, starts again from
    // order_.
    const bool narrows = !needle_.empty() && needle.starts_with(needle_);
    needle_ = needle;
    search_ = text;
    // A longer text matches only rows the shorter one matched, in the same order.
    Filter(narrows ? shown_ : order_);
}

int TLookupList::Compare(int a, int b) const {
    const TDbRow& left = rows_[static_cast<std::size_t>(a)];
    const TDbRow& right = rows_[static_cast<std::size_t>(b)];
    const auto column = static_cast<std::size_t>(sortColumn_);
    // A row too short for the sort column compares as an empty Variant.
    const Variant empty;
    const Variant& x = column < left.size() ? left[column] : empty;
    const Variant& y = column < right.size() ? right[column] : empty;
    // Two numbers compare by value, so 9 sorts before 10. As text "10" would come first.
    if (VarIsNumeric(x) && VarIsNumeric(y)) {
        const double dx = x.AsDouble();
        const double dy = y.AsDouble();
        return dx < dy ? -1 : dx > dy ? 1 : 0;
    }
    // A mixed pair, or two texts, compares their text forms without regard to case.
    return AnsiCompareText(VarToStr(x), VarToStr(y));
}

void TLookupList::SortBy(int column) {
    // A column beyond the widest row is ignored, as is -1.
    if (column < 0 || column >= columns_) return;
    // Sorting the same column flips the direction; a new column starts ascending. For example,
    // SortBy(2) three times gives ascending, descending, ascending.
    descending_ = column == sortColumn_ && !descending_;
    sortColumn_ = column;
    // The sort covers every row, not only the shown ones. Being stable, it keeps the previous
    // order among equal keys, and filtering from order_ keeps the current search.
    std::stable_sort(order_.begin(), order_.end(), [this](int a, int b) {
        const int order = Compare(a, b);
        return descending_ ? order > 0 : order < 0;
    });
    Filter(order_);
}

void TLookupList::ToggleMark(int position) {
    if (position < 0 || position >= RowCount()) return;
    char& mark = marked_[static_cast<std::size_t>(position)];
    mark = !mark;
    if (mark)
        marks_.push_back(position);
    else
        marks_.erase(std::find(marks_.begin(), marks_.end(), position));
}

bool TLookupList::Marked(int position) const {
    // Positions out of range read as unmarked.
    return position >= 0 && position < RowCount() && marked_[static_cast<std::size_t>(position)];
}

}  // namespace kv
