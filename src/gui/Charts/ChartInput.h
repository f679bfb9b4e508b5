#pragma once
// What a chart is fed: the sweep and the reference each come as the pair of lists, and each
// chart takes from a pair what it draws (its input).

#include "core/RFTools.h"

namespace wavelore {

// Both lists of one sweep (or reference), shared and never changed in place.
struct SweepLists {
    SharedData s11 = emptyData();
    SharedData s21 = emptyData();
};

// The list a chart draws; fixed when the chart is made from its registry group. A chart of
// both lists (Both) takes the pair itself.
enum class ChartInput { S11, S21, Both };

}  // namespace wavelore
