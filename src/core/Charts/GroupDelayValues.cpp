#include "core/Charts/GroupDelayValues.h"

#include <algorithm>

namespace wavelore::charts {

std::vector<double> groupDelays(const std::vector<double> &phases,
                                const std::vector<std::int64_t> &frequencies)
{
    const std::size_t n = std::min(phases.size(), frequencies.size());
    if (n < 2)
        return {};
    std::vector<double> delays(n);
    const double scale = 1e9 / 360.0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t before = i == 0 ? 0 : (i == n - 1 ? n - 2 : i - 1);
        const std::size_t after = i == 0 ? 1 : (i == n - 1 ? n - 1 : i + 1);
        const double df = static_cast<double>(frequencies[after] - frequencies[before]);
        delays[i] = df == 0.0 ? 0.0 : -(phases[after] - phases[before]) / df * scale;
    }
    return delays;
}

}  // namespace wavelore::charts
