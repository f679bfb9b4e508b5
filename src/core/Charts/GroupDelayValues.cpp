/*
 * Turns a list's phases into group delays. listGroupDelays converts radians to degrees and unwraps
 * them; groupDelays then takes the difference across each sample's neighbours.
 */
#include "core/Charts/GroupDelayValues.h"

#include "core/Charts/ValueAxis.h"
#include "core/VectorState.h"

#include <algorithm>
#include <numbers>

namespace wavelore::charts {

std::vector<double> groupDelays(const std::vector<double> &phases,
                                const std::vector<std::int64_t> &frequencies)
{
    // When the sizes differ, the shorter list decides the count.
    const std::size_t n = std::min(phases.size(), frequencies.size());
    if (n < 2)
        return {};
    std::vector<double> delays(n);
    const double scale = 1e9 / 360.0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t before = i == 0 ? 0 : (i == n - 1 ? n - 2 : i - 1);
        const std::size_t after = i == 0 ? 1 : (i == n - 1 ? n - 1 : i + 1);
        const double df = static_cast<double>(frequencies[after] - frequencies[before]);
        // Example: phases 0 and -36 degrees at 0 and 1 MHz give -(-36) / 1e6 × 1e9 / 360 = 100 ns,
        // for both samples.
        delays[i] = df == 0.0 ? 0.0 : -(phases[after] - phases[before]) / df * scale;
    }
    return delays;
}

}  // namespace wavelore::charts

namespace wavelore::charts {

std::vector<double> listGroupDelays(const DataList &list)
{
    if (list.size() < 2)
        return {};
    clearUpperVectorHalves();  // after whatever ran before
    std::vector<double> phases(list.size());
    std::vector<std::int64_t> frequencies(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The list holds phases in radians; the unwrapping works in degrees.
        phases[i] = list[i].phase() * 180.0 / std::numbers::pi;
        frequencies[i] = list[i].freq;
    }
    return groupDelays(unwrapDegrees(phases), frequencies);
}

}  // namespace wavelore::charts
