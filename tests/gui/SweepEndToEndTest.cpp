// The main window against a simulated instrument on a real pseudo-terminal: connect,
// sweep, stop, recover from errors.
#include "gui/ChartGrid.h"
#include "gui/Charts/Chart.h"
#include "gui/Controls/SweepControl.h"
#include "gui/Wavelore.h"
#include "gui/Windows/AboutWindow.h"
#include "hardware/Interface.h"
#include "hardware/VNA.h"
#include "sim/Config.h"
#include "sim/PtyServer.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <iostream>

using namespace wavelore;
using test::waitFor;

namespace {

class SweepEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clearing comes first: the update-check answer written next would be wiped out if the
        // order were reversed.
        QSettings settings = test::mainSettings();
        settings.clear();
        // These tests answer the boxes they find; the start-up question about update
        // checks is not one of them.
        settings.setValue(AboutWindow::KEY_CHECK_FOR_UPDATES, QStringLiteral("No"));
    }
    // Each run sets the mode on the record that `Sweep::defaultProperties()` returns, and every
    // default sweep shares that record; resetting it to SINGLE keeps a CONTINOUS mode from leaking
    // into the tests that follow.
    void TearDown() override { Sweep::defaultProperties()->setMode(SweepMode::SINGLE); }

    // Builds a simulator with the named fault ("none" unless given) and a fixed noise seed of 7,
    // so the measured values are the same on every run. The server is started before it is
    // returned, so its path can be used as a port at once.
    std::unique_ptr<sim::PtyServer> serve(const QString &fault = QStringLiteral("none"))
    {
        sim::Config config;
        config.fault = fault;
        config.noiseSeed = 7;
        auto server = std::make_unique<sim::PtyServer>(sim::makeInstrument(config));
        server->start();
        return server;
    }

    // Uses the pty path as a serial port labelled "Simulated Tavrin"; the port list then shows it
    // as "<path> (Simulated Tavrin)".
    static std::shared_ptr<Interface> portOf(const sim::PtyServer &server)
    {
        auto port = std::make_shared<Interface>(QStringLiteral("serial"), QStringLiteral("Simulated Tavrin"));
        port->port = server.path();
        return port;
    }

    // Records and accepts every visible message box. Accepting hides it, so on the next call the
    // same box is skipped and its text is recorded only once.
    static void closeMessageBoxes(QStringList &texts)
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible()) {
                texts << box->text();
                box->accept();
            }
    }
};

}  // namespace

TEST_F(SweepEndToEnd, ConnectingListsTheSimulatorFirstAndSweepsOnce)
{
    auto server = serve();
    Wavelore w(nullptr, {portOf(*server)});
    w.exitProcess = [](int) {};
    ASSERT_GE(w.serialPortInput()->count(), 1);
    EXPECT_EQ(w.serialPortInput()->itemText(0), server->path() + " (Simulated Tavrin)");
    EXPECT_EQ(w.serialPortInput()->currentIndex(), 0);

    // The one button toggles the link: this call connects and the call further down disconnects.
    // Connecting starts a first sweep of one segment of 101 points.
    w.serialButtonClick();
    EXPECT_EQ(w.serialToggleButton()->text(), "Disconnect");
    ASSERT_TRUE(w.session().vnaConnected());
    // Both conditions are waited for, so the wait ends only once the task has stopped and the
    // panel has re-enabled "Sweep".
    ASSERT_TRUE(waitFor([&] { return w.sweepControl()->btn_start->isEnabled() && !w.worker().running; }));
    EXPECT_EQ(w.sweepControl()->progress_bar->value(), 100);
    const auto [s11, s21] = w.currentData();
    EXPECT_EQ(s11->size(), 101u);
    EXPECT_EQ(s21->size(), 101u);
    EXPECT_TRUE(w.windowTitle().contains(" @ 101 points)")) << w.windowTitle().toStdString();
    EXPECT_FALSE(w.sweepControl()->input_start->text().isEmpty());
    // The grid's charts and the summary show the sweep; a new sweep empties the summary
    // until its first data arrive.
    EXPECT_EQ(w.chartGrid()->chartAt(0, 0)->data().size(), 101u);
    EXPECT_EQ(w.chartGrid()->chartAt(1, 1)->data().size(), 101u);
    EXPECT_TRUE(w.s11_min_swr_label()->text().contains(" @ ")) << w.s11_min_swr_label()->text().toStdString();
    EXPECT_TRUE(w.s21_max_gain_label()->text().endsWith("Hz"))
        << w.s21_max_gain_label()->text().toStdString();
    // Starting a sweep empties the four summary labels at once, before any event is processed; the
    // check below needs no wait.
    w.sweep_start();
    for (const QLabel *label :
         {w.s11_min_swr_label(), w.s11_min_rl_label(), w.s21_min_gain_label(), w.s21_max_gain_label()})
        EXPECT_TRUE(label->text().isEmpty());
    ASSERT_TRUE(waitFor([&] { return w.sweepControl()->btn_start->isEnabled() && !w.worker().running; }));
    EXPECT_FALSE(w.s21_min_gain_label()->text().isEmpty());

    w.serialButtonClick();
    EXPECT_EQ(w.serialToggleButton()->text(), "Connect to device");
    EXPECT_FALSE(w.session().vnaConnected());
}

TEST_F(SweepEndToEnd, StopEndsAContinuousSweep)
{
    auto server = serve();
    // Set on the shared record before the window is built, so the window's sweep runs in
    // continuous mode; TearDown undoes it.
    Sweep::defaultProperties()->setMode(SweepMode::CONTINOUS);
    Wavelore w(nullptr, {portOf(*server)});
    w.exitProcess = [](int) {};
    int finished = 0;
    // The window is the context, so the count goes up in the window's thread and after the
    // window's own handling of the end.
    QObject::connect(&w.session(), &SweepSession::runEnded, &w, [&] { ++finished; });
    w.connect_device();
    int updates = 0;
    QObject::connect(&w.session(), &SweepSession::listsChanged, [&] { ++updates; });
    // Several passes go by without a finish.
    ASSERT_TRUE(waitFor([&] { return updates >= 6; }));
    EXPECT_EQ(finished, 0);
    EXPECT_FALSE(w.sweepControl()->btn_start->isEnabled());
    // One click must end the run exactly once: `finished` is expected to reach 1 and stay there.
    w.sweepControl()->btn_stop->click();
    ASSERT_TRUE(waitFor([&] { return finished == 1; }));
    EXPECT_TRUE(waitFor([&] { return w.sweepControl()->btn_start->isEnabled(); }));
    EXPECT_FALSE(w.sweepControl()->btn_stop->isEnabled());
}

TEST_F(SweepEndToEnd, ClosingDuringAContinuousSweepStopsTheTask)
{
    auto server = serve();
    Sweep::defaultProperties()->setMode(SweepMode::CONTINOUS);
    Wavelore w(nullptr, {portOf(*server)});
    int exitStatus = -1;
    // The status is only recorded; if -1 is still there after close, the window never had to force
    // the process to exit.
    w.exitProcess = [&](int status) { exitStatus = status; };
    w.connect_device();
    ASSERT_TRUE(waitFor([&] { return w.worker().running.load(); }));
    // `close()` returns only after the task has acted on the stop request, so `running` can be
    // read straight away.
    w.close();
    // The task saw the stop request within the wait; nothing had to be cut short.
    EXPECT_FALSE(w.worker().running);
    EXPECT_EQ(exitStatus, -1);
}

TEST_F(SweepEndToEnd, UnpluggedInstrumentShowsTheErrorAndTheProgramGoesOn)
{
    auto server = serve();
    Sweep::defaultProperties()->setMode(SweepMode::CONTINOUS);
    Wavelore w(nullptr, {portOf(*server)});
    w.exitProcess = [](int) {};
    w.connect_device();
    ASSERT_TRUE(waitFor([&] { return w.worker().running.load(); }));
    QStringList shown;
    // While waitFor spins the event loop, this timer answers any message box every 50 ms and keeps
    // its text.
    QTimer boxes;
    QObject::connect(&boxes, &QTimer::timeout, [&] { closeMessageBoxes(shown); });
    boxes.start(50);
    // The log is captured from just before the unplug. If no box appears, the last 4000 characters
    // are printed (the whole log when it is shorter) to help find what happened.
    test::LogCapture capture;
    server->unplug();
    // The long limit of 60 s leaves time for the attempts to reach the instrument again before the
    // error is reported.
    const bool sawBox = waitFor([&] { return !shown.isEmpty(); }, 60000);
    if (!sawBox) {
        const std::string text = capture.text();
        std::cerr << text.substr(text.size() > 4000 ? text.size() - 4000 : 0);
    }
    ASSERT_TRUE(sawBox);
    EXPECT_TRUE(shown.first().startsWith("ERROR during sweep\n\nStopped\n\n")) << shown.first().toStdString();
    EXPECT_TRUE(shown.first().contains("The instrument could not be reached again")) << shown.first().toStdString();
    // The window says what is true: not connected, nothing to sweep with until connected.
    EXPECT_TRUE(waitFor([&] { return !w.session().running(); }));
    EXPECT_FALSE(w.session().vnaConnected());
    EXPECT_EQ(w.serialToggleButton()->text(), "Connect to device");
    EXPECT_FALSE(w.sweepControl()->btn_start->isEnabled());
    EXPECT_FALSE(w.sweepControl()->btn_start->toolTip().isEmpty());
    boxes.stop();
}

TEST_F(SweepEndToEnd, FailedIdentificationLeavesNoDriver)
{
    // The fault passed to the simulator makes identification fail, so connecting must leave no
    // driver behind.
    auto server = serve(QStringLiteral("silence:all"));
    Wavelore w(nullptr, {portOf(*server)});
    w.exitProcess = [](int) {};
    QStringList boxes;
    // The warning hook is replaced so the box is recorded instead of shown; exactly one call is
    // expected.
    w.fileDialogs.warning = [&](QWidget *, const QString &title, const QString &text) {
        boxes << title + " | " + text;
    };
    test::LogCapture capture;
    w.connect_device();
    EXPECT_FALSE(w.vna());
    EXPECT_FALSE(w.session().vnaConnected());
    EXPECT_EQ(w.serialToggleButton()->text(), "Connect to device");
    EXPECT_TRUE(capture.contains(log::Level::Error, "Unable to connect to VNA: "));
    // The user is told, not only the log.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith("Error | Unable to connect to the instrument on " +
                                    portOf(*server)->toString() + ":\n"))
        << boxes[0].toStdString();
    // The program still sweeps nothing and asks nothing of the absent driver.
    w.sweep_start();
    EXPECT_FALSE(w.session().running());
    EXPECT_FALSE(w.sweepControl()->btn_start->isEnabled());
}

TEST_F(SweepEndToEnd, APortThatCannotBeOpenedOrNoPortAtAllIsToldToTheUser)
{
    auto gone = std::make_shared<Interface>(QStringLiteral("serial"), QStringLiteral("Simulated Tavrin"));
    gone->port = QStringLiteral("/nonexistent/ttyWavelore0");
    Wavelore w(nullptr, {gone});
    w.exitProcess = [](int) {};
    QStringList boxes;
    w.fileDialogs.warning = [&](QWidget *, const QString &title, const QString &text) {
        boxes << title + " | " + text;
    };
    // The port is chosen by its shown text, so the connect attempt below uses the path that does
    // not exist.
    w.serialPortInput()->setCurrentIndex(w.serialPortInput()->findText(gone->toString()));
    w.connect_device();
    EXPECT_FALSE(w.session().vnaConnected());
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith("Error | Unable to open " + gone->toString() + ":\n"))
        << boxes[0].toStdString();

    // With an empty list there is no port to connect to; this must give a second, different box
    // rather than a silent no-op.
    w.serialPortInput()->clear();
    w.connect_device();
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_TRUE(boxes[1].startsWith("Error | No instrument port is selected.")) << boxes[1].toStdString();
    EXPECT_EQ(w.serialToggleButton()->text(), "Connect to device");
}

TEST_F(SweepEndToEnd, AStoppedSweepShowsOnlyWhatWasMeasured)
{
    auto server = serve();
    Wavelore w(nullptr, {portOf(*server)});
    w.exitProcess = [](int) {};
    // The window is shown and made active because the focus checks below only mean something in an
    // active window.
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.connect_device();
    ASSERT_TRUE(waitFor([&] { return w.sweepControl()->btn_start->isEnabled() && !w.worker().running; }));

    // Fifty segments of 101 points each, 5050 in all. The stop below cuts the sweep short after
    // its second update.
    w.sweepControl()->set_segments(50);
    int updates = 0;
    QObject::connect(&w.session(), &SweepSession::listsChanged, [&] {
        // The pre-increment compares the new count, so the stop is clicked exactly once, on the
        // second update.
        if (++updates == 2)
            w.sweepControl()->btn_stop->click();
    });
    // The keyboard stays on the sweep buttons, not in a marker's box.
    w.sweepControl()->btn_start->setFocus();
    w.sweepControl()->btn_start->click();
    // Clicking start disables it; focus is expected on the stop button, not on any other widget.
    EXPECT_EQ(QApplication::focusWidget(), w.sweepControl()->btn_stop);
    ASSERT_TRUE(waitFor([&] { return w.sweepControl()->btn_start->isEnabled() && !w.worker().running; }));
    EXPECT_EQ(QApplication::focusWidget(), w.sweepControl()->btn_start);

    const auto [s11, s21] = w.currentData();
    ASSERT_FALSE(s11->empty());
    // Fewer points than the full 5050, yet a whole number of 101-point segments: only segments
    // actually measured are kept.
    EXPECT_LT(s11->size(), 50u * 101u);
    EXPECT_EQ(s11->size() % 101, 0u);
    for (const Datapoint &d : *s11)
        ASSERT_NE(d.z(), Complex(0.0)) << d.freq;  // no placeholder of a segment never measured
    EXPECT_EQ(w.chartGrid()->chartAt(0, 0)->data().size(), s11->size());
    // The summary comes from the same measured points. Labels beginning with 1.000 or -inf would
    // point to points that were never filled in.
    EXPECT_FALSE(w.s11_min_swr_label()->text().startsWith("1.000 "))
        << w.s11_min_swr_label()->text().toStdString();
    EXPECT_FALSE(w.s21_min_gain_label()->text().startsWith("-inf"))
        << w.s21_min_gain_label()->text().toStdString();
}
