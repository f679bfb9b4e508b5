// The analysis window inside the main window against a simulated instrument on a
// pseudo-terminal: the demo band-pass filter analysed, and the magnetic-loop analysis
// zooming in on an antenna's dip while sweeping continuously.
#include "core/Analysis/Dips.h"
#include "core/Formatting.h"
#include "gui/Analysis/BandPassAnalysis.h"
#include "gui/Analysis/MagLoopAnalysis.h"
#include "gui/Controls/SweepControl.h"
#include "gui/Marker/MarkerSet.h"
#include "gui/Wavelore.h"
#include "gui/Windows/AnalysisWindow.h"
#include "hardware/Interface.h"
#include "sim/Config.h"
#include "sim/Device.h"
#include "sim/PtyServer.h"
#include "support/TestEnvironment.h"
#include "support/Widgets.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QPixmap>
#include <gtest/gtest.h>

#include <cmath>

using namespace wavelore;
using test::waitFor;

namespace {

// Fixture shared by both end-to-end tests; its helpers build a simulated server, a port that
// reaches it, and checks on the main window's state.
class AnalysisEndToEnd : public ::testing::Test {
protected:
    // Each test starts from an empty main settings store. Teardown puts the shared default sweep
    // properties back to single mode, because the mag-loop test switches them to continuous and
    // they would otherwise carry into later tests.
    void SetUp() override { test::mainSettings().clear(); }
    void TearDown() override { Sweep::defaultProperties()->setMode(SweepMode::SINGLE); }

    // The device measured without error box: what a calibrated instrument shows.
    static std::unique_ptr<sim::PtyServer> serve(const QString &device)
    {
        // The device string picks what the simulated instrument measures; `ideal` leaves out the
        // error box, so measured data should match the device model directly.
        sim::Config config;
        config.device = device;
        config.ideal = true;
        auto server = std::make_unique<sim::PtyServer>(sim::makeInstrument(config));
        // The server is started before it is handed out, so its path exists by the time the main
        // window opens the port.
        server->start();
        return server;
    }

    static std::shared_ptr<Interface> portOf(const sim::PtyServer &server)
    {
        // The serial interface is aimed at the server's pseudo-terminal path, so the main window
        // talks to the simulation as if it were hardware.
        auto port = std::make_shared<Interface>(QStringLiteral("serial"), QStringLiteral("Simulated Tavrin"));
        port->port = server.path();
        return port;
    }

    // Idle needs both conditions: the start button enabled and the worker stopped. Waiting on both
    // means the sweep has ended and the controls have caught up with it.
    static bool idle(Wavelore &w) { return w.sweepControl()->btn_start->isEnabled() && !w.worker().running; }

    static AnalysisWindow *analysisWindow(Wavelore &w)
    {
        // Gives null when the "analysis" entry is missing or is another kind of window; callers
        // assert on it before using it.
        return qobject_cast<AnalysisWindow *>(w.windows.value(QStringLiteral("analysis")));
    }
};

double gainDb(const sim::Device &device, double hz)
{
    // Gain in dB of the model's own S21 magnitude, taken from the device model and not from any
    // measurement.
    return 20.0 * std::log10(std::abs(device.at(hz).s21));
}

// Where the device's own gain crosses `level` between lo and hi.
double crossing(const sim::Device &device, double lo, double hi, double level)
{
    // Bisection. It records which side of `level` the low end lies on, then each step moves
    // whichever end is on that same side to the midpoint, so the crossing stays bracketed. After
    // 100 halvings a 1.5 MHz interval is far below 1 Hz wide. If both ends lie on the same side,
    // `lo` keeps moving up and the result converges to `hi`.
    const bool belowAtLo = gainDb(device, lo) < level;
    for (int i = 0; i < 100; ++i) {
        const double mid = (lo + hi) / 2;
        ((gainDb(device, mid) < level) == belowAtLo ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
}

// Saves a picture of the widget when WAVELORE_SCREENSHOTS names a folder.
void screenshot(QWidget &widget, const QString &name)
{
    // With the variable unset or empty no picture is written, so ordinary runs leave no files
    // behind.
    const QString folder = qEnvironmentVariable("WAVELORE_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    widget.grab().save(QDir(folder).filePath(name));
}

}  // namespace

TEST_F(AnalysisEndToEnd, TheAnalysisButtonOpensTheWindow)
{
    Wavelore w(nullptr, {});
    // Exiting is replaced with a no-op, so nothing the window does through this hook can end the
    // test process.
    w.exitProcess = [](int) {};
    AnalysisWindow *window = analysisWindow(w);
    ASSERT_TRUE(window);
    QPushButton *button = test::findButton(&w, "Analysis ...");
    ASSERT_TRUE(button);
    // Clicking the main window's button is what must show the analysis window, and as a window of
    // its own rather than an embedded widget.
    button->click();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isWindow());
    window->close();
}

TEST_F(AnalysisEndToEnd, DemoBandPassFilterCentreAndBandwidthWithinASweepStep)
{
    // The same string describes the device to the server and, further down, to the reference model
    // the results are checked against.
    const QString filter = QStringLiteral("bandpass:f0=28.5M,bw=1M");
    auto server = serve(filter);
    Wavelore w(nullptr, {portOf(*server)});
    w.exitProcess = [](int) {};
    w.connect_device();
    ASSERT_TRUE(waitFor([&] { return idle(w); }));

    // A 4 MHz span over 101 points gives a 40 kHz step: 4,000,000 / 100 = 40,000 Hz between
    // neighbouring points.
    const std::int64_t start = 26500000, end = 30500000;
    w.sweepControl()->set_start(start);
    w.sweepControl()->set_end(end);
    w.sweep_start();
    ASSERT_TRUE(waitFor([&] { return idle(w); }));
    const auto [s11, s21] = w.currentData();
    // The step derived below is only valid if the sweep really has 101 points starting exactly at
    // `start`.
    ASSERT_EQ(s21->size(), 101u);
    ASSERT_EQ(s21->front().freq, start);
    const double step = static_cast<double>(end - start) / 100.0;

    Marker *m1 = w.markerSet().markers().at(0);
    // Marker 1 goes to the filter centre, in the passband, which the band-pass analysis needs. A
    // location of 0 or more means it landed on a data point.
    m1->moveTo(28500000);
    ASSERT_GE(m1->location, 0);

    AnalysisWindow *window = analysisWindow(w);
    ASSERT_TRUE(window);
    w.display_window(QStringLiteral("analysis"));
    // Index 1 is the band-pass entry in the window's list.
    window->analysis_list->setCurrentIndex(1);
    auto *band = dynamic_cast<BandPassAnalysis *>(window->analysis);
    ASSERT_TRUE(band);
    test::findButton(window, "Run analysis")->click();
    EXPECT_EQ(band->result_label->text(), "Analysis complete (101 points)");

    // The filter's own -3 dB edges below its highest gain.
    const auto dut = sim::parseDevice(filter);
    // The peak is found by scanning the model from 27 to 30 MHz in 1 kHz steps, and each edge is
    // then bisected on its own side of 28.5 MHz.
    double peak = -1e9;
    for (double f = 27e6; f <= 30e6; f += 1e3)
        peak = std::max(peak, gainDb(*dut, f));
    const double fl = crossing(*dut, 27e6, 28.5e6, peak - 3.0);
    const double fu = crossing(*dut, 28.5e6, 30e6, peak - 3.0);

    // The markers went to the edges and the centre; the read-outs follow them.
    const QList<Marker *> &markers = w.markerSet().markers();
    ASSERT_GE(markers.size(), 3);
    const double lower = static_cast<double>(markers[1]->freq);
    const double upper = static_cast<double>(markers[2]->freq);
    // Each marker sits on the sample just outside its edge: the lower one at or below the true
    // edge, the upper one at or above it, and each within one 40 kHz step.
    EXPECT_LE(lower, fl);
    EXPECT_GT(lower, fl - step);
    EXPECT_GE(upper, fu);
    EXPECT_LT(upper, fu + step);
    // The location is the sample index. For example, a lower marker at 28.02 MHz gives (28,020,000
    // − 26,500,000) / 40,000 = 38.
    EXPECT_EQ(markers[1]->location, std::lround((lower - start) / step));
    // The centre is the geometric mean of the two edges. For example, 28 MHz and 29 MHz give
    // √(28e6·29e6) ≈ 28.4956 MHz, not the 28.5 MHz midpoint.
    const double centre = std::sqrt(lower * upper);
    EXPECT_EQ(markers[0]->freq, std::llround(centre));
    EXPECT_NEAR(centre, std::sqrt(fl * fu), step);
    EXPECT_NEAR(upper - lower, fu - fl, step);
    EXPECT_EQ(band->center_frequency_label->text(), format_frequency(centre));
    EXPECT_EQ(band->span_label->text(), format_frequency(upper - lower));
    EXPECT_EQ(markers[1]->frequencyText(), format_frequency_inputs(lower));
    // The printed figures are only for inspection; nothing depends on them.
    std::cout << "demo filter: true -3 dB edges " << fl << " / " << fu << " Hz, centre " << std::sqrt(fl * fu)
              << ", bandwidth " << fu - fl << "; analysed " << lower << " / " << upper << ", centre "
              << centre << ", bandwidth " << upper - lower << ", step " << step << "\n";

    // The window is grown to at least 420×700 before the grab, so every row shows in the picture.
    window->resize(window->sizeHint().expandedTo(QSize(420, 700)));
    screenshot(*window, QStringLiteral("analysis-bandpass.png"));
    screenshot(w, QStringLiteral("analysis-bandpass-main.png"));
    window->close();
}

TEST_F(AnalysisEndToEnd, MagLoopRunningAutomaticallyNarrowsTheRangeAfterEverySweepUpdate)
{
    // A narrow loop: Q 400 at 14.2 MHz, its dip below VSWR 2.56 about 35 kHz wide.
    auto server = serve(QStringLiteral("antenna:f0=14.2M,r=50,q=400"));
    Wavelore w(nullptr, {portOf(*server)});
    w.exitProcess = [](int) {};
    w.connect_device();
    ASSERT_TRUE(waitFor([&] { return idle(w); }));
    w.sweepControl()->set_start(13000000);
    w.sweepControl()->set_end(15000000);

    AnalysisWindow *window = analysisWindow(w);
    ASSERT_TRUE(window);
    // Index 6 is the MagLoop entry.
    window->analysis_list->setCurrentIndex(6);
    ASSERT_TRUE(dynamic_cast<MagLoopAnalysis *>(window->analysis));
    // Turning on automatic runs before any sweep means every later data update runs the analysis
    // and resets the sweep range.
    window->checkbox_run_automatically->setChecked(true);

    // After every update (the analysis runs first, being connected first) the range is the
    // one the update's own data call for.
    int updates = 0;
    int mismatches = 0;
    // The slot recomputes, straight from that update's S11, the range the analysis should have
    // chosen with limit 2.56 and the panel's `bandwith`. An update with no dip found counts as a
    // mismatch too.
    QObject::connect(&w.session(), &SweepSession::listsChanged, [&] {
        ++updates;
        const auto range =
            analysis::magLoopAnalysis(*w.currentData().first, 2.56, MagLoopAnalysis::bandwith).range;
        if (!range || w.sweep().start != range->start || w.sweep().end != range->end)
            ++mismatches;
    });

    // Continuous mode makes a single `sweep_start` produce repeated updates until stop is clicked;
    // teardown undoes it.
    Sweep::defaultProperties()->setMode(SweepMode::CONTINOUS);
    // The first width is the 2 MHz span set above, so the first run's narrowing is compared
    // against it.
    std::vector<std::int64_t> widths{w.sweep().end - w.sweep().start};
    for (int run = 0; run < 3; ++run) {
        const int before = updates;
        w.sweep_start();
        // Waiting for two updates makes sure the analysis has narrowed the range at least once
        // within this run before it is stopped.
        ASSERT_TRUE(waitFor([&] { return updates >= before + 2; })) << "run " << run;
        w.sweepControl()->btn_stop->click();
        ASSERT_TRUE(waitFor([&] { return idle(w); })) << "run " << run;
        EXPECT_LT(w.sweep().start, 14200000) << "run " << run;
        EXPECT_GT(w.sweep().end, 14200000) << "run " << run;
        widths.push_back(w.sweep().end - w.sweep().start);
        EXPECT_LT(widths.back(), widths[widths.size() - 2]) << "run " << run;
    }
    EXPECT_EQ(mismatches, 0);
    // One-point dip first (±250 kHz), then the dip's own edges.
    EXPECT_EQ(widths[1], 2 * MagLoopAnalysis::bandwith);
    // Later runs are bounded by the dip's own edges, which lie about 35 kHz apart, so the span
    // drops under 50 kHz.
    EXPECT_LT(widths[2], 50000);
    EXPECT_TRUE(window->checkbox_run_automatically->isChecked());
    // The analysis list stays locked for as long as automatic runs are on.
    EXPECT_FALSE(window->analysis_list->isEnabled());
}
