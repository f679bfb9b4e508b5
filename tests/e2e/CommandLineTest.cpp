// Runs the real program as a user would from a shell.
#include "support/TestEnvironment.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Outcome of one program run: the exit status and the captured standard output and standard error,
// decoded as UTF-8 text.
struct ProgramRun {
    int status = -1;
    QString out;
    QString err;
};

// Points the home and configuration directories at a temporary directory so that a run neither
// reads nor writes the user's own settings, and uses the offscreen platform so the window can be
// built without a display.
QProcessEnvironment isolatedEnvironment(const QString &home)
{
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", home + "/.config");
    return env;
}

// Waits up to 20 seconds for the program to exit by itself; a timeout fails the test through
// EXPECT_TRUE, but whatever output was captured is still returned.
ProgramRun runToEnd(const QStringList &args, const QString &home)
{
    QProcess p;
    p.setProcessEnvironment(isolatedEnvironment(home));
    p.start(WAVELORE_BINARY, args);
    EXPECT_TRUE(p.waitForFinished(20000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// False when the file cannot be opened, so a debug file that has not been created yet counts as
// not containing the text.
bool fileContains(const QString &path, const QByteArray &text)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.readAll().contains(text);
}

// Starts the program, waits for the main window's "Settings: " line (and, with a debug
// file, for the window to be built), then ends it.
ProgramRun runUntilWindow(const QStringList &args, const QString &home, const QString &debugFile = {})
{
    QProcess p;
    p.setProcessEnvironment(isolatedEnvironment(home));
    p.start(WAVELORE_BINARY, args);
    QByteArray out;
    // Polls in 100 ms steps, for about 20 seconds at most, until the main window's "Settings: "
    // line appears on standard output.
    for (int i = 0; i < 200 && !out.contains("Settings: "); ++i) {
        p.waitForReadyRead(100);
        out += p.readAllStandardOutput();
    }
    // With a debug file, waits in 50 ms steps, for about 5 seconds at most, until the
    // interface-built record appears; without one, this loop does not run.
    for (int i = 0;
         i < 100 && !debugFile.isEmpty() && !fileContains(debugFile, "Finished building interface"); ++i)
        p.waitForFinished(50);
    // The program keeps running once its window is up, so it has to be asked to end.
    p.terminate();
    p.waitForFinished(5000);
    // Picks up any output written between the last poll and the exit.
    out += p.readAllStandardOutput();
    return {p.exitCode(), QString::fromUtf8(out), QString::fromUtf8(p.readAllStandardError())};
}

}  // namespace

TEST(CommandLine, VersionAndHelpEndTheProcessWithoutBanner)
{
    QTemporaryDir home;
    const ProgramRun version = runToEnd({"--version"}, home.path());
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "Wavelore 0.3.8\n");
    EXPECT_EQ(version.err, "");

    const ProgramRun help = runToEnd({"--help"}, home.path());
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.contains("\nWavelore\n\n")) << help.out.toStdString();
    EXPECT_TRUE(help.out.contains("Set loglevel to debug"));
    EXPECT_TRUE(help.out.contains("File to write debug logging output to"));
    EXPECT_TRUE(help.out.contains("Touchstone"));
    EXPECT_TRUE(help.out.contains("--simulate"));
    EXPECT_FALSE(help.out.contains("Settings: "));
}

TEST(CommandLine, BadArgumentsGiveUsageErrorAndStatusTwo)
{
    QTemporaryDir home;
    const QString logFile = home.path() + "/never.log";
    // Each list is invalid in its own way: an unknown option, an option without its value, an
    // unexpected positional argument, and a debug-file option with no path after a valid flag.
    for (const QStringList &args : {QStringList{"--bogus"}, QStringList{"-D"}, QStringList{"stray"},
                                    QStringList{"-d", "--debug-file"}}) {
        const ProgramRun run = runToEnd(args, home.path());
        EXPECT_EQ(run.status, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(run.err.startsWith("usage: wavelore")) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("error:"));
        EXPECT_EQ(run.out, "");
    }
    EXPECT_FALSE(QFile::exists(logFile));
}

TEST(CommandLine, DebugFileIsAppendedAndConsoleStaysQuietWithoutDebug)
{
    QTemporaryDir home;
    const QString logFile = home.path() + "/f.log";
    const ProgramRun first = runUntilWindow({"-D", logFile}, home.path(), logFile);
    EXPECT_TRUE(first.out.startsWith("Wavelore 0.3.8\n")) << first.out.toStdString();
    EXPECT_TRUE(first.out.contains("\n\nSettings: ")) << first.out.toStdString();
    EXPECT_FALSE(first.err.contains("Startup..."));
    // The second run uses the long option and the same file, so the file must end up holding the
    // records of both runs.
    runUntilWindow({"--debug-file", logFile}, home.path(), logFile);

    QFile f(logFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // Exactly two startup records show that the file was appended to rather than overwritten.
    EXPECT_EQ(text.count(" - Wavelore - INFO - Startup..."), 2) << text.toStdString();
    EXPECT_TRUE(text.contains(" - Wavelore.Wavelore - DEBUG - Building user interface"));
}

TEST(CommandLine, DebugFlagShowsEveryRecordOnTheConsole)
{
    QTemporaryDir home;
    const QString logFile = home.path() + "/both.log";
    // With -d and -D together, the same log records must reach both standard error and the file.
    const ProgramRun run = runUntilWindow({"-d", "-D", logFile}, home.path(), logFile);
    EXPECT_TRUE(run.err.contains(" - Wavelore - INFO - Startup...")) << run.err.toStdString();
    QFile f(logFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // The same records, in the same format, in both places.
    const auto lines = text.split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    for (const auto &line : lines)
        EXPECT_TRUE(run.err.contains(line)) << line.toStdString();
}

TEST(CommandLine, UnopenableDebugFileStopsBeforeAnyWindow)
{
    QTemporaryDir home;
    // The file's parent directories do not exist, so it cannot be opened; the program must exit
    // with a nonzero status before it prints the main window's settings line.
    const ProgramRun run = runToEnd({"-D", home.path() + "/missing/dir/f.log"}, home.path());
    EXPECT_NE(run.status, 0);
    EXPECT_TRUE(run.err.contains("cannot open debug file"));
    EXPECT_FALSE(run.out.contains("Settings: "));
}
