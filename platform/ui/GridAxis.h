// One direction of a grid's layout: the sizes of its columns (or rows) with the grid line after
// each, and where each one starts. Starts are running sums kept until a size changes, so that a
// position maps to its column in O(log n), and in O(1) while every size is the default.
#pragma once

#include <vector>

namespace kv {

class TGridAxis {
public:
    int Count() const { return count_; }
    // Own sizes grow with the default size and shrink with the count.
    void SetCount(int count);
    int DefaultSize() const { return defaultSize_; }
    // Forgets the sizes set one by one.
    void SetDefaultSize(int size);
    // 0 outside the axis.
    int Size(int index) const;
    void SetSize(int index, int size);
    int Line() const { return line_; }
    void SetLine(int line);
    // A column (row) of the default size comes in before index; one goes.
    void Insert(int index);
    void Erase(int index);

    // Where index starts, for 0..Count (Count: after the last grid line).
    int Start(int index) const;
    // Where the last cell ends (without its grid line).
    int Extent() const;
    // The index holding position, -1 on a grid line or outside.
    int IndexAt(int position) const;
    // The first index (0..Count) starting at or after position.
    int FirstFrom(int position) const;
    // The last index (0..Count) starting at or before position; -1 when none.
    int LastUpTo(int position) const;

private:
    bool Uniform() const { return sizes_.empty(); }
    const std::vector<int>& Starts() const;

    int count_ = 5;
    int defaultSize_ = 0;
    int line_ = 1;
    std::vector<int> sizes_;           // empty: all default
    mutable std::vector<int> starts_;  // Count + 1 running sums; empty when out of date
};

}  // namespace kv
