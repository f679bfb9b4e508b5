// The sweep session: one sweep task at a time, whatever the user clicks or reconnects,
// and a calibration swapped whole so that every segment is corrected by one of them.
#include "sweep/SweepSession.h"
#include "core/Errors.h"
#include "hardware/Interface.h"
#include "hardware/SerialDevice.h"
#include "hardware/VNA.h"
#include "sim/Config.h"
#include "sim/InProcessLink.h"
#include "support/SimulatedPort.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

using namespace wavelore;

namespace {

constexpr int POINTS = 11;
constexpr int SEGMENTS = 3;

// Records, on the task's thread, which run every save came from: a run begins where
// the task asks for the driver, which it does once per run.
class RecordingSession : public SweepSession {
public:
    struct Save {
        int run;
        DataList s11;
    };

    std::shared_ptr<VNA> currentVNA() const override
    {
        currentRun = ++runsBegun;
        return SweepSession::currentVNA();
    }
    void saveData(DataList s11, DataList s21, std::optional<QString> source) override
    {
        {
            std::scoped_lock lock(mutex);
            saves.push_back({currentRun, s11});
        }
        // Paced, so that the test thread gets its turn between segments on a busy machine.
        if (paced)
            QThread::msleep(1);
        SweepSession::saveData(std::move(s11), std::move(s21), std::move(source));
    }
    // The task's saves: each segment recorded at its place in the lists (the entries
    // before it are not looked at).
    void saveSegment(std::size_t offset, std::size_t measured, DataList s11, DataList s21) override
    {
        {
            DataList placed(offset);
            placed.insert(placed.end(), s11.begin(), s11.end());
            std::scoped_lock lock(mutex);
            saves.push_back({currentRun, std::move(placed)});
        }
        if (paced)
            QThread::msleep(1);
        SweepSession::saveSegment(offset, measured, std::move(s11), std::move(s21));
    }
    int saveCount() const
    {
        std::scoped_lock lock(mutex);
        return static_cast<int>(saves.size());
    }
    std::vector<Save> recorded() const
    {
        std::scoped_lock lock(mutex);
        return saves;
    }

    mutable std::atomic<int> runsBegun{0};
    std::atomic<bool> paced{false};

private:
    // Only the task's thread reads or writes it: set at a run's start, read at its saves.
    static thread_local int currentRun;
    mutable std::mutex mutex;
    std::vector<Save> saves;
};
thread_local int RecordingSession::currentRun = 0;

// A simulated instrument on the in-process link: protocol pauses cost nothing.
struct Bench {
    sim::InProcessLink link{sim::makeInstrument(sim::Config{})};
    std::shared_ptr<Interface> port = std::make_shared<Interface>("serial", "Tavrin");
    RecordingSession session;

    Bench()
    {
        port->port = QStringLiteral("sim");
        port->setOpener(test::simulatedOpener(link));
        port->setSleeper(test::simulatedSleeper(link));
        session.connectTo(port, true);
        // Few points per request keep the runs short.
        session.SweepSession::currentVNA()->datapoints = POINTS;  // not counted as a run
        // Not the properties record every default sweep shares.
        session.setSweep(Sweep(10000000, 100000000, POINTS, SEGMENTS, std::make_shared<Properties>()));
    }
    ~Bench()
    {
        session.stop();
        session.waitForDone();
    }

    void setContinuous(bool on)
    {
        session.sweep().properties->setMode(on ? SweepMode::CONTINOUS : SweepMode::SINGLE);
    }
    bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 20000)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            QCoreApplication::processEvents();
            QThread::msleep(1);
        }
        return true;
    }
};

// Saves of different runs never interleave: a save of an earlier run never follows a
// save of a later one.
void expectRunsNeverOverlap(const std::vector<RecordingSession::Save> &saves)
{
    int latest = 0;
    for (std::size_t k = 0; k < saves.size(); ++k) {
        EXPECT_GE(saves[k].run, latest) << "save " << k << " belongs to a run that had already been followed";
        latest = std::max(latest, saves[k].run);
    }
}

}  // namespace

TEST(SweepSession, RefusesASecondStartWhileASweepRuns)
{
    Bench bench;
    bench.setContinuous(true);
    ASSERT_TRUE(bench.session.start());
    int refused = 0;
    // Hammer it as impatient clicks would, while the task sweeps on.
    while (bench.session.saveCount() < 4 * SEGMENTS && bench.session.running()) {
        refused += bench.session.start() ? 0 : 1;
        QThread::usleep(200);
    }
    ASSERT_GE(bench.session.saveCount(), 4 * SEGMENTS)
        << bench.session.worker().error_message().toStdString();
    EXPECT_GT(refused, 0);
    bench.session.stop();
    ASSERT_TRUE(bench.session.waitForDone(20000));
    EXPECT_FALSE(bench.session.running());
    EXPECT_EQ(bench.session.runsBegun.load(), 1);
    expectRunsNeverOverlap(bench.session.recorded());

    // Once it has ended, a new sweep starts.
    bench.setContinuous(false);
    ASSERT_TRUE(bench.session.start());
    ASSERT_TRUE(bench.session.waitForDone(20000));
    EXPECT_EQ(bench.session.runsBegun.load(), 2);
}

TEST(SweepSession, ReconnectingDuringAContinuousSweepNeverRunsTwoTasks)
{
    Bench bench;
    bench.setContinuous(true);
    ASSERT_TRUE(bench.session.start());
    int accepted = 1;
    for (int round = 0; round < 3; ++round) {
        const int before = bench.session.saveCount();
        ASSERT_TRUE(bench.waitUntil([&] { return bench.session.saveCount() >= before + 2; }))
            << bench.session.worker().error_message().toStdString();
        // Disconnect, connect, and the start the connect command makes, at once.
        bench.session.disconnect();
        ASSERT_NO_THROW(bench.session.connectTo(bench.port, true));
        bench.session.SweepSession::currentVNA()->datapoints = POINTS;  // not counted as a run
        accepted += bench.session.start() ? 1 : 0;
        // The user insists.
        accepted += bench.session.start() ? 1 : 0;
    }
    bench.session.stop();
    ASSERT_TRUE(bench.session.waitForDone(20000));
    EXPECT_EQ(bench.session.runsBegun.load(), accepted);
    EXPECT_EQ(accepted, 4);  // the second click of a round never gets through
    expectRunsNeverOverlap(bench.session.recorded());
}

TEST(SweepSession, EverySegmentIsCorrectedByExactlyOneCalibration)
{
    Bench bench;
    // The raw readings, measured once without a calibration.
    ASSERT_TRUE(bench.session.start());
    ASSERT_TRUE(bench.session.waitForDone(20000));
    const DataList raw = *bench.session.currentData().first;
    ASSERT_EQ(raw.size(), static_cast<std::size_t>(POINTS * SEGMENTS));

    // Two calibrations that correct the same reading to clearly different values.
    const auto makeCalibration = [&](Complex shortValue, Complex openValue, Complex loadValue) {
        Calibration calibration;
        for (const Datapoint &dp : raw) {
            calibration.dataset.insert(Standard::Short, {dp.freq, shortValue.real(), shortValue.imag()});
            calibration.dataset.insert(Standard::Open, {dp.freq, openValue.real(), openValue.imag()});
            calibration.dataset.insert(Standard::Load, {dp.freq, loadValue.real(), loadValue.imag()});
        }
        calibration.calc_corrections();
        return calibration;
    };
    const Calibration first = makeCalibration(-1.0, 1.0, 0.0);
    const Calibration second = makeCalibration({-0.8, 0.1}, {0.9, -0.2}, {0.1, 0.05});

    bench.setContinuous(true);
    bench.session.setCalibration(first);
    bench.session.paced = true;
    const int before = bench.session.saveCount();
    ASSERT_TRUE(bench.session.start());
    // Applied over and over from this thread while the task corrects segments.
    for (int k = 1; bench.session.saveCount() < before + 30 * SEGMENTS && bench.session.running(); ++k)
        bench.session.setCalibration(k % 2 ? second : first);
    ASSERT_GE(bench.session.saveCount(), before + 30 * SEGMENTS)
        << bench.session.worker().error_message().toStdString();
    bench.session.stop();
    ASSERT_TRUE(bench.session.waitForDone(20000));

    const auto saves = bench.session.recorded();
    int byFirst = 0;
    int bySecond = 0;
    for (int n = before; n < static_cast<int>(saves.size()); ++n) {
        // In continuous mode the n-th save of a run holds segment n modulo the segment count.
        const int segment = (n - before) % SEGMENTS;
        const auto matches = [&](const Calibration &calibration) {
            for (int p = segment * POINTS; p < (segment + 1) * POINTS; ++p) {
                const Datapoint expected = calibration.correct11(raw[p]);
                if (std::abs(saves[n].s11[p].z() - expected.z()) > 1e-9)
                    return false;
            }
            return true;
        };
        const bool one = matches(first);
        const bool two = matches(second);
        EXPECT_TRUE(one != two) << "save " << n << ", segment " << segment
                                << (one ? " matches both calibrations" : " matches neither calibration");
        byFirst += one ? 1 : 0;
        bySecond += two ? 1 : 0;
    }
    // Both were in force at some point: the swap reaches the running task.
    EXPECT_GT(byFirst, 0);
    EXPECT_GT(bySecond, 0);
}

TEST(SweepSession, AFailedConnectionLeavesNoDriverAndNoSweep)
{
    // A port that cannot be opened (a device that has gone).
    auto gone = std::make_shared<Interface>("serial", "Tavrin");
    gone->port = QStringLiteral("/dev/gone");
    gone->setOpener([](const QString &, int) -> std::unique_ptr<SerialDevice> {
        throw IoError("No such file or directory");
    });
    SweepSession session;
    EXPECT_THROW(session.connectTo(gone, true), IoError);
    EXPECT_FALSE(session.currentVNA());
    EXPECT_FALSE(gone->isOpen());
    EXPECT_FALSE(session.start());
    EXPECT_THROW(session.connectTo(nullptr, true), std::invalid_argument);

    // A working instrument connected afterwards gets a driver as usual.
    Bench bench;
    EXPECT_TRUE(bench.session.vnaConnected());
}
