// "wavelore convert" as a script runs it: no display, status and files as promised.
#include "core/FileIO.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Result of one run: exit status, standard output as raw bytes and standard error decoded as
// UTF-8; the -1 status is seen only in a default-constructed value.
struct ProgramRun {
    int status = -1;
    QByteArray out;
    QString err;
};

// Runs the convert subcommand with the given options and waits up to 60 seconds; the wait is only
// an EXPECT, so a hang is reported but the exit code and output are still returned.
ProgramRun convertRun(const QStringList &options)
{
    QProcess p;
    auto env = QProcessEnvironment::systemEnvironment();
    // No display at all: the command must not need one.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(WAVELORE_BINARY), QStringList{"convert"} + options);
    EXPECT_TRUE(p.waitForFinished(60000));
    return {p.exitCode(), p.readAllStandardOutput(), QString::fromUtf8(p.readAllStandardError())};
}

}  // namespace

TEST(ConvertProgram, WritesCsvWithoutADisplayAndEndsWithTheStatusOfTheOutcome)
{
    QTemporaryDir dir;
    const QString in = dir.filePath("in.s1p");
    // Touchstone option line with MHz, S-parameters, magnitude-angle pairs and a 50 ohm reference;
    // magnitude 0.5 gives VSWR (1 + 0.5) / (1 - 0.5) = 3.0, which both CSV rows expect.
    wavelore::writeFileSafely(in, "# MHz S MA R 50\n1 0.5 0\n2 0.5 90\n");
    const QString out = dir.filePath("out.csv");
    const ProgramRun run = convertRun({in, "--quantities", "freq_Hz,s11_vswr,s11_phase_deg", "--output", out});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(wavelore::readWholeFile(out), QByteArray("freq_Hz,s11_vswr,s11_phase_deg\n"
                                                       "1000000,3.0,0.0\n"
                                                       "2000000,3.0,90.0\n"));

    // The same input with a .doc output and no quantities must be refused as a usage error with
    // status 2, unlike a missing input file, which fails with status 1.
    const ProgramRun usage = convertRun({in, "--output", dir.filePath("out.doc")});
    EXPECT_EQ(usage.status, 2);
    EXPECT_TRUE(usage.err.contains("usage: wavelore convert")) << usage.err.toStdString();
    const ProgramRun missing = convertRun({dir.filePath("none.s2p"), "--output", out});
    EXPECT_EQ(missing.status, 1);

    // A report draws the default chart grid, without a display as well.
    const QString pdf = dir.filePath("report.pdf");
    const ProgramRun report = convertRun({in, "--output", pdf});
    ASSERT_EQ(report.status, 0) << report.err.toStdString();
    EXPECT_TRUE(wavelore::readWholeFile(pdf).startsWith("%PDF"));

    // Help goes to standard output with status 0 and names the quantities, such as z_R_ohm.
    const ProgramRun help = convertRun({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.contains("z_R_ohm")) << help.out.toStdString();
}
