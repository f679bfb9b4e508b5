// The TDR chart's geometry on a hand-made result: index ranges, impedance ranges,
// positions read back, grid labels, zoom and marker placement.
#include "core/Charts/TdrAxes.h"
#include "core/NumberText.h"
#include "core/Tdr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace wavelore;
using namespace wavelore::charts;

namespace {

constexpr double INF = std::numeric_limits<double>::infinity();

// 16384 samples 1 cm apart round trip (half a centimetre one way), impedances 40..90 Ω.
TdrResult handMade()
{
    TdrResult r;
    r.td.assign(tdr::FFT_POINTS, 0.001);
    r.td[3000] = 0.5;
    r.step_response_Z.assign(tdr::STEP_POINTS, 50.0);
    r.step_response_Z[10] = 40.0;
    r.step_response_Z[20000] = 90.0;
    r.distance_axis.resize(tdr::FFT_POINTS);
    for (std::size_t m = 0; m < r.distance_axis.size(); ++m)
        r.distance_axis[m] = static_cast<double>(m) * 0.01;
    return r;
}

// A 600 x 445 widget: a 550 x 400 plot.
constexpr int W = 600;
constexpr int H = 445;
const TdrPlot PLOT = TdrPlot::of(W, H);

TdrLimits fixedSpan(double from, double to)
{
    TdrLimits limits;
    limits.fixedSpan = true;
    limits.minDisplayLength = {from, true};
    limits.maxDisplayLength = {to, true};
    return limits;
}

}  // namespace

TEST(TdrAxes, IndexRanges)
{
    const TdrResult r = handMade();
    const struct {
        const char *what;
        TdrLimits limits;
        std::size_t begin, end;
    } cases[] = {
        {"automatic: the first half", TdrLimits{}, 0, 8192},
        // 10 m one way is 20 m round trip, sample 2000; 20 m is sample 4000.
        {"fixed 10 to 20 m", fixedSpan(10, 20), 2000, 4000},
        {"stop below 0.1 m counts as 0.1 m", fixedSpan(0, 0.01), 0, 20},
        {"start equal to stop: one more sample", fixedSpan(15, 15), 3000, 3001},
        {"both beyond the axis: one sample fewer at the start", fixedSpan(500, 600), 16383, 16384},
        {"start beyond stop: automatic", fixedSpan(30, 20), 0, 8192},
    };
    for (const auto &c : cases) {
        const TdrIndexRange range = tdrIndexRange(r.distance_axis, c.limits, PLOT.width);
        EXPECT_EQ(range.begin, c.begin) << c.what;
        EXPECT_EQ(range.end, c.end) << c.what;
        EXPECT_DOUBLE_EQ(range.step, static_cast<double>(c.end - c.begin) / PLOT.width) << c.what;
    }
    // Automatic: samples 0 to 8191 fill the plot width; its right edge reads sample 8192.
    const TdrIndexRange automatic = tdrIndexRange(r.distance_axis, {}, PLOT.width);
    EXPECT_EQ(automatic.column(0), TDR_LEFT);
    EXPECT_EQ(automatic.column(8191), TDR_LEFT + PLOT.width - 1);
    EXPECT_DOUBLE_EQ(tdrLengthAtPosition(r, {}, PLOT, TDR_LEFT + PLOT.width), r.distance_axis[8192] / 2);
    EXPECT_DOUBLE_EQ(tdrLengthAtPosition(r, {}, PLOT, 5000), r.distance_axis[8192] / 2);
    EXPECT_DOUBLE_EQ(tdrLengthAtPosition(r, {}, PLOT, 0), 0.0);
    // Unlimited, the reading goes on beyond the plot, negative to its left.
    EXPECT_DOUBLE_EQ(tdrLengthAtPosition(r, fixedSpan(10, 20), PLOT, TDR_LEFT - 55, false), 9.0);
}

TEST(TdrAxes, ImpedanceRanges)
{
    TdrResult r = handMade();
    TdrLimits fixed;
    fixed.fixedValues = true;
    fixed.minImpedance = {-5.0, true};
    fixed.maxImpedance = {0.05, true};
    TdrLimits reversed;
    reversed.fixedValues = true;
    reversed.minImpedance = {300.0, true};
    reversed.maxImpedance = {200.0, true};
    const struct {
        const char *what;
        TdrLimits limits;
        double low, high;
    } cases[] = {
        {"automatic: 5 % beyond the extremes", TdrLimits{}, 40.0 / 1.05, 90.0 * 1.05},
        {"fixed: clamped to 0 and 0.1", fixed, 0.0, 0.1},
        {"fixed low above high: automatic", reversed, 40.0 / 1.05, 90.0 * 1.05},
    };
    for (const auto &c : cases) {
        const TdrImpedanceRange range = tdrImpedanceRange(r.step_response_Z, c.limits);
        EXPECT_DOUBLE_EQ(range.low, c.low) << c.what;
        EXPECT_DOUBLE_EQ(range.high, c.high) << c.what;
    }
    // Infinite and negative impedances: the automatic range runs from 0 to 1000.
    r.step_response_Z[5] = -20.0;
    r.step_response_Z[6] = INF;
    const TdrImpedanceRange wide = tdrImpedanceRange(r.step_response_Z, {});
    EXPECT_EQ(wide.low, 0.0);
    EXPECT_EQ(wide.high, 1000.0);
    // Row readings: the bottom of the plot is the low end, its top the high end; a fixed
    // axis reads its stored limits as they are.
    EXPECT_DOUBLE_EQ(tdrValueAtPosition(r, {}, PLOT, H, H - TDR_BOTTOM), 0.0);
    EXPECT_DOUBLE_EQ(tdrValueAtPosition(r, {}, PLOT, H, TDR_TOP), 1000.0);
    EXPECT_NEAR(tdrValueAtPosition(r, fixed, PLOT, H, TDR_TOP), 0.05, 1e-12);
    EXPECT_DOUBLE_EQ(tdrValueAtPosition(r, fixed, PLOT, H, H - TDR_BOTTOM), -5.0);
    // Without a result every position reads 0.
    EXPECT_EQ(tdrValueAtPosition(TdrResult{}, {}, PLOT, H, 100), 0.0);
    EXPECT_EQ(tdrLengthAtPosition(TdrResult{}, {}, PLOT, 100), 0.0);
    EXPECT_EQ(tdrImpulseScale(r.td, PLOT.height), 0.5 * 1.1 / 400);
    EXPECT_EQ(tdrImpulseScale(std::vector<double>(10, 0.0), PLOT.height), 0.0);
}

TEST(TdrAxes, GridLabels)
{
    const TdrResult r = handMade();
    const TdrIndexRange range = tdrIndexRange(r.distance_axis, fixedSpan(10, 20), PLOT.width);
    const TdrLengthGrid lengths = tdrLengthGrid(r.distance_axis, range, PLOT, W);
    // floor((600 - 30) / 100) = 5 lines, 110 pixels apart; each names the sample one
    // before the one at its column (2000 + int(110 * 2000/550) - 1 = 2399: 11.995 m).
    ASSERT_EQ(lengths.lines.size(), 5u);
    EXPECT_EQ(lengths.lines[0].x, 140);
    EXPECT_EQ(lengths.lines[0].text, "12.0m");
    EXPECT_EQ(lengths.lines[4].x, 580);
    EXPECT_EQ(lengths.lines[4].text, "20.0m");
    EXPECT_EQ(lengths.startLabel, "10.0m");

    // floor(400 / 60) = 6 lines from 1000 down, 400/6 rows apart.
    const TdrImpedanceGrid impedances = tdrImpedanceGrid({0.0, 1000.0}, PLOT);
    ASSERT_EQ(impedances.lines.size(), 6u);
    EXPECT_EQ(impedances.lines[0].x, 20);
    EXPECT_EQ(impedances.lines[0].text, "1000.0");
    EXPECT_EQ(impedances.lines[1].x, 86);
    EXPECT_EQ(impedances.lines[1].text, "833.3");
    EXPECT_EQ(impedances.lowLabel, "0.0");
}

TEST(TdrAxes, ZoomAndMarker)
{
    const TdrResult r = handMade();
    // A box over the middle of a 10-20 m plot.
    const TdrZoom zoom = tdrZoom(r, fixedSpan(10, 20), PLOT, H, 30 + 110, 20 + 100, 30 + 440, 20 + 300);
    ASSERT_TRUE(zoom.lengths);
    EXPECT_DOUBLE_EQ(zoom.lengths->first, 12.0);
    EXPECT_DOUBLE_EQ(zoom.lengths->second, 18.0);
    ASSERT_TRUE(zoom.impedances);
    const double high = 90.0 * 1.05;
    const double low = 40.0 / 1.05;
    EXPECT_DOUBLE_EQ(zoom.impedances->first, roundTo(low + 100 * (high - low) / 400, 3));
    EXPECT_DOUBLE_EQ(zoom.impedances->second, roundTo(low + 300 * (high - low) / 400, 3));
    // Left of the plot the lengths are raised to 0; a line gives no impedance range.
    const TdrZoom flat = tdrZoom(r, {}, PLOT, H, 0, 50, 20, 50);
    EXPECT_FALSE(flat.impedances);
    EXPECT_FALSE(flat.lengths);
    // Without a result nothing changes.
    const TdrZoom none = tdrZoom(TdrResult{}, {}, PLOT, H, 40, 40, 400, 300);
    EXPECT_FALSE(none.impedances);
    EXPECT_FALSE(none.lengths);

    // The middle of a fixed 10-20 m span is about 15 m.
    const TdrMarkerHit middle = tdrMarkerAt(r, fixedSpan(10, 20), PLOT, TDR_LEFT + PLOT.width / 2);
    ASSERT_TRUE(middle.inside);
    ASSERT_TRUE(middle.index);
    EXPECT_EQ(*middle.index, 3000u);
    EXPECT_EQ(tdrLengthText(r.distance_axis, *middle.index, 2), "15.0m");
    // Outside the plot: no hit; without a result: inside, no sample.
    EXPECT_FALSE(tdrMarkerAt(r, {}, PLOT, TDR_LEFT - 1).inside);
    EXPECT_FALSE(tdrMarkerAt(r, {}, PLOT, TDR_LEFT + PLOT.width + 1).inside);
    EXPECT_EQ(*tdrMarkerAt(r, {}, PLOT, TDR_LEFT + PLOT.width).index, 8192u);
    const TdrMarkerHit empty = tdrMarkerAt(TdrResult{}, {}, PLOT, 100);
    EXPECT_TRUE(empty.inside);
    EXPECT_FALSE(empty.index);
}

TEST(TdrAxes, TheAutomaticSpanEndsWhereTheResponseHasDiedAway)
{
    struct Case {
        const char *what;
        std::size_t peak;
        std::size_t tail;  // last sample at or above 2 % of the peak
        std::size_t end;
    } cases[] = {
        {"short cable: twice the peak", 100, 120, 201},
        {"long ringing: a quarter beyond the tail", 100, 1000, 1251},
        {"reflection at the start: a few samples still", 2, 3, 32},
        {"response across the whole half: no zoom", 3000, 8000, 8192},
    };
    for (const Case &c : cases) {
        TdrResult r = handMade();
        std::fill(r.td.begin(), r.td.end(), 0.0);
        r.td[c.peak] = 1.0;
        r.peak = c.peak;
        r.td[c.tail] = 0.02;
        r.td[c.tail + 1] = 0.0199;  // below the threshold
        const TdrIndexRange range = tdrIndexRange(r, {}, PLOT.width);
        EXPECT_EQ(range.begin, 0u) << c.what;
        EXPECT_EQ(range.end, c.end) << c.what;
        EXPECT_DOUBLE_EQ(range.step, static_cast<double>(c.end) / PLOT.width) << c.what;
        // The reading at the right edge names the last sample drawn.
        EXPECT_DOUBLE_EQ(tdrLengthAtPosition(r, {}, PLOT, TDR_LEFT + PLOT.width), r.distance_axis[c.end] / 2)
            << c.what;
    }
    // A span the user fixed (or zoomed to) is shown as asked.
    TdrResult r = handMade();
    r.peak = 3000;
    EXPECT_EQ(tdrIndexRange(r, fixedSpan(10, 20), PLOT.width).end, 4000u);
}
