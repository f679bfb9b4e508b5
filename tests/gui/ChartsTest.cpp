// The charts as widgets: markers and gestures, menus and dialogs, zoom, wheel, pan and
// keys, the ranges each chart computes when it paints, non-finite samples, band shading,
// copies and saved images.
#include "core/Charts/ChartText.h"
#include "core/Formatting.h"
#include "gui/Charts/Capacitance.h"
#include "gui/Charts/CombinedLogMag.h"
#include "gui/Charts/GroupDelay.h"
#include "gui/Charts/LogMag.h"
#include "gui/Charts/Magnitude.h"
#include "gui/Charts/MagnitudeZ.h"
#include "gui/Charts/Permeability.h"
#include "gui/Charts/Phase.h"
#include "gui/Charts/Polar.h"
#include "gui/Charts/QFactor.h"
#include "gui/Charts/SParameter.h"
#include "gui/Charts/Smith.h"
#include "gui/Charts/VSWR.h"
#include "gui/Marker/Marker.h"
#include "gui/Settings/BandsModel.h"
#include "support/ChartSamples.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QImage>
#include <QImageReader>
#include <QMenu>
#include <QPainter>
#include <QRadioButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

using namespace wavelore;

namespace {
constexpr double INF = std::numeric_limits<double>::infinity();

// A sweep whose dB values run from -23.4 dB to -0.2 dB.
DataList returnLossSweep()
{
    DataList list;
    const double db[] = {-23.4, -15.0, -8.0, -3.0, -0.2};
    for (int i = 0; i < 5; ++i)
        list.push_back({1000000 + i * 7250000LL, std::pow(10.0, db[i] / 20.0), 0.0});
    return list;
}

// A list with one sample per magnitude, phase 0, 1 MHz apart from 1 MHz.
DataList magnitudes(std::initializer_list<double> values)
{
    DataList list;
    std::int64_t f = 1000000;
    for (double v : values) {
        list.push_back({f, v, 0.0});
        f += 1000000;
    }
    return list;
}

// Renders a chart as it shows itself.
QImage render(QWidget &chart)
{
    return chart.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// The region of the image where pixels match, or an empty rectangle.
template <class Match>
QRect boundsWhere(const QImage &image, Match match)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (match(image.pixelColor(x, y)))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}
QRect colourBounds(const QImage &image, const QColor &colour)
{
    return boundsWhere(image, [&](const QColor &c) { return c == colour; });
}

class Charts : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::mainSettings().clear();
        QSettings(QSettings::IniFormat, QSettings::UserScope, "Wavelore", "Bands").clear();
        for (int i = 0; i < 3; ++i) {
            owned.push_back(std::make_unique<Marker>(QStringLiteral("Marker %1").arg(i + 1)));
            markers.append(owned.back().get());
        }
    }
    // A chart of a type with the test's markers, shown at a size.
    template <class C>
    std::unique_ptr<C> make(int w = 300, int h = 300)
    {
        auto chart = std::make_unique<C>(QStringLiteral("Test"));
        chart->setMarkers(&markers);
        chart->resize(w, h);
        return chart;
    }
    Marker *activate(int n)
    {
        markers[n]->setActive(true);
        return markers[n];
    }
    // A press and its release: QTest keeps the buttons it pressed held for later events.
    void press(QWidget &chart, QPoint at, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mousePress(&chart, button, modifiers, at);
        QTest::mouseRelease(&chart, button, modifiers, at);
    }

    std::vector<std::unique_ptr<Marker>> owned;
    QList<Marker *> markers;
};

// Records the zooms a chart is asked for.
class RecordingChart : public LogMagChart {
public:
    using LogMagChart::LogMagChart;
    void zoomTo(int x1, int y1, int x2, int y2) override { zooms.push_back({x1, y1, x2, y2}); }
    std::vector<std::array<int, 4>> zooms;
};
}  // namespace

TEST_F(Charts, ActiveAndNearestMarker)
{
    auto chart = make<LogMagChart>();
    EXPECT_EQ(chart->getActiveMarker(), nullptr);
    activate(1);
    EXPECT_EQ(chart->getActiveMarker(), markers[1]);
    chart->draggedMarker = markers[2];
    EXPECT_EQ(chart->getActiveMarker(), markers[2]);
    chart->draggedMarker = nullptr;

    // No data: no nearest marker.
    EXPECT_EQ(chart->getNearestMarker(100, 100), nullptr);
    chart->setData(magnitudes({0.1, 0.2, 0.3, 0.4, 0.5}));
    render(*chart);
    markers[0]->location = 1;
    markers[1]->location = 1;   // as near as marker 1: the first one wins
    markers[2]->location = 17;  // beyond the data: never chosen
    const QPoint at = *chart->getPosition(chart->data()[1]);
    EXPECT_EQ(chart->getNearestMarker(at.x(), at.y()), markers[0]);
    markers[0]->location = -1;
    EXPECT_EQ(chart->getNearestMarker(at.x(), at.y()), markers[1]);
    markers[1]->location = 4;
    EXPECT_EQ(chart->getNearestMarker(at.x(), at.y()), markers[1]);
    markers[1]->location = -1;
    EXPECT_EQ(chart->getNearestMarker(at.x(), at.y()), nullptr);
}

TEST_F(Charts, MarkerSymbol)
{
    auto chart = make<LogMagChart>();
    const QColor red(255, 0, 0);
    const auto symbolBounds = [&] {
        QImage image(200, 200, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        chart->drawMarker(100, 100, painter, red, 2);
        painter.end();
        return boundsWhere(image, [](const QColor &c) { return c != Qt::white; });
    };
    const QRect symbol(QPoint(97, 97), QPoint(103, 103));
    EXPECT_EQ(symbolBounds(), symbol);
    // Filled: the inside of the same triangle (a fill leaves out its right and bottom edges).
    chart->setFilledMarkers(true);
    EXPECT_TRUE(symbol.contains(symbolBounds()));
    EXPECT_GE(symbolBounds().width(), 6);
    chart->setFilledMarkers(false);
    chart->setMarkerAtTip(true);
    EXPECT_EQ(symbolBounds().bottom(), 100);
    chart->setMarkerAtTip(false);
    chart->setDrawMarkerNumbers(true);
    EXPECT_LT(symbolBounds().top(), 90);  // the number is written above the triangle
}

TEST_F(Charts, MouseGestures)
{
    RecordingChart chart(QStringLiteral("Test"));
    chart.setMarkers(&markers);
    chart.resize(300, 300);
    // Control+press, drag, release: one zoom from the press to the release position.
    QTest::mousePress(&chart, Qt::LeftButton, Qt::ControlModifier, {50, 60});
    EXPECT_TRUE(chart.draggedBox);
    QMouseEvent move(QEvent::MouseMove, QPointF(120, 150), QPointF(120, 150), Qt::NoButton, Qt::LeftButton,
                     Qt::ControlModifier);
    QCoreApplication::sendEvent(&chart, &move);
    EXPECT_EQ(chart.draggedBoxCurrent, QPoint(120, 150));
    // While dragging, the box is drawn (dashed) in the foreground colour.
    chart.setForegroundColor(QColor(0, 200, 0));
    const QImage dragging = render(chart);
    const QRect box = colourBounds(dragging.copy(40, 40, 200, 200), QColor(0, 200, 0)).translated(40, 40);
    // Qt outlines a rectangle one pixel beyond its right and bottom edges.
    EXPECT_EQ(box, QRect(QPoint(50, 60), QPoint(121, 151)));
    QTest::mouseRelease(&chart, Qt::LeftButton, Qt::ControlModifier, {150, 200});
    ASSERT_EQ(chart.zooms.size(), 1u);
    EXPECT_EQ(chart.zooms[0], (std::array<int, 4>{50, 60, 150, 200}));
    EXPECT_FALSE(chart.draggedBox);
    EXPECT_EQ(chart.draggedBoxCurrent, QPoint(-1, -1));
    EXPECT_EQ(chart.draggedBoxStart, QPoint(0, 0));

    // A plain press and release never zooms; a middle press remembers where panning starts.
    QTest::mouseClick(&chart, Qt::LeftButton, Qt::NoModifier, {100, 100});
    EXPECT_EQ(chart.zooms.size(), 1u);
    press(chart, {70, 80}, Qt::MiddleButton);
    EXPECT_EQ(chart.moveStartX, 70);
    EXPECT_EQ(chart.moveStartY, 80);
    EXPECT_EQ(chart.zooms.size(), 1u);
}

TEST_F(Charts, ShiftPressWithoutDataStillMovesTheActiveMarker)
{
    // Only a reference: nothing to grab, but the pointer picks a reference sample.
    auto chart = make<SmithChart>(290, 290);
    chart->setReference(DataList{{1000000, 0.0, 0.0}, {2000000, 1.0, 0.0}});
    Marker *active = activate(0);
    press(*chart, {145 + 125, 145}, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(chart->draggedMarker, nullptr);
    EXPECT_EQ(active->freq, 2000000);
    EXPECT_EQ(active->frequencyText(), format_frequency_inputs(2000000.0));
}

TEST_F(Charts, FrequencyChartWithoutData)
{
    auto chart = make<LogMagChart>();
    QSignalSpy moved(activate(0), &Marker::updated);
    render(*chart);
    EXPECT_EQ(chart->frequencyAtPosition(100), -1);
    press(*chart, {100, 100});
    EXPECT_EQ(moved.count(), 0);
    QWheelEvent wheel(QPointF(100, 100), chart->mapToGlobal(QPointF(100, 100)), {}, {0, 120}, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(chart.get(), &wheel);
    EXPECT_FALSE(chart->fixedSpan);
    EXPECT_FALSE(chart->fixedValues);
}

TEST_F(Charts, MenuTextsAndDialogRules)
{
    auto chart = make<LogMagChart>();
    EXPECT_EQ(chart->action_set_fixed_start->text(), "Start (1000k)");
    EXPECT_EQ(chart->action_set_fixed_stop->text(), "Stop (100.0M)");
    EXPECT_EQ(chart->action_set_fixed_maximum->text(), "Maximum (10)");
    EXPECT_EQ(chart->action_set_fixed_minimum->text(), "Minimum (-80)");

    QString answer;
    chart->dialogs.getText = [&](QWidget *, const QString &, const QString &, const QString &) {
        return std::optional<QString>(answer);
    };
    double number = 0;
    chart->dialogs.getDouble = [&](QWidget *, const QString &, const QString &, double, int) {
        return std::optional<double>(number);
    };

    // While the span is fixed, a start above the stop is refused...
    chart->setFixedSpan(true);
    answer = "200M";
    chart->action_set_fixed_start->trigger();
    EXPECT_EQ(chart->minFrequency, 1000000);
    answer = "nonsense";
    chart->action_set_fixed_start->trigger();
    EXPECT_EQ(chart->minFrequency, 1000000);
    answer = "0";
    chart->action_set_fixed_stop->trigger();
    EXPECT_EQ(chart->maxFrequency, 100000000);
    // ...while automatic it is stored, and fixing the span then falls back to automatic.
    chart->setFixedSpan(false);
    answer = "200M";
    chart->action_set_fixed_start->trigger();
    EXPECT_EQ(chart->minFrequency, 200000000);
    EXPECT_EQ(chart->action_set_fixed_start->text(), "Start (200.0M)");
    chart->action_fixed_span->trigger();
    EXPECT_FALSE(chart->fixedSpan);
    EXPECT_TRUE(chart->action_automatic->isChecked());

    // The value limits likewise; a typed limit reads as a decimal number.
    chart->setFixedValues(true);
    number = -90;
    chart->action_set_fixed_maximum->trigger();
    EXPECT_EQ(chart->maxDisplayValue, 10);
    number = 25;
    chart->action_set_fixed_maximum->trigger();
    EXPECT_EQ(chart->maxDisplayValue, 25);
    EXPECT_EQ(chart->action_set_fixed_maximum->text(), "Maximum (25.0)");
    chart->setFixedValues(false);
    number = 30;
    chart->action_set_fixed_minimum->trigger();
    EXPECT_EQ(chart->minDisplayValue, 30);
    chart->y_action_fixed_span->trigger();
    EXPECT_FALSE(chart->fixedValues);
    EXPECT_TRUE(chart->y_action_automatic->isChecked());

    // A cancelled dialog changes nothing.
    chart->dialogs.getText = [](QWidget *, const QString &, const QString &, const QString &) {
        return std::optional<QString>();
    };
    chart->action_set_fixed_stop->trigger();
    EXPECT_EQ(chart->maxFrequency, 100000000);
}

TEST_F(Charts, ZoomBoxWheelAndPan)
{
    auto chart = make<LogMagChart>();   // plot 250 x 250 at (30, 30)
    chart->setData(returnLossSweep());  // 1 MHz .. 30 MHz
    render(*chart);
    ASSERT_EQ(chart->fstart, 1000000);
    ASSERT_EQ(chart->fstop, 30000000);

    // A box of no height fixes only the frequency axis.
    chart->zoomTo(30 + 50, 100, 30 + 200, 100);
    EXPECT_TRUE(chart->fixedSpan);
    EXPECT_FALSE(chart->fixedValues);
    EXPECT_EQ(chart->minFrequency, 6800000);
    EXPECT_EQ(chart->maxFrequency, 24200000);
    chart->action_reset->trigger();
    EXPECT_FALSE(chart->fixedSpan);

    // The whole plot: both axes fixed to their current ranges.
    render(*chart);
    chart->zoomTo(30, 30, 280, 280);
    EXPECT_EQ(chart->minDisplayValue, -30);
    EXPECT_EQ(chart->maxDisplayValue, 0);
    EXPECT_EQ(chart->minFrequency, 1000000);
    EXPECT_EQ(chart->maxFrequency, 30000000);
    EXPECT_TRUE(chart->fixedValues && chart->fixedSpan);
    chart->resetDisplayLimits();

    // One notch forward at the left edge: the start stays, the stop comes a tenth closer.
    render(*chart);
    QWheelEvent wheel(QPointF(30, 30), chart->mapToGlobal(QPointF(30, 30)), {}, {0, 120}, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(chart.get(), &wheel);
    EXPECT_EQ(chart->minFrequency, 1000000);
    EXPECT_EQ(chart->maxFrequency, 27100000);
    EXPECT_EQ(chart->maxDisplayValue, 0);
    EXPECT_EQ(chart->minDisplayValue, -27);

    // Panning by 25 pixels to the left moves the span by a tenth of itself.
    render(*chart);
    QTest::mousePress(chart.get(), Qt::MiddleButton, Qt::NoModifier, {150, 150});
    QMouseEvent move(QEvent::MouseMove, QPointF(125, 150), QPointF(125, 150), Qt::NoButton, Qt::MiddleButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(chart.get(), &move);
    QTest::mouseRelease(chart.get(), Qt::MiddleButton, Qt::NoModifier, {125, 150});
    EXPECT_EQ(chart->minFrequency, 1000000 + 2610000);
    EXPECT_EQ(chart->maxFrequency, 27100000 + 2610000);
    EXPECT_EQ(chart->moveStartX, 125);
}

TEST_F(Charts, PointerAndKeysMoveTheActiveMarker)
{
    auto chart = make<LogMagChart>();
    const DataList data = magnitudes({0.1, 0.2, 0.3, 0.4, 0.5, 0.6});  // 1 .. 6 MHz
    chart->setData(data);
    render(*chart);
    Marker *active = activate(1);
    press(*chart, {30 + 100, 100});
    EXPECT_EQ(active->freq, 3000000);
    EXPECT_EQ(active->frequencyText(), format_frequency_inputs(3000000.0));

    // The arrow keys step the marker to the neighbouring samples.
    active->findLocation(data);
    QTest::keyClick(chart.get(), Qt::Key_Right);
    EXPECT_EQ(active->freq, 4000000);
    active->findLocation(data);
    QTest::keyClick(chart.get(), Qt::Key_Down);
    EXPECT_EQ(active->freq, 3000000);
    active->findLocation(data);
    QTest::keyClick(chart.get(), Qt::Key_Right, Qt::ShiftModifier);  // a modifier: not forwarded
    EXPECT_EQ(active->freq, 3000000);
    // Right button alone: the menu's business, no marker moves.
    press(*chart, {30 + 200, 100}, Qt::RightButton);
    EXPECT_EQ(active->freq, 3000000);
}

TEST_F(Charts, LogMagRangesAndSwrLines)
{
    auto chart = make<LogMagChart>();
    chart->setData(returnLossSweep());
    render(*chart);
    EXPECT_EQ(chart->minValue, -30);
    EXPECT_EQ(chart->maxValue, 0);
    chart->isInverted = true;
    chart->addSWRMarker(2);
    const QImage image = render(*chart);
    EXPECT_EQ(chart->minValue, 0);
    EXPECT_EQ(chart->maxValue, 30);
    // The SWR 2 guide line at 9.54 dB of 0..30 dB.
    const int row = 30 + charts::roundEven((30 - 9.542) / 30 * 250);
    EXPECT_EQ(image.pixelColor(150, row).red(), 255);
    EXPECT_LT(image.pixelColor(150, row).green(), 200);

    // A perfect load (-inf dB) is left out of the range and drawn nowhere.
    DataList withLoad = returnLossSweep();
    withLoad[2] = {withLoad[2].freq, 0.0, 0.0};
    chart->isInverted = false;
    chart->setData(withLoad);
    render(*chart);
    EXPECT_EQ(chart->minValue, -30);
    EXPECT_FALSE(chart->getYPosition(withLoad[2]).has_value());
}

TEST_F(Charts, RangesOfTheOtherFrequencyCharts)
{
    auto magnitude = make<MagnitudeChart>();
    magnitude->setData(magnitudes({0.3, 0.5, 0.9}));
    render(*magnitude);
    EXPECT_EQ(magnitude->maxValue, 1);  // fixed 0..1 at start
    magnitude->setFixedValues(false);
    render(*magnitude);
    EXPECT_EQ(magnitude->minValue, 0);
    EXPECT_EQ(magnitude->maxValue, 10);

    auto phase = make<PhaseChart>();
    DataList narrow;
    for (int i = 0; i < 5; ++i) {
        const double a = (100.4 + 2.3 * i) * M_PI / 180;
        narrow.push_back({1000000 + i * 1000000LL, std::cos(a), std::sin(a)});
    }
    phase->setData(narrow);
    render(*phase);
    EXPECT_EQ(phase->minAngle, -180);
    EXPECT_EQ(phase->maxAngle, 180);
    phase->action_unwrap->trigger();
    EXPECT_TRUE(phase->unwrap);
    render(*phase);
    EXPECT_EQ(phase->minAngle, 100);
    EXPECT_EQ(phase->maxAngle, 110);

    auto vswr = make<VSWRChart>();
    vswr->setData(magnitudes({0.1, 0.8 / 2.8}));  // VSWR 1.22 and 1.8
    render(*vswr);
    EXPECT_EQ(vswr->maxVSWR, 3);
    vswr->setData(magnitudes({0.1, 39.0 / 41.0}));  // VSWR 40
    render(*vswr);
    EXPECT_EQ(vswr->maxVSWR, 25);
    vswr->action_set_logarithmic_y->trigger();
    EXPECT_TRUE(vswr->logarithmicY);
    // |Γ| of 1 or more: an infinite VSWR, drawn on the plot's top edge in both scales, and
    // not counted in the automatic range.
    EXPECT_EQ(vswr->getYPosition({1000000, 1.5, 0}), std::optional<int>(vswr->topMargin));
    vswr->action_set_linear_y->trigger();
    EXPECT_EQ(vswr->getYPosition({1000000, 0, -1}), std::optional<int>(vswr->topMargin));
    vswr->setData(magnitudes({0.1, 0.8 / 2.8, 1.2}));
    render(*vswr);
    EXPECT_EQ(vswr->maxVSWR, 3);
    vswr->action_set_logarithmic_y->trigger();
    vswr->maxDisplayValue = 10;
    vswr->resetDisplayLimits();
    EXPECT_EQ(vswr->maxDisplayValue, 25);
    EXPECT_FALSE(vswr->logarithmicY);
    EXPECT_TRUE(vswr->action_set_linear_y->isChecked());

    auto quality = make<QualityFactorChart>();
    // Z = 1 + j347 ohms: Q 347.
    const Complex gamma = reflection_coefficient({1.0, 347.0});
    quality->setData(DataList{{1000000, 0.5, 0.0}, {2000000, gamma.real(), gamma.imag()}});
    render(*quality);
    EXPECT_EQ(quality->maxQ, 400);
    EXPECT_EQ(quality->minQ, 0);

    auto capacitance = make<CapacitanceChart>();
    DataList caps;
    std::int64_t f = 10000000;
    for (double c : {10e-12, 22e-12, 47e-12}) {
        const Complex g = reflection_coefficient({50.0, -1.0 / (2 * M_PI * static_cast<double>(f) * c)});
        caps.push_back({f, g.real(), g.imag()});
        f += 1000000;
    }
    capacitance->setData(caps);
    render(*capacitance);
    EXPECT_NEAR(capacitance->minValue, 10e-12, 1e-15);
    EXPECT_NEAR(capacitance->maxValue, 47e-12, 1e-15);
    EXPECT_NEAR(capacitance->valueAtPosition(30).front(), 47, 1e-6);  // in pF
}

TEST_F(Charts, ZeroSpansAndEmptyQualityFactorChart)
{
    test::LogCapture log(log::Level::Info);
    auto capacitance = make<CapacitanceChart>();
    const Complex g = reflection_coefficient({50.0, -100.0});
    capacitance->setData(DataList{{1000000, g.real(), g.imag()}});
    render(*capacitance);
    EXPECT_EQ(capacitance->span, 1e-15);
    EXPECT_TRUE(
        log.contains(log::Level::Info, "Span is zero for CapacitanceChart, setting to a small value."));

    // Pure resistances: no Q above 0, nothing drawn inside the frame.
    auto quality = make<QualityFactorChart>();
    quality->setSweepColor(QColor(1, 2, 3));
    quality->setData(magnitudes({0.1, 0.2, 0.3}));
    const QImage image = render(*quality);
    EXPECT_EQ(quality->maxQ, 0);
    EXPECT_TRUE(colourBounds(image, QColor(1, 2, 3)).isEmpty());
}

TEST_F(Charts, NonFiniteSamplesAreNeverDrawn)
{
    // A perfect load, a reflection of exactly 1, a short, and samples with no number.
    const DataList bad{{1000000, 0.0, 0.0},          {2000000, 1.0, 0.0}, {3000000, -1.0, 0.0},
                       {4000000, std::nan(""), 0.0}, {5000000, INF, 0.0}, {6000000, 0.5, 0.2}};
    const QColor sweep(1, 2, 3);
    for (const test::ChartKind &kind : test::chartKinds()) {
        std::unique_ptr<Chart> chart(kind.make());
        chart->setMarkers(&markers);
        markers[0]->location = 0;
        markers[1]->location = 3;
        chart->setSweepColor(sweep);
        chart->setDrawLines(true);
        test::feed(*chart, bad, bad, bad, bad);
        chart->resize(300, 300);
        const QImage image = render(*chart);
        // Below the legends (short lines in the sweep colour at the top of two-trace charts).
        const int legend = 17;
        const QRect drawn = colourBounds(image.copy(0, legend, image.width(), image.height() - legend), sweep)
                                .translated(0, legend);
        // Whatever is drawn lies on the plot (or, on the reflection plane, on the square).
        const auto *frequency = dynamic_cast<FrequencyChart *>(chart.get());
        const QRect plot = frequency ? QRect(frequency->leftMargin, frequency->topMargin,
                                             frequency->chartWidth, frequency->chartHeight)
                                     : QRect(20, 20, 260, 260);
        EXPECT_TRUE(plot.adjusted(-2, -2, 2, 2).contains(drawn) || drawn.isEmpty())
            << kind.name << " drew at " << drawn.x() << "," << drawn.y() << " " << drawn.width() << "x"
            << drawn.height();
        // (A group delay comes from the neighbours' phases, not from the sample itself.)
        if (!dynamic_cast<GroupDelayChart *>(chart.get())) {
            EXPECT_FALSE(chart->getYPosition(bad[3]).has_value()) << kind.name;
        }
    }
    // Which samples each quantity cannot show.
    LogMagChart logMag;
    EXPECT_FALSE(logMag.getYPosition(bad[0]));
    MagnitudeZChart magnitudeZ;
    EXPECT_FALSE(magnitudeZ.getYPosition(bad[1]));
    CapacitanceChart capacitance;
    EXPECT_FALSE(capacitance.getYPosition(bad[2]));  // a short has no reactance: infinite C
    SmithChart smith;
    EXPECT_FALSE(smith.getYPosition(bad[4]));
    EXPECT_TRUE(smith.getYPosition(bad[1]));
}

TEST_F(Charts, SmithPositionsAndPointer)
{
    auto smith = make<SmithChart>(290, 290);
    EXPECT_EQ(*smith->getPosition({1, 0.0, 0.0}), QPoint(145, 145));
    EXPECT_EQ(*smith->getPosition({1, 1.0, 0.0}), QPoint(270, 145));
    EXPECT_EQ(*smith->getPosition({1, 0.0, 1.0}), QPoint(145, 20));

    // Two samples at the same place: the earlier one is chosen.
    smith->setData(DataList{{1000000, 0.5, 0.0}, {2000000, 0.5, 0.0}, {3000000, -0.5, 0.0}});
    Marker *active = activate(0);
    press(*smith, {145 + 60, 145});
    EXPECT_EQ(active->freq, 1000000);
    // Just outside the square (ax = W + 1) moves nothing; exactly on its edge moves.
    press(*smith, {20 + 251, 145});
    EXPECT_EQ(active->freq, 1000000);
    press(*smith, {20, 145});
    EXPECT_EQ(active->freq, 3000000);

    // A pop-out keeps the circle centred and sized by the shorter side.
    auto popout = std::make_unique<SmithChart>("Popout");
    popout->isPopout = true;
    popout->resize(500, 300);
    popout->show();
    EXPECT_EQ(popout->chartWidth, 260);
    EXPECT_EQ(popout->chartHeight, 260);
    EXPECT_EQ(*popout->getPosition({1, 0.0, 0.0}), QPoint(250, 150));
    // In the grid too: the widget keeps the room it is given, the plot is centred in it.
    smith->show();
    smith->resize(400, 350);
    QCoreApplication::processEvents();
    EXPECT_EQ(smith->width(), 400);
    EXPECT_EQ(smith->chartWidth, 310);
    EXPECT_EQ(*smith->getPosition({1, 0.0, 0.0}), QPoint(200, 175));
}

TEST_F(Charts, SmithSwrCircle)
{
    auto smith = make<SmithChart>(290, 290);
    smith->setSWRColor(QColor(200, 0, 0));
    smith->setForegroundColor(Qt::white);
    smith->addSWRMarker(3);
    smith->addSWRMarker(1);  // nothing drawn for 1
    const QImage image = render(*smith);
    const QRect circle = boundsWhere(image, [](const QColor &c) { return c.red() > c.green() + 50; });
    // Radius 62 around the centre, the label 3.0 just below the lowest point.
    EXPECT_EQ(circle.left(), 145 - 62);
    EXPECT_EQ(circle.right(), 145 + 62);
    EXPECT_EQ(circle.top(), 145 - 62);
    EXPECT_GT(circle.bottom(), 145 + 62 + 5);
}

TEST_F(Charts, BandShading)
{
    BandsModel bands;
    while (bands.rowCount() > 0)
        bands.removeRow(0);
    bands.addRow();
    bands.setData(bands.index(0, 1), "7000000");
    bands.setData(bands.index(0, 2), "7200000");
    bands.enabled = true;
    bands.setColor(QColor(0, 0, 255, 255));

    auto chart = make<LogMagChart>();
    chart->setBands(&bands);
    chart->setData(returnLossSweep());  // 1 .. 30 MHz
    QImage image = render(*chart);
    EXPECT_EQ(image.pixelColor(30 + 52, 100), QColor(0, 0, 255));
    EXPECT_NE(image.pixelColor(30 + 60, 100), QColor(0, 0, 255));

    // Inside a narrower fixed span the band encloses it: not shaded.
    chart->minFrequency = 7050000;
    chart->maxFrequency = 7150000;
    chart->setFixedSpan(true);
    image = render(*chart);
    EXPECT_NE(image.pixelColor(150, 100), QColor(0, 0, 255));

    // A start with a unit prefix is not a whole number: the row is skipped.
    chart->setFixedSpan(false);
    bands.setData(bands.index(0, 1), "7.0M");
    image = render(*chart);
    EXPECT_NE(image.pixelColor(30 + 52, 100), QColor(0, 0, 255));
    // Band display off: nothing shaded.
    bands.setData(bands.index(0, 1), "7000000");
    bands.enabled = false;
    image = render(*chart);
    EXPECT_NE(image.pixelColor(30 + 52, 100), QColor(0, 0, 255));
}

TEST_F(Charts, CopyDrawsTheSameWithoutTheSweepTitle)
{
    const DataList s11 = test::simulatedSweep("series-rlc:r=10,l=1u,c=100p", 1000000, 30000000, 101).first;
    const DataList ref11 =
        test::simulatedSweep("series-rlc:r=25,l=1.2u,c=120p", 1000000, 30000000, 101).first;
    const DataList s21 =
        test::simulatedSweep("bandpass:f0=15M,bw=4M,order=3,q=100", 1000000, 30000000, 101).second;
    const DataList ref21 =
        test::simulatedSweep("lowpass:fc=12M,order=5,q=100", 1000000, 30000000, 101).second;
    markers[0]->location = 10;
    markers[1]->location = 50;
    for (const test::ChartKind &kind : test::chartKinds()) {
        std::unique_ptr<Chart> chart(kind.make());
        test::feed(*chart, s11, s21, ref11, ref21);
        chart->setMarkers(&markers);
        chart->addSWRMarker(2);
        chart->setSweepColor(QColor(10, 20, 30));
        chart->setDrawLines(true);
        chart->setPointSize(3);
        chart->resize(400, 300);
        if (auto *frequency = dynamic_cast<FrequencyChart *>(chart.get()))
            frequency->setLogarithmicX(true);
        const QImage plain = render(*chart);
        EXPECT_FALSE(colourBounds(plain, QColor(10, 20, 30)).isEmpty()) << kind.name << ": no trace drawn";

        chart->setSweepTitle(QStringLiteral("Title"));
        const QImage titled = render(*chart);
        std::unique_ptr<Chart> copy(chart->copy());
        EXPECT_EQ(copy->name, chart->name);
        EXPECT_TRUE(copy->sweepTitle.isEmpty());
        EXPECT_EQ(copy->size(), chart->size());
        EXPECT_EQ(render(*copy), plain) << kind.name;
        // The combined and the real/imaginary charts draw no sweep title.
        const bool drawsTitle = !dynamic_cast<CombinedLogMagChart *>(chart.get()) &&
                                !dynamic_cast<SParameterChart *>(chart.get());
        EXPECT_EQ(titled != plain, drawsTitle) << kind.name;
    }
}

// Every appearance setting, changed away from its default on its own: the copy (what a
// pop-out shows) has the same style and renders pixel for pixel like its source.
TEST_F(Charts, CopyRendersLikeItsSourceAfterEveryAppearanceSetting)
{
    const auto [s11, s21] = test::simulatedSweep("series-rlc:r=10,l=1u,c=100p", 1000000, 30000000, 101);
    const DataList ref11 =
        test::simulatedSweep("series-rlc:r=25,l=1.2u,c=120p", 1000000, 30000000, 101).first;
    const DataList s21Pass =
        test::simulatedSweep("bandpass:f0=15M,bw=4M,order=3,q=100", 1000000, 30000000, 101).second;
    markers[0]->location = 10;
    markers[1]->location = 50;
    struct Setting {
        const char *name;
        std::function<void(Chart &)> change;
        bool drawn = true;  // false: no chart draws it yet, only the style must match
    };
    const Setting settings[] = {
        {"sweep colour", [](Chart &c) { c.setSweepColor(QColor(200, 30, 40)); }},
        {"secondary sweep colour", [](Chart &c) { c.setSecondarySweepColor(QColor(20, 130, 40)); }},
        {"reference colour", [](Chart &c) { c.setReferenceColor(QColor(30, 160, 60, 200)); }},
        {"secondary reference colour",
         [](Chart &c) { c.setSecondaryReferenceColor(QColor(90, 60, 10, 100)); }},
        {"background colour", [](Chart &c) { c.setBackgroundColor(QColor(20, 20, 40)); }},
        {"foreground colour", [](Chart &c) { c.setForegroundColor(QColor(250, 120, 0)); }},
        {"text colour", [](Chart &c) { c.setTextColor(QColor(0, 128, 255)); }},
        {"SWR colour", [](Chart &c) { c.setSWRColor(QColor(0, 200, 0)); }},
        {"line thickness (lines drawn)",
         [](Chart &c) {
             c.setDrawLines(true);
             c.setLineThickness(4);
         }},
        {"point size", [](Chart &c) { c.setPointSize(6); }},
        {"marker size", [](Chart &c) { c.setMarkerHalfWidth(9); }},
        {"draw lines", [](Chart &c) { c.setDrawLines(true); }},
        {"marker numbers", [](Chart &c) { c.setDrawMarkerNumbers(true); }},
        {"marker at tip", [](Chart &c) { c.setMarkerAtTip(true); }},
        {"filled markers", [](Chart &c) { c.setFilledMarkers(true); }},
    };
    for (const Setting &setting : settings) {
        bool changedSomeChart = false;
        for (const test::ChartKind &kind : test::chartKinds()) {
            std::unique_ptr<Chart> chart(kind.make());
            test::feed(*chart, s11, s21Pass, ref11, s21);
            chart->setMarkers(&markers);
            chart->addSWRMarker(2);
            chart->resize(400, 300);
            const QImage before = render(*chart);
            setting.change(*chart);
            ASSERT_NE(chart->chartStyle(), ChartStyle()) << setting.name;
            const QImage source = render(*chart);
            changedSomeChart = changedSomeChart || source != before;

            std::unique_ptr<Chart> copy(chart->copy());
            EXPECT_EQ(copy->chartStyle(), chart->chartStyle()) << setting.name << ", " << kind.name;
            EXPECT_EQ(render(*copy), source) << setting.name << ", " << kind.name;
        }
        EXPECT_EQ(changedSomeChart, setting.drawn) << setting.name;
    }
}

TEST_F(Charts, StyleIsOneValue)
{
    auto chart = make<SmithChart>();
    ChartStyle style;
    style.backgroundColor = QColor(10, 10, 10);
    style.markerHalfWidth = 7;
    style.drawLines = true;
    chart->setChartStyle(style);
    EXPECT_EQ(chart->chartStyle(), style);
    EXPECT_EQ(chart->palette().color(chart->backgroundRole()), QColor(10, 10, 10));
    EXPECT_EQ(render(*chart).pixelColor(2, 2), QColor(10, 10, 10));
    // The setters are conveniences over the same value.
    chart->setPointSize(4);
    style.pointSize = 4;
    EXPECT_EQ(chart->chartStyle(), style);
}

// A chart fed pairs takes the list of its input; the pair setters reach the list setters.
TEST_F(Charts, PairsFeedTheListOfTheInput)
{
    const SharedData s11 = shareData(magnitudes({0.5, 0.4}));
    const SharedData s21 = shareData(magnitudes({0.1, 0.2, 0.3}));
    auto chart = make<LogMagChart>();
    EXPECT_EQ(chart->input(), ChartInput::S11);
    chart->setSweepLists({s11, s21});
    chart->setReferenceLists({s21, s11});
    EXPECT_EQ(&chart->data(), s11.get());
    EXPECT_EQ(&chart->reference(), s21.get());
    chart->setInput(ChartInput::S21);
    chart->setSweepLists({s11, s21});
    EXPECT_EQ(&chart->data(), s21.get());
    std::unique_ptr<Chart> copy(chart->copy());
    EXPECT_EQ(copy->input(), ChartInput::S21);
}

TEST_F(Charts, CopyKeepsModesAndMenuTicks)
{
    auto vswr = make<VSWRChart>();
    vswr->setLogarithmicY(true);
    vswr->setLogarithmicX(true);
    vswr->minFrequency = 2000000;
    vswr->setFixedSpan(true);
    std::unique_ptr<VSWRChart> copy(vswr->copy());
    EXPECT_TRUE(copy->logarithmicY && copy->action_set_logarithmic_y->isChecked());
    EXPECT_TRUE(copy->logarithmicX && copy->action_set_logarithmic_x->isChecked());
    EXPECT_TRUE(copy->fixedSpan && copy->action_fixed_span->isChecked());
    EXPECT_EQ(copy->minFrequency, 2000000);

    auto phase = make<PhaseChart>();
    phase->setUnwrap(true);
    std::unique_ptr<PhaseChart> phaseCopy(phase->copy());
    EXPECT_TRUE(phaseCopy->unwrap && phaseCopy->action_unwrap->isChecked());

    auto logMag = make<LogMagChart>();
    logMag->isInverted = true;
    std::unique_ptr<LogMagChart> logMagCopy(logMag->copy());
    EXPECT_TRUE(logMagCopy->isInverted);
    auto magnitude = make<MagnitudeChart>();
    std::unique_ptr<MagnitudeChart> magnitudeCopy(magnitude->copy());
    EXPECT_TRUE(magnitudeCopy->fixedValues && magnitudeCopy->y_action_fixed_span->isChecked());
}

TEST_F(Charts, SaveImageAndSwrValues)
{
    QTemporaryDir dir;
    auto chart = make<PolarChart>(290, 290);
    std::optional<QString> answer = dir.filePath("chart");
    chart->dialogs.saveFile = [&](QWidget *, const QString &, const QString &, const QString &) {
        return answer;
    };
    chart->saveScreenshot();
    EXPECT_EQ(QImageReader(dir.filePath("chart.png")).format(), "png");
    answer = dir.filePath("chart.bmp");
    chart->saveScreenshot();
    EXPECT_EQ(QImageReader(dir.filePath("chart.bmp")).format(), "bmp");
    for (const std::optional<QString> &nothing :
         {std::optional<QString>(), std::optional<QString>(QString())}) {
        answer = nothing;  // cancelled, or no name chosen
        chart->saveScreenshot();
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
    }

    // The Chart menu: "Save image", "Copy image", "Export data (CSV)" and "Popout chart", the
    // last asking for a pop-out.
    ASSERT_EQ(chart->actions().size(), 4);
    EXPECT_EQ(chart->actions()[0]->text(), "Save image");
    EXPECT_EQ(chart->actions()[1]->text(), "Copy image");
    EXPECT_EQ(chart->actions()[2]->text(), "Export data (CSV)");
    Chart *requested = nullptr;
    QObject::connect(chart.get(), &Chart::popoutRequested, [&](Chart *c) { requested = c; });
    chart->actions()[3]->trigger();
    EXPECT_EQ(requested, chart.get());

    test::LogCapture log;
    chart->addSWRMarker(2);
    chart->removeSWRMarker(3);
    EXPECT_TRUE(log.contains(log::Level::Debug, "Test"));
    chart->removeSWRMarker(2);
    EXPECT_TRUE(chart->swrMarkers.empty());
}

TEST_F(Charts, NoticeWhenTheDataLiesOutsideTheSpan)
{
    auto chart = make<MagnitudeZChart>();
    chart->setTextColor(QColor(0, 0, 200));
    chart->setData(magnitudes({0.1, 0.2, 0.3}));  // 1 .. 3 MHz
    const auto noticeInk = [&] {
        // Where the notice is written: left of the plot's middle, above its centre row.
        const QImage area = render(*chart).copy(30 + 125 - 70, 30 + 125 - 35, 140, 20);
        return boundsWhere(area, [](const QColor &c) { return c.blue() > c.red() + 50; });
    };
    EXPECT_TRUE(noticeInk().isEmpty());
    chart->minFrequency = 10000000;
    chart->maxFrequency = 20000000;
    chart->setFixedSpan(true);
    EXPECT_FALSE(noticeInk().isEmpty());
    // A reference inside the span: the notice goes.
    DataList inside = magnitudes({0.1, 0.2});
    for (Datapoint &d : inside)
        d.freq += 12000000;
    chart->setReference(inside);
    EXPECT_TRUE(noticeInk().isEmpty());
}

// Charts keep values and placed points from one repaint to the next while their lists stay
// the same: after every change a chart that painted all along renders pixel for pixel like
// a new chart given the same changes at once (the Smith and polar charts too).
TEST_F(Charts, KeptValuesFollowEveryChange)
{
    // More samples than columns: the traces' kept points are fewer than the samples.
    const auto [s11, s21] = test::simulatedSweep("series-rlc:r=10,l=1u,c=100p", 1000000, 30000000, 3001);
    const auto [b11, b21] = test::simulatedSweep("series-rlc:r=40,l=2u,c=50p", 2000000, 25000000, 2001);
    const auto [r11, r21] = test::simulatedSweep("lowpass:fc=12M,order=5,q=100", 1000000, 30000000, 101);
    const std::vector<std::pair<const char *, std::function<void(Chart &)>>> steps = {
        {"first lists",
         [&](Chart &c) {
             test::feed(c, s11, s21);
             c.resize(400, 300);
             markers[0]->location = 30;
         }},
        {"new lists and a reference", [&](Chart &c) { test::feed(c, b11, b21, r11, r21); }},
        {"resized", [](Chart &c) { c.resize(520, 340); }},
        {"logarithmic frequency axis",
         [](Chart &c) {
             if (auto *frequency = dynamic_cast<FrequencyChart *>(&c))
                 frequency->setLogarithmicX(true);
         }},
        {"the chart's own mode",
         [](Chart &c) {
             if (auto *phase = dynamic_cast<PhaseChart *>(&c))
                 phase->setUnwrap(true);
             if (auto *vswr = dynamic_cast<VSWRChart *>(&c))
                 vswr->setLogarithmicY(true);
             if (auto *combined = dynamic_cast<CombinedLogMagChart *>(&c))
                 combined->isInverted = true;
             if (auto *logMag = dynamic_cast<LogMagChart *>(&c))
                 logMag->isInverted = true;
             if (auto *permeability = dynamic_cast<PermeabilityChart *>(&c))
                 permeability->setLogarithmicY(false);
         }},
        {"fixed values",
         [](Chart &c) {
             if (auto *frequency = dynamic_cast<FrequencyChart *>(&c)) {
                 frequency->minDisplayValue = 1.5;
                 frequency->maxDisplayValue = 4;
                 frequency->setFixedValues(true);
             }
         }},
        {"fixed span",
         [](Chart &c) {
             if (auto *frequency = dynamic_cast<FrequencyChart *>(&c)) {
                 frequency->minFrequency = 5000000;
                 frequency->maxFrequency = 20000000;
                 frequency->setFixedSpan(true);
             }
         }},
        {"points joined", [](Chart &c) { c.setDrawLines(true); }},
        {"a marker moved", [&](Chart &) { markers[0]->location = 60; }},
        // A translucent colour keeps points that an opaque one leaves out.
        {"translucent sweep, larger points",
         [](Chart &c) {
             c.setSweepColor(QColor(200, 120, 0, 90));
             c.setPointSize(3);
         }},
        {"opaque again, points only",
         [](Chart &c) {
             c.setSweepColor(Qt::darkYellow);
             c.setDrawLines(false);
         }},
    };
    for (const test::ChartKind &kind : test::chartKinds()) {
        std::unique_ptr<Chart> kept(kind.make());
        kept->setMarkers(&markers);
        for (std::size_t n = 0; n < steps.size(); ++n) {
            steps[n].second(*kept);
            const QImage shown = render(*kept);
            std::unique_ptr<Chart> fresh(kind.make());
            fresh->setMarkers(&markers);
            for (std::size_t m = 0; m <= n; ++m)
                steps[m].second(*fresh);
            EXPECT_EQ(shown, render(*fresh)) << kind.name << ", " << steps[n].first;
        }
    }
}
