// How the sweep task reads a segment: averaging with outliers dropped, validation with
// re-reads and reconnect, malformed replies, irregular point counts and failing links.
#include "SweepRig.h"
#include "core/Errors.h"
#include "sim/Config.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace wavelore;
using test::Frequencies;
using test::Lines;
using test::Rig;
using test::SegmentShell;
using Request = SegmentShell::Request;

namespace {

// Every run-level error message the tests compare in full starts with this text; each case appends
// its own reason and, where there is one, the segment line.
const QString GENERAL = QStringLiteral("ERROR during sweep\n\nStopped\n\n");

// The default of 11 points goes both to quietDriver and to the sweep, so the shell's replies and
// the planned grid have the same length unless a case changes one of them.
std::unique_ptr<Rig> shellRig(SegmentShell::Answer answer, int points = 11)
{
    auto rig = std::make_unique<Rig>(std::make_unique<SegmentShell>(std::move(answer)));
    rig->quietDriver(points);
    rig->owner.sweep.points = points;
    return rig;
}

// One copy of the line per frequency, so every point reads the same value; cases then overwrite
// single entries to plant a bad one at a known index.
Lines sameLine(const Frequencies &range, const QByteArray &line)
{
    return Lines(static_cast<qsizetype>(range.size()), line);
}

// The size check uses ASSERT, which in a void helper only returns from the helper; it keeps the
// indexing below inside the list while the calling test goes on.
void expectValues(const DataList &data, const std::vector<Complex> &expected, const char *what)
{
    ASSERT_EQ(data.size(), expected.size()) << what;
    for (std::size_t p = 0; p < expected.size(); ++p) {
        EXPECT_NEAR(data[p].re, expected[p].real(), 1e-12) << what << " point " << p;
        EXPECT_NEAR(data[p].im, expected[p].imag(), 1e-12) << what << " point " << p;
    }
}

}  // namespace

TEST(Truncate, KeepsTheValuesNearestToEachPointsMean)
{
    using Reads = SweepWorker::Reads;
    // Three reads of two points each. Truncation works per point across the reads, so a read's two
    // values can end up in different kept reads.
    const Reads mixed{{0.0, 10.0}, {2.0, 11.0}, {1.5, 30.0}};
    // count is how many values to drop at each point. kept lists the surviving values as reads,
    // rebuilt per point in order of nearness to that point's mean, not in the original read order.
    const struct {
        const char *name;
        Reads reads;
        int count;
        Reads kept;
    } cases[] = {
        // Point 0: mean 7/6, nearest 1.5, then 2, then 0. Point 1: mean 17, nearest 11, then 10.
        {"one dropped, reads mixed per point", mixed, 1, {{1.5, 11.0}, {2.0, 10.0}}},
        {"two dropped", mixed, 2, {{1.5, 11.0}}},
        // Mean (1/6, 2/15): by modulus read 1, then 0; by real or imaginary part alone not.
        {"complex distance", {{{1.0, 0.0}}, {{0.0, 0.9}}, {{-0.5, -0.5}}}, 1, {{{0.0, 0.9}}, {{1.0, 0.0}}}},
        {"equal distances keep the order of the reads", {{0.0}, {2.0}}, 1, {{0.0}}},
        {"equal distances, other order", {{2.0}, {0.0}}, 1, {{2.0}}},
        {"nothing to drop", mixed, 0, mixed},
        {"negative count", mixed, -1, mixed},
        {"nothing would be left", mixed, 3, mixed},
    };
    // The tie cases show that among equally distant values the earlier read comes first. A count
    // of zero, below zero, or equal to the number of reads returns the reads unchanged.
    for (const auto &c : cases)
        EXPECT_EQ(SweepWorker::truncate(c.reads, c.count), c.kept) << c.name;
}

// Worked for point 0: the values are 0.10, 0.20 and 0.90, with mean 0.4. Dropping the farthest
// (0.90) leaves a mean of 0.15. Keeping only the nearest leaves 0.20. Points 1 and 2 follow the
// same way, giving the lists below.
TEST(SweepAveraging, DropsTheFarthestValuesPerPointThenAverages)
{
    // Three reads of three points; S21 read r is S11 read r + 1, so its outliers lie in
    // other reads while each point's set of values is the same.
    static const Complex READS[3][3] = {
        {0.10, {0.5, 0.5}, 0.30},
        {0.20, {0.1, 0.1}, -0.60},
        {0.90, {0.2, 0.2}, 0.35},
    };
    const std::vector<Complex> firstRead{0.10, {0.5, 0.5}, 0.30};
    const std::vector<Complex> secondRead{0.20, {0.1, 0.1}, -0.60};
    const std::vector<Complex> mean{0.4, {0.8 / 3, 0.8 / 3}, 0.05 / 3};
    const std::vector<Complex> nearestTwo{0.15, {0.15, 0.15}, 0.325};  // the farthest value dropped
    const std::vector<Complex> nearest{0.2, {0.2, 0.2}, 0.3};
    const struct {
        const char *name;
        SweepMode mode;
        Averages averages;
        int reads;
        std::vector<Complex> s11, s21;
        bool truncated;
    } cases[] = {
        {"3 with 1 discarded", SweepMode::AVERAGE, {3, 1}, 3, nearestTwo, nearestTwo, true},
        {"3 with none discarded", SweepMode::AVERAGE, {3, 0}, 3, mean, mean, false},
        {"3 with 2 discarded", SweepMode::AVERAGE, {3, 2}, 3, nearest, nearest, true},
        {"3 with 3 discarded is refused", SweepMode::AVERAGE, {3, 3}, 3, mean, mean, true},
        {"1 read with discards", SweepMode::AVERAGE, {1, 2}, 1, firstRead, secondRead, false},
        {"single mode ignores the averaging", SweepMode::SINGLE, {3, 1}, 1, firstRead, secondRead, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto rig = shellRig(
            [](Request request, int count, const Frequencies &range) {
                if (request == Request::frequencies)
                    return test::frequencyLines(range);
                // count is the 1-based number of this request's kind, so S11 takes reads 0, 1, 2.
                // S21 is shifted by one and wraps, so its first request gets READS[1]. That is why
                // the single-read cases expect secondRead for S21.
                const int read = (count - 1 + (request == Request::s21 ? 1 : 0)) % 3;
                return test::valueLines(range, [read](int p, std::int64_t) { return READS[read][p]; });
            },
            3);
        // The first number of Averages matches the read count the cases expect, and the second the
        // values dropped per point. SINGLE mode ignores both.
        rig->owner.sweep.properties->setMode(c.mode);
        rig->owner.sweep.properties->setAverages(c.averages);
        test::LogCapture capture;
        ASSERT_TRUE(rig->run());
        expectValues(rig->worker.data11(), c.s11, "S11");
        expectValues(rig->worker.data21(), c.s21, "S21");
        // Each read requests both parameters once, so the two counts are equal to the number of
        // reads.
        EXPECT_EQ(rig->commands().count("data 0"), c.reads);
        EXPECT_EQ(rig->commands().count("data 1"), c.reads);
        // The debug line also appears in the refused 3-of-3 case, whose values stay the plain
        // mean. It marks that truncation was attempted, not that values were dropped.
        EXPECT_EQ(capture.contains(log::Level::Debug, "Truncating from 3 values to"), c.truncated);
        EXPECT_EQ(rig->trace.events.back(), "finished");
    }
}

TEST(SweepValidation, ImplausibleOrUnreadableValuesAreReReadThenGivenUp)
{
    const QString giveUp0 = GENERAL + "Failed reading data 0 10 times.\n"
                                      "Data outside expected valid ranges, or in an unexpected format.\n\n"
                                      "You can disable data validation on thedevice settings screen.\n\n"
                                      "Stopped in segment 1 of 1 (1000000 to 2000000 Hz).";
    QString giveUp1 = giveUp0;
    giveUp1.replace("data 0", "data 1");
    // More replies than any run here makes, so every request of that kind gets the bad line.
    constexpr int ALWAYS = 1000;
    const struct {
        const char *name;
        Request which;
        QByteArray line;
        // Requests numbered up to this count get the planted line. Later ones get the good value
        // 0.25 -0.5.
        int badReplies;  // the first ones of that kind
        bool validate;
        int requests;
        int reconnects;
        std::optional<Complex> stored;  // none: the run gives up with the message
        QString message;
    } cases[] = {
        {"9.6 with validation", Request::s11, "9.6 0.0", ALWAYS, true, 10, 1, {}, giveUp0},
        {"9.6 without validation", Request::s11, "9.6 0.0", ALWAYS, false, 1, 0, Complex(9.6, 0.0), {}},
        {"S21 out of range", Request::s21, "0.1 -12.5", ALWAYS, true, 10, 1, {}, giveUp1},
        {"limit itself is plausible", Request::s11, "-9.5 9.5", ALWAYS, true, 1, 0, Complex(-9.5, 9.5), {}},
        {"not a number, even without validation", Request::s11, "0.1 abc", ALWAYS, false, 10, 1, {}, giveUp0},
        {"NaN is not plausible", Request::s11, "nan 0.1", ALWAYS, true, 10, 1, {}, giveUp0},
        {"plus signs", Request::s11, "+0.5 -0.5", ALWAYS, true, 1, 0, Complex(0.5, -0.5), {}},
        {"good on the third attempt", Request::s11, "9.6 0.0", 2, true, 3, 0, Complex(0.25, -0.5), {}},
        {"good after the reconnect", Request::s21, "9.6 0.0", 6, true, 7, 1, Complex(0.25, -0.5), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto rig = shellRig([&c](Request request, int count, const Frequencies &range) {
            if (request == Request::frequencies)
                return test::frequencyLines(range);
            if (request == c.which && count <= c.badReplies)
                return sameLine(range, c.line);
            return sameLine(range, "0.25 -0.5");
        });
        rig->owner.vna->validateInput = c.validate;
        // commandsAtOpen holds one entry per opening of the link, so its growth during the run
        // counts reconnects. The opens already present before the run are kept as the baseline.
        const std::size_t opensBefore = rig->commandsAtOpen().size();
        // Cleared so that command counts, and the command indices recorded at a reopen, count from
        // the start of this run.
        rig->clearCommands();
        test::LogCapture capture;
        ASSERT_TRUE(rig->run());

        const QString what = c.which == Request::s11 ? "data 0" : "data 1";
        EXPECT_EQ(rig->commands().count(what), c.requests);
        const std::vector<int> opens = rig->commandsAtOpen();
        ASSERT_EQ(opens.size(), opensBefore + c.reconnects);
        if (c.reconnects) {
            // After the fifth failed request: range, frequencies, (data 0,) five requests.
            EXPECT_EQ(opens.back(), c.which == Request::s11 ? 7 : 8);
        }
        const auto pauses = rig->pauses();
        // Each failed request is followed by a 0.2 s pause. On success that gives one pause fewer
        // than requests. On giving up it gives one per request, ten in all.
        const int rereadWaits = static_cast<int>(std::count(pauses.begin(), pauses.end(), 0.2));
        // A stored value means the re-reads eventually succeeded. Since every point gets the same
        // line, point 3 stands for all of them.
        if (c.stored) {
            EXPECT_EQ(rereadWaits, c.requests - 1);
            const DataList data = c.which == Request::s11 ? rig->worker.data11() : rig->worker.data21();
            EXPECT_EQ(data[3].z(), *c.stored);
            EXPECT_EQ(rig->trace.events, QStringList({"updated", "updated", "finished"}));
        } else {
            // Giving up emits only sweepError, with no finished. The worker is left stopped and
            // nothing is saved.
            EXPECT_EQ(rereadWaits, 10);
            EXPECT_EQ(rig->trace.events, QStringList{"sweepError"});
            EXPECT_EQ(rig->trace.errors, QStringList{c.message});
            EXPECT_TRUE(capture.contains(log::Level::Error,
                                         "Tried and failed to read " + what.toStdString() + " 5 times."));
            EXPECT_TRUE(
                capture.contains(log::Level::Critical,
                                 "Tried and failed to read " + what.toStdString() + " 10 times. Giving up."));
            EXPECT_TRUE(rig->worker.stopped);
            EXPECT_EQ(rig->owner.saveCount(), 0);
        }
        EXPECT_FALSE(rig->worker.running);
    }
}

// Only entry 4 of the first S11 reply is bad. The whole reply is requested again once, and the
// stored value comes from the second reply.
TEST(SweepValidation, UnreadableFieldsAreLoggedPerLine)
{
    auto rig = shellRig([](Request request, int count, const Frequencies &range) {
        if (request == Request::frequencies)
            return test::frequencyLines(range);
        Lines lines = sameLine(range, "0.25 -0.5");
        if (request == Request::s11 && count == 1)
            lines[4] = "1e400x 0.1";
        return lines;
    });
    test::LogCapture capture;
    ASSERT_TRUE(rig->run());
    EXPECT_TRUE(capture.contains(
        log::Level::Error, "An exception occurred reading data 0: could not convert \"1e400x\" to a number"));
    EXPECT_EQ(rig->commands().count("data 0"), 2);
    EXPECT_EQ(rig->worker.data11()[4].z(), Complex(0.25, -0.5));
}

// Unlike a failed validation, a malformed reply is not re-read. The error is shown, the remaining
// segments are abandoned, and finished still follows.
TEST(SweepMalformedReply, ShowsTheErrorThenFinishesRegularly)
{
    const struct {
        const char *name;
        Request which;
        QByteArray line;
        QString message;
    } cases[] = {
        {"two blanks", Request::s11, "0.1  0.2",
         R"(Malformed reply to "data 0": value line "0.1  0.2" is not two numbers separated by one blank)"},
        {"one field", Request::s21, "0.1",
         R"(Malformed reply to "data 1": value line "0.1" is not two numbers separated by one blank)"},
        {"three fields", Request::s11, "0.1 0.2 0.3",
         R"(Malformed reply to "data 0": value line "0.1 0.2 0.3" is not two numbers separated by one blank)"},
        {"frequency not a whole number", Request::frequencies, "1000000.5",
         R"(Malformed reply to "frequencies": invalid frequency "1000000.5")"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto rig = shellRig([&c](Request request, int count, const Frequencies &range) {
            Lines lines =
                request == Request::frequencies ? test::frequencyLines(range) : sameLine(range, "0.25 -0.5");
            // Entry 2 of the first reply of the chosen kind is replaced. For the frequencies case
            // this puts a fractional number among the whole ones.
            if (request == c.which && count == 1)
                lines[2] = c.line;
            return lines;
        });
        // Two segments, so the test can observe that the second segment is never requested.
        rig->owner.sweep.segments = 2;
        rig->owner.vna->validateInput = true;
        // The owner answers the error by flushing and reconnecting the link: by the time
        // the error goes out the task must be done with the instrument.
        QStringList sentBeforeError;
        bool runningAtError = true;
        // A direct connection runs the lambda inside the emit. The snapshot therefore shows the
        // commands sent and the running flag at the moment the error goes out.
        QObject::connect(
            &rig->worker.workerSignals, &WorkerSignals::sweepError, &rig->trace,
            [&] {
                sentBeforeError = rig->commands();
                runningAtError = rig->worker.running;
            },
            Qt::DirectConnection);
        rig->clearCommands();
        ASSERT_TRUE(rig->run());

        EXPECT_EQ(rig->trace.events, QStringList({"sweepError", "finished"}));
        EXPECT_EQ(rig->trace.errors, QStringList{c.message});
        // Not re-read, segment 1 never asked for, the instrument back to the whole range.
        const QStringList commands = rig->commands();
        EXPECT_EQ(commands.count("frequencies"), 1);
        // The last two commands put the instrument back on the whole range and resume it, after
        // the abandoned segment.
        EXPECT_EQ(commands.mid(commands.size() - 2), QStringList({"sweep 1000000 2000000 11", "resume"}));
        // Equal to the final list, so nothing at all is sent after the error is emitted.
        EXPECT_EQ(sentBeforeError, commands);
        EXPECT_FALSE(runningAtError);
        EXPECT_EQ(rig->owner.saveCount(), 0);
        EXPECT_TRUE(rig->worker.stopped);
        EXPECT_FALSE(rig->worker.running);
        EXPECT_EQ(rig->worker.percentage, 100.0);
    }
}

TEST(SweepIrregularReplies, PointCountsThatDoNotFit)
{
    // Grids for one and two segments of 11 points. The placeholder entries below are compared with
    // them.
    const Frequencies onePass = Sweep(1000000, 2000000, 11, 1).get_frequencies();
    const Frequencies planned = Sweep(1000000, 2000000, 11, 2).get_frequencies();
    {
        // S11 one point short: the segment is skipped, the run goes on, and its end says
        // which segment gave nothing and why; no placeholder is handed on as measured.
        auto rig = shellRig([](Request request, int, const Frequencies &range) {
            if (request == Request::frequencies)
                return test::frequencyLines(range);
            Lines lines = sameLine(range, "0.25 -0.5");
            if (request == Request::s11)
                lines.removeLast();
            return lines;
        });
        test::LogCapture capture;
        ASSERT_TRUE(rig->run());
        EXPECT_TRUE(capture.contains(log::Level::Info, "No valid data during this run"));
        EXPECT_EQ(rig->trace.events, QStringList({"updated", "updated", "sweepError", "finished"}));
        EXPECT_EQ(rig->trace.errors,
                  QStringList{"1 of 1 segments gave no values and were left out:\nsegment 1 of 1 (1000000 to "
                              "2000000 Hz): the instrument returned 11 frequencies, 10 S11 and 11 S21 values"});
        // The owner receives an empty list and measuredRaw is empty too. Internally, data11 still
        // holds zero values at the planned frequencies.
        EXPECT_TRUE(rig->owner.saves().back().s11.empty());
        EXPECT_TRUE(rig->worker.measuredRaw().first.empty());
        for (std::size_t n = 0; n < 11; ++n)
            EXPECT_EQ(rig->worker.data11()[n], (Datapoint{onePass[n], 0.0, 0.0})) << n;
    }
    {
        // The middle one of three segments gives nothing: the lists handed on hold the
        // first and the last, in rising frequency, and nothing at 0 Hz.
        const Frequencies threePasses = Sweep(1000000, 2000000, 11, 3).get_frequencies();
        auto rig = shellRig([&threePasses](Request request, int, const Frequencies &range) {
            if (request == Request::frequencies)
                return test::frequencyLines(range);
            Lines lines = sameLine(range, "0.25 -0.5");
            // threePasses[11] is the first frequency of the middle segment. It is used to
            // recognise that segment's S21 request and answer it with no lines at all.
            if (request == Request::s21 && range.front() == threePasses[11])
                lines.clear();
            return lines;
        });
        rig->owner.sweep.segments = 3;
        ASSERT_TRUE(rig->run());
        ASSERT_EQ(rig->trace.errors.size(), 1);
        EXPECT_TRUE(rig->trace.errors[0].startsWith("1 of 3 segments gave no values and were left out:\n"
                                                    "segment 2 of 3 ("))
            << rig->trace.errors[0].toStdString();
        const DataList kept = rig->owner.saves().back().s11;
        ASSERT_EQ(kept.size(), 22u);
        const DataList full = rig->worker.data11();
        for (std::size_t n = 0; n < 22; ++n)
            EXPECT_EQ(kept[n], full[n < 11 ? n : n + 11]) << n;
        EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end(),
                                   [](const Datapoint &a, const Datapoint &b) { return a.freq <= b.freq; }));
        EXPECT_GT(kept.front().freq, 0);
        EXPECT_EQ(rig->worker.measuredRaw().first.size(), 22u);
        // failedSegments counts from zero, so the middle of three segments is 1, while the message
        // names it as segment 2.
        EXPECT_EQ(rig->worker.failedSegments(), std::vector<int>{1});
    }
    {
        // The second of three reads is one point shorter than the first.
        auto rig = shellRig([](Request request, int count, const Frequencies &range) {
            Frequencies shown = range;
            // Every request kind's second reply drops its last point, so frequencies and values
            // stay consistent within a read. Only the read-to-read lengths differ, 11 against 10.
            if (count == 2)
                shown.pop_back();
            return request == Request::frequencies ? test::frequencyLines(shown)
                                                   : sameLine(shown, "0.25 -0.5");
        });
        rig->owner.sweep.properties->setMode(SweepMode::AVERAGE);
        ASSERT_TRUE(rig->run());
        EXPECT_EQ(rig->trace.events.back(), "sweepError");
        ASSERT_EQ(rig->trace.errors.size(), 1);
        EXPECT_TRUE(rig->trace.errors[0].startsWith(GENERAL + "The reads of the segment from 1000000 to "))
            << rig->trace.errors[0].toStdString();
        EXPECT_TRUE(rig->trace.errors[0].endsWith("have different point counts: 11 and 10"));
        // A count mismatch between reads ends the run with the error as the last event, and no
        // list is saved.
        EXPECT_EQ(rig->owner.saveCount(), 0);
    }
    {
        // One point more than asked for: it lands in the next segment's slice; in the
        // last segment it has no place, and the segment fails without writing anything.
        auto rig = shellRig([](Request request, int, const Frequencies &range) {
            Frequencies shown = range;
            // Each reply carries one extra frequency just above the segment's last. The first
            // segment's extra point goes into entry 11.
            shown.push_back(range.back() + 1);
            return request == Request::frequencies ? test::frequencyLines(shown)
                                                   : sameLine(shown, "0.25 -0.5");
        });
        rig->owner.sweep.segments = 2;
        ASSERT_TRUE(rig->run());
        EXPECT_EQ(rig->trace.events, QStringList({"updated", "updated", "updated", "sweepError"}));
        // The second segment starts at entry 11, and its 12 points would need entries 11 to 22 of
        // 22. It is refused, and no finished event follows.
        EXPECT_EQ(rig->trace.errors,
                  QStringList{GENERAL +
                              "Segment 1 returned 12 points, more than fit into the sweep's 22 points "
                              "from entry 11 on"});
        const DataList data = rig->worker.data11();
        EXPECT_EQ(data[10].z(), Complex(0.25, -0.5));
        // Entry 11 still holds the first segment's extra point rather than a value of the second
        // segment, which wrote nothing.
        EXPECT_EQ(data[11], (Datapoint{data[10].freq + 1, 0.25, -0.5}));
        for (std::size_t n = 12; n < 22; ++n)
            EXPECT_EQ(data[n], (Datapoint{planned[n], 0.0, 0.0})) << n;
    }
}

TEST(SweepErrors, IllegalSweepIsReportedWithItsText)
{
    auto rig = shellRig(SegmentShell::plain([](int, std::int64_t) { return Complex(0.5, 0.0); }));
    // An end below the start. The error message shows the sweep with its default properties:
    // SINGLE mode and averages (3, 0).
    rig->owner.sweep.end = 999999;
    rig->clearCommands();
    ASSERT_TRUE(rig->run());
    EXPECT_EQ(rig->trace.events, QStringList{"sweepError"});
    EXPECT_EQ(rig->trace.errors,
              QStringList{GENERAL + "Illegal sweep settings: Sweep(1000000, 999999, 11, 1, "
                                    "Properties('', SweepMode.SINGLE, (3, 0), False))"});
    // The settings are refused before anything reaches the instrument.
    EXPECT_TRUE(rig->commands().isEmpty());
    EXPECT_TRUE(rig->worker.stopped);
    EXPECT_FALSE(rig->worker.running);
}

TEST(SweepErrors, FailingInstrumentsEndTheRunWithOneErrorNamingTheSegmentAndNoHang)
{
    // Once the link failed through a segment's retries, the segments after it are not tried:
    // a frozen instrument costs one segment's time-outs, not one per segment.
    const QString firstOfThree = "\n\nStopped in segment 1 of 3 (";
    const struct {
        const char *name;
        const char *model;
        const char *fault;
        bool unplugAfterFirstSegment;
        QString message;
        QString segment;  // the line naming the segment, up to its range
        QString rest;     // and its end
    } cases[] = {
        {"silent", "Tavrin", "silence", false, GENERAL + "too many retries", firstOfThree,
         " Hz); segments 2 to 3 were not measured."},
        {"drops off halfway through a reply", "Tavrin", "disconnect", false,
         GENERAL + "read failed: the simulated instrument is gone", firstOfThree,
         " Hz); segments 2 to 3 were not measured."},
        {"unplugged between segments", "Tavrin", "none", true,
         GENERAL + "read failed: the simulated instrument is gone",
         "\n\nStopped in segment 2 of 3 (", " Hz); segment 3 was not measured."},
        {"register FIFO that stays short", "Tavrin-R3", "short-fifo", false,
         GENERAL + "the instrument's FIFO read was still short after one retry (3200 of 3232 bytes)",
         firstOfThree, " Hz); segments 2 to 3 were not measured."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        sim::Config config;
        config.model = QLatin1String(c.model);
        // Only the plain model gets a pinned firmware. The other models keep the configuration's
        // default.
        if (config.model == QStringLiteral("Tavrin"))
            config.firmware = QStringLiteral("0.1.9");
        config.fault = QLatin1String(c.fault);
        Rig rig(sim::makeInstrument(config));
        rig.identify();
        rig.owner.sweep.points = 101;
        rig.owner.sweep.segments = 3;
        if (c.unplugAfterFirstSegment)
            rig.owner.onSave = [&rig](int count) {
                if (count == 1)
                    rig.link.unplug();
            };
        ASSERT_TRUE(rig.run());
        EXPECT_EQ(rig.trace.events.back(), "sweepError");
        // A link failure ends the run with the error alone. No finished event follows, unlike the
        // malformed-reply case.
        EXPECT_FALSE(rig.trace.events.contains("finished"));
        ASSERT_EQ(rig.trace.errors.size(), 1);
        const QString error = rig.trace.errors[0];
        EXPECT_TRUE(error.startsWith(c.message + c.segment)) << error.toStdString();
        EXPECT_TRUE(error.endsWith(c.rest)) << error.toStdString();
        EXPECT_FALSE(rig.worker.running);
        EXPECT_TRUE(rig.worker.stopped);
        if (c.unplugAfterFirstSegment) {
            // What was measured before stays; another run fails the same way.
            EXPECT_NE(rig.worker.data11()[100].z(), Complex(0.0));
            EXPECT_EQ(rig.worker.data11()[101].z(), Complex(0.0));
            // Clears the stop flag the failed run left set, as checked just above, before running
            // again on the still-unplugged link.
            rig.worker.stopped = false;
            ASSERT_TRUE(rig.run());
            ASSERT_EQ(rig.trace.errors.size(), 2);
            EXPECT_TRUE(rig.trace.errors[1].startsWith(c.message + firstOfThree)) << rig.trace.errors[1].toStdString();
            // The second run fails in its first segment, so the save count stays at the one save
            // made before the unplug.
            EXPECT_EQ(rig.owner.saveCount(), 1);
        } else {
            EXPECT_EQ(rig.owner.saveCount(), 0);
        }
    }
}
