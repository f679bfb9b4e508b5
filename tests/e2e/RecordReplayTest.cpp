// "wavelore measure --record" and "wavelore-sim --replay" as a user runs them, over real
// pseudo-terminals: a replayed measurement writes the same file, a different one is
// stopped at the recording's line, and a recording survives the end of its process.
#include "SimProgram.h"
#include "WindowRig.h"
#include "app/CommandLine.h"
#include "app/ProgramRecording.h"
#include "core/SerialRecording.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace wavelore;
using recording::Event;
using recording::Kind;

namespace {

// Environment for a child run: no DISPLAY, and HOME and XDG_CONFIG_HOME inside the given folder,
// so its settings stay in the test's temporary folder.
QProcessEnvironment isolated(const QString &home)
{
    auto env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + "/.config");
    return env;
}

// Status and standard error of a measure run; standard output is not kept.
struct Measured {
    int status = -1;
    QString err;
};

// Runs the measure subcommand in the isolated environment, waiting up to 90 seconds.
Measured measure(const QStringList &options, const QString &home)
{
    QProcess p;
    p.setProcessEnvironment(isolated(home));
    p.start(QStringLiteral(WAVELORE_BINARY), QStringList{"measure"} + options);
    EXPECT_TRUE(p.waitForFinished(90000)) << options.join(' ').toStdString();
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
}

// Whole content of a file, or an empty array when it cannot be opened.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The replay program's end: its status and what it said.
std::pair<int, QString> ending(test::SimProgram &replay)
{
    // The replay must end on its own within 30 seconds once the measurement has closed the port;
    // its exit status and standard error tell whether the recording was followed.
    EXPECT_TRUE(replay.process().waitForFinished(30000)) << "the replay did not end by itself";
    return {replay.process().exitCode(), QString::fromUtf8(replay.process().readAllStandardError())};
}

// Range shared by the recorded and the replayed runs; its 30 MHz stop appears as 30000000 in the
// recorded scan command searched for below.
const QStringList RANGE{"--start", "1M", "--stop", "30M", "--points", "51"};

// Shared pointers keep the window's lists valid after its rig is destroyed.
struct WindowLists {
    std::shared_ptr<const DataList> s11, s21;
};

// Connects the window to the path, sweeps 10 to 20 MHz in two segments and disconnects.
WindowLists windowSweep(const QString &path)
{
    // The rig lives only inside this call; the port is closed before returning, so a replay or a
    // recording watching it sees the session end.
    test::WindowRig rig;
    Wavelore &w = *rig.window;
    rig.typePort(path, true);
    w.connect_device();
    EXPECT_TRUE(rig.sweepDone()) << rig.boxes.join('\n').toStdString();
    w.sweepControl()->set_start(10000000);
    w.sweepControl()->set_end(20000000);
    w.sweepControl()->set_segments(2);
    w.sweepControl()->update_center_span();
    w.sweepControl()->update_step_size();
    w.sweep_start();
    EXPECT_TRUE(rig.sweepDone());
    const auto [s11, s21] = w.currentData();
    w.disconnect_device();
    EXPECT_TRUE(rig.boxes.isEmpty()) << rig.boxes.join('\n').toStdString();
    return {s11, s21};
}

}  // namespace

TEST(RecordReplay, AReplayedMeasurementWritesTheSameFileAndAnotherOneIsStoppedAtItsLine)
{
    QTemporaryDir home;
    const QString rec = home.filePath("session.txt");
    const QString first = home.filePath("first.s2p");
    // Records a simulated session while measuring; the recording starts with the version event,
    // then opens the port, and ends with close.
    const Measured recorded =
        measure(QStringList{"--simulate=Tavrin:0.7.1"} + RANGE + QStringList{"--output", first, "--record", rec},
                home.path());
    ASSERT_EQ(recorded.status, 0) << recorded.err.toStdString();
    const std::vector<Event> events = recording::readFile(rec);
    ASSERT_GE(events.size(), 4u);
    EXPECT_EQ(events.front().data, recording::programVersion());
    EXPECT_EQ(events[1].kind, Kind::open);
    EXPECT_EQ(events.back().kind, Kind::close);

    // Anonymised, the serial number is gone and the file still replays (below).
    ASSERT_TRUE(contentOf(rec).contains("SN\\r\\nSIM-TAVRIN-0.7.1\\r\\n"));
    // --anonymise rewrites the recording in place; the 16-character serial becomes 16 X
    // characters, keeping each reply the same length.
    QProcess anonymise;
    anonymise.start(QStringLiteral(WAVELORE_SIM_BINARY), {"--anonymise", rec});
    ASSERT_TRUE(anonymise.waitForFinished(30000));
    EXPECT_EQ(anonymise.exitCode(), 0);
    EXPECT_TRUE(anonymise.readAllStandardError().contains("serial number(s) and folder name(s) replaced"));
    EXPECT_FALSE(contentOf(rec).contains("SIM-TAVRIN-0.7.1"));
    EXPECT_TRUE(contentOf(rec).contains("SN\\r\\nXXXXXXXXXXXXXXXX\\r\\n"));

    {
        // The anonymised recording replayed on a pseudo-terminal must yield a byte-identical file
        // and make the replay end with status 0 and a message containing "complete".
        test::SimProgram replay({"--replay", rec});
        const QString second = home.filePath("second.s2p");
        const Measured replayed =
            measure(QStringList{"--port", replay.path()} + RANGE + QStringList{"--output", second}, home.path());
        ASSERT_EQ(replayed.status, 0) << replayed.err.toStdString();
        EXPECT_EQ(contentOf(second), contentOf(first));
        const auto [status, said] = ending(replay);
        EXPECT_EQ(status, 0) << said.toStdString();
        EXPECT_TRUE(said.contains("complete")) << said.toStdString();
    }
    {
        // Line of the first written event that contains 30000000, the scan command of the recorded
        // range; the line == 0 guard keeps that first match.
        int line = 0;
        for (const Event &event : events)
            if (line == 0 && event.kind == Kind::written && event.data.contains("30000000"))
                line = event.line;
        test::SimProgram replay({"--replay", rec});
        const QString third = home.filePath("third.s2p");
        // A stop of 20 MHz makes the program write a scan command the recording does not hold, so
        // the measurement fails with status 1 and no file, and the replay exits with status 1
        // naming the line found above.
        const Measured other = measure(QStringList{"--port", replay.path(), "--start", "1M", "--stop", "20M",
                                                   "--points", "51", "--output", third},
                                       home.path());
        EXPECT_EQ(other.status, 1) << other.err.toStdString();
        EXPECT_FALSE(QFile::exists(third));
        const auto [status, said] = ending(replay);
        EXPECT_EQ(status, 1);
        EXPECT_TRUE(said.contains(QStringLiteral("session.txt, line %1: the program wrote \"scan 1000000 20000000")
                                      .arg(line)))
            << said.toStdString();
    }
}

TEST(RecordReplay, ACutOrUnreadableRecordingIsRefusedNamingItsLine)
{
    QTemporaryDir home;
    const QString path = home.filePath("cut.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("wavelore-recording 1\n0 version \"Wavelore 0.3.8\"\n10 open \"/dev/ttyACM0\"\n20 > \"info\\r\"\n"
               "30 < \"info\\r\\nModel");
    file.close();
    for (const QString &option : {QStringLiteral("--replay"), QStringLiteral("--anonymise")}) {
        QProcess sim;
        sim.start(QStringLiteral(WAVELORE_SIM_BINARY), {option, path});
        ASSERT_TRUE(sim.waitForFinished(30000));
        EXPECT_EQ(sim.exitCode(), 2);
        EXPECT_EQ(QString::fromUtf8(sim.readAllStandardError()),
                  "wavelore-sim: " + path + ", line 5: the line is cut off: the recording ends inside it\n");
    }
}

// The slow fault and 40 segments keep the sweep running long enough to send SIGTERM halfway
// through.
TEST(RecordReplay, SigtermDuringASweepKeepsTheTailOfTheRecording)
{
    QTemporaryDir home;
    const QString rec = home.filePath("ended.txt");
    QProcess p;
    p.setProcessEnvironment(isolated(home.path()));
    p.start(QStringLiteral(WAVELORE_BINARY),
            QStringList{"measure", "--simulate=Tavrin:0.7.1", "--simulate-fault", "slow=0.05", "--segments", "40",
                        "--record", rec, "--output", home.filePath("never.s2p")} +
                RANGE);
    ASSERT_TRUE(p.waitForStarted(30000));
    // Waits until some segments are measured; the recording is then well inside its buffer.
    static const QRegularExpression measured(QStringLiteral("Measured ([1-9][0-9]*)%"));
    QString err;
    int percent = 0;
    for (int i = 0; i < 600 && percent < 10 && p.state() == QProcess::Running; ++i) {
        p.waitForReadyRead(100);
        err += QString::fromUtf8(p.readAllStandardError());
        for (auto m = measured.globalMatch(err); m.hasNext();)
            percent = m.next().captured(1).toInt();
    }
    ASSERT_GE(percent, 10) << err.toStdString();
    // terminate sends SIGTERM; the run must end as killed by a signal, a crash exit, not a normal
    // exit.
    p.terminate();
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitStatus(), QProcess::CrashExit);

    const QByteArray text = contentOf(rec);
    EXPECT_TRUE(text.endsWith("# ended by SIGTERM\n")) << text.right(200).toStdString();
    // parse must accept the text, so the recording has no cut line and ends with the SIGTERM note.
    const std::vector<Event> events = recording::parse(text);  // no cut line
    // Every segment reported measured is in the recording: its command and its reply.
    int scans = 0;
    // A scan command counts only when the next event is a read, the reply to it.
    for (std::size_t i = 0; i + 1 < events.size(); ++i)
        if (events[i].kind == Kind::written && events[i].data.startsWith("scan "))
            scans += events[i + 1].kind == Kind::read ? 1 : 0;
    // At least the reported share of the 40 segments must be present, for example 10% giving 4
    // scans.
    EXPECT_GE(scans, percent * 40 / 100);
}

TEST(RecordReplay, TheWindowTakesRecordWithTheSerialNumberNoteInItsHelp)
{
    // --record is accepted by the window program as well as by measure; an empty file name is a
    // usage error with status 2.
    const CommandLineResult parsed = parseCommandLine({"wavelore", "--simulate", "--record", "s.txt"});
    ASSERT_TRUE(parsed.options) << parsed.err;
    EXPECT_EQ(parsed.options->record, "s.txt");
    const CommandLineResult empty = parseCommandLine({"wavelore", "--record", ""});
    EXPECT_EQ(empty.exitStatus, 2);
    EXPECT_NE(empty.err.find("argument --record: expected a file name"), std::string::npos) << empty.err;
    // The help text breaks the note after "serial" and indents the next line, so the match
    // includes that line break and indentation.
    EXPECT_NE(helpText().find("serial\n                        number: wavelore-sim --anonymise FILE"),
              std::string::npos);

    // A file that cannot be written stops the program before any window, saying so.
    QTemporaryDir home;
    QProcess p;
    p.setProcessEnvironment(isolated(home.path()));
    // A recording path in a folder that does not exist must stop the program with status 1 and
    // this message before any window is shown.
    p.start(QStringLiteral(WAVELORE_BINARY), {"--record", home.filePath("missing/s.txt")});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError())
                    .startsWith("wavelore: error: cannot write the recording " + home.filePath("missing/s.txt")));
}

TEST(RecordReplay, TheWindowsSessionRecordedAndReplayedGivesTheSameLists)
{
    QTemporaryDir home;
    const QString rec = home.filePath("window.txt");
    WindowLists live;
    {
        test::SimProgram instrument({"--model", "Tavrin-K"});
        // Declared after the instrument, so it is destroyed first at the end of the block, closing
        // the recording before the instrument ends.
        const ProgramRecording recording(rec);
        live = windowSweep(instrument.path());
    }
    // Two segments of the window's sweep give 202 points.
    ASSERT_EQ(live.s11->size(), 202u);
    test::SimProgram replay({"--replay", rec});
    const WindowLists again = windowSweep(replay.path());
    ASSERT_EQ(again.s11->size(), live.s11->size());
    // A replay repeats the recorded replies, so the values are compared for exact equality rather
    // than within a tolerance.
    for (std::size_t i = 0; i < live.s11->size(); ++i) {
        ASSERT_EQ((*again.s11)[i].freq, (*live.s11)[i].freq) << i;
        EXPECT_EQ((*again.s11)[i].z(), (*live.s11)[i].z()) << i;
        EXPECT_EQ((*again.s21)[i].z(), (*live.s21)[i].z()) << i;
    }
    const auto [status, said] = ending(replay);
    EXPECT_EQ(status, 0) << said.toStdString();
}
