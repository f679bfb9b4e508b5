#pragma once
// How one announcement of the sweep lists differs from the one before, so that whoever
// keeps something made from the earlier lists can redo only the changed stretch.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

namespace wavelore {

struct ListChange {
    // The lists' revision, and the one this change starts from.
    std::uint64_t revision = 0;
    std::uint64_t base = 0;
    // Without a base everything changed. With one, entries [from, to) changed, and so did
    // every entry past the end of the shorter of the two lists; the rest are the same.
    bool hasBase = false;
    std::size_t from = 0, to = 0;

    // The stretch of a list of `newSize` entries that differs from the base's list of
    // `oldSize` entries: [first, second).
    std::pair<std::size_t, std::size_t> stretch(std::size_t oldSize, std::size_t newSize) const
    {
        if (!hasBase)
            return {0, newSize};
        std::size_t first = from, last = to;
        if (oldSize != newSize) {
            first = from < to ? std::min(first, std::min(oldSize, newSize)) : std::min(oldSize, newSize);
            last = std::max(last, newSize);
        }
        return {std::min(first, newSize), std::min(std::max(first, last), newSize)};
    }
};

// The first and last frequency of a run's lists once every segment is measured; given while
// a run fills them for the first time, so that a frequency axis keeps its span meanwhile.
struct PlannedSpan {
    std::int64_t first = 0, last = 0;
    bool operator==(const PlannedSpan &) const = default;
};

}  // namespace wavelore
