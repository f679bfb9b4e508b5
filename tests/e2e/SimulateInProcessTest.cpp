// --simulate on a system without pseudo-terminals, forced on this one through the
// environment: the program's own start serves the instrument in-process, lists it first,
// and the window connects, sweeps the demo filter and calibrates on the simulated bench.
#include "WindowRig.h"
#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/SimulatorChoice.h"
#include "core/Calibration.h"
#include "core/RFTools.h"
#include "gui/Controls/SimulatedBench.h"
#include "gui/Windows/CalibrationWindow.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

using namespace wavelore;

namespace {

// The frequency where the transmission is highest.
std::int64_t peakOf(const DataList &s21)
{
    // Compares by gain alone; when several points share the highest gain, max_element returns the
    // earliest in the list, so a flat top reports the frequency of its first point.
    return std::max_element(s21.begin(), s21.end(), [](const Datapoint &a, const Datapoint &b) {
               return a.gain() < b.gain();
           })->freq;
}

}  // namespace

// The window is built by the program's own start path from parsed options, not constructed
// directly, so this covers the choice between a pseudo-terminal and serving the instrument
// in-process.
TEST(SimulateInProcess, TheWindowConnectsSweepsTheDemoFilterAndCalibratesOnTheBench)
{
    // The variable must be set before parseCommandLine and openProgramWindow read it; the guard
    // unsets it at scope exit, including when an ASSERT returns early, so later tests in the
    // process are not forced in-process.
    qputenv(SIMULATE_IN_PROCESS_VARIABLE, "1");
    const auto restore = qScopeGuard([] { qunsetenv(SIMULATE_IN_PROCESS_VARIABLE); });
    const CommandLineResult parsed = parseCommandLine({"wavelore", "--simulate"});
    ASSERT_TRUE(parsed.options) << parsed.err;
    ProgramWindow program;
    // The lambda runs inside WindowRig's constructor after the settings are cleared; it keeps the
    // whole ProgramWindow in `program` so the simulator handle stays reachable after the window is
    // moved out.
    test::WindowRig rig([&] {
        program = openProgramWindow(*parsed.options);
        return std::move(program.window);
    });
    Wavelore &w = *rig.window;
    ASSERT_TRUE(program.simulator);
    // A null server means no pseudo-terminal server was started, so the instrument can only be the
    // in-process one listed below.
    EXPECT_EQ(program.simulator->server, nullptr);  // no pseudo-terminal
    EXPECT_EQ(w.serialPortInput()->itemText(0), "in-process (Simulated Tavrin)");
    EXPECT_EQ(w.serialPortInput()->currentText(), "in-process (Simulated Tavrin)");
    auto *bench = w.findChild<SimulatedBench *>();
    ASSERT_NE(bench, nullptr);
    EXPECT_EQ(bench->device_input->currentText(), "Demo filter");

    // Clicking connects and starts the first sweep; sweepDone then waits up to 60 s for the sweep
    // task to end and the controls to return.
    w.serialToggleButton()->click();
    ASSERT_TRUE(rig.sweepDone(60000));
    ASSERT_TRUE(w.session().vnaConnected()) << rig.boxes.join('\n').toStdString();
    EXPECT_TRUE(rig.boxes.isEmpty()) << rig.boxes.join('\n').toStdString();
    const DataList s21 = *w.currentData().second;
    ASSERT_EQ(s21.size(), std::size_t(w.session().datapoints()));
    // The demo filter's pass band, 28.5 MHz wide 1 MHz, within the first sweep.
    EXPECT_NEAR(double(peakOf(s21)), 28.5e6, 1e6);

    // The assistant puts each standard on the bench itself; the user only answers.
    auto *calibration = qobject_cast<CalibrationWindow *>(w.windows.value("calibration"));
    ASSERT_NE(calibration, nullptr);
    Dialogs dialogs = Dialogs::standard();
    dialogs.warning = [&](QWidget *, const QString &title, const QString &text) { rig.boxes << title + " | " + text; };
    // Answers each question by title: Yes to the 1-port completion and Apply to the final one,
    // which lets the run finish with a 2-port calibration (checked below); every other question
    // gets Ok.
    dialogs.ask = [](QWidget *, QMessageBox::Icon, const QString &title, const QString &,
                     QMessageBox::StandardButtons, QMessageBox::StandardButton) {
        if (title == "1-port calibration complete")
            return QMessageBox::Yes;
        return title == "Calibrate complete" ? QMessageBox::Apply : QMessageBox::Ok;
    };
    calibration->setDialogs(dialogs);
    calibration->automaticCalibration();
    // nextStep of -1 marks the assistant as finished, and the session must also have stopped
    // sweeping; the limit is 100 s because every standard needs its own sweep.
    ASSERT_TRUE(test::waitFor([&] { return calibration->nextStep == -1 && !w.session().running(); }, 100000));
    EXPECT_TRUE(w.calibration()->isCalculated);
    EXPECT_TRUE(w.calibration()->isValid2Port());
    // The assistant swapped standards onto the bench, and afterwards the bench must show the
    // device under test again.
    EXPECT_EQ(bench->device_input->currentText(), "Demo filter");
    EXPECT_TRUE(rig.boxes.isEmpty()) << rig.boxes.join('\n').toStdString();

    w.disconnect_device();
    EXPECT_EQ(w.serialToggleButton()->text(), "Connect to device");
}

// Runs the built program as a separate process, so this covers the real start-up and logging
// rather than the window alone.
TEST(SimulateInProcess, TheRealProgramServesItInProcessWhenToldThereAreNoPseudoTerminals)
{
    QTemporaryDir home;
    const QString logFile = home.filePath("debug.log");
    QProcess p;
    auto env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform needs no display, and HOME and XDG_CONFIG_HOME point into the
    // temporary directory so the settings the program writes stay out of the user's.
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.path() + "/.config");
    env.insert(SIMULATE_IN_PROCESS_VARIABLE, "1");
    p.setProcessEnvironment(env);
    p.start(WAVELORE_BINARY, {"--simulate=Tavrin-M", "-D", logFile});
    // Reads the whole log on every call and returns an empty array while the file cannot be
    // opened, so polling can start before the program has created it.
    const auto logged = [&] {
        QFile f(logFile);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    EXPECT_TRUE(test::waitFor([&] { return logged().contains("Finished building interface"); }, 20000));
    EXPECT_TRUE(logged().contains("Simulated instrument Tavrin-M served in-process")) << logged().toStdString();
    EXPECT_FALSE(logged().contains("Simulated instrument Tavrin-M on /dev/")) << logged().toStdString();
    // The program is still running after it finished building the interface, so serving the
    // instrument in-process did not end it.
    EXPECT_EQ(p.state(), QProcess::Running);
    // terminate asks the program to quit, and the wait of up to 5 s keeps it from outliving the
    // temporary directory.
    p.terminate();
    p.waitForFinished(5000);
}
