// The main window's TDR pieces against a simulated cable on a pseudo-terminal: the length
// read-out after a sweep, the TDR window, the TDR chart in the grid, and a new sweep
// emptying the read-out.
#include "core/Tdr.h"
#include "gui/ChartGrid.h"
#include "gui/Charts/ChartSet.h"
#include "gui/Charts/TDR.h"
#include "gui/Controls/SweepControl.h"
#include "gui/Wavelore.h"
#include "gui/Windows/TDRWindow.h"
#include "hardware/Interface.h"
#include "sim/Config.h"
#include "sim/PtyServer.h"
#include "support/TestEnvironment.h"
#include "support/Widgets.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <gtest/gtest.h>

using namespace wavelore;

using test::waitFor;

TEST(TdrEndToEnd, SweptCableShowsItsLengthInBothReadOutsAndTheGridChart)
{
    test::mainSettings().clear();
    sim::Config config;
    config.device = QStringLiteral("line:length=30,vf=0.66,term=open");
    config.ideal = true;
    sim::PtyServer server(sim::makeInstrument(config));
    server.start();
    auto port = std::make_shared<Interface>(QStringLiteral("serial"), QStringLiteral("Simulated cable"));
    port->port = server.path();

    Wavelore w(nullptr, {port});
    w.exitProcess = [](int) {};
    // The "TDR" box: its read-out, and the button that opens the "tdr" window.
    ASSERT_TRUE(w.windows.contains("tdr"));
    EXPECT_EQ(w.windows["tdr"], w.tdrWindow());
    QPushButton *open = test::findButton(&w, QStringLiteral("Time Domain Reflectometry ..."));
    ASSERT_NE(open, nullptr);
    auto *box = qobject_cast<QGroupBox *>(open->parentWidget());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->title(), "TDR");
    EXPECT_EQ(box->maximumWidth(), 250);
    EXPECT_EQ(w.tdrWindow()->tdr_chart, w.charts().tdr_chart());
    EXPECT_EQ(w.charts().tdr_mainwindow_chart()->tdrWindow(), &w.tdr());
    EXPECT_EQ(w.charts().tdr_chart()->tdrWindow(), &w.tdr());
    EXPECT_TRUE(w.tdr_result_label()->text().isEmpty());

    w.chartGrid()->changeChart(0, 2, QStringLiteral("TDR"));
    EXPECT_EQ(w.chartGrid()->chartAt(0, 2), w.charts().tdr_mainwindow_chart());

    w.sweepControl()->set_start(1000000);
    w.sweepControl()->set_end(101000000);
    w.connect_device();
    ASSERT_TRUE(waitFor([&] { return w.sweepControl()->btn_start->isEnabled() && !w.worker().running; }));
    ASSERT_EQ(w.currentData().first->size(), 101u);

    const TdrResult &result = w.tdr().result();
    ASSERT_FALSE(result.empty());
    const double step = result.distance_axis[1] / 2;
    EXPECT_NEAR(result.length, 30.0, step);
    EXPECT_EQ(w.tdr_result_label()->text().toStdString(), cableLengthShortText(result.length));
    EXPECT_EQ(w.tdrWindow()->tdr_result_label->text().toStdString(), cableLengthText(result.length));

    open->click();
    EXPECT_TRUE(w.tdrWindow()->isVisible());
    EXPECT_TRUE(w.charts().tdr_chart()->isVisible());

    // A new sweep empties the main window's read-out until its data arrive; the window's
    // own label keeps its text.
    w.sweep_start();
    EXPECT_TRUE(w.tdr_result_label()->text().isEmpty());
    EXPECT_FALSE(w.tdrWindow()->tdr_result_label->text().isEmpty());
    ASSERT_TRUE(waitFor([&] { return w.sweepControl()->btn_start->isEnabled() && !w.worker().running; }));
    EXPECT_FALSE(w.tdr_result_label()->text().isEmpty());
    w.close();
}
