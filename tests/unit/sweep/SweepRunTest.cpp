// The sweep task's run: segments stored where they belong, progress, the reset of a
// multi-segment instrument, continuous mode, stop requests and the lists kept between runs.
#include "SweepRig.h"
#include "sim/Config.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace wavelore;
using test::Frequencies;
using test::Rig;
using test::SegmentShell;

namespace {

// The driver's points per request match the sweep's points, so each segment is a single request.
std::unique_ptr<Rig> shellRig(SegmentShell::Answer answer, int points = 11)
{
    auto rig = std::make_unique<Rig>(std::make_unique<SegmentShell>(std::move(answer)));
    rig->quietDriver(points);
    rig->owner.sweep.points = points;
    return rig;
}

QStringList repeated(const QString &text, int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << text;
    return list;
}

QStringList resetCommands(const Sweep &sweep)
{
    // The full range and a resume, which the task sends at the end of a run.
    return {QStringLiteral("sweep %1 %2 %3").arg(sweep.start).arg(sweep.end).arg(sweep.points),
            QStringLiteral("resume")};
}

}  // namespace

TEST(SweepRun, StoresEverySegmentAtItsOffsetWithTheInstrumentsFrequencies)
{
    // The two firmware versions use different command sets to read the same segments.
    for (const char *firmware : {"0.1.9", "0.7.1"}) {
        SCOPED_TRACE(firmware);
        sim::Config config;
        config.firmware = QString::fromLatin1(firmware);
        config.device = QStringLiteral("lowpass");
        Rig rig(sim::makeInstrument(config));
        rig.identify();
        Sweep &sweep = rig.owner.sweep;
        sweep.start = 1000000;
        sweep.end = 4000000;
        sweep.points = 101;
        sweep.segments = 3;
        const Frequencies planned = sweep.copy().get_frequencies();
        // A receiver of "finished" may start the next run at once: the task is idle by then.
        bool runningAtFinish = true;
        // A direct connection reads running on the task's thread as finished is emitted, rather
        // than later on the test thread.
        QObject::connect(
            &rig.worker.workerSignals, &WorkerSignals::finished, &rig.trace,
            [&] { runningAtFinish = rig.worker.running; }, Qt::DirectConnection);
        rig.clearCommands();
        ASSERT_TRUE(rig.run());
        EXPECT_FALSE(runningAtFinish);

        // The instrument spreads its points over the whole segment, both ends included;
        // the plan (placeholders) divides by the point count instead. Each save hands out the
        // segments measured so far and never a placeholder of the others.
        const std::int64_t step = sweep.stepsize();
        // The three segments meet without a gap: entry 101, the first of segment 2, lies at
        // 1000000 + 101·9934 = 2003334.
        ASSERT_EQ(step, 9934);
        const auto saves = rig.owner.saves();
        ASSERT_EQ(saves.size(), 3u);
        for (std::size_t save = 0; save < saves.size(); ++save) {
            const DataList &s11 = saves[save].s11;
            const DataList &s21 = saves[save].s21;
            // Save k holds k+1 segments: 101, 202, then 303 entries.
            ASSERT_EQ(s11.size(), 101u * (save + 1));
            ASSERT_EQ(s21.size(), s11.size());
            EXPECT_FALSE(saves[save].hasSource);
            for (std::size_t n = 0; n < s11.size(); ++n) {
                const std::int64_t measured = 1000000 + static_cast<std::int64_t>(n) * step;
                ASSERT_EQ(s11[n].freq, measured) << "save " << save << ", entry " << n;
                ASSERT_EQ(s21[n].freq, measured);
                // A nonzero value that differs between the two parameters shows a real measurement
                // rather than a zero placeholder.
                ASSERT_NE(s11[n].z(), Complex(0.0));
                ASSERT_NE(s11[n].z(), s21[n].z());
            }
        }
        EXPECT_EQ(rig.worker.data11(), saves.back().s11);
        EXPECT_EQ(rig.worker.data21(), saves.back().s21);
        // The owner's calibration is empty and its delay is 0.
        EXPECT_EQ(rig.worker.rawData11(), rig.worker.data11());  // no calibration, no delay

        QStringList expected;
        for (int i = 0; i < 3; ++i) {
            const auto [start, stop] = sweep.get_index_range(i);
            if (QLatin1String(firmware) == QLatin1String("0.1.9"))
                expected << QStringLiteral("sweep %1 %2 101").arg(start).arg(stop) << "frequencies"
                         << "data 0"
                         << "data 1";
            else  // the masked scan sends the range with every read and answers S21 with S11
                expected << QStringLiteral("scan %1 %2 101 0b001").arg(start).arg(stop)
                         << QStringLiteral("scan %1 %2 101 0b110").arg(start).arg(stop);
        }
        EXPECT_EQ(rig.commands(), expected + resetCommands(sweep));
        // Two updates per segment, one after the read and one after the store.
        EXPECT_EQ(rig.trace.events, repeated("updated", 6) << "finished");
        EXPECT_FALSE(rig.worker.running);
        EXPECT_FALSE(rig.worker.stopped);
    }
}

TEST(SweepRun, ProgressAlternatesBetweenReadAndStore)
{
    {
        auto rig = shellRig(SegmentShell::plain([](int, std::int64_t) { return Complex(0.5, 0.0); }));
        rig->owner.sweep.segments = 4;
        ASSERT_TRUE(rig->run());
        // Four segments give a 25 percent share each, reported once after the read and again after
        // the store.
        EXPECT_EQ(rig->trace.progress, (std::vector<double>{25, 25, 50, 50, 75, 75, 100, 100}));
        EXPECT_EQ(rig->worker.percentage, 100.0);
        EXPECT_EQ(rig->trace.events, repeated("updated", 8) << "finished");
    }
    {
        // Each of three reads adds a third of the segment's share.
        auto rig = shellRig(SegmentShell::plain([](int, std::int64_t) { return Complex(0.5, 0.0); }));
        rig->owner.sweep.segments = 2;
        rig->owner.sweep.properties->setMode(SweepMode::AVERAGE);
        ASSERT_TRUE(rig->run());
        // Two segments give a 50 percent share, split as 50/3 per read; the third read and the
        // store both report the full share.
        const std::vector<double> expected{50.0 / 3,      100.0 / 3,      50,  50,
                                           50 + 50.0 / 3, 50 + 100.0 / 3, 100, 100};
        ASSERT_EQ(rig->trace.progress.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR(rig->trace.progress[i], expected[i], 1e-9) << i;
    }
}

TEST(SweepRun, UnchangedSweepKeepsEarlierPointsAndAChangedOneStartsFromPlaceholders)
{
    std::atomic<int> pass{1};
    // The pass number goes in the real part and 0.01·index in the imaginary part, so each saved
    // entry shows which run measured it.
    auto rig = shellRig(SegmentShell::plain([&](int k, std::int64_t) { return Complex(pass, 0.01 * k); }));
    Sweep &sweep = rig->owner.sweep;
    sweep.segments = 2;
    ASSERT_TRUE(rig->run());

    // Second run, same definition: the lists are kept, segment 1 still holds run 1, but
    // only what this run measured is handed out.
    pass = 2;
    ASSERT_TRUE(rig->run());
    {
        // Save 2 is the first save of run 2 and holds only segment 1, all from pass 2.
        const auto first = rig->owner.saves().at(2).s11;
        ASSERT_EQ(first.size(), 11u);
        for (std::size_t n = 0; n < first.size(); ++n)
            EXPECT_EQ(first[n].re, 2.0) << n;
        EXPECT_EQ(rig->owner.saves().at(3).s11.size(), 22u);
    }

    // A name change shares the properties record: still the same sweep.
    sweep.properties->setName(QStringLiteral("renamed"));
    pass = 3;
    ASSERT_TRUE(rig->run());
    // Save 5 is run 3's second save; entry 11, the first point of segment 2, was measured into the
    // same lists.
    EXPECT_EQ(rig->owner.saves().at(5).s11.at(11).re, 3.0);

    // Three segments now: the lists are planned anew, with placeholders where nothing was
    // measured yet, and again only the measured part is handed out.
    sweep.segments = 3;
    const Frequencies planned = sweep.copy().get_frequencies();
    pass = 4;
    rig->owner.onSave = [&](int count) {
        // Count 7 is the first save of run 4: only segment 1 is measured, so entry 11 still holds
        // a planned frequency with a zero value.
        if (count == 7) {
            EXPECT_EQ(rig->worker.data11()[11], (Datapoint{planned[11], 0.0, 0.0}));
            EXPECT_EQ(rig->worker.measured(), 11u);
        }
    };
    ASSERT_TRUE(rig->run());
    const auto first = rig->owner.saves().at(6).s11;
    ASSERT_EQ(first.size(), 11u);
    for (std::size_t n = 0; n < first.size(); ++n)
        EXPECT_EQ(first[n].re, 4.0) << n;
    // Save 8 is the last of run 4 and covers all three segments.
    EXPECT_EQ(rig->owner.saves().at(8).s11.size(), 33u);
    EXPECT_EQ(rig->worker.data11().size(), 33u);
    EXPECT_EQ(rig->worker.rawData21().size(), 33u);
}

TEST(SweepRun, StopDuringAveragingKeepsTheSegmentsPreviousValuesAndResets)
{
    std::atomic<int> pass{1};
    std::atomic<SweepWorker *> stopper{nullptr};
    auto rig = shellRig([&](SegmentShell::Request request, int count, const Frequencies &range) {
        // Run 1 reads each kind 6 times (2 segments, 3 reads); the 11th "data 1" is the
        // second read of segment 1 in run 2.
        if (request == SegmentShell::Request::s21 && count == 11)
            if (SweepWorker *worker = stopper.load())
                worker->stopped = true;
        // The value lambda reads pass when the request arrives, not when the shell was made.
        return request == SegmentShell::Request::frequencies
                   ? test::frequencyLines(range)
                   : test::valueLines(range, [&](int, std::int64_t) { return Complex(pass, 0.0); });
    });
    Sweep &sweep = rig->owner.sweep;
    sweep.segments = 2;
    sweep.properties->setMode(SweepMode::AVERAGE);
    // stopper is still null, so run 1 reads every segment three times.
    ASSERT_TRUE(rig->run());

    pass = 2;
    stopper = &rig->worker;
    rig->clearCommands();
    rig->trace.events.clear();
    test::LogCapture capture;
    ASSERT_TRUE(rig->run());

    for (std::size_t n = 0; n < 22; ++n) {
        // Segment 1 has pass 2 values; segment 2 was stopped mid-average and keeps run 1's values.
        EXPECT_EQ(rig->worker.data11()[n].re, n < 11 ? 2.0 : 1.0) << n;
        EXPECT_EQ(rig->worker.rawData21()[n].re, n < 11 ? 2.0 : 1.0) << n;
    }
    EXPECT_TRUE(capture.contains(log::Level::Warning, "Stop during average. Discarding sweep result."));
    // Run 2 sent three reads for segment 1 and two for segment 2 before the stop.
    EXPECT_EQ(rig->commands().count("data 1"), 5);
    EXPECT_EQ(rig->commands().mid(rig->commands().size() - 2), resetCommands(sweep));
    EXPECT_EQ(rig->trace.events.back(), "finished");
    EXPECT_FALSE(rig->trace.events.contains("sweepError"));
    EXPECT_EQ(rig->worker.percentage, 100.0);
}

TEST(SweepRun, StopBeforeASegmentEndsTheRunRegularly)
{
    auto rig = shellRig(SegmentShell::plain([](int, std::int64_t) { return Complex(0.5, 0.0); }));
    rig->owner.sweep.segments = 3;
    rig->owner.onSave = [&](int count) {
        // Set on the task's thread after the first segment is stored, so the second segment is
        // never read.
        if (count == 1)
            rig->worker.stopped = true;
    };
    test::LogCapture capture;
    ASSERT_TRUE(rig->run());
    EXPECT_EQ(rig->owner.saveCount(), 1);
    EXPECT_TRUE(capture.contains(log::Level::Debug, "Stopping sweeping as signalled"));
    // Only the read and store of the first segment report progress.
    EXPECT_EQ(rig->trace.events, QStringList({"updated", "updated", "finished"}));
    EXPECT_EQ(rig->commands().mid(rig->commands().size() - 2), resetCommands(rig->owner.sweep));
}

TEST(SweepRun, StopJustBeforeTheOnlyReadOfASegmentEndsTheRunRegularly)
{
    // The stop arrives after the pass loop's check: while the second segment's read is
    // announced in the log.
    class StopAtSecondRead : public log::Sink {
    public:
        explicit StopAtSecondRead(SweepWorker &worker) : log::Sink(log::Level::Info), worker_(worker) {}
        void write(const log::Record &record, const std::string &) override
        {
            // write() runs on the logging thread, which is the task's thread here, hence the
            // atomic counter.
            if (record.message.starts_with("Reading from ") && ++reads_ == 2)
                worker_.stopped = true;
        }

    private:
        SweepWorker &worker_;
        std::atomic<int> reads_{0};
    };
    auto rig = shellRig(SegmentShell::plain([](int, std::int64_t) { return Complex(0.5, 0.0); }));
    rig->owner.sweep.segments = 2;
    const auto sink = std::make_shared<StopAtSecondRead>(rig->worker);
    log::addSink(sink);
    const bool ended = rig->run();
    // Removed before any ASSERT can return, so a failure does not leave the sink registered for
    // later tests.
    log::removeSink(sink);
    ASSERT_TRUE(ended);
    // The second segment's read is announced but never sent.
    EXPECT_EQ(rig->commands().count("data 0"), 1);
    EXPECT_EQ(rig->trace.events, repeated("updated", 3) << "finished");
    EXPECT_EQ(rig->worker.data11()[11].z(), Complex(0.0));
    // Only the first segment was measured: the placeholders of the second are never handed
    // out, so nothing draws or counts them.
    const auto saves = rig->owner.saves();
    ASSERT_FALSE(saves.empty());
    EXPECT_EQ(saves.back().s11.size(), 11u);
    EXPECT_EQ(saves.back().s21.size(), 11u);
    EXPECT_EQ(rig->worker.measured(), 11u);
    const DataList raw11 = rig->worker.rawData11();
    // measuredRaw covers only the first segment's 11 raw points.
    EXPECT_EQ(rig->worker.measuredRaw().first, DataList(raw11.begin(), raw11.begin() + 11));
}

TEST(SweepRun, AveragingWithoutAnyReadIsAnError)
{
    auto rig = shellRig(SegmentShell::plain([](int, std::int64_t) { return Complex(0.5, 0.0); }));
    rig->owner.sweep.properties->setMode(SweepMode::AVERAGE);
    // Zero averages mean no read at all.
    rig->owner.sweep.properties->setAverages({0, 0});
    ASSERT_TRUE(rig->run());
    // The error replaces both progress and finished.
    EXPECT_EQ(rig->trace.events, QStringList{"sweepError"});
    EXPECT_EQ(rig->trace.errors, QStringList{"ERROR during sweep\n\nStopped\n\nInvalid data during swwep\n\n"
                                             "Stopped in segment 1 of 1 (1000000 to 2000000 Hz)."});
}

TEST(SweepRun, ContinuousModeRepeatsUntilStoppedOrSwitchedToSingle)
{
    {
        auto rig = shellRig(SegmentShell::plain([](int, std::int64_t) { return Complex(0.5, 0.0); }));
        rig->owner.sweep.segments = 2;
        rig->owner.sweep.properties->setMode(SweepMode::CONTINOUS);
        rig->start();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Each pass of two segments makes two saves, so seven saves means the fourth pass has
        // started; the deadline keeps a hang from blocking the test.
        while (rig->owner.saveCount() < 7 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_TRUE(rig->worker.running);
        rig->worker.stopped = true;
        ASSERT_TRUE(rig->wait());
        EXPECT_GE(rig->owner.saveCount(), 7);
        // Stopping ends the continuous run with a single finished and no error.
        EXPECT_EQ(rig->trace.events.count("finished"), 1);
        EXPECT_EQ(rig->trace.events.back(), "finished");
        EXPECT_FALSE(rig->trace.events.contains("sweepError"));
        EXPECT_FALSE(rig->worker.running);
    }
    {
        // The mode is read at the end of each pass: switched during pass 2, the run ends after it.
        auto rig = shellRig(SegmentShell::plain([](int, std::int64_t) { return Complex(0.5, 0.0); }));
        rig->owner.sweep.segments = 2;
        rig->owner.sweep.properties->setMode(SweepMode::CONTINOUS);
        rig->owner.onSave = [&](int count) {
            // Count 3 is the first save of pass 2. This write happens on the task's thread through
            // the shared properties record.
            if (count == 3)
                rig->owner.sweep.properties->setMode(SweepMode::SINGLE);
        };
        ASSERT_TRUE(rig->run());
        // Pass 2 still completes, giving two saves and four updates per pass.
        EXPECT_EQ(rig->owner.saveCount(), 4);
        EXPECT_EQ(rig->trace.events, repeated("updated", 8) << "finished");
        EXPECT_FALSE(rig->worker.stopped);
    }
}

TEST(SweepRun, WithoutAConnectedDriverNothingHappens)
{
    for (bool closedPort : {false, true}) {
        SCOPED_TRACE(closedPort ? "closed port" : "no driver");
        auto rig = shellRig(SegmentShell::plain([](int, std::int64_t) { return Complex(0.5, 0.0); }));
        // The port is closed before clearCommands(), so any traffic from closing is not counted.
        if (closedPort)
            rig->iface->close();
        else
            rig->owner.vna.reset();
        rig->clearCommands();
        test::LogCapture capture;
        ASSERT_TRUE(rig->run());
        EXPECT_TRUE(
            capture.contains(log::Level::Debug, "Attempted to run without being connected to the Tavrin"));
        EXPECT_TRUE(rig->trace.events.isEmpty());
        EXPECT_EQ(rig->owner.saveCount(), 0);
        // Neither case sends a command or emits a signal.
        EXPECT_TRUE(rig->commands().isEmpty());
        EXPECT_FALSE(rig->worker.running);
    }
}
