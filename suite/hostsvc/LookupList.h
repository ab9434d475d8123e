// What the lookup window shows of its list: the rows that match the search text, in the order
// of the sort column, and the rows the user marked. The rows themselves stay where the service
// keeps them; this holds positions into them, so that a choice names the rows as a scripted
// answer names them (TLookupAnswer::ByPositions).
//
// Searching compares without regard to letter case and finds the text anywhere in any column.
// Each row's columns are joined and lowered once, so a search walks the rows once (a text that
// extends the last one walks only the rows that matched it); a sort is one n log n sort of all
// rows, and the search keeps that order. Nothing here is quadratic in the rows.
#pragma once

#include <string>
#include <vector>

#include "suite/hostsvc/DemoDatabase.h"

namespace kv {

class TLookupList {
public:
    explicit TLookupList(const std::vector<TDbRow>& rows);

    int RowCount() const { return static_cast<int>(rows_.size()); }
    int ColumnCount() const { return columns_; }
    // The rows shown (positions into the rows), in the order shown.
    const std::vector<int>& Shown() const { return shown_; }
    int ShownCount() const { return static_cast<int>(shown_.size()); }
    // The text of a column of a row (by position); "" beyond its columns.
    std::string Text(int position, int column) const;

    // Shows the rows holding text in some column ("" shows all).
    void Search(const std::string& text);
    const std::string& SearchText() const { return search_; }

    // Sorts by a column: a column sorted already turns round, another sorts ascending. Numbers
    // compare as numbers, texts as texts; equal rows keep the list's order.
    void SortBy(int column);
    int SortColumn() const { return sortColumn_; }  // -1: the list's own order
    bool Descending() const { return descending_; }

    // Marks: the rows chosen in a multiple choice, in the order they were marked.
    void ToggleMark(int position);
    bool Marked(int position) const;
    const std::vector<int>& Marks() const { return marks_; }

private:
    int Compare(int a, int b) const;
    void Filter(const std::vector<int>& from);

    const std::vector<TDbRow>& rows_;
    int columns_ = 0;
    std::vector<std::string> haystacks_;  // each row's columns lowered, joined by '\n'
    std::vector<int> order_;              // all rows in the sort order
    std::vector<int> shown_;
    std::vector<char> marked_;
    std::vector<int> marks_;
    std::string search_;
    std::string needle_;  // search_ lowered
    int sortColumn_ = -1;
    bool descending_ = false;
};

}  // namespace kv
