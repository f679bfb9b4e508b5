// The program's built-in simulator as --simulate chooses it: every model sweeps, and every
// fault either lets the sweep through or is told in a box, with the program going on.
#include "WindowRig.h"
#include "app/CommandLine.h"
#include "app/SimulatorChoice.h"
#include "hardware/VNA.h"
#include "sim/Config.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace wavelore;

namespace {

// A sweep with data, a box with the fault's message, or a sweep that ends without any
// A sweep with data, a box with the fault's message, or a sweep that ends without any
// point (the register protocol's short FIFO reads: nothing valid to show).
enum class Outcome { sweeps, box, empty };

// Connects the window to the simulator --simulate starts with these values and waits for
// the first sweep or the box that ends it.
void expectOutcome(const QString &model, const QString &fault, Outcome expected, const QString &boxText = {})
{
    const std::string what = (model + " / " + fault).toStdString();
    const CommandLineResult parsed =
        parseCommandLine({"wavelore", "--simulate=" + model, "--simulate-fault", fault});
    ASSERT_TRUE(parsed.options && parsed.options->simulate) << what << parsed.err;
    RunningSimulator simulator = startSimulator(*parsed.options->simulate);
    test::WindowRig rig({simulator.port});
    Wavelore &w = *rig.window;
    w.serialToggleButton()->click();
    ASSERT_TRUE(rig.sweepDone(60000)) << what;
    if (expected == Outcome::empty) {
        EXPECT_TRUE(rig.boxes.isEmpty()) << what << ": " << rig.boxes.join('\n').toStdString();
        EXPECT_TRUE(w.currentData().first->empty()) << what;
    } else if (expected == Outcome::sweeps) {
        EXPECT_TRUE(rig.boxes.isEmpty()) << what << ": " << rig.boxes.join('\n').toStdString();
        ASSERT_TRUE(w.vna()) << what;
        EXPECT_EQ(w.vna()->name, model) << what;
        EXPECT_EQ(w.currentData().first->size(), std::size_t(w.session().datapoints())) << what;
    } else {
        ASSERT_FALSE(rig.boxes.isEmpty()) << what;
        EXPECT_TRUE(rig.boxes.first().contains(boxText)) << what << ": " << rig.boxes.first().toStdString();
    }
    // The program goes on: the controls answer and the link can be closed.
    EXPECT_EQ(w.sweepControl()->btn_start->isEnabled(), w.session().vnaConnected()) << what;
    w.disconnect_device();
    EXPECT_EQ(w.serialToggleButton()->text(), "Connect to device") << what;
}

}  // namespace

TEST(SimulateChoice, EveryModelSweeps)
{
    for (const QString &model : sim::modelNames())
        expectOutcome(model, QStringLiteral("none"), Outcome::sweeps);
}

struct FaultCase {
    const char *model;
    const char *fault;
    Outcome outcome;
    const char *box;
};

// Every fault kind of the simulator, in three tables that each run within a test's time.
void expectOutcomes(std::initializer_list<FaultCase> cases)
{
    for (const FaultCase &c : cases)
        expectOutcome(QLatin1String(c.model), QLatin1String(c.fault), c.outcome, QLatin1String(c.box));
}

TEST(SimulateChoice, SilentSlowOrGarbledTextShellsSweepOrShowTheirMessage)
{
    expectOutcomes({
        {"Tavrin", "silence", Outcome::box, "too many retries"},
        {"Tavrin", "silence:all", Outcome::box, "Unable to connect to the instrument on "},
        {"Tavrin-K", "slow=0.2", Outcome::sweeps, ""},
        {"Tavrin", "garbage", Outcome::box, "invalid frequency"},
    });
}

TEST(SimulateChoice, BadValuesDisconnectsAndRefusalsSweepOrShowTheirMessage)
{
    expectOutcomes({
        {"Tavrin-M", "non-ascii", Outcome::box, "is not ASCII text"},
        {"Tavrin", "malformed", Outcome::box, "invalid frequency"},
        {"Ombra", "out-of-range", Outcome::box, "Data outside expected valid ranges"},
        {"Tavrin", "disconnect", Outcome::box, "device disconnected"},
        {"Tavrin-K9", "refused-bandwidth", Outcome::sweeps, ""},
    });
}

TEST(SimulateChoice, RegisterProtocolFaultsShowTheirMessageOrNothingValid)
{
    expectOutcomes({
        {"Tavrin-R3", "short-fifo", Outcome::box, "FIFO read was still short after one retry"},
        {"Tavrin-R3", "zero-forward", Outcome::box, "has no forward wave"},
        {"Tavrin-R3", "bad-index", Outcome::box, "outside 0 to 100"},
    });
}

TEST(SimulateChoice, TheProgramStartsWithAChosenModelAndFaultAndItsHelpListsTheChoices)
{
    const std::string help = helpText();
    for (const QString &model : sim::modelNames())
        EXPECT_NE(help.find(model.toStdString()), std::string::npos) << model.toStdString();
    for (const char *fault : {"silence", "slow", "garbage", "non-ascii", "malformed", "out-of-range",
                              "disconnect", "refused-bandwidth", "short-fifo", "zero-forward", "bad-index"})
        EXPECT_NE(help.find(fault), std::string::npos) << fault;

    for (const QStringList &bad :
         {QStringList{"--simulate=Tavrin-Q"}, QStringList{"--simulate-fault", "silence"},
          QStringList{"--simulate=Ombra", "--simulate-fault", "bad-index"}}) {
        const CommandLineResult parsed = parseCommandLine(QStringList{"wavelore"} + bad);
        EXPECT_FALSE(parsed.options) << bad.join(' ').toStdString();
        EXPECT_EQ(parsed.exitStatus, 2) << bad.join(' ').toStdString();
        EXPECT_NE(parsed.err.find("wavelore: error: "), std::string::npos) << parsed.err;
    }
    const CommandLineResult plain = parseCommandLine({"wavelore", "--simulate"});
    ASSERT_TRUE(plain.options && plain.options->simulate);
    EXPECT_EQ(plain.options->simulate->model, "Tavrin");  // today's default

    // The real program, started as a user would.
    QTemporaryDir home;
    const QString logFile = home.filePath("debug.log");
    QProcess p;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.path() + "/.config");
    p.setProcessEnvironment(env);
    p.start(WAVELORE_BINARY, {"--simulate=Tavrin-R3:1.0.1", "--simulate-fault", "short-fifo", "-D", logFile});
    const auto logged = [&] {
        QFile f(logFile);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    EXPECT_TRUE(test::waitFor([&] { return logged().contains("Finished building interface"); }, 20000));
    EXPECT_TRUE(logged().contains("Simulated instrument Tavrin-R3 on /dev/")) << logged().toStdString();
    EXPECT_EQ(p.state(), QProcess::Running);
    p.terminate();
    p.waitForFinished(5000);
}
