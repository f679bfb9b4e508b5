#pragma once
// Group delay of a trace in nanoseconds from its unwrapped phase.

#include "core/RFTools.h"

#include <cstdint>
#include <vector>

namespace wavelore::charts {

// One delay per sample from the unwrapped phases (degrees) and the frequencies (Hz):
// -dφ / (df × 360) × 1e9, with the difference of the neighbours (of the first two at the
// start, of the last two at the end); 0 where the frequency step is 0. Empty for fewer than
// two samples. A reflection's delay is the way there and back; a transmission's is the
// one way through the device, as measured (no halving).
std::vector<double> groupDelays(const std::vector<double> &unwrappedDegrees,
                                const std::vector<std::int64_t> &frequencies);

// The delays of a list's samples in nanoseconds, from their phases unwrapped; empty for
// fewer than two samples.
std::vector<double> listGroupDelays(const DataList &list);

}  // namespace wavelore::charts
