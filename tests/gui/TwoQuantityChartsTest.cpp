// The charts that draw two quantities or a derived one: S11 and S21 in dB together, real
// and imaginary parts, group delay, resistance and reactance on two axes, and R/ω & X/ω.
#include "gui/Charts/CombinedLogMag.h"
#include "gui/Charts/GroupDelay.h"
#include "gui/Charts/Permeability.h"
#include "gui/Charts/RealImaginary.h"
#include "gui/Charts/SParameter.h"
#include "gui/Marker/Marker.h"
#include "support/ChartSamples.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <set>

using namespace wavelore;

namespace {
// Samples 1 MHz apart from 1 MHz with the given dB values (phase 0).
DataList decibels(std::initializer_list<double> values)
{
    DataList list;
    std::int64_t f = 1000000;
    for (double db : values) {
        list.push_back({f, std::pow(10.0, db / 20.0), 0.0});
        f += 1000000;
    }
    return list;
}

// Samples 1 MHz apart from 1 MHz whose impedances are R + jX.
DataList impedances(std::initializer_list<std::pair<double, double>> values)
{
    DataList list;
    std::int64_t f = 1000000;
    for (const auto &[r, x] : values) {
        const Complex g = reflection_coefficient({r, x});
        list.push_back({f, g.real(), g.imag()});
        f += 1000000;
    }
    return list;
}

// Magnitude 0.5 with the phase falling by the given angle per MHz, 1 to 5 MHz in 0.1 MHz steps.
DataList phaseSlope(double degreesPerMegahertz = 360)
{
    DataList list;
    for (int i = 0; i <= 40; ++i) {
        const std::int64_t f = 1000000 + i * 100000LL;
        const double angle =
            -degreesPerMegahertz * std::numbers::pi / 180 * static_cast<double>(f - 1000000) / 1e6;
        list.push_back({f, 0.5 * std::cos(angle), 0.5 * std::sin(angle)});
    }
    return list;
}

QImage render(QWidget &chart)
{
    return chart.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

bool hasColour(const QImage &image, const QColor &colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
                return true;
    return false;
}

class TwoQuantityCharts : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::mainSettings().clear();
        for (int i = 0; i < 2; ++i) {
            owned.push_back(std::make_unique<Marker>(QStringLiteral("Marker %1").arg(i + 1)));
            markers.append(owned.back().get());
        }
    }
    template <class C, class... Args>
    std::unique_ptr<C> make(Args... args)
    {
        auto chart = std::make_unique<C>(QStringLiteral("Test"), args...);
        chart->setMarkers(&markers);
        chart->resize(chart->minimumWidth(), 300);  // a plot 250 pixels high
        return chart;
    }
    std::vector<std::unique_ptr<Marker>> owned;
    QList<Marker *> markers;
};
}  // namespace

TEST_F(TwoQuantityCharts, CombinedRangeTakesBothListsAndKeepsItsTopAtZero)
{
    auto chart = make<CombinedLogMagChart>();
    const struct {
        DataList s11, s21;
        double min, max;
    } cases[] = {
        {decibels({-25, -3}), decibels({-60, -1}), -60, 0},
        // S11 alone below 0 dB: the top stays 0 (a dB chart of S11 alone would end at -10).
        {decibels({-30, -10}), {}, -30, 0},
        {decibels({-12, 4}), decibels({-3}), -20, 10},
    };
    for (const auto &c : cases) {
        chart->setCombinedData(shareData(c.s11), shareData(c.s21));
        render(*chart);
        EXPECT_EQ(chart->minValue, c.min);
        EXPECT_EQ(chart->maxValue, c.max);
    }
    // The reference counts inside the span of the S11 data only.
    chart->setCombinedData(shareData(decibels({-25, -3})), shareData(decibels({-60, -1})));
    DataList far = decibels({-75, -75});
    for (Datapoint &d : far)
        d.freq += 50000000;
    chart->setCombinedReference(shareData(decibels({-70})), shareData(far));
    render(*chart);
    EXPECT_EQ(chart->minValue, -70);
}

TEST_F(TwoQuantityCharts, CombinedWithoutS11DrawsNothingBeyondTheFrame)
{
    auto chart = make<CombinedLogMagChart>();
    const QImage frame = render(*chart);
    chart->setSweepColor(QColor(250, 0, 0));
    chart->setSecondarySweepColor(QColor(0, 250, 0));
    chart->setCombinedData(emptyData(), shareData(decibels({-60, -1, -3})));
    EXPECT_EQ(render(*chart), frame);
    // With S11, both traces are drawn in their colours, markers on both.
    chart->setCombinedData(shareData(decibels({-20, -10, -5})), shareData(decibels({-60, -1, -3})));
    const QImage both = render(*chart);
    EXPECT_TRUE(hasColour(both, QColor(250, 0, 0)));
    EXPECT_TRUE(hasColour(both, QColor(0, 250, 0)));
    // resetReference empties only the reference lists; a copy takes the four lists.
    chart->setCombinedReference(shareData(decibels({-1})), shareData(decibels({-2})));
    std::unique_ptr<CombinedLogMagChart> copy(chart->copy());
    EXPECT_EQ(copy->reference21().size(), 1u);
    EXPECT_EQ(render(*copy), render(*chart));
    chart->resetReference();
    EXPECT_TRUE(chart->reference11().empty());
    EXPECT_TRUE(chart->reference21().empty());
    EXPECT_EQ(chart->data21().size(), 3u);
}

TEST_F(TwoQuantityCharts, SParameterAutomaticIsAlwaysMinusOneToOne)
{
    auto chart = make<SParameterChart>();
    EXPECT_TRUE(chart->fixedValues);
    EXPECT_TRUE(chart->y_action_fixed_span->isChecked());
    chart->setData(DataList{{1000000, 3.0, -0.2}, {2000000, 0.1, 0.05}});
    chart->setFixedValues(false);
    render(*chart);
    EXPECT_EQ(chart->minValue, -1);
    EXPECT_EQ(chart->maxValue, 1);
    // Rows of the real and of the imaginary part on the shared axis.
    EXPECT_EQ(chart->getReYPosition({1, 0.0, 1.0}), 30 + 125);
    EXPECT_EQ(chart->getImYPosition({1, 0.0, 1.0}), 30);
    EXPECT_EQ(chart->getYPosition({1, -1.0, 0.0}), 30 + 250);
    // Fixed limits are used as they are.
    chart->minDisplayValue = -0.5;
    chart->maxDisplayValue = 0.5;
    chart->setFixedValues(true);
    render(*chart);
    EXPECT_EQ(chart->span, 1.0);
}

// The transmission through a matched lossless line of the given delay: e^(-j2πfτ).
DataList delayLine(double seconds)
{
    DataList list;
    for (int i = 0; i <= 100; ++i) {
        const std::int64_t f = 1000000 + i * 1000000LL;
        const Complex s21 = std::polar(0.9, -2 * std::numbers::pi * static_cast<double>(f) * seconds);
        list.push_back({f, s21.real(), s21.imag()});
    }
    return list;
}

TEST_F(TwoQuantityCharts, GroupDelayOfAPhaseSlopeAndOfALineOfKnownDelay)
{
    // A reflection's delay is there and back, a transmission's the way through: both are
    // -dφ/dω of what was measured, neither is halved.
    const struct {
        bool reflective;
        DataList list;
        double nanoseconds;
    } cases[] = {
        {true, phaseSlope(), 1000.0},
        {false, phaseSlope(), 1000.0},
        {false, delayLine(12.5e-9), 12.5},  // 2.5 m of cable at 0.66: the delay it reads in S21
    };
    for (const auto &c : cases) {
        auto chart = make<GroupDelayChart>(c.reflective);
        chart->setData(c.list);
        ASSERT_EQ(chart->groupDelay().size(), chart->data().size());
        for (double delay : chart->groupDelay())
            EXPECT_NEAR(delay, c.nanoseconds, 1e-6);
        render(*chart);
        EXPECT_NEAR(chart->minDelay, c.nanoseconds, 1.0);
        EXPECT_NEAR(chart->maxDelay, c.nanoseconds, 1.0);
        EXPECT_EQ(*chart->getYPosition(chart->data()[3]), chart->getYPositionFromDelay(chart->groupDelay()[3]));
    }
}

TEST_F(TwoQuantityCharts, GroupDelayCopyDrawsTheReferenceAtItsDelays)
{
    auto chart = make<GroupDelayChart>(true);
    chart->setReferenceColor(QColor(0, 0, 250));
    chart->setSweepColor(QColor(250, 0, 0));
    chart->setData(phaseSlope());
    // Both delays on the plot (the automatic range follows the data alone).
    chart->minDisplayValue = 0;
    chart->maxDisplayValue = 1200;
    chart->setFixedValues(true);
    // A reference of half the slope: 500 ns.
    const DataList reference = phaseSlope(180);
    chart->setReference(reference);
    ASSERT_EQ(chart->groupDelayReference().size(), reference.size());
    EXPECT_NEAR(chart->groupDelayReference()[7], 500.0, 1e-6);
    std::unique_ptr<GroupDelayChart> copy(chart->copy());
    EXPECT_TRUE(copy->reflective);
    EXPECT_EQ(copy->groupDelayReference(), chart->groupDelayReference());
    EXPECT_EQ(copy->groupDelay(), chart->groupDelay());
    const QImage source = render(*chart);
    EXPECT_TRUE(hasColour(source, QColor(0, 0, 250)));
    EXPECT_EQ(render(*copy), source);

    // Data shrunk to one sample keep the old delays, which are neither used nor a fault.
    chart->setData(DataList{{1000000, 0.5, 0.0}});
    EXPECT_EQ(chart->groupDelay().size(), 41u);
    EXPECT_FALSE(hasColour(render(*chart), QColor(250, 0, 0)));
}

TEST_F(TwoQuantityCharts, RealImaginaryAxes)
{
    auto chart = make<RealImaginaryChart>();
    chart->setData(impedances({{20, -30}, {40, 0}, {60, 10}}));
    render(*chart);
    EXPECT_EQ(chart->max_real, 60);
    EXPECT_EQ(chart->span_real, 40);
    EXPECT_EQ(chart->max_imag, 10);
    EXPECT_EQ(chart->span_imag, 40);
    // Both rows, and the two values read back at a row.
    const Datapoint &top = chart->data()[2];
    EXPECT_EQ(chart->getReYPosition(top), 30);
    EXPECT_EQ(chart->getImYPosition(top), 30);
    const std::vector<double> values = chart->valueAtPosition(30 + 250);
    ASSERT_EQ(values.size(), 2u);
    EXPECT_NEAR(values[0], 20, 1e-9);
    EXPECT_NEAR(values[1], -30, 1e-9);

    // Equal jX limits are accepted (span 0.01); equal R limits fall back to automatic.
    chart->minDisplayImag = chart->maxDisplayImag = 5;
    chart->setFixedValues(true);
    EXPECT_TRUE(chart->fixedValues);
    render(*chart);
    EXPECT_EQ(chart->span_imag, 0.01);
    EXPECT_EQ(chart->max_real, 100);
    chart->minDisplayReal = chart->maxDisplayReal = 50;
    chart->setFixedValues(true);
    EXPECT_FALSE(chart->fixedValues);
    EXPECT_TRUE(chart->y_action_automatic->isChecked());
}

TEST_F(TwoQuantityCharts, RealImaginaryMenuDialogsAndZoom)
{
    auto chart = make<RealImaginaryChart>();
    EXPECT_EQ(chart->action_set_fixed_maximum_real->text(), "Maximum R (100)");
    EXPECT_EQ(chart->action_set_fixed_minimum_real->text(), "Minimum R (0)");
    EXPECT_EQ(chart->action_set_fixed_maximum_imag->text(), "Maximum jX (100)");
    EXPECT_EQ(chart->action_set_fixed_minimum_imag->text(), "Minimum jX (-100)");
    QStringList entries;
    for (const QAction *action : chart->y_menu->actions())
        entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(entries, (QStringList{"Automatic", "Fixed span", "-", "Maximum R (100)", "Minimum R (0)", "-",
                                    "Maximum jX (100)", "Minimum jX (-100)"}));

    double answer = 0;
    QString title;
    chart->dialogs.getDouble = [&](QWidget *, const QString &t, const QString &, double, int decimals) {
        title = t;
        EXPECT_EQ(decimals, 2);
        return std::optional<double>(answer);
    };
    // Automatic: any value is stored; fixed: a minimum must stay below its maximum.
    answer = 150;
    chart->action_set_fixed_minimum_real->trigger();
    EXPECT_EQ(title, "Minimum real value");
    EXPECT_EQ(chart->minDisplayReal, 150);
    EXPECT_EQ(chart->action_set_fixed_minimum_real->text(), "Minimum R (150.0)");
    answer = 10;
    chart->action_set_fixed_minimum_real->trigger();
    chart->setFixedValues(true);
    answer = 200;
    chart->action_set_fixed_minimum_imag->trigger();
    EXPECT_EQ(title, "Minimum imaginary value");
    EXPECT_EQ(chart->minDisplayImag, -100);
    answer = -200;
    chart->action_set_fixed_maximum_imag->trigger();
    EXPECT_EQ(chart->maxDisplayImag, 100);

    // A zoom box sets all four limits from the two rows, rounded to two decimals.
    chart->setFixedValues(false);
    chart->setData(impedances({{20, -30}, {40, 0}, {60, 10}}));
    render(*chart);
    chart->zoomTo(chart->leftMargin, 30, chart->leftMargin + 100, 30 + 125);
    EXPECT_TRUE(chart->fixedValues);
    EXPECT_EQ(chart->maxDisplayReal, 60);
    EXPECT_EQ(chart->minDisplayReal, 40);
    EXPECT_EQ(chart->maxDisplayImag, 10);
    EXPECT_EQ(chart->minDisplayImag, -10);
    EXPECT_TRUE(chart->fixedSpan);
    std::unique_ptr<RealImaginaryChart> copy(chart->copy());
    EXPECT_EQ(copy->minDisplayImag, -10);
    EXPECT_TRUE(copy->fixedValues);
    EXPECT_EQ(copy->action_set_fixed_minimum_imag->text(), "Minimum jX (-10.0)");
}

TEST_F(TwoQuantityCharts, NearestMarkerByTheNearerSymbolAndMarkersOffThePlot)
{
    auto chart = make<RealImaginaryChart>();
    chart->setData(impedances({{20, -30}, {40, 0}, {60, 10}}));
    render(*chart);
    markers[0]->location = 0;  // R row at the bottom, X row at the bottom
    markers[1]->location = 2;  // both at the top
    const int x0 = chart->getXPosition(chart->data()[0]);
    EXPECT_EQ(chart->getNearestMarker(x0, 30 + 250), markers[0]);
    EXPECT_EQ(chart->getNearestMarker(chart->getXPosition(chart->data()[2]), 30), markers[1]);
    // Near marker 1's X symbol rather than its R symbol.
    chart->setData(impedances({{20, 10}, {40, 0}, {60, -30}}));
    render(*chart);
    const int xOfFirst = chart->getXPosition(chart->data()[0]);
    EXPECT_EQ(chart->getNearestMarker(xOfFirst, *chart->getImYPosition(chart->data()[0])), markers[0]);

    // A marker on a sample whose X lies far outside a fixed range still gets its X symbol.
    chart->minDisplayImag = -1;
    chart->maxDisplayImag = 1;
    chart->setFixedValues(true);
    markers[0]->setColor(QColor(0, 200, 0));
    markers[1]->location = -1;
    const QImage image = render(*chart);
    const int above = *chart->getImYPosition(chart->data()[0]);
    EXPECT_LT(above, 30);
    bool symbolAbove = false;
    for (int y = 0; y < 30; ++y)
        symbolAbove = symbolAbove || image.pixelColor(xOfFirst, y) == QColor(0, 200, 0);
    EXPECT_TRUE(symbolAbove || above < -10);
}

TEST_F(TwoQuantityCharts, PermeabilityLogarithmicAxisSkipsNegativeReactances)
{
    auto chart = make<PermeabilityChart>();
    EXPECT_TRUE(chart->logarithmicY);
    EXPECT_TRUE(chart->action_set_logarithmic_y->isChecked());
    EXPECT_EQ(chart->name, "Test");
    chart->setSweepColor(QColor(250, 0, 0));
    chart->setSecondarySweepColor(QColor(0, 250, 0));
    chart->setData(impedances({{10, -5}, {20, -10}, {30, -20}}));
    const QImage image = render(*chart);
    for (const Datapoint &d : chart->data()) {
        EXPECT_TRUE(chart->getReYPosition(d).has_value());
        EXPECT_FALSE(chart->getImYPosition(d).has_value());
    }
    // Below the legend, R is drawn and X is not.
    const QImage plot = image.copy(0, 20, image.width(), image.height() - 20);
    EXPECT_TRUE(hasColour(plot, QColor(250, 0, 0)));
    EXPECT_FALSE(hasColour(plot, QColor(0, 250, 0)));
    // R / f × 1e7: 10 Ω at 1 MHz is 100; the automatic minimum is the smallest quantity (≥ 0.01).
    EXPECT_DOUBLE_EQ(chart->max, 100);
    EXPECT_NEAR(chart->max - chart->span, 0.01, 1e-12);

    // Linear: every quantity has a row; the mode survives a copy but not a Reset.
    chart->action_set_linear_y->trigger();
    EXPECT_FALSE(chart->logarithmicY);
    render(*chart);
    EXPECT_TRUE(chart->getImYPosition(chart->data()[0]).has_value());
    EXPECT_NEAR(chart->max - chart->span, -20.0 * 1e7 / 3e6, 1e-9);
    std::unique_ptr<PermeabilityChart> copy(chart->copy());
    EXPECT_FALSE(copy->logarithmicY);
    EXPECT_TRUE(copy->action_set_linear_y->isChecked());
    chart->resetDisplayLimits();
    EXPECT_FALSE(chart->logarithmicY);
}

// Memory traces behind the sweep: drawn at the chart's own rows of their values, both
// values of a sample where the chart draws two, group delay from the trace's neighbouring
// samples; hidden again, the picture is what it was without them.
TEST_F(TwoQuantityCharts, MemoryTracesAreDrawnAtTheirValuesAndLeaveNothingWhenHidden)
{
    const QColor memoryColour(250, 0, 250);
    const auto memoryRows = [](const QImage &image, const QColor &colour) {
        std::set<int> rows;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == colour)
                    rows.insert(y);
        return rows;
    };
    // A line of 5 ns delay measured beside one of 12.5 ns, and impedances whose values stay
    // the same on every sample (R and X growing with frequency for R/ω & X/ω).
    const DataList fiveNanoseconds = delayLine(5e-9);
    const DataList steady = impedances({{70, -40}, {70, -40}, {70, -40}});
    const DataList growing = impedances({{10, 5}, {20, 10}, {30, 15}});
    const DataList sweep = impedances({{20, -30}, {40, 0}, {60, 10}});
    struct Case {
        const char *name;
        std::function<FrequencyChart *()> make;
        DataList data, memory;
        // The rows the memory's values belong on, after the chart was painted with it.
        std::function<std::vector<std::optional<int>>(const FrequencyChart &, const Datapoint &)> rows;
    };
    const auto twoRows = [](const FrequencyChart &chart, const Datapoint &d) {
        const auto &two = dynamic_cast<const TwoTraceChart &>(chart);
        return std::vector<std::optional<int>>{two.getReYPosition(d), two.getImYPosition(d)};
    };
    const Case cases[] = {
        {"real and imaginary", [] { return new SParameterChart(QStringLiteral("Test")); }, sweep,
         DataList{{1000000, 0.5, -0.25}, {2000000, 0.5, -0.25}, {3000000, 0.5, -0.25}},
         [](const FrequencyChart &chart, const Datapoint &d) {
             const auto &parts = dynamic_cast<const SParameterChart &>(chart);
             return std::vector<std::optional<int>>{parts.getReYPosition(d), parts.getImYPosition(d)};
         }},
        {"R+jX", [] { return new RealImaginaryChart(QStringLiteral("Test")); }, sweep, steady, twoRows},
        {"R/w & X/w", [] { return new PermeabilityChart(QStringLiteral("Test")); }, sweep, growing, twoRows},
        {"group delay", [] { return new GroupDelayChart(QStringLiteral("Test"), false); }, delayLine(12.5e-9),
         fiveNanoseconds,
         [](const FrequencyChart &chart, const Datapoint &) {
             return std::vector<std::optional<int>>{
                 dynamic_cast<const GroupDelayChart &>(chart).getYPositionFromDelay(5.0)};
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<FrequencyChart> chart(c.make());
        chart->setMarkers(&markers);
        chart->resize(chart->minimumWidth() + 100, 300);
        const DataList &memory = c.memory;
        chart->setData(c.data);
        const QImage without = render(*chart);
        EXPECT_FALSE(hasColour(without, memoryColour));

        chart->setMemoryTraces({{SweepLists{shareData(memory), emptyData()}, memoryColour}});
        const QImage with = render(*chart);
        const std::set<int> drawn = memoryRows(with, memoryColour);
        ASSERT_FALSE(drawn.empty());
        // Every memory pixel within the pen's reach of a row of the memory's values, each
        // of which shows (the automatic ranges take the memory in: none is off the plot).
        std::set<int> expected;
        for (const Datapoint &d : memory)
            for (const std::optional<int> row : c.rows(*chart, d)) {
                ASSERT_TRUE(row);
                expected.insert(*row);
            }
        const int reach = std::max(chart->chartStyle().pointSize, chart->chartStyle().lineThickness);
        for (int y : drawn)
            EXPECT_TRUE(std::any_of(expected.begin(), expected.end(), [&](int row) { return std::abs(row - y) <= reach; }))
                << "memory pixel on row " << y;
        for (int row : expected)
            EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(), [&](int y) { return std::abs(row - y) <= reach; }))
                << "nothing of the memory on row " << row;

        chart->setMemoryTraces({});
        EXPECT_EQ(render(*chart), without);
    }
}
