// The wavelore-sim program as a user runs it.
#include "hardware/Hardware.h"
#include "support/Watchdog.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <cmath>

using namespace wavelore;

// --help must exit 0 within 10 s and name every option, model, firmware, device kind and fault
// listed below.
TEST(SimProgram, HelpDocumentsEveryOption)
{
    QProcess p;
    p.start(WAVELORE_SIM_BINARY, {"--help"});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 0);
    const QString help = QString::fromUtf8(p.readAllStandardOutput());
    for (const char *text : {"--model <name>", "--firmware <version>", "--device <description>",
                             "--noise-seed <number>", "--fault <kind>", "--bandwidth <style>", "--ideal",
                             "Tavrin-K9", "Tavrin-M_R3", "Ombra", "0.7.1", "bandpass", "antenna", "line:",
                             "silence", "disconnect", "refused-bandwidth", ":all", "pseudo-terminal"})
        EXPECT_TRUE(help.contains(QLatin1String(text))) << text;
    // The register-protocol instrument, its firmware form and its faults.
    for (const char *text : {"Tavrin-R3", "major.0.minor", "short-fifo", "zero-forward", "bad-index"})
        EXPECT_TRUE(help.contains(QLatin1String(text))) << text;
}

TEST(SimProgram, ServesItsPrintedPathUntilTerminated)
{
    // Bounds the whole run at 60 s if the simulator hangs.
    test::Watchdog watchdog(60.0, "wavelore-sim run");
    QProcess p;
    p.start(WAVELORE_SIM_BINARY,
            {"--model", "Tavrin-M", "--firmware", "0.2.0", "--device", "through", "--noise-seed", "3"});
    ASSERT_TRUE(p.waitForStarted(10000));
    QByteArray out;
    // The first output line is the path being served; read until a newline arrives or 10 s pass
    // without output.
    while (!out.contains('\n') && p.waitForReadyRead(10000))
        out += p.readAllStandardOutput();
    const QString path = QString::fromLocal8Bit(out).trimmed();
    ASSERT_TRUE(path.startsWith("/dev/")) << out.toStdString();

    auto iface = std::make_shared<Interface>("serial", "Tavrin");
    iface->port = path;
    iface->open();
    // Detection through the hardware layer must identify the model chosen on the command line.
    const auto vna = Hardware::get_VNA(iface);
    EXPECT_EQ(vna->name, "Tavrin-M");
    EXPECT_EQ(vna->readFrequencies().size(), 101u);
    // A through measured by an imperfect instrument: most of the wave, not all of it.
    const ValueRead s21 = vna->readValues("data 1");
    EXPECT_EQ(s21.values.size(), 101u);
    EXPECT_TRUE(s21.flaws.empty());
    for (const Complex value : s21.values) {
        EXPECT_GT(std::abs(value), 0.5) << value;
        EXPECT_LT(std::abs(value), 1.0) << value;
    }
    iface->close();

    // terminate() asks the process to stop; it must end normally with exit code 0.
    p.terminate();
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
}

TEST(SimProgram, BadChoicesEndWithAMessage)
{
    QProcess p;
    p.start(WAVELORE_SIM_BINARY, {"--model", "Tavrin-X"});
    ASSERT_TRUE(p.waitForFinished(10000));
    // A bad choice exits with code 2, names it on standard error and prints no path.
    EXPECT_EQ(p.exitCode(), 2);
    EXPECT_TRUE(p.readAllStandardError().contains("unknown model \"Tavrin-X\""));
    EXPECT_TRUE(p.readAllStandardOutput().isEmpty());
}
