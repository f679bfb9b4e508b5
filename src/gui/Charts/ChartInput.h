#pragma once
// What a chart is fed: the sweep and the reference each come as the pair of lists, and each
// chart takes from a pair what it draws (its input).

#include "core/ListChange.h"
#include "core/RFTools.h"

#include <optional>

namespace wavelore {

// Both lists of one sweep (or reference), shared and never changed in place.
struct SweepLists {
    SharedData s11 = emptyData();
    SharedData s21 = emptyData();
    // As announced by the session: how these lists differ from the previous ones (none:
    // wholly new), and the span a run that fills them will reach.
    ListChange change = {};
    std::optional<PlannedSpan> planned = std::nullopt;
};

// The list a chart draws; fixed when the chart is made from its registry group. A chart of
// both lists (Both) takes the pair itself.
enum class ChartInput { S11, S21, Both };

}  // namespace wavelore
