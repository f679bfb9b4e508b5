// What the sweep session announces: a run's start and its one end, new lists at the
// display's pace with every subscriber told of the same lists, and a failed run's link
// tried again before its end is announced.
#include "sweep/SweepSession.h"
#include "hardware/Interface.h"
#include "hardware/VNA.h"
#include "sim/Config.h"
#include "sim/InProcessLink.h"
#include "support/SimulatedPort.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

using namespace wavelore;

namespace {

constexpr int POINTS = 11;

// A session whose task takes a little real time per segment, so that a sweep spans
// several display frames however fast the machine.
class PacedSession : public SweepSession {
public:
    void saveSegment(std::size_t offset, std::size_t measured, DataList s11, DataList s21) override
    {
        QThread::msleep(2);
        SweepSession::saveSegment(offset, measured, std::move(s11), std::move(s21));
    }
};

// A simulated instrument on the in-process link (protocol pauses cost nothing), and what
// the session announces.
struct Announcements {
    sim::InProcessLink link;
    std::shared_ptr<Interface> port = std::make_shared<Interface>("serial", "Tavrin");
    PacedSession session;
    int started = 0;
    QStringList ended;
    std::vector<qint64> listTimes;  // ms since the start, per announcement
    std::vector<SweepSnapshot> announced;
    std::vector<std::uint64_t> secondReader;  // revisions another subscriber saw
    QElapsedTimer clock;

    explicit Announcements(const QString &fault = QStringLiteral("none"), int segments = 40)
        : link(sim::makeInstrument(configWith(fault)))
    {
        port->port = QStringLiteral("sim");
        port->setOpener(test::simulatedOpener(link));
        port->setSleeper(test::simulatedSleeper(link));
        session.connectTo(port, true);
        session.currentVNA()->datapoints = POINTS;
        session.setSweep(Sweep(10000000, 100000000, POINTS, segments, std::make_shared<Properties>()));
        QObject::connect(&session, &SweepSession::runStarted, [this] { ++started; });
        QObject::connect(&session, &SweepSession::runEnded, [this](const QString &error) { ended << error; });
        QObject::connect(&session, &SweepSession::listsChanged, [this](const SweepSnapshot &lists) {
            listTimes.push_back(clock.elapsed());
            announced.push_back(lists);
        });
        QObject::connect(&session, &SweepSession::listsChanged,
                         [this](const SweepSnapshot &lists) { secondReader.push_back(lists.revision); });
    }
    ~Announcements()
    {
        session.stop();
        session.waitForDone();
    }
    static sim::Config configWith(const QString &fault)
    {
        sim::Config config;
        config.fault = fault;
        return config;
    }
    bool runToEnd(int timeoutMs = 30000)
    {
        clock.start();
        if (!session.start())
            return false;
        QElapsedTimer waited;
        waited.start();
        while (ended.isEmpty() && waited.elapsed() < timeoutMs) {
            QCoreApplication::processEvents();
            QThread::usleep(200);
        }
        return !ended.isEmpty();
    }
};

}  // namespace

TEST(SweepSessionSignals, ARunIsAnnouncedOnceAndItsListsAtMostOncePerFrame)
{
    Announcements bench;
    ASSERT_TRUE(bench.runToEnd());
    // Signals still queued would be a second end.
    QCoreApplication::processEvents();
    EXPECT_EQ(bench.started, 1);
    ASSERT_EQ(bench.ended, QStringList{QString()});

    // 40 segments of 2 ms at least: several frames.
    ASSERT_GE(bench.announced.size(), 2u);
    // Between two announcements of a running sweep lies a frame at least (a coarse timer may
    // fire a little early); only the last, at the run's end, may follow sooner.
    for (std::size_t k = 1; k + 1 < bench.listTimes.size(); ++k)
        EXPECT_GE(bench.listTimes[k] - bench.listTimes[k - 1], SweepSession::REFRESH_INTERVAL_MS - 2)
            << "announcement " << k;
    // Every subscriber was told of the same lists, each of them once.
    std::vector<std::uint64_t> revisions;
    for (const SweepSnapshot &lists : bench.announced)
        revisions.push_back(lists.revision);
    EXPECT_EQ(bench.secondReader, revisions);
    for (std::size_t k = 1; k < revisions.size(); ++k)
        EXPECT_GT(revisions[k], revisions[k - 1]) << "announcement " << k << " told nothing new";
    // The last announcement, before the end, holds the whole sweep.
    const SweepSnapshot &last = bench.announced.back();
    EXPECT_EQ(last.revision, bench.session.dataRevision());
    EXPECT_EQ(last.s11->size(), static_cast<std::size_t>(40 * POINTS));
    EXPECT_EQ(*last.s11, bench.session.worker().data11());
    EXPECT_EQ(bench.session.progress(), 100.0);
}

TEST(SweepSessionSignals, EachReadsProgressIsToldInOrderAtTheNextFrameWithTheListsItChanged)
{
    // The window paints what it is told in one turn of its event loop as one frame: a step
    // of progress told a turn before its lists would cost a frame of its own.
    SweepSession session;
    QStringList told;
    QObject::connect(&session, &SweepSession::progressChanged,
                     [&](double percent) { told << QStringLiteral("%1 %").arg(percent); });
    QObject::connect(&session, &SweepSession::listsChanged, [&](const SweepSnapshot &lists) {
        told << QStringLiteral("lists of %1").arg(lists.s11->size());
    });
    // Turns of the event loop until something is told, and what that one turn told.
    const auto nextFrame = [&] {
        told.clear();
        QElapsedTimer waited;
        waited.start();
        while (told.isEmpty() && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        return told;
    };
    const auto read = [&](double percent, std::size_t segment) {
        session.worker().percentage = percent;
        if (segment > 0) {
            const DataList list(POINTS, Datapoint{1000000, 0.5, 0.0});
            session.saveSegment((segment - 1) * POINTS, segment * POINTS, list, list);
        }
        emit session.worker().workerSignals.updated();
    };

    read(25, 1);
    EXPECT_TRUE(told.isEmpty()) << "told before the frame";
    EXPECT_EQ(nextFrame(), (QStringList{"25 %", QStringLiteral("lists of %1").arg(POINTS)}));
    // An averaged read changes no list: its step alone.
    read(37.5, 0);
    EXPECT_EQ(nextFrame(), QStringList{"37.5 %"});
    // Reads faster than frames: every step, in order, then the lists of both.
    read(50, 2);
    read(62.5, 0);
    read(75, 3);
    EXPECT_EQ(nextFrame(), (QStringList{"50 %", "62.5 %", "75 %", QStringLiteral("lists of %1").arg(3 * POINTS)}));
}

TEST(SweepSessionSignals, AFailedRunEndsOnceWithItsErrorAfterTheLinkWasTriedAgain)
{
    Announcements bench(QStringLiteral("malformed"), 2);
    bool busy = true;
    QObject::connect(&bench.session, &SweepSession::runEnded, [&] {
        // Told only once the task has tried the link again and gone idle: a new sweep may start.
        busy = bench.session.running();
    });
    ASSERT_TRUE(bench.runToEnd());
    QCoreApplication::processEvents();
    EXPECT_EQ(bench.started, 1);
    ASSERT_EQ(bench.ended.size(), 1);
    EXPECT_TRUE(bench.ended.front().contains(QStringLiteral("Malformed reply")))
        << bench.ended.front().toStdString();
    EXPECT_FALSE(busy);
    EXPECT_TRUE(bench.session.vnaConnected()) << "the link was reconnected";
    // And the session sweeps again at once.
    bench.ended.clear();
    EXPECT_TRUE(bench.runToEnd());
}

TEST(SweepSessionSignals, ACalibrationAndAConnectionAreAnnounced)
{
    Announcements bench;
    int calibrations = 0;
    std::vector<bool> connections;
    QObject::connect(&bench.session, &SweepSession::calibrationChanged, [&] { ++calibrations; });
    QObject::connect(&bench.session, &SweepSession::connectionChanged,
                     [&](bool connected) { connections.push_back(connected); });
    bench.session.resetCalibration();
    EXPECT_EQ(calibrations, 1);
    bench.session.disconnect();
    bench.session.connectTo(bench.port, true);
    EXPECT_EQ(connections, (std::vector<bool>{false, true}));
    EXPECT_TRUE(bench.ended.isEmpty());
}
