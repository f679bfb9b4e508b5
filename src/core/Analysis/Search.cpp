/*
 * Search helpers over gain lists that the filter analyses build on. searchBelow finds the first
 * sample that has dropped a given amount below a reference. highestAbove and extremeIndex pick
 * maxima or minima, and calculateRolloff and extrapolateSixty derive slopes and distant points
 * from samples already found.
 */
#include "core/Analysis/Search.h"

#include <cmath>

namespace wavelore::analysis {

std::vector<double> gains(const DataList &data)
{
    std::vector<double> out;
    out.reserve(data.size());
    for (const Datapoint &d : data)
        out.push_back(d.gain());
    return out;
}

std::optional<std::size_t> searchBelow(const std::vector<double> &values, std::size_t from, double reference,
                                       double drop, Direction direction)
{
    if (from >= values.size())
        return std::nullopt;
    // Returns the first index, counting from `from` in the given direction, whose value lies more
    // than `drop` below the reference; `from` itself is tested.
    if (direction == Direction::up) {
        for (std::size_t i = from; i < values.size(); ++i)
            if (reference - values[i] > drop)
                return i;
    } else {
        // i starts one past `from` and is decremented inside the test, so the loop visits from
        // down to 0 without unsigned wraparound.
        for (std::size_t i = from + 1; i-- > 0;)
            if (reference - values[i] > drop)
                return i;
    }
    return std::nullopt;
}

std::optional<std::size_t> highestAbove(const std::vector<double> &values, std::size_t first,
                                        std::size_t last, double floor, Direction direction)
{
    std::optional<std::size_t> best;
    // Only values strictly above `floor` count, so none gives nullopt.
    double bestValue = floor;
    const auto consider = [&](std::size_t i) {
        if (values[i] > bestValue) {  // strictly: the first one seen keeps a tie
            best = i;
            bestValue = values[i];
        }
    };
    // `last` is exclusive and is clamped to the list size.
    last = std::min(last, values.size());
    if (direction == Direction::up) {
        for (std::size_t i = first; i < last; ++i)
            consider(i);
    } else {
        for (std::size_t i = last; i-- > first;)
            consider(i);
    }
    return best;
}

std::optional<std::size_t> extremeIndex(const std::vector<double> &values, bool highest)
{
    if (values.empty())
        return std::nullopt;
    std::size_t best = 0;
    for (std::size_t i = 1; i < values.size(); ++i) {
        const double v = values[i];
        if (std::isnan(v))
            continue;
        // If index 0 is NaN, the first non-NaN value replaces it. An all-NaN list returns 0, and
        // ties keep the lower index.
        if (std::isnan(values[best]) || (highest ? v > values[best] : v < values[best]))
            best = i;
    }
    return best;
}

Rolloff calculateRolloff(const DataList &data, std::size_t location1, std::size_t location2)
{
    if (location1 == location2)
        return {};
    const Datapoint &a = data.at(location1);
    const Datapoint &b = data.at(location2);
    double ratio = static_cast<double>(b.freq) / static_cast<double>(a.freq);
    // Inverted so that the order of the two locations does not matter.
    if (ratio < 1.0)
        ratio = 1.0 / ratio;
    if (!(ratio > 1.0))  // equal frequencies: no width to spread the attenuation over
        return {};
    const double attenuation = std::abs(a.gain() - b.gain());
    const double decades = std::log10(ratio);
    // Returns dB per octave, then dB per decade. Example: a 20 dB drop from 1 to 10 MHz gives 20
    // dB/decade and about 6.02 dB/octave.
    return {attenuation / (decades / std::log10(2.0)), attenuation / decades};
}

double extrapolateSixty(double f10, double f20)
{
    // Assumes a constant slope in dB per log-frequency. The 60 dB point lies five 10-dB steps
    // beyond f10, so f60 = f10·(f20/f10)^5; for example, 1 MHz and 2 MHz give 32 MHz.
    return f10 * std::pow(10.0, 5.0 * (std::log10(f20) - std::log10(f10)));
}

}  // namespace wavelore::analysis
