// The main window during a sweep of many segments on the in-process simulator: the
// lists get every segment while the display catches up at its own pace.
#include "core/SweepSummary.h"
#include "gui/ChartGrid.h"
#include "gui/Charts/Chart.h"
#include "gui/Controls/SweepControl.h"
#include "gui/Wavelore.h"
#include "gui/Windows/AboutWindow.h"
#include "hardware/Interface.h"
#include "hardware/VNA.h"
#include "sim/Config.h"
#include "sim/InProcessLink.h"
#include "support/SimulatedPort.h"
#include "support/TestEnvironment.h"

#include <QSettings>
#include <gtest/gtest.h>

using namespace wavelore;
using test::waitFor;

TEST(SweepRefresh, EverySegmentReachesTheListsAndTheSummaryIsTheWholeLists)
{
    QSettings settings = test::mainSettings();
    settings.clear();
    settings.setValue(AboutWindow::KEY_CHECK_FOR_UPDATES, QStringLiteral("No"));
    sim::Config config;
    config.device = QStringLiteral("bandpass");
    sim::InProcessLink link(sim::makeInstrument(config));
    auto port = std::make_shared<Interface>("serial", "Simulated Tavrin");
    port->port = QStringLiteral("sim");
    port->setOpener(test::simulatedOpener(link));
    port->setSleeper(test::simulatedSleeper(link));

    Wavelore w(nullptr, {port});
    w.exitProcess = [](int) {};
    w.serialButtonClick();
    ASSERT_TRUE(w.session().vnaConnected());
    // The first sweep has ended, and the window has seen it end.
    ASSERT_TRUE(waitFor([&] { return w.sweepControl()->btn_start->isEnabled() && !w.session().running(); }));

    constexpr int SEGMENTS = 60;
    w.sweepControl()->set_segments(SEGMENTS);
    int shown = 0;
    bool consistent = true;
    QObject::connect(&w.session(), &SweepSession::listsChanged, [&] {
        ++shown;
        // What is on display is always whole segments; the lists may be ahead of it already.
        const std::size_t onDisplay = w.chartGrid()->chartAt(0, 0)->data().size();
        consistent = consistent && onDisplay % 101 == 0 && w.currentData().first->size() >= onDisplay;
    });
    int finished = 0;
    // Queued to this thread behind the window's own slot, so the window has seen the end too.
    QObject::connect(&w.session(), &SweepSession::runEnded, &w, [&] { ++finished; });
    w.sweepControl()->btn_start->click();
    ASSERT_TRUE(waitFor([&] { return finished == 1; }, 120000));

    const auto [s11, s21] = w.currentData();
    const std::size_t points = static_cast<std::size_t>(SEGMENTS) * 101;
    ASSERT_EQ(s11->size(), points);
    // The task's own full-length lists hold every segment as measured and corrected.
    EXPECT_EQ(*s11, w.worker().data11());
    EXPECT_EQ(*s21, w.worker().data21());
    EXPECT_TRUE(consistent);
    EXPECT_EQ(w.chartGrid()->chartAt(0, 0)->data().size(), points);
    // At most one refresh per stored segment (the reads in between show nothing new),
    // and the last segments are on display when the sweep ends.
    EXPECT_GE(shown, 1);
    EXPECT_LE(shown, SEGMENTS);
    const SweepSummary whole = summarizeSweep(*s11, *s21);
    EXPECT_EQ(w.s11_min_swr_label()->text(), whole.minVswr);
    EXPECT_EQ(w.s11_min_rl_label()->text(), whole.returnLoss);
    EXPECT_EQ(w.s21_min_gain_label()->text(), whole.minGain);
    EXPECT_EQ(w.s21_max_gain_label()->text(), whole.maxGain);
    EXPECT_FALSE(whole.minVswr.isEmpty());
}
