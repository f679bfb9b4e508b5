// Recording a session and playing it back: the drivers meet the same bytes and make the
// same lists, a program that asks for something else is told where, and the recordings
// kept in tests/data/recordings/ pin every model's byte traffic.
// WAVELORE_REMAKE_RECORDINGS=1 writes the kept recordings anew (scripts/remake-recordings.sh).
#include "RecordedSession.h"
#include "core/Errors.h"
#include "core/FileIO.h"
#include "sim/Config.h"
#include "sim/ReplayInstrument.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

using namespace wavelore;
using namespace wavelore::test;
using recording::Event;
using recording::Kind;
using sim::ReplayInstrument;

namespace {

std::unique_ptr<sim::Instrument> simulated(const char *model, const char *firmware, const char *fault = "none",
                                           const char *device = "bandpass")
{
    sim::Config config;
    config.model = QLatin1String(model);
    config.firmware = QLatin1String(firmware);
    config.fault = QLatin1String(fault);
    config.device = QLatin1String(device);
    config.noiseSeed = 3;
    return sim::makeInstrument(config);
}

struct Replayed {
    SessionResult result;
    std::shared_ptr<const sim::ReplayProgress> progress;
};

Replayed replay(std::vector<Event> events, const SweepPlan &plan,
                ReplayInstrument::Mode mode = ReplayInstrument::Mode::strict)
{
    auto instrument = std::make_unique<ReplayInstrument>(std::move(events), mode);
    auto progress = instrument->progress();
    return {runSession(std::move(instrument), plan), progress};
}

QString failureOf(const Replayed &replayed)
{
    return replayed.progress->failure().value_or(QStringLiteral("(none)"));
}

// The recorded write that starts with the text, for its line.
const Event &writeStarting(const std::vector<Event> &events, const QByteArray &text)
{
    for (const Event &event : events)
        if (event.kind == Kind::written && event.data.startsWith(text))
            return event;
    throw std::runtime_error("no write of " + text.toStdString());
}

}  // namespace

TEST(Replay, RecordedSweepsReplayWithBitIdenticalListsAndTheSameBytes)
{
    QTemporaryDir dir;
    const SweepPlan plan{1000000, 60000000, 51, 2};
    const struct {
        const char *model;
        const char *firmware;
    } models[] = {{"Tavrin", "0.7.1"}, {"Tavrin-R3", "1.0.3"}};
    for (const auto &m : models) {
        SCOPED_TRACE(m.model);
        const QString path = dir.filePath(QLatin1String(m.model));
        const SessionResult live = runSession(simulated(m.model, m.firmware), plan, path);
        ASSERT_TRUE(live.identifyError.isEmpty()) << live.identifyError.toStdString();
        ASSERT_EQ(live.events.back(), "finished");
        ASSERT_EQ(live.s11.size(), 102u);

        const std::vector<Event> events = recording::readFile(path);
        EXPECT_EQ(events.front().kind, Kind::version);
        EXPECT_EQ(events.back().kind, Kind::close);
        EXPECT_EQ(recordedWrites(events), live.written);

        const Replayed replayed = replay(events, plan);
        EXPECT_EQ(failureOf(replayed), "(none)");
        EXPECT_TRUE(replayed.progress->finished());
        EXPECT_EQ(replayed.result.events, live.events);
        EXPECT_TRUE(sameBits(replayed.result.s11, live.s11));
        EXPECT_TRUE(sameBits(replayed.result.s21, live.s21));
        EXPECT_EQ(replayed.result.written, live.written);
    }
}

TEST(Replay, AnotherCommandSequenceIsNamedAtItsLineAndTheRunEnds)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("r");
    runSession(simulated("Tavrin", "0.7.1"), SweepPlan{}, path);
    const std::vector<Event> events = recording::readFile(path);

    SweepPlan other;
    other.stop = 40000000;
    const Replayed strict = replay(events, other);
    const Event &scan = writeStarting(events, "scan ");
    EXPECT_EQ(failureOf(strict).toStdString(), QStringLiteral("line %1: the program wrote \"scan 1000000 40000000 21 0b001\\r\" where "
                                                "the recording has \"scan 1000000 30000000 21 0b001\\r\"")
                                     .arg(scan.line)
                                     .toStdString());
    EXPECT_FALSE(strict.progress->finished());
    // The instrument hung up, so the run ended with an error instead of waiting.
    EXPECT_TRUE(strict.result.events.contains("sweepError")) << strict.result.events.join(' ').toStdString();
    EXPECT_FALSE(strict.result.errors.isEmpty());

    // Loosely the same recording answers the other range's commands with its own replies.
    const Replayed loose = replay(events, other, ReplayInstrument::Mode::loose);
    EXPECT_EQ(failureOf(loose), "(none)");
    EXPECT_TRUE(loose.result.errors.isEmpty()) << loose.result.errors.join('\n').toStdString();
    EXPECT_EQ(loose.result.s11.size(), 21u);
    EXPECT_TRUE(loose.result.written.contains("scan 1000000 40000000 21"));
}

TEST(Replay, ARecordingThatEndsEarlyOrHoldsNoCommandIsToldApart)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("r");
    runSession(simulated("Tavrin", "0.7.1"), SweepPlan{}, path);
    std::vector<Event> events = recording::readFile(path);

    // Two segments, cut after the reply to the first one's values: the program's next write
    // finds no more recording.
    const SweepPlan two{1000000, 60000000, 21, 2};
    runSession(simulated("Tavrin", "0.7.1"), two, path);
    std::vector<Event> cut = recording::readFile(path);
    const Event values = writeStarting(cut, "scan 1000000 29780480 21 0b110");
    while (!(cut[cut.size() - 2] == values))
        cut.pop_back();
    const Replayed ended = replay(cut, two);
    EXPECT_EQ(failureOf(ended).toStdString(),
              QStringLiteral("the program wrote \"scan 31219504 59999984 21 0b001\\r\" after the end of the "
                             "recording (its last line is %1)")
                  .arg(cut.back().line)
                  .toStdString());

    // Loosely, a command the recording never saw.
    std::vector<Event> noScan;
    for (const Event &event : events)
        if (!(event.kind == Kind::written && event.data.startsWith("scan")))
            noScan.push_back(event);
    const Replayed loose = replay(noScan, SweepPlan{}, ReplayInstrument::Mode::loose);
    EXPECT_TRUE(failureOf(loose).contains(
        QStringLiteral("the program wrote \"scan 1000000 30000000 21 0b001\\r\", and no command like it is in the recording")))
        << failureOf(loose).toStdString();

    EXPECT_THROW(ReplayInstrument({events.front(), {1, Kind::written, ""}}, ReplayInstrument::Mode::strict),
                 ValueError);
    // An empty write, as an edited recording may hold, is no command to wait for.
    std::vector<Event> edited = events;
    edited.insert(edited.begin() + 3, Event{edited[2].micros, Kind::written, ""});
    EXPECT_EQ(failureOf(replay(edited, SweepPlan{})), "(none)");
}

TEST(Replay, AnonymisingTakesOutSerialNumbersAndHomeFolders)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("r");
    runSession(simulated("Tavrin", "0.7.1"), SweepPlan{}, path);
    std::vector<Event> events = recording::readFile(path);
    QByteArray reply;
    for (std::size_t i = 0; i < events.size(); ++i)
        if (events[i].kind == Kind::written && events[i].data == "SN\r")
            reply = events[i + 1].data;
    ASSERT_TRUE(reply.startsWith("SN\r\n")) << reply.toStdString();
    const QByteArray number = reply.split('\n').at(1).trimmed();
    ASSERT_GE(number.size(), 4);
    // The number also split over two reads, and paths of the user's.
    events.push_back({events.back().micros, Kind::read, "id " + number.left(3)});
    events.push_back({events.back().micros, Kind::read, number.mid(3) + "\r\n"});
    events.push_back({events.back().micros, Kind::open, "/home/alice/ports/vna"});
    events.push_back({events.back().micros, Kind::open, "C:\\Users\\Bob\\vna"});

    const int changes = sim::anonymise(events, QStringLiteral("/home/alice"));
    const QByteArray text = recording::fileText(events);
    EXPECT_FALSE(text.contains(number)) << text.toStdString();
    EXPECT_TRUE(text.contains("SN\\r\\n" + QByteArray(number.size(), 'X') + "\\r\\n"));
    EXPECT_TRUE(text.contains("open \"~/ports/vna\""));
    EXPECT_TRUE(text.contains("open \"C:\\\\Users\\\\user\\\\vna\""));
    // The number as identification asked for it twice, the split one, two folders.
    EXPECT_EQ(changes, 5);
    // Anonymised, it still replays.
    const Replayed replayed = replay(events, SweepPlan{});
    EXPECT_EQ(failureOf(replayed), "(none)");
}
