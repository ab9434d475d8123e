/*
 * Lays out one axis of a grid: count_ cells of a default or individual size, each followed by a
 * grid line of width line_. Positions come from cell starts, found by multiplication while the
 * axis is uniform and otherwise from the cached prefix-sum table starts_. Every setter that
 * changes count, sizes or line width clears starts_, so Starts() rebuilds it on next use.
 */
#include "platform/ui/GridAxis.h"

#include <algorithm>

namespace kv {

void TGridAxis::SetCount(int count) {
    count_ = std::max(count, 0);
    // Shrinks or extends the individual sizes with the count; new cells take the default size.
    if (!Uniform()) sizes_.resize(static_cast<std::size_t>(count_), defaultSize_);
    starts_.clear();
}

void TGridAxis::SetDefaultSize(int size) {
    defaultSize_ = std::max(size, 0);
    sizes_.clear();
    starts_.clear();
}

int TGridAxis::Size(int index) const {
    if (index < 0 || index >= count_) return 0;
    return Uniform() ? defaultSize_ : sizes_[static_cast<std::size_t>(index)];
}

void TGridAxis::SetSize(int index, int size) {
    // The first individual size copies the default into every index before one entry changes.
    if (Uniform()) sizes_.assign(static_cast<std::size_t>(count_), defaultSize_);
    sizes_[static_cast<std::size_t>(index)] = std::max(size, 0);
    starts_.clear();
}

void TGridAxis::SetLine(int line) {
    line_ = std::max(line, 0);
    starts_.clear();
}

void TGridAxis::Insert(int index) {
    ++count_;
    if (!Uniform()) sizes_.insert(sizes_.begin() + index, defaultSize_);
    starts_.clear();
}

void TGridAxis::Erase(int index) {
    --count_;
    if (!Uniform()) sizes_.erase(sizes_.begin() + index);
    starts_.clear();
}

const std::vector<int>& TGridAxis::Starts() const {
    if (starts_.empty()) {
        starts_.reserve(sizes_.size() + 1);
        starts_.push_back(0);
        for (const int each : sizes_)
            starts_.push_back(starts_.back() + each + line_);
    }
    return starts_;
}

int TGridAxis::Start(int index) const {
    index = std::clamp(index, 0, count_);
    if (Uniform()) return index * (defaultSize_ + line_);
    return Starts()[static_cast<std::size_t>(index)];
}

int TGridAxis::Extent() const {
    return count_ > 0 ? Start(count_) - line_ : 0;
}

// The last index starting at or before position holds it, unless position falls on the grid
// line after it.
int TGridAxis::IndexAt(int position) const {
    if (position < 0 || count_ <= 0) return -1;
    const int index = std::min(LastUpTo(position), count_ - 1);
    if (index < 0) return -1;
    // With step 21, position 20 falls on the line after cell 0 and answers -1.
    return position < Start(index) + Size(index) ? index : -1;
}

int TGridAxis::FirstFrom(int position) const {
    if (position <= 0) return 0;
    if (Uniform()) {
        const int step = defaultSize_ + line_;
        if (step <= 0) return count_;
        // Rounds up: position 22 with step 21 gives cell 2, the first starting at or after it.
        return std::min((position + step - 1) / step, count_);
    }
    const auto& starts = Starts();
    return static_cast<int>(std::lower_bound(starts.begin(), starts.end(), position) -
                            starts.begin());
}

int TGridAxis::LastUpTo(int position) const {
    if (position < 0) return -1;
    if (Uniform()) {
        const int step = defaultSize_ + line_;
        if (step <= 0) return count_;
        return std::min(position / step, count_);
    }
    const auto& starts = Starts();
    return static_cast<int>(std::upper_bound(starts.begin(), starts.end(), position) -
                            starts.begin()) -
           1;
}

}  // namespace kv
