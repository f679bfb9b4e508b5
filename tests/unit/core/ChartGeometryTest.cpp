// Chart geometry without painting: axis texts, frequency ticks, value ranges and grids,
// band areas, zoom and pan rectangles, clipping and the reflection-plane grids.
#include "core/Charts/ChartText.h"
#include "core/Charts/FrequencyAxis.h"
#include "core/Charts/PlotArea.h"
#include "core/Charts/ReflectionGrid.h"
#include "core/Charts/ValueAxis.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace wavelore;
using namespace wavelore::charts;

namespace {
constexpr int TOP = 30;
constexpr int HEIGHT = 250;
constexpr int LEFT = 30;
constexpr double INF = std::numeric_limits<double>::infinity();

// The label at a baseline row, or "" when there is none.
QString labelAt(const ValueGrid &grid, int y)
{
    for (const TextAt &label : grid.labels)
        if (label.y == y)
            return label.text;
    return {};
}

QStringList labelTexts(const ValueGrid &grid)
{
    QStringList out;
    for (const TextAt &label : grid.labels)
        out << label.text;
    return out;
}

Extent extentOf(std::initializer_list<double> values, double startMin, double startMax)
{
    Extent extent{startMin, startMax};
    for (double v : values)
        extent.add(v);
    return extent;
}
}  // namespace

TEST(ChartText, ShortenFrequency)
{
    const struct {
        std::int64_t f;
        const char *text;
    } cases[] = {
        {0, "0"},
        {49999, "49999"},
        {50000, "50k"},
        {1800000, "1800k"},
        {1000000, "1000k"},
        {4999999, "5000k"},  // rounds into the next thousand, still in kHz
        {5000000, "5.0M"},
        {14000000, "14.0M"},
        {14250000, "14.25M"},
        {15500000, "15.5M"},
        {49990000, "49.99M"},
        {50000000, "50.0M"},
        {144100000, "144.1M"},
        {2400000000, "2400.0M"},
        {1000500, "1000k"},  // 1000.5 kHz: a half goes to the even thousand
        {1001500, "1002k"},
        {14125000, "14.12M"},  // 14.125 MHz: to two decimals, the half to even
    };
    for (const auto &c : cases)
        EXPECT_EQ(shortenFrequency(c.f), QString(c.text)) << c.f;
}

TEST(ChartText, NumberForms)
{
    const struct {
        double v;
        const char *three, *q;
    } cases[] = {
        {1.5, "1.5", "1.5"},       {2.0, "2.0", "2.0"},
        {12.25, "12.2", "12.2"},   {125.5, "126", "126"},
        {0.333, "0.33", "0.33"},   {0.0, "0", "0.0"},
        {-90.0, "-90.0", "-90.0"}, {3.0000000000000004, "3.0", "3.0"},
        {1000.0, "1000", "1000"},  {347.0, "347", "347"},
        {9.999, "10.0", "10.0"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(threeDigitText(c.v), QString(c.three)) << c.v;
        EXPECT_EQ(qFactorText(c.v), QString(c.q)) << c.v;
    }
    EXPECT_EQ(siText(2e-11), "20p");
    EXPECT_EQ(siText(10e-12), "10p");
    EXPECT_EQ(siText(47e-12), "47p");
    EXPECT_EQ(siText(3.3e-9), "3n");

    // A limit is whole text unless typed or zoomed to; a typed one takes the axis' form.
    EXPECT_EQ(limitText({25.0}), "25");
    EXPECT_EQ(limitText({25.0, true}), "25.0");
    EXPECT_EQ(limitText({25.0, true}, threeDigitText), "25.0");
    EXPECT_EQ(limitText({-0.0}), "0");
    EXPECT_EQ(wholeNumberText(INF), "inf");
    EXPECT_EQ(wholeNumberText(1e300), "1e+300");
}

TEST(ChartText, PixelRoundingHalvesToEvenAndStaysOnScreen)
{
    EXPECT_EQ(roundEven(62.5), 62);
    EXPECT_EQ(roundEven(63.5), 64);
    EXPECT_EQ(roundEven(-0.5), 0);
    EXPECT_EQ(truncate(-3.7), -3);
    // Huge (finite or not) values land far off the plot instead of overflowing.
    EXPECT_GT(roundEven(1e300), 1000000);
    EXPECT_LT(roundEven(-INF), -1000000);
    EXPECT_EQ(roundEven(std::nan("")), 0);
}

TEST(FrequencyAxisTest, LinearTicksOneToThirtyMegahertz)
{
    const FrequencyAxis axis{1000000, 30000000, LEFT, 250, false};
    const auto ticks = axis.ticks();
    ASSERT_EQ(ticks.size(), 2u);
    EXPECT_EQ(ticks[0].x, LEFT + 125);
    EXPECT_EQ(ticks[0].frequency, 15500000);
    EXPECT_EQ(ticks[0].label, "15.5M");
    EXPECT_EQ(ticks[1].x, LEFT + 250);
    EXPECT_EQ(ticks[1].label, "30.0M");
    EXPECT_EQ(shortenFrequency(axis.fstart), "1000k");

    EXPECT_EQ(axis.column(1000000), LEFT);
    EXPECT_EQ(axis.column(30000000), LEFT + 250);
    EXPECT_EQ(axis.column(15500000), LEFT + 125);
    EXPECT_EQ(axis.frequencyAt(LEFT + 125), 15500000);
    // Limited to the span, or not.
    EXPECT_EQ(axis.frequencyAt(LEFT - 10), 1000000);
    EXPECT_EQ(axis.frequencyAt(LEFT + 300), 30000000);
    EXPECT_EQ(axis.frequencyAt(LEFT - 10, false), 1000000 - 1160000);
    EXPECT_EQ(axis.frequencyAt(LEFT + 275, false), 32900000);
}

TEST(FrequencyAxisTest, LogarithmicTicksOneToHundredMegahertz)
{
    const FrequencyAxis axis{1000000, 100000000, LEFT, 200, true};
    const auto ticks = axis.ticks();
    ASSERT_EQ(ticks.size(), 2u);
    EXPECT_EQ(ticks[0].x, LEFT + 100);
    EXPECT_EQ(ticks[0].frequency, 10000000);
    EXPECT_EQ(ticks[0].label, "10.0M");
    EXPECT_EQ(ticks[1].label, "100.0M");
    EXPECT_EQ(axis.column(10000000), LEFT + 100);
    EXPECT_EQ(axis.frequencyAt(LEFT + 100), 10000000);
    EXPECT_EQ(axis.frequencyAt(LEFT + 50), 3162278);
}

TEST(FrequencyAxisTest, NoSpanAndZeroStart)
{
    // One sample: no span, no frequency for any column.
    const FrequencyAxis single{5000000, 5000000, LEFT, 250, false};
    EXPECT_FALSE(single.hasSpan());
    EXPECT_EQ(single.frequencyAt(LEFT + 10), -1);
    EXPECT_EQ(FrequencyAxis{}.frequencyAt(0), -1);

    // A logarithmic axis from 0 Hz has no logarithm to draw: it is drawn linear.
    const FrequencyAxis fromZero{0, 100000000, LEFT, 200, true};
    EXPECT_FALSE(fromZero.isLogarithmic());
    EXPECT_EQ(fromZero.column(50000000), LEFT + 100);
    EXPECT_EQ(fromZero.ticks()[0].frequency, 50000000);

    // Fewer than 100 pixels: no ticks, only the start label.
    EXPECT_TRUE((FrequencyAxis{1, 2, 0, 99, false}.ticks().empty()));
}

// Columns worked out only where they change must be those of column() for every sample:
// many samples per column with repeats and exact column edges, a run reaching the end,
// unsorted lists, a logarithmic axis and lists with fewer samples than columns (the last
// three take the column of each sample).
TEST(FrequencyAxisTest, SampleColumnsAreTheColumnsOfEverySample)
{
    const auto spread = [](std::int64_t fstart, std::int64_t fstop, std::size_t n) {
        std::vector<std::int64_t> list(n);
        for (std::size_t i = 0; i < n; ++i)
            list[i] = fstart + static_cast<std::int64_t>((fstop - fstart) * static_cast<double>(i) / double(n - 1));
        return list;
    };
    std::vector<std::int64_t> repeats;  // runs of one frequency, edges of columns included
    for (std::int64_t f = 1000000; f <= 2000000; f += 4000)
        repeats.insert(repeats.end(), 3, f);
    std::vector<std::int64_t> unsorted = spread(1000000, 30000000, 5000);
    std::swap(unsorted[10], unsorted[4000]);
    std::vector<std::int64_t> beyond = spread(0, 40000000, 20000);  // wider than the axis
    const struct {
        const char *name;
        FrequencyAxis axis;
        std::vector<std::int64_t> frequencies;
    } cases[] = {
        {"dense", {1000000, 30000000, LEFT, 250, false}, spread(1000000, 30000000, 100000)},
        {"repeats", {1000000, 2000000, LEFT, 250, false}, repeats},
        {"beyond the span", {1000000, 30000000, LEFT, 250, false}, beyond},
        {"unsorted", {1000000, 30000000, LEFT, 250, false}, unsorted},
        {"logarithmic", {1000000, 30000000, LEFT, 250, true}, spread(1000000, 30000000, 5000)},
        {"sparse", {1000000, 30000000, LEFT, 250, false}, spread(1000000, 30000000, 101)},
        {"one column", {1000000, 30000000, LEFT, 1, false}, spread(1000000, 30000000, 50)},
    };
    for (const auto &c : cases) {
        SampleColumns columns(c.axis, c.frequencies.size(), [&c](std::size_t i) { return c.frequencies[i]; });
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < c.frequencies.size(); ++i)
            if (columns(i) != c.axis.column(static_cast<double>(c.frequencies[i])))
                ++wrong;
        EXPECT_EQ(wrong, 0u) << c.name;
    }
    // Samples may be skipped (those without a value): the columns of the rest stay right.
    const FrequencyAxis axis{1000000, 30000000, LEFT, 250, false};
    const std::vector<std::int64_t> dense = spread(1000000, 30000000, 100000);
    SampleColumns columns(axis, dense.size(), [&dense](std::size_t i) { return dense[i]; });
    for (std::size_t i = 0; i < dense.size(); i += 1 + i % 997)
        ASSERT_EQ(columns(i), axis.column(static_cast<double>(dense[i]))) << i;
}

TEST(ValueAxisTest, ReturnLossGridMinus23_4ToMinus0_2)
{
    const AxisRange range = tensRange(extentOf({-23.4, -10.0, -0.2, -INF}, 100, -100));
    EXPECT_EQ(range.min.value, -30);
    EXPECT_EQ(range.max.value, 0);
    EXPECT_EQ(range.span, 30);

    const ValueGrid grid = stepGrid(range, TOP, HEIGHT);
    const ValueScale scale = makeScale(range, TOP, HEIGHT);
    // Ticks at -25 .. 0 step 5, and the top line.
    const std::vector<int> rows{
        scale.row(-25), scale.row(-20), scale.row(-15), scale.row(-10), scale.row(-5), scale.row(0), TOP};
    EXPECT_EQ(grid.rows, rows);
    EXPECT_EQ(scale.row(-15), TOP + 125);
    // -25 .. -5 labelled, 0 (the maximum) not; then the limits.
    EXPECT_EQ(labelTexts(grid), (QStringList{"-25", "-20", "-15", "-10", "-5", "0", "-30"}));
    EXPECT_EQ(labelAt(grid, scale.row(-25) + 4), "-25");
    EXPECT_EQ(labelAt(grid, TOP + 4), "0");
    EXPECT_EQ(labelAt(grid, HEIGHT + TOP), "-30");

    // Return loss as a positive number: 0 to 30, and SWR 2 sits at 9.54 dB.
    const AxisRange inverted = tensRange(extentOf({23.4, 0.2}, 100, -100));
    EXPECT_EQ(inverted.min.value, 0);
    EXPECT_EQ(inverted.max.value, 30);
    EXPECT_NEAR(swrToDb(2), -9.542, 1e-3);
}

TEST(ValueAxisTest, StepTable)
{
    const struct {
        double min, max;
        std::vector<QString> labels;  // tick labels, then max and min
    } cases[] = {
        {-1.0,
         0.2,
         {"-0.9", "-0.8", "-0.7", "-0.6", "-0.5", "-0.4", "-0.3", "-0.2", "-0.1", "0.0", "0.1", "0.2",
          "-1.0"}},
        {-80, 10, {"-70", "-60", "-50", "-40", "-30", "-20", "-10", "0", "10.0", "-80.0"}},
        {-3, 0, {"-2.5", "-2.0", "-1.5", "-1.0", "-0.5", "0.0", "-3.0"}},
        {-12, 0, {"-10", "-8", "-6", "-4", "-2", "0.0", "-12.0"}},
        {-7, 0, {"-6", "-5", "-4", "-3", "-2", "-1", "0.0", "-7.0"}},
    };
    for (const auto &c : cases) {
        const AxisRange range = makeRange({c.min, true}, {c.max, true});
        const ValueGrid grid = stepGrid(range, TOP, HEIGHT);
        EXPECT_EQ(labelTexts(grid), QStringList(c.labels.begin(), c.labels.end())) << c.min << ".." << c.max;
    }
    // A built-in range (-80..10) labels its limits as whole numbers.
    EXPECT_EQ(labelTexts(stepGrid(makeRange({-80}, {10}), TOP, HEIGHT)).mid(8), (QStringList{"10", "-80"}));
}

TEST(ValueAxisTest, MagnitudeRangesRoundToTens)
{
    AxisRange range = tensRange(extentOf({0.3, 0.9}, 100, 0));
    EXPECT_EQ(range.min.value, 0);
    EXPECT_EQ(range.max.value, 10);
    // All magnitudes 0 (a perfect load): no height, drawn with the span 0.01.
    range = tensRange(extentOf({0.0}, 100, 0));
    EXPECT_EQ(range.span, 0.01);
    EXPECT_FALSE(extentOf({INF, std::nan("")}, 100, 0).found);

    // The even grid: floor(250 / 60) = 4 ticks, the minimum unlabelled.
    const ValueGrid grid = evenGrid(makeRange({0}, {1}), TOP, HEIGHT, threeDigitText, threeDigitText);
    EXPECT_EQ(grid.rows.size(), 5u);
    EXPECT_EQ(labelTexts(grid), (QStringList{"0.25", "0.5", "0.75", "1", "0"}));
}

TEST(ValueAxisTest, PhaseGrid)
{
    const AxisRange range = makeRange({-180}, {180});
    const ValueGrid grid = phaseGrid(range, TOP, HEIGHT);
    const ValueScale scale = makeScale(range, TOP, HEIGHT);
    EXPECT_EQ(grid.rows, (std::vector<int>{scale.row(-90), scale.row(0), scale.row(90), TOP}));
    EXPECT_EQ(labelTexts(grid),
              (QStringList{QStringLiteral("-90.0°"), QStringLiteral("0°"), QStringLiteral("90.0°"),
                           QStringLiteral("180°"), QStringLiteral("-180°")}));
    EXPECT_EQ(labelAt(grid, TOP + 5), QStringLiteral("180°"));

    EXPECT_EQ(unwrapDegrees({170, -170, -150, 170}), (std::vector<double>{170, 190, 210, 170}));
    // Jumps of exactly half a turn stay; larger ones lose whole turns, however many.
    EXPECT_EQ(unwrapDegrees({-10, 170, -10}), (std::vector<double>{-10, 170, -10}));
    EXPECT_EQ(unwrapDegrees({0, 900, -900}), (std::vector<double>{0, 180, 180}));
    EXPECT_EQ(unwrapDegrees({0, 190}), (std::vector<double>{0, -170}));
    // A non-finite angle stays one; the chain goes on from the last finite angle.
    const auto withGap = unwrapDegrees({170, std::nan(""), -170});
    EXPECT_TRUE(std::isnan(withGap[1]));
    EXPECT_EQ(withGap[2], 190);
}

TEST(ValueAxisTest, VswrRanges)
{
    const struct {
        double largest;
        AxisLimit cap;
        double max;
        const char *maxText;
    } cases[] = {
        {1.8, {25}, 3, "3"},
        {-INF, {25}, 3, "3"},  // no data
        {4.2, {25}, 5, "5"},
        {40, {25}, 25, "25"},
        {40, {25, true}, 25, "25.0"},  // a typed cap is shown as typed
        {12, {10.5, true}, 10.5, "10.5"},
    };
    for (const auto &c : cases) {
        const AxisRange range = vswrRange(c.largest, c.cap);
        EXPECT_EQ(range.min.value, 1);
        EXPECT_EQ(range.max.value, c.max) << c.largest;
        const ValueGrid grid = vswrLinearGrid(range, TOP, HEIGHT);
        EXPECT_EQ(labelAt(grid, 35), QString(c.maxText)) << c.largest;
    }

    const AxisRange range = vswrRange(1.8, {25});
    EXPECT_EQ(labelTexts(vswrLinearGrid(range, TOP, HEIGHT)), (QStringList{"1.0", "1.5", "2.0", "2.5", "3"}));

    // Logarithmic: the top line reads the value read back from its row.
    const ValueGrid log = vswrLogGrid(range, TOP, HEIGHT);
    EXPECT_EQ(log.rows.front(), TOP);
    EXPECT_EQ(log.labels.front().text, "3.0");
    EXPECT_EQ(log.rows.back(), TOP + HEIGHT);
    EXPECT_EQ(log.labels.back().text, "1");
    const LogScale scale{3, 2, TOP, HEIGHT};
    EXPECT_EQ(scale.row(3), TOP);
    EXPECT_EQ(scale.row(1), TOP + HEIGHT);
    EXPECT_NEAR(scale.valueAt(TOP + HEIGHT / 2), std::sqrt(3.0), 0.01);
    // A negative VSWR (a reflection above 1) has no row.
    EXPECT_FALSE(scale.row(-2).has_value());
    EXPECT_FALSE((LogScale{3, 3, TOP, HEIGHT}.row(2).has_value()));
    EXPECT_EQ((LogScale{3, 3, TOP, HEIGHT}.valueAt(TOP)), -1);
}

TEST(ValueAxisTest, QualityFactorRange)
{
    const struct {
        double largest, max;
    } cases[] = {{347, 400}, {12, 20}, {0.7, 1}, {400, 400}, {5, 5}, {0, 0}, {-1, 0}, {INF, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(qRange(c.largest).max.value, c.max) << c.largest;
    EXPECT_EQ(qRange(0).span, 0);  // nothing is drawn then

    const ValueGrid grid = qGrid(qRange(347), TOP, HEIGHT);
    EXPECT_EQ(labelTexts(grid), (QStringList{"0.0", "100", "200", "300", "400"}));
    EXPECT_EQ(grid.labels.back().y, 35);
    EXPECT_EQ(grid.rows.front(), TOP + HEIGHT);
    EXPECT_EQ(labelTexts(qGrid(qRange(0.7), TOP, HEIGHT)), (QStringList{"0.0", "0.25", "0.5", "0.75", "1"}));
}

TEST(ValueAxisTest, CapacitanceLabelsAndZeroSpan)
{
    const AxisRange range = makeRange({10e-12}, {47e-12}, PICO_ZERO_SPAN);
    const ValueGrid grid = siGrid(range, TOP, HEIGHT);
    EXPECT_EQ(labelAt(grid, TOP + 4), "47p");
    EXPECT_EQ(labelAt(grid, HEIGHT + TOP), "10p");
    EXPECT_EQ(makeRange({5e-12}, {5e-12}, PICO_ZERO_SPAN).span, 1e-15);
}

TEST(PlotAreaTest, PlotTestAndClipping)
{
    const PlotArea plot{30, 30, 250, 250};
    EXPECT_TRUE(plot.contains(30, 30));
    EXPECT_TRUE(plot.contains(280, 280));
    EXPECT_FALSE(plot.contains(29, 100));
    EXPECT_FALSE(plot.contains(100, 281));

    // Leaving through the top, through the bottom, beside the plot, parallel.
    EXPECT_EQ(plot.clipToward({100, 130}, {200, -70}), QPoint(150, 30));
    EXPECT_EQ(plot.clipToward({100, 230}, {100, 330}), QPoint(100, 280));
    EXPECT_EQ(plot.clipToward({270, 100}, {300, 120}), QPoint(270, 100));
    EXPECT_EQ(plot.clipToward({100, 100}, {400, 100}), QPoint(100, 100));
}

TEST(PlotAreaTest, BandShadingSkips)
{
    const PlotArea plot{LEFT, TOP, 250, 250};
    const auto columnsIn = [&](std::int64_t fstart, std::int64_t fstop) {
        const FrequencyAxis axis{fstart, fstop, LEFT, 250, false};
        return [axis](std::int64_t f) { return axis.column(static_cast<double>(f)); };
    };
    const struct {
        std::int64_t start, end, fstart, fstop;
        std::optional<std::pair<int, int>> columns;
    } cases[] = {
        // 40 m inside 1-30 MHz: shaded over its width.
        {7000000, 7200000, 1000000, 30000000, std::make_pair(LEFT + 52, LEFT + 53)},
        // The same band around a fixed 7.05-7.15 MHz span encloses it: not shaded.
        {7000000, 7200000, 7050000, 7150000, std::nullopt},
        {1800000, 2000000, 3000000, 30000000, std::nullopt},    // wholly below
        {50000000, 52000000, 1000000, 30000000, std::nullopt},  // wholly above
        // Overlapping an edge: cut at the plot (never on the axis itself).
        {28000000, 29700000, 1000000, 29000000, std::make_pair(LEFT + 241, LEFT + 250)},
        {500000, 2000000, 1000000, 30000000, std::make_pair(LEFT + 1, LEFT + 9)},
        // Equal to the span: not strictly enclosing, shaded whole.
        {7050000, 7150000, 7050000, 7150000, std::make_pair(LEFT + 1, LEFT + 250)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(bandColumns(c.start, c.end, c.fstart, c.fstop, plot, columnsIn(c.fstart, c.fstop)),
                  c.columns)
            << c.start << ".." << c.end << " in " << c.fstart << ".." << c.fstop;
}

TEST(PlotAreaTest, WheelZoomAndPanRectangles)
{
    const PlotArea plot{LEFT, TOP, 250, 250};
    // One notch in at the left edge, top edge: the start stays, the stop comes in by a tenth.
    auto box = wheelZoomBox(plot, {LEFT, TOP}, 120, false, false);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->first, QPoint(LEFT, TOP));
    EXPECT_EQ(box->second, QPoint(LEFT + 225, TOP + 225));
    // In the middle: a twentieth off each side (12.5 px, truncated).
    box = wheelZoomBox(plot, {LEFT + 125, TOP + 125}, 120, false, false);
    EXPECT_EQ(box->first, QPoint(LEFT + 12, TOP + 12));
    EXPECT_EQ(box->second, QPoint(LEFT + 237, TOP + 237));
    // Out: a ninth wider, undoing a notch in (225 px widen to 250).
    box = wheelZoomBox(plot, {LEFT, TOP}, -120, false, false);
    EXPECT_EQ(box->first, QPoint(LEFT, TOP));
    EXPECT_EQ(box->second, QPoint(LEFT + 277, TOP + 277));
    // Two notches at once; Shift keeps the frequencies, Control the values.
    box = wheelZoomBox(plot, {LEFT, TOP}, 240, true, false);
    EXPECT_EQ(box->first, QPoint(LEFT, TOP));
    EXPECT_EQ(box->second, QPoint(LEFT + 250, TOP + 200));
    box = wheelZoomBox(plot, {LEFT, TOP}, 240, false, true);
    EXPECT_EQ(box->second, QPoint(LEFT + 200, TOP + 250));
    // Left of the plot counts as its edge.
    box = wheelZoomBox(plot, {0, 0}, 120, false, false);
    EXPECT_EQ(box->first, QPoint(LEFT, TOP));
    EXPECT_FALSE(wheelZoomBox(plot, {LEFT, TOP}, 0, false, false));

    const ZoomBox pan = panBox(plot, 10, -20);
    EXPECT_EQ(pan.first, QPoint(LEFT + 10, TOP - 20));
    EXPECT_EQ(pan.second, QPoint(LEFT + 260, TOP + 230));
}

TEST(PlotAreaTest, ZoomLimits)
{
    ZoomLimits z = zoomLimits({-3.14159}, {-20.0005}, 5000000, 2000000);
    ASSERT_TRUE(z.values && z.frequencies);
    EXPECT_EQ(z.values->first, -20.0);  // to three decimals, the half to even
    EXPECT_EQ(z.values->second, -3.142);
    EXPECT_EQ(z.frequencies->first, 2000000);
    EXPECT_EQ(z.frequencies->second, 5000000);

    // A box of no height fixes only the frequencies; one of no width only the values.
    z = zoomLimits({1.0}, {1.0}, 1000, 2000);
    EXPECT_FALSE(z.values);
    EXPECT_TRUE(z.frequencies);
    z = zoomLimits({1.0}, {2.0}, 1000, 1000);
    EXPECT_TRUE(z.values);
    EXPECT_FALSE(z.frequencies);
    // Values that round to the same limit, charts with two value axes or none, no span.
    EXPECT_FALSE(zoomLimits({1.0001}, {1.0002}, 0, 0).values);
    EXPECT_FALSE(zoomLimits({1.0, 2.0}, {3.0, 4.0}, 0, 0).values);
    EXPECT_FALSE(zoomLimits({}, {}, 0, 0).values);
    EXPECT_FALSE(zoomLimits({1.0}, {2.0}, -1, -1).frequencies);
    // Frequencies below 1 Hz are raised to 1 Hz.
    EXPECT_EQ(zoomLimits({}, {}, -500, 1000).frequencies->first, 1);
}

TEST(ReflectionGridTest, SmithGeometry)
{
    // SWR 3 on a 250-pixel plot: 62.5 rounds to the even 62.
    EXPECT_EQ(swrCircleRadius(3, 250), 62);
    EXPECT_EQ(swrCircleRadius(2, 250), 42);
    EXPECT_FALSE(swrCircleRadius(1, 250));
    EXPECT_FALSE(swrCircleRadius(0.5, 250));
    EXPECT_FALSE(swrCircleRadius(INF, 250));

    const int cx = 145, cy = 145;
    const SmithGrid grid = smithGrid(cx, cy, 250, 250);
    EXPECT_EQ(grid.outer.rx, 125);
    EXPECT_EQ(grid.axis, QLine(20, 145, 270, 145));
    ASSERT_EQ(grid.resistance.size(), 6u);
    // Every resistance circle touches the outer circle at the right end of the axis.
    for (const Ellipse &circle : grid.resistance)
        EXPECT_NEAR(circle.center.x() + circle.rx, cx + 125, 1);
    EXPECT_EQ(grid.resistance[0].center, QPoint(cx + 62, cy));
    EXPECT_EQ(grid.resistance[0].rx, 62);
    EXPECT_EQ(grid.resistance[5].center.x(), cx + 20);
    EXPECT_EQ(grid.resistance[5].rx, 104);

    ASSERT_EQ(grid.reactance.size(), 10u);
    // x = 1: a quarter circle from the right end of the axis to the bottom, and its mirror.
    EXPECT_EQ(grid.reactance[4].rect, QRect(cx, cy, 250, 250));
    EXPECT_EQ(grid.reactance[4].start, 1440);
    EXPECT_EQ(grid.reactance[4].span, 1440);
    EXPECT_EQ(grid.reactance[5].rect, QRect(cx, cy - 250, 250, 250));
    EXPECT_EQ(grid.reactance[5].start, -1440);
    EXPECT_EQ(grid.reactance[5].span, -1440);
    EXPECT_EQ(grid.reactance[0].rect, QRect(cx + 93, cy, 62, 62));
    EXPECT_EQ(grid.reactance[0].span, 2432);
    EXPECT_EQ(grid.reactance[8].rect, QRect(cx - 500, cy, 1250, 1250));
    EXPECT_EQ(grid.reactance[8].start, 1501);

    const PolarGrid polar = polarGrid(cx, cy, 250, 250);
    EXPECT_EQ(polar.half.rx, 62);
    EXPECT_EQ(polar.lines[2], QLine(cx + 88, cy + 88, cx - 88, cy - 88));
}
