// The axes of the charts added on top of the single-trace ones, without painting: the
// real/imaginary grid, the group delay of a phase slope, the two automatic axes of the
// resistance and reactance chart and the read-back grid of the R/ω & X/ω chart.
#include "core/Charts/ImpedanceAxes.h"
#include "core/Charts/GroupDelayValues.h"
#include "core/Charts/ValueAxis.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace wavelore;
using namespace wavelore::charts;

namespace {
constexpr int TOP = 30;
constexpr int HEIGHT = 250;

QStringList labelTexts(const ValueGrid &grid)
{
    QStringList out;
    for (const TextAt &label : grid.labels)
        out << label.text;
    return out;
}

Extent extentOf(double low, double high, double startMin, double startMax)
{
    Extent extent{startMin, startMax};
    extent.add(low);
    extent.add(high);
    return extent;
}
}  // namespace

TEST(SParameterGridTest, MinusOneToOneOnA250PixelPlot)
{
    const AxisRange range = makeRange({-1}, {1});
    const ValueGrid grid = sParameterGrid(range, TOP, HEIGHT);
    const ValueScale scale = makeScale(range, TOP, HEIGHT);
    // Four ticks from the minimum, each with a line; only the inner ones labelled.
    EXPECT_EQ(grid.rows,
              (std::vector<int>{scale.row(-1), scale.row(-0.5), scale.row(0), scale.row(0.5), TOP}));
    EXPECT_EQ(labelTexts(grid), (QStringList{"-0.5", "0.0", "0.5", "1", "-1"}));
    EXPECT_EQ(grid.labels[1].y, scale.row(0) + 4);
    // Typed limits are written as decimals; two decimals for the ticks.
    const ValueGrid typed = sParameterGrid(makeRange({-0.3, true}, {0.3, true}), TOP, HEIGHT);
    EXPECT_EQ(labelTexts(typed), (QStringList{"-0.15", "0.0", "0.15", "0.3", "-0.3"}));
}

TEST(GroupDelayTest, PhaseFallingByOneTurnPerMegahertz)
{
    // 1 to 10 MHz in 0.25 MHz steps, the phase falling 360° per MHz (already unwrapped).
    std::vector<double> phases;
    std::vector<std::int64_t> frequencies;
    for (int i = 0; i <= 36; ++i) {
        frequencies.push_back(1000000 + i * 250000LL);
        phases.push_back(-90.0 * i);
    }
    const std::vector<double> delays = groupDelays(phases, frequencies);
    ASSERT_EQ(delays.size(), phases.size());
    for (double delay : delays)  // the ends from their one-sided differences alike
        EXPECT_NEAR(delay, 1000.0, 1e-9);
    // A zero frequency step gives 0; fewer than two samples give nothing.
    EXPECT_EQ(groupDelays({0, -90, -180}, {1000, 1000, 1000}), (std::vector<double>{0, 0, 0}));
    EXPECT_TRUE(groupDelays({0}, {1000}).empty());
    // Ends use the first two and the last two samples.
    const auto uneven = groupDelays({0, -36, -108}, {0, 100000, 200000});
    EXPECT_NEAR(uneven[0], 1000.0, 1e-9);
    EXPECT_NEAR(uneven[1], 1500.0, 1e-9);
    EXPECT_NEAR(uneven[2], 2000.0, 1e-9);
}

TEST(GroupDelayTest, GridLabelsInnerTicksWithoutUnit)
{
    const AxisRange range = makeRange({-180}, {180});
    const ValueGrid grid = innerTickGrid(range, TOP, HEIGHT);
    EXPECT_EQ(labelTexts(grid), (QStringList{"-90.0", "0", "90.0", "180", "-180"}));
    EXPECT_EQ(grid.labels[3].y, TOP + 5);
}

TEST(RealImagAxesTest, AutomaticRanges)
{
    const struct {
        double rLow, rHigh, xLow, xHigh;
        double rMin, rMax, xMin, xMax;
    } cases[] = {
        // Zero on the sixth of eight divisions of -30..10.
        {20, 60, -30, 10, 20, 60, -30, 10},
        // A span below 8 grows to 8, more above than below.
        {20, 60, -3, 1, 20, 60, -5, 3},
        {20, 60, 0.5, 1.5, 20, 60, -3, 5},
        // R: at least 0 and at least 8 at the top, rounded outwards.
        {-2.5, 3.2, -3, 1, 0, 8, -5, 3},
        {10.2, 49.1, -3, 1, 10, 50, -5, 3},
        // A maximum just below 0 snaps to 0: -20..0 has zero on its top.
        {20, 60, -20, -1.5, 20, 60, -20, 0},
        // Zero within the first division below the top: the top becomes -min / 7.
        {20, 60, -70, 2, 20, 60, -70, 10},
        // Zero within the first division above the bottom: the bottom becomes -max / 7.
        {20, 60, -2, 70, 20, 60, -10, 70},
    };
    for (const auto &c : cases) {
        const RealImagRanges ranges =
            realImagRanges(extentOf(c.rLow, c.rHigh, 1000, 0), extentOf(c.xLow, c.xHigh, 1000, -1000));
        EXPECT_EQ(ranges.real.min.value, c.rMin) << c.rLow << ".." << c.rHigh;
        EXPECT_EQ(ranges.real.max.value, c.rMax) << c.rLow << ".." << c.rHigh;
        EXPECT_DOUBLE_EQ(ranges.imag.min.value, c.xMin) << c.xLow << ".." << c.xHigh;
        EXPECT_DOUBLE_EQ(ranges.imag.max.value, c.xMax) << c.xLow << ".." << c.xHigh;
        EXPECT_EQ(ranges.imag.span, ranges.imag.max.value - ranges.imag.min.value);
    }
}

TEST(RealImagAxesTest, GridLabelsOnBothSides)
{
    const RealImagRanges ranges = realImagRanges(extentOf(20, 60, 1000, 0), extentOf(-30, 10, 1000, -1000));
    const int left = 45, width = 230;
    const ValueGrid grid = realImagGrid(ranges, left, TOP, width, HEIGHT);
    // floor(250 / 50) = 5 lines from the top, 50 pixels apart.
    EXPECT_EQ(grid.rows, (std::vector<int>{30, 80, 130, 180, 230}));
    QStringList leftTexts, rightTexts;
    for (const TextAt &label : grid.labels)
        (label.x == 3 ? leftTexts : rightTexts) << label.text;
    EXPECT_EQ(leftTexts, (QStringList{"60.0", "52.0", "44.0", "36.0", "28.0", "20"}));
    EXPECT_EQ(rightTexts, (QStringList{"10.0", "2.0", "-6.0", "-14.0", "-22.0", "-30"}));
    EXPECT_EQ(grid.labels[1].x, left + width + 8);
    EXPECT_EQ(grid.labels.back().y, TOP + HEIGHT);

    // Typed limits read as decimals at the bottom; equal jX limits get the span 0.01.
    RealImagRanges fixed{makeRange({0, true}, {100}), makeRange({5, true}, {5, true})};
    EXPECT_EQ(fixed.imag.span, 0.01);
    const ValueGrid typed = realImagGrid(fixed, left, TOP, width, HEIGHT);
    EXPECT_EQ(typed.labels[typed.labels.size() - 2].text, "0.0");
    EXPECT_EQ(typed.labels.back().text, "5.0");
}

TEST(PermeabilityAxisTest, ReadBackGridAndFourDigits)
{
    // A logarithmic axis from 0.01 to 100: the rows read back 100.0, 15.85, 2.512, ...
    const LogScale scale{100, 100 - 0.01, TOP, HEIGHT};
    const ValueGrid grid = readBackGrid([&](int y) { return scale.valueAt(y); }, 0.01, TOP, HEIGHT);
    EXPECT_EQ(grid.rows, (std::vector<int>{30, 80, 130, 180, 230}));
    EXPECT_EQ(labelTexts(grid), (QStringList{"100.0", "15.85", "2.512", "398.1m", "63.10m", "10.00m"}));
    // Negative values have no row on the logarithmic axis.
    EXPECT_FALSE(scale.row(-3).has_value());
    EXPECT_EQ(scale.row(100), TOP);
}
