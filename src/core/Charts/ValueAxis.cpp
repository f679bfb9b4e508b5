/*
 * Computes the ranges of value axes, maps values to pixel rows and back, and builds the grid rows
 * and label texts of each kind of axis. A range builder yields an AxisRange, and makeScale turns
 * it into a ValueScale whose row() places the ticks. Most grids then add a line at the top row and
 * the limit labels last. The logarithmic VSWR grid uses LogScale instead. unwrapDegrees stands
 * apart and prepares phase samples before they are scaled.
 */
#include "core/Charts/ValueAxis.h"

#include "core/NumberText.h"

#include <algorithm>
#include <limits>

namespace wavelore::charts {

namespace {
constexpr int LABEL_X = 3;
// The labelled maximum of the VSWR and quality factor axes sits at a fixed row.
constexpr int FIXED_MAXIMUM_ROW = 35;

// Adding 0 turns a -0.0 (a sum of tenths a hair below zero) into 0.0.
// floor(height / 60) ticks evenly spaced from the minimum: visit(index, value, row) for each.
template <class Visit>
void forEvenTicks(const AxisRange &range, int top, int height, Visit visit)
{
    // With height 250, n = 4 and ticks fall at 0, 1/4, 1/2 and 3/4 of the span above the minimum.
    // The maximum itself is never visited, so callers add the top row. A height below 60 gives no
    // ticks.
    const ValueScale scale = makeScale(range, top, height);
    const int n = height / 60;
    for (int i = 0; i < n; ++i) {
        const double v = range.min.value + static_cast<double>(i) / n * range.span;
        visit(i, v, scale.row(v));
    }
}

QString decimalOneText(double value)
{
    return decimalNumberText(roundTo(value, 1) + 0.0);
}
}  // namespace

AxisRange makeRange(AxisLimit min, AxisLimit max, double zeroSpan)
{
    // The span divides in ValueScale::row, so limits 5 and 5 get the default span of 0.01 rather
    // than 0. An infinite or NaN difference is replaced the same way.
    double span = max.value - min.value;
    if (span == 0.0 || !std::isfinite(span))
        span = zeroSpan;
    return {min, max, span};
}

AxisRange tensRange(const Extent &extent)
{
    // Extent -23..7 becomes -30..10, with a span of 40.
    return makeRange({10.0 * std::floor(extent.min / 10.0)}, {10.0 * std::ceil(extent.max / 10.0)});
}

AxisRange vswrRange(double largest, const AxisLimit &cap)
{
    // Largest 7.3 gives 8, and a cap of 5 then wins as given. A NaN largest yields 3, because
    // std::max keeps its first argument when the comparison fails.
    const double top = std::ceil(std::max(3.0, largest));
    return makeRange({1.0}, top > cap.value ? cap : AxisLimit{top});
}

AxisRange qRange(double largest)
{
    double top = 0.0;
    if (largest > 0.0 && std::isfinite(largest)) {
        // The scale is at least 1, so values below 10 round up to whole numbers. For 12.5, log10
        // is 1.1 and the scale is 10, so the top is 20.
        const double scale = std::pow(10.0, std::max(0.0, std::floor(std::log10(largest))));
        top = std::ceil(largest / scale) * scale;
    }
    // The span is kept 0 on purpose: the chart then draws nothing.
    return {{0.0}, {top}, top};
}

ValueScale makeScale(const AxisRange &range, int top, int height)
{
    return {range.max.value, range.span, top, height};
}

LogRows LogScale::rows() const
{
    const double minimum = maximum - span;
    // A default LogRows has valid false, so row() then returns nothing for every value.
    if (!(maximum > 0.0 && minimum > 0.0))
        return {};
    const double lmax = std::log(maximum);
    return {lmax, lmax - std::log(minimum), top, height, true};
}

double LogScale::valueAt(int y) const
{
    const double minimum = maximum - span;
    if (!(maximum > 0.0 && minimum > 0.0))
        return -1.0;
    const double lmax = std::log(maximum);
    // This is the inverse of LogRows::row. With maximum 10 and minimum 1, y = top gives 10 and y =
    // top + height / 2 gives about 3.16.
    return std::exp(lmax - static_cast<double>(y - top) * (lmax - std::log(minimum)) / height);
}

ValueGrid stepGrid(const AxisRange &range, int top, int height)
{
    const double minimum = range.min.value;
    const double s = range.span;
    double step = 0.1;
    int count = 0;
    double first = 0.0;
    // For the range -30..10 (span 40), the step is 5, the count is 8 and first is -30.
    if (s >= 50) {
        step = 10;
        count = static_cast<int>(std::floor(s / 10));
        first = std::ceil(minimum / 10) * 10;
    } else if (s >= 20) {
        step = 5;
        count = static_cast<int>(std::floor(s / 5));
        first = std::ceil(minimum / 5) * 5;
    } else if (s >= 10) {
        step = 2;
        count = static_cast<int>(std::floor(s / 2));
        first = std::ceil(minimum / 2) * 2;
    } else if (s >= 5) {
        step = 1;
        count = static_cast<int>(std::floor(s));
        first = std::ceil(minimum);
    } else if (s >= 2) {
        step = 0.5;
        count = static_cast<int>(std::floor(2 * s));
        first = std::ceil(2 * minimum) / 2;
    } else {
        count = static_cast<int>(std::floor(10 * s));
        first = std::ceil(10 * minimum) / 10;
    }
    // The minimum has its own label at the bottom, so a tick on it moves up one step. In the
    // example, the ticks become -25 up to 10.
    if (first == minimum)
        first += step;
    // Ticks are sums of tenths: compare with the maximum allowing for their rounding.
    const double tolerance = step * 1e-6;

    const ValueScale scale = makeScale(range, top, height);
    ValueGrid grid;
    for (int i = 0; i < count; ++i) {
        const double v = first + i * step;
        const int y = scale.row(v);
        grid.rows.push_back(y);
        // A tick equal to the maximum keeps its line but not its label, because the maximum is
        // labelled at the top row below.
        if (v > minimum && std::abs(v - range.max.value) > tolerance)
            grid.labels.push_back({LABEL_X, y + 4, step < 1 ? decimalOneText(v) : wholeNumberText(v)});
    }
    // Labels sit at baseline top + 4 below the top line. The minimum's baseline is the bottom row.
    grid.rows.push_back(top);
    grid.labels.push_back({LABEL_X, top + 4, limitText(range.max)});
    grid.labels.push_back({LABEL_X, height + top, limitText(range.min)});
    return grid;
}

ValueGrid evenGrid(const AxisRange &range, int top, int height, LabelText tickText, LabelText limitForm)
{
    ValueGrid grid;
    forEvenTicks(range, top, height, [&](int i, double v, int y) {
        // Tick 0 is the minimum: it gets a line, and its label comes from the limit at the bottom.
        if (i > 0)
            grid.labels.push_back({LABEL_X, y + 3, tickText(v)});
        grid.rows.push_back(y);
    });
    grid.rows.push_back(top);
    grid.labels.push_back({LABEL_X, top + 4, limitText(range.max, limitForm)});
    grid.labels.push_back({LABEL_X, height + top, limitText(range.min, limitForm)});
    return grid;
}

ValueGrid siGrid(const AxisRange &range, int top, int height)
{
    ValueGrid grid = evenGrid(range, top, height, siText, siText);
    // Limits in the SI form whatever their origin.
    grid.labels[grid.labels.size() - 2].text = siText(range.max.value);
    grid.labels.back().text = siText(range.min.value);
    return grid;
}

ValueGrid innerTickGrid(const AxisRange &range, int top, int height, const QString &suffix)
{
    ValueGrid grid;
    forEvenTicks(range, top, height, [&](int i, double v, int y) {
        // The minimum tick and any tick exactly at the maximum get neither a line nor a label
        // here, since the limit labels cover them.
        if (i == 0 || v == range.max.value)
            return;
        grid.labels.push_back({LABEL_X, y + 3, threeDigitText(v) + suffix});
        grid.rows.push_back(y);
    });
    grid.rows.push_back(top);
    grid.labels.push_back({LABEL_X, top + 5, limitText(range.max, threeDigitText) + suffix});
    grid.labels.push_back({LABEL_X, height + top, limitText(range.min, threeDigitText) + suffix});
    return grid;
}

ValueGrid phaseGrid(const AxisRange &range, int top, int height)
{
    return innerTickGrid(range, top, height, QString(QChar(0x00B0)));
}

ValueGrid sParameterGrid(const AxisRange &range, int top, int height)
{
    ValueGrid grid;
    forEvenTicks(range, top, height, [&](int, double v, int y) {
        grid.rows.push_back(y);
        if (v > range.min.value && v != range.max.value)
            grid.labels.push_back({LABEL_X, y + 4, decimalNumberText(roundTo(v, 2) + 0.0)});
    });
    grid.rows.push_back(top);
    grid.labels.push_back({LABEL_X, top + 4, limitText(range.max)});
    grid.labels.push_back({LABEL_X, height + top, limitText(range.min)});
    return grid;
}

ValueGrid vswrLinearGrid(const AxisRange &range, int top, int height)
{
    ValueGrid grid;
    forEvenTicks(range, top, height, [&](int, double v, int y) {
        // A tick at exactly 0 keeps its line but gets no label.
        if (v != 0.0)
            grid.labels.push_back({LABEL_X, y + 3, threeDigitText(v)});
        grid.rows.push_back(y);
    });
    grid.rows.push_back(top);
    grid.labels.push_back({LABEL_X, FIXED_MAXIMUM_ROW, limitText(range.max, threeDigitText)});
    return grid;
}

ValueGrid vswrLogGrid(const AxisRange &range, int top, int height)
{
    const LogScale scale{range.max.value, range.span, top, height};
    const int n = height / 60;
    ValueGrid grid;
    for (int i = 0; i < n; ++i) {
        // Ticks are even in rows, not values. With height 240, maximum 10 and minimum 1, the rows
        // top, +60, +120 and +180 read back as 10, 5.62, 3.16 and 1.78. Tick 0 already draws the
        // top line.
        const int y = top + truncate(static_cast<double>(i) / n * height);
        grid.labels.push_back({LABEL_X, y + 3, threeDigitText(scale.valueAt(y))});
        grid.rows.push_back(y);
    }
    // The bottom line is added here because the last tick stops at 3/4 of the height.
    grid.rows.push_back(top + height);
    grid.labels.push_back({LABEL_X, top + height, limitText(range.min, threeDigitText)});
    return grid;
}

ValueGrid qGrid(const AxisRange &range, int top, int height)
{
    ValueGrid grid;
    forEvenTicks(range, top, height, [&](int, double q, int y) {
        grid.labels.push_back({LABEL_X, y + 3, qFactorText(q)});
        grid.rows.push_back(y);
    });
    grid.rows.push_back(top);
    grid.labels.push_back({LABEL_X, FIXED_MAXIMUM_ROW, limitText(range.max, qFactorText)});
    return grid;
}

std::vector<double> unwrapDegrees(const std::vector<double> &degrees)
{
    // Every output starts as NaN, so an infinite input comes out as NaN.
    std::vector<double> out(degrees.size(), std::numeric_limits<double>::quiet_NaN());
    bool started = false;
    double lastIn = 0.0;
    double lastOut = 0.0;
    for (std::size_t i = 0; i < degrees.size(); ++i) {
        const double angle = degrees[i];
        // A non-finite angle stays one and does not break the chain of the others.
        if (!std::isfinite(angle))
            continue;
        if (started) {
            const double jump = angle - lastIn;
            double step = jump;
            // Only jumps larger than half a turn are removed: one of exactly 180° stays.
            if (std::abs(jump) > 180.0) {
                // From 170 to -170 the jump is -340. fmod(-160, 360) gives -160, adding 360 gives
                // 200, and subtracting 180 gives a step of 20, so the output is 190.
                step = std::fmod(jump + 180.0, 360.0);
                if (step < 0)
                    step += 360.0;
                step -= 180.0;
                // A jump of +540 reduces to -180, and this turns it to +180 so the sign of the
                // jump is kept. A jump of -540 stays -180.
                if (step == -180.0 && jump > 0)
                    step = 180.0;
            }
            lastOut += step;
        } else {
            lastOut = angle;
            started = true;
        }
        // Jumps are measured between raw inputs, so a correction never feeds into the next one.
        lastIn = angle;
        out[i] = lastOut;
    }
    return out;
}

}  // namespace wavelore::charts
