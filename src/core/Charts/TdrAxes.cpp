/*
 * Maps a TDR result onto its plot: which samples the length axis shows, the impedance range,
 * positions read back as lengths and impedances, the grids and labels, the limits of a zoom box
 * and the sample under a marker. Lengths on screen are half the distance_axis values, so display
 * lengths are doubled before they are compared with it. Reading positions and finding markers
 * recompute tdrIndexRange from the same limits and width, so they agree with what is drawn.
 */
#include "core/Charts/TdrAxes.h"

#include "core/NumberText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace wavelore::charts {

namespace {

// Keeps the per-pixel divisions finite when a plot has no width or height.
int atLeastOne(int pixels)
{
    return std::max(1, pixels);
}

// The first index whose distance reaches the value; the size when none does. Linear:
// a velocity factor below 0 (not refused) makes the axis descend.
std::size_t firstReaching(const std::vector<double> &distance, double value)
{
    const auto it = std::find_if(distance.begin(), distance.end(), [value](double d) { return d >= value; });
    return static_cast<std::size_t>(it - distance.begin());
}

TdrIndexRange automaticRange(std::size_t n, int plotWidth)
{
    // The automatic span is the first half of the samples, rounded up (7 gives 4). Its step is in
    // samples per pixel: 1024 samples on 512 pixels give 1.0.
    const std::size_t end = (n + 1) / 2;
    return {0, end, static_cast<double>(end) / atLeastOne(plotWidth)};
}

TdrImpedanceRange automaticImpedance(const std::vector<double> &impedance)
{
    double lowest = std::numeric_limits<double>::infinity();
    double highest = -std::numeric_limits<double>::infinity();
    for (double z : impedance) {
        if (std::isnan(z))
            continue;
        lowest = std::min(lowest, z);
        highest = std::max(highest, z);
    }
    TdrImpedanceRange range;
    // This adds a five percent margin on each side, with low at least 0 and high at most 1000: 40
    // to 60 Ω gives about 38.1 to 63.0.
    range.low = impedance.empty() ? 0.0 : std::max(0.0, lowest / 1.05);
    range.high = impedance.empty() ? 1000.0 : std::min(1000.0, highest * 1.05);
    if (!(range.high > range.low))
        range.high = range.low + 1.0;  // nothing finite above the low end: any span draws
    return range;
}

std::size_t lastIndex(const TdrResult &result)
{
    return result.distance_axis.empty() ? 0 : result.distance_axis.size() - 1;
}

}  // namespace

TdrIndexRange tdrIndexRange(const std::vector<double> &distance, const TdrLimits &limits, int plotWidth)
{
    const std::size_t n = distance.size();
    if (!limits.fixedSpan || n == 0)
        return automaticRange(n, plotWidth);
    std::size_t end = firstReaching(distance, 2.0 * std::max(0.1, limits.maxDisplayLength.value));
    std::size_t begin = firstReaching(distance, 2.0 * limits.minDisplayLength.value);
    // An empty span is widened by one sample to the right, or to the left when it sits at the last
    // sample.
    if (begin == end) {
        if (end + 1 < n)
            ++end;
        else if (begin > 0)
            --begin;
    }
    // A minimum length beyond the maximum, or a single sample, falls back to the automatic span.
    if (begin >= end)
        return automaticRange(n, plotWidth);
    return {begin, end, static_cast<double>(end - begin) / atLeastOne(plotWidth)};
}

TdrIndexRange tdrIndexRange(const TdrResult &result, const TdrLimits &limits, int plotWidth)
{
    const TdrIndexRange whole = tdrIndexRange(result.distance_axis, limits, plotWidth);
    // Trimming to the step applies only to an automatic span with a peak inside td.
    if (limits.fixedSpan || result.td.empty() || result.peak >= result.td.size())
        return whole;
    constexpr std::size_t FEWEST = 32;  // below this a step looks like a bar chart
    const double threshold = 0.02 * result.td[result.peak];
    std::size_t last = result.peak;
    for (std::size_t i = result.peak; i < whole.end && i < result.td.size(); ++i)
        if (result.td[i] >= threshold)
            last = i;
    // The span keeps the larger of three ends: the last sample at or above 2% of the peak plus a
    // quarter more, twice the peak index, and 32. Example: peak 10 and last 40 give max(51, 21,
    // 32) = 51.
    const std::size_t end = std::max({last + last / 4 + 1, 2 * result.peak + 1, FEWEST});
    if (end >= whole.end)
        return whole;
    return {0, end, static_cast<double>(end) / atLeastOne(plotWidth)};
}

TdrImpedanceRange tdrImpedanceRange(const std::vector<double> &impedance, const TdrLimits &limits)
{
    if (limits.fixedValues) {
        // Typed limits are raised to at least 0 and 0.1; if low does not stay below high, the
        // automatic range applies.
        const TdrImpedanceRange fixed{std::max(0.0, limits.minImpedance.value),
                                      std::max(0.1, limits.maxImpedance.value)};
        if (fixed.low < fixed.high)
            return fixed;
    }
    return automaticImpedance(impedance);
}

double tdrImpulseScale(const std::vector<double> &td, int plotHeight)
{
    if (td.empty())
        return 0.0;
    // This is the largest impulse plus 10% headroom, per pixel of height.
    return *std::max_element(td.begin(), td.end()) * 1.1 / atLeastOne(plotHeight);
}

double tdrValueAtPosition(const TdrResult &result, const TdrLimits &limits, TdrPlot plot, int widgetHeight,
                          int y)
{
    if (result.empty())
        return 0.0;
    // This counts the pixels above the widget's bottom margin, measured upward from the low end of
    // the range.
    const double above = widgetHeight - y - TDR_BOTTOM;
    const TdrImpedanceRange range =
        limits.fixedValues ? TdrImpedanceRange{limits.minImpedance.value, limits.maxImpedance.value}
                           : automaticImpedance(result.step_response_Z);
    return range.low + above * (range.high - range.low) / atLeastOne(plot.height);
}

double tdrLengthAtPosition(const TdrResult &result, const TdrLimits &limits, TdrPlot plot, int x, bool limit)
{
    if (result.empty())
        return 0.0;
    const int a = x - TDR_LEFT;
    double start = 0.0;
    double end = 0.0;
    if (limits.fixedSpan) {
        start = limits.minDisplayLength.value;
        end = limits.maxDisplayLength.value;
    } else {
        // The right edge of what is drawn.
        const std::size_t edge = std::min(tdrIndexRange(result, limits, plot.width).end, lastIndex(result));
        end = result.distance_axis[edge] / 2.0;
    }
    // Without limit, positions beyond the plot extrapolate, which tdrZoom relies on; with it, they
    // stop at the ends.
    if (limit && a < 0)
        return start;
    if (limit && a > plot.width)
        return end;
    // Example: 0 to 10 m over 500 pixels puts a = 250 at 5 m.
    return start + a * (end - start) / atLeastOne(plot.width);
}

QString tdrLengthText(const std::vector<double> &distance, std::size_t index, int decimals)
{
    if (distance.empty())
        return QStringLiteral("m");
    // Indices past the end read the last sample.
    index = std::min(index, distance.size() - 1);
    return QString::fromStdString(decimalText(roundTo(distance[index] / 2.0, decimals))) +
           QStringLiteral("m");
}

TdrLengthGrid tdrLengthGrid(const std::vector<double> &distance, const TdrIndexRange &range, TdrPlot plot,
                            int widgetWidth)
{
    TdrLengthGrid grid;
    const int ticks = (widgetWidth - TDR_LEFT) / 100;
    for (int k = 1; k <= ticks; ++k) {
        // The tick count uses whole 100-pixel steps of the widget right of TDR_LEFT, but the ticks
        // are spread over the plot width.
        const int x = TDR_LEFT + static_cast<int>(roundHalfEven(static_cast<double>(k) * plot.width / ticks));
        // One sample before the one at this column, never before the first.
        const double at = static_cast<double>(range.begin) + truncate((x - TDR_LEFT) * range.step) - 1.0;
        grid.lines.push_back({x, tdrLengthText(distance, static_cast<std::size_t>(std::max(0.0, at)), 1)});
    }
    grid.startLabel = tdrLengthText(distance, range.begin, 1);
    return grid;
}

TdrImpedanceGrid tdrImpedanceGrid(const TdrImpedanceRange &range, TdrPlot plot)
{
    TdrImpedanceGrid grid;
    // There is one line per whole 60 pixels from TDR_TOP: height 200 gives 3 lines, at +0, +66 and
    // +133.
    const int lines = plot.height / 60;
    const double perPixel = range.perPixel(atLeastOne(plot.height));
    if (lines > 0) {
        const double spacing = static_cast<double>(plot.height) / lines;
        for (int k = 0; k < lines; ++k) {
            const double value = range.high - perPixel * k * spacing;
            grid.lines.push_back(
                {TDR_TOP + truncate(k * spacing), QString::fromStdString(decimalText(roundTo(value, 1)))});
        }
    }
    grid.lowLabel = QString::fromStdString(decimalText(roundTo(range.low, 1)));
    return grid;
}

TdrZoom tdrZoom(const TdrResult &result, const TdrLimits &limits, TdrPlot plot, int widgetHeight, int x1,
                int y1, int x2, int y2)
{
    TdrZoom zoom;
    const double z1 = tdrValueAtPosition(result, limits, plot, widgetHeight, y1);
    const double z2 = tdrValueAtPosition(result, limits, plot, widgetHeight, y2);
    if (z1 != z2) {
        const auto [low, high] = std::minmax(z1, z2);
        zoom.impedances = std::make_pair(roundTo(low, 3), roundTo(high, 3));
    }
    // Lengths are read without limit, so a box dragged past the plot widens the span; negative
    // lengths become 0.
    const double l1 = std::max(0.0, tdrLengthAtPosition(result, limits, plot, x1, false));
    const double l2 = std::max(0.0, tdrLengthAtPosition(result, limits, plot, x2, false));
    if (l1 != l2)
        zoom.lengths = std::minmax(l1, l2);
    return zoom;
}

TdrMarkerHit tdrMarkerAt(const TdrResult &result, const TdrLimits &limits, TdrPlot plot, int x)
{
    const int a = x - TDR_LEFT;
    if (a < 0 || a > plot.width)
        return {};
    // A column inside the plot counts as a hit even without a result, just without an index.
    TdrMarkerHit hit{true, std::nullopt};
    if (result.empty())
        return hit;
    const TdrIndexRange range = tdrIndexRange(result, limits, plot.width);
    // The column's sample is begin plus a × step rounded, kept no later than the last sample.
    const double index =
        static_cast<double>(range.begin) + static_cast<double>(roundHalfEven(a * range.step));
    hit.index = std::min(static_cast<std::size_t>(index), lastIndex(result));
    return hit;
}

}  // namespace wavelore::charts
