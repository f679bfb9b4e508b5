/*
 * Maps frequencies in hertz to pixel columns and back, linearly or, from a positive start,
 * logarithmically, and spaces the axis ticks. The header's inline column() sends logarithmic and
 * spanless axes here; frequencyAt and ticks reuse the same formulas and turn results back into
 * whole hertz through roundFrequency.
 */
#include "core/Charts/FrequencyAxis.h"

#include "core/Charts/ChartText.h"
#include "core/NumberText.h"

#include <cmath>

namespace wavelore::charts {

namespace {
// A non-finite value gives -1, the same result frequencyAt gives without a span; values beyond
// ±9e18 are clamped so the conversion stays inside int64.
std::int64_t roundFrequency(double f)
{
    if (!std::isfinite(f))
        return -1;
    if (f >= 9e18)
        return static_cast<std::int64_t>(9e18);
    if (f <= -9e18)
        return static_cast<std::int64_t>(-9e18);
    return roundHalfEven(f);
}
}  // namespace

int FrequencyAxis::logarithmicColumn(double frequency) const
{
    // Without a span, lspan would be zero or negative and the division below would fail.
    if (!hasSpan())
        return left;
    const double lstart = std::log(static_cast<double>(fstart));
    const double lspan = std::log(static_cast<double>(fstop)) - lstart;
    // A frequency at or below 0 Hz has no place on a logarithmic axis: far left.
    if (frequency <= 0)
        return roundEven(-1e9);
    // Example: with fstart 1 MHz, fstop 100 MHz, width 200 and left 50, 10 MHz lies at half the
    // log span, so it lands in column 150.
    return left + roundEven(width * (std::log(frequency) - lstart) / lspan);
}

std::int64_t FrequencyAxis::frequencyAt(int x, bool limit) const
{
    if (!hasSpan())
        return -1;
    const int a = x - left;
    // Without limit, columns beyond the plot extrapolate past fstart and fstop.
    if (limit && a < 0)
        return fstart;
    if (limit && a > width)
        return fstop;
    if (width <= 0)
        return fstart;
    if (isLogarithmic()) {
        const double lstart = std::log(static_cast<double>(fstart));
        const double lspan = std::log(static_cast<double>(fstop)) - lstart;
        return roundFrequency(std::exp(lstart + a * lspan / width));
    }
    return roundFrequency(static_cast<double>(fstart) + a * static_cast<double>(fstop - fstart) / width);
}

std::vector<FrequencyTick> FrequencyAxis::ticks() const
{
    std::vector<FrequencyTick> out;
    // There is one tick per whole 100 pixels, starting from i = 1 so fstart gets none: width 350
    // gives ticks at left + 117, 233 and 350.
    const int n = width / 100;
    if (n <= 0)
        return out;
    out.reserve(static_cast<std::size_t>(n));
    const bool log = isLogarithmic();
    const double start = static_cast<double>(fstart);
    const double lstart = log ? std::log(start) : 0.0;
    const double lspan = log ? std::log(static_cast<double>(fstop)) - lstart : 0.0;
    for (int i = 1; i <= n; ++i) {
        FrequencyTick tick;
        tick.x = left + roundEven(static_cast<double>(i) * width / n);
        tick.frequency = log ? roundFrequency(std::exp(lstart + i * lspan / n))
                             : roundFrequency(start + i * static_cast<double>(fstop - fstart) / n);
        tick.label = shortenFrequency(tick.frequency);
        out.push_back(std::move(tick));
    }
    return out;
}

}  // namespace wavelore::charts
