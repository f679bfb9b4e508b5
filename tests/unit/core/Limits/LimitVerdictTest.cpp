/*
 * Tests the limit checks and their texts. checkSegment judges the samples inside one segment's
 * frequency range against a flat or sloped line. failingSamples merges failing indices across
 * several segments. judge turns a LimitSet and the S11 and S21 lists into a Verdict. The text
 * helpers write values and frequency ranges. Test frequencies are given in MHz and rounded to
 * whole hertz, so expected failing ranges are written in hertz.
 */
#include "core/Limits/LimitVerdict.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

using namespace wavelore;
using namespace wavelore::limits;

namespace {
// Hertz per MHz; the helpers multiply by it and round with llround, so 28.12 MHz lands on exactly
// 28120000 even if the floating product falls just below it.
constexpr std::int64_t MHZ = 1000000;
constexpr double INF = std::numeric_limits<double>::infinity();
// A NaN sample on its own gives NoData; next to real values it is skipped and not judged.
const double NaN = std::nan("");

// Field order is side, start frequency, stop frequency, start value, stop value, as the
// SegmentText tests name them.
Segment upper(double mhzFrom, double mhzTo, double from, double to)
{
    return {Side::Upper, std::llround(mhzFrom * MHZ), std::llround(mhzTo * MHZ), from, to};
}
Segment lower(double mhzFrom, double mhzTo, double from, double to)
{
    return {Side::Lower, std::llround(mhzFrom * MHZ), std::llround(mhzTo * MHZ), from, to};
}
Sample at(double mhz, double value)
{
    return {std::llround(mhz * MHZ), value};
}

// An S11 sample of a given dB value.
Datapoint s11Db(double mhz, double db)
{
    // Turns dB into a linear magnitude on the real axis, for example -20 dB gives 0.1; the dB
    // kinds turn it back, so the verdict texts show the dB value given here.
    return {std::llround(mhz * MHZ), std::pow(10.0, db / 20.0), 0.0};
}

// findKind's result is dereferenced without a check, so the id must name a known kind.
const Kind &kind(const char *id)
{
    return *findKind(QString::fromLatin1(id));
}

struct SegmentCase {
    const char *what;
    Segment segment;
    std::vector<Sample> samples;
    Outcome outcome;
    std::vector<FrequencyRange> failing;
    // The expected worst sample, compared only when the outcome is Fail.
    Sample worst;
};
}  // namespace

TEST(LimitVerdict, SegmentsJudgeTheSamplesInTheirRange)
{
    // First case traced: the line is -15 from 28 to 29 MHz, and the 0 values at 27.9 and 29.1 MHz
    // lie outside it and are ignored. 28.12, 28.2 and 28.34 MHz exceed -15 and form one run; -11.2
    // is the highest, so it is the worst. The sloped case: the line is -12 at 12 MHz, so -11.5
    // fails, while -11 at 11 MHz and -18.5 at 18 MHz are on or under it.
    const SegmentCase cases[] = {
        {"upper, one failing run",
         upper(28, 29, -15, -15),
         {at(27.9, 0), at(28.0, -20), at(28.12, -14), at(28.2, -11.2), at(28.34, -14.9), at(28.5, -16), at(29.1, 0)},
         Outcome::Fail,
         {{28120000, 28340000}},
         at(28.2, -11.2)},
        {"upper, exactly on the line", upper(28, 29, -15, -15), {at(28.5, -15)}, Outcome::Pass, {}, {}},
        {"lower fails below", lower(1, 2, -3, -3), {at(1, -2), at(1.5, -3.5), at(2, -3)}, Outcome::Fail,
         {{1500000, 1500000}}, at(1.5, -3.5)},
        {"ends of the range belong to it", lower(1, 2, -3, -3), {at(1, -4), at(1.5, -2), at(2, -5)}, Outcome::Fail,
         {{1000000, 1000000}, {2000000, 2000000}}, at(2, -5)},
        {"sloped, on the line in the middle", upper(10, 20, -10, -20), {at(15, -15)}, Outcome::Pass, {}, {}},
        {"sloped, above the line where flat ends would pass", upper(10, 20, -10, -20),
         {at(11, -11), at(12, -11.5), at(18, -18.5)}, Outcome::Fail, {{12000000, 12000000}}, at(12, -11.5)},
        {"sloped lower, on the line at both ends", lower(10, 20, 1, 3), {at(10, 1), at(20, 3)}, Outcome::Pass, {}, {}},
        {"no sample in the range", upper(30, 40, -15, -15), {at(28, -20), at(29, -20), at(41, 0)},
         Outcome::NoData, {}, {}},
        {"infinite VSWR above an upper limit", upper(1, 2, 2, 2), {at(1, 1.5), at(1.5, INF), at(2, 1.2)},
         Outcome::Fail, {{1500000, 1500000}}, at(1.5, INF)},
        {"minus infinity dB passes an upper limit", upper(1, 2, -15, -15), {at(1.5, -INF)}, Outcome::Pass, {}, {}},
        {"minus infinity dB fails a lower limit", lower(1, 2, -15, -15), {at(1.5, -INF)}, Outcome::Fail,
         {{1500000, 1500000}}, at(1.5, -INF)},
        {"not-a-number alone is no data", upper(1, 2, 0, 0), {at(1.5, NaN)}, Outcome::NoData, {}, {}},
        {"not-a-number is not judged beside numbers", upper(1, 2, 0, 0), {at(1.2, NaN), at(1.5, -1)},
         Outcome::Pass, {}, {}},
        {"two runs, the worst in the second", upper(1, 2, 0, 0),
         {at(1.1, 1), at(1.2, 2), at(1.3, -1), at(1.4, 0.5), at(1.5, 3), at(1.6, 3)}, Outcome::Fail,
         {{1100000, 1200000}, {1400000, 1600000}}, at(1.5, 3)},
    };
    for (const SegmentCase &c : cases) {
        SCOPED_TRACE(c.what);
        const SegmentResult result = checkSegment(c.segment, c.samples);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.failing, c.failing);
        // With no failure the worst sample has no expected value, so it is not compared.
        if (c.outcome == Outcome::Fail) {
            EXPECT_EQ(result.worst.freq, c.worst.freq);
            EXPECT_EQ(result.worst.value, c.worst.value);
        }
    }
}

TEST(LimitVerdict, FailingSamplesOfOverlappingSegmentsAreListedOnce)
{
    // Sample 2 (2 MHz, -0.5) passes the first line but fails the second. Sample 3 fails both and
    // is still listed once. Sample 5 at 4 MHz fails because a range's end belongs to it. The
    // samples at 0.5 and 5 MHz lie outside both segments.
    const Segment segments[] = {upper(1, 3, 0, 0), upper(2, 4, -1, -1)};
    const Sample samples[] = {at(0.5, 9), at(1, 1), at(2, -0.5), at(2.5, 0.5), at(3.5, -2), at(4, -0.5), at(5, 9)};
    EXPECT_EQ(failingSamples(segments, samples), (std::vector<std::size_t>{1, 2, 3, 5}));
}

TEST(LimitVerdict, TextsNameTheChartTheRangeAndTheWorstSample)
{
    LimitSet limits;
    limits.setSegments(QStringLiteral("s11_return_loss"), {upper(28, 29, -15, -15)});
    const DataList s11 = {s11Db(28.0, -20), s11Db(28.12, -14), s11Db(28.2, -11.2), s11Db(28.34, -14.9),
                          s11Db(28.5, -16), s11Db(29.0, -15)};
    // The empty third argument is the S21 list; only the S11 kind has limits here.
    const Verdict failed = judge(limits, s11, {});
    EXPECT_EQ(failed.line().toStdString(),
              "FAIL: S11 Return Loss above -15 dB at 28.12\u201328.34 MHz (worst -11.2 dB at 28.20 MHz)");

    const DataList good = {s11Db(28.0, -20), s11Db(28.5, -15), s11Db(29.0, -30)};
    const Verdict passed = judge(limits, good, {});
    EXPECT_TRUE(passed.passed());
    EXPECT_EQ(passed.line(), QStringLiteral("PASS"));
    EXPECT_EQ(passed.lines(), QStringList{QStringLiteral("PASS")});

    // A limit whose range holds no sample makes the verdict fail, not pass.
    limits.setSegments(QStringLiteral("s11_return_loss"), {upper(30, 40, -15, -15)});
    const Verdict empty = judge(limits, good, {});
    EXPECT_FALSE(empty.passed());
    EXPECT_EQ(empty.line().toStdString(), "FAIL: S11 Return Loss: no data in 30\u201340 MHz");

    // Without any limits the verdict is not limited and has no text at all, not even PASS.
    EXPECT_FALSE(judge(LimitSet{}, good, {}).limited);
    EXPECT_TRUE(judge(LimitSet{}, good, {}).line().isEmpty());
}

TEST(LimitVerdict, AViolationIsNamedBeforeAnEarlierSegmentWithoutData)
{
    LimitSet limits;
    limits.setSegments(QStringLiteral("s11_return_loss"), {upper(30, 40, -15, -15)});
    // The second S21 line slopes from -1 at 3 MHz to -6 at 4 MHz. So -1.5 fails at 3 MHz, -2
    // passes against -3.5 at 3.5 MHz, and -7 fails against -6 at 4 MHz.
    limits.setSegments(QStringLiteral("s21_gain"), {lower(1, 2, -3, -3), lower(3, 4, -1, -6)});
    const DataList s11 = {s11Db(1, -20)};
    // s11Db only builds a sample of a given dB magnitude, so it serves for S21 too.
    const DataList s21 = {s11Db(1, -1), s11Db(1.5, -4), s11Db(2, -2), s11Db(3, -1.5), s11Db(3.5, -2), s11Db(4, -7)};
    const Verdict verdict = judge(limits, s11, s21);
    ASSERT_EQ(verdict.findings.size(), 3u);
    // line() names a violation even though the S11 no-data finding comes first in lines().
    EXPECT_EQ(verdict.line().toStdString(),
              "FAIL: S21 Gain below -3 dB at 1.500 MHz (worst -4 dB at 1.500 MHz)");
    const QStringList lines = verdict.lines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].toStdString(), "FAIL: S11 Return Loss: no data in 30\u201340 MHz");
    EXPECT_EQ(lines[2].toStdString(),
              "FAIL: S21 Gain below -1 to -6 dB at 3.000 MHz, 4.000 MHz (worst -7 dB at 4.000 MHz)");
}

TEST(LimitVerdict, ValuesAndFrequenciesAreWrittenInTheirUnits)
{
    // Inductance takes an SI prefix, infinite VSWR is the infinity sign, and phase is rounded to
    // whole degrees. Measured ranges use two or three decimals as shown. Equal ends collapse to
    // one frequency, switching to GHz. Segment ranges drop trailing zeros.
    EXPECT_EQ(valueText(kind("s11_inductance"), 10e-9).toStdString(), "10 nH");
    EXPECT_EQ(valueText(kind("s11_vswr"), INF).toStdString(), "\u221E");
    EXPECT_EQ(valueText(kind("s11_phase"), -123.456).toStdString(), "-123 \u00B0");
    EXPECT_EQ(valueText(kind("s11_return_loss"), -0.05).toStdString(), "-0.05 dB");
    EXPECT_EQ(measuredRangeText(28120000, 28340000).toStdString(), "28.12\u201328.34 MHz");
    EXPECT_EQ(measuredRangeText(900000, 1200000).toStdString(), "0.900\u20131.200 MHz");
    EXPECT_EQ(measuredRangeText(2450000000, 2450000000).toStdString(), "2.450 GHz");
    EXPECT_EQ(segmentRangeText(30 * MHZ, 40 * MHZ).toStdString(), "30\u201340 MHz");
    EXPECT_EQ(segmentRangeText(500000, 1250000).toStdString(), "0.5\u20131.25 MHz");
}

TEST(LimitKinds, ValuesAreTheChartsQuantities)
{
    // A phase falling by 360 degrees per MHz is a delay of 1000 ns, on either list.
    DataList turning;
    for (int i = 0; i < 8; ++i) {
        // Each step is -45° and 125 kHz, so phase falls 360° per MHz, a delay of 1 µs, which is
        // 1000 ns.
        const double angle = -2.0 * std::numbers::pi * 0.125 * i;
        turning.push_back({10 * MHZ + i * 125000, std::cos(angle), std::sin(angle)});
    }
    for (const char *id : {"s11_group_delay", "s21_group_delay"})
        for (const Sample &s : samplesOf(kind(id), turning))
            EXPECT_NEAR(s.value, 1000.0, 1e-6) << id;
    // A single sample has no neighbour to take a phase slope from, so its group delay is NaN.
    EXPECT_TRUE(std::isnan(samplesOf(kind("s11_group_delay"), {turning[0]})[0].value));

    // A reflection of 1 is an open: VSWR is infinite. A reflection of 0 is a matched load: return
    // loss is -infinity dB and impedance is the 50 Ω reference.
    const DataList open = {{MHZ, 1.0, 0.0}};
    EXPECT_EQ(samplesOf(kind("s11_vswr"), open)[0].value, INF);
    const DataList load = {{MHZ, 0.0, 0.0}};
    EXPECT_EQ(samplesOf(kind("s11_return_loss"), load)[0].value, -INF);
    EXPECT_NEAR(samplesOf(kind("s11_impedance"), load)[0].value, 50.0, 1e-12);

    // The charts that draw two traces have a kind per trace.
    ASSERT_EQ(kindsOfChart(u"s11", u"real_imag").size(), 2u);
    EXPECT_STREQ(kindsOfChart(u"combined", u"log_mag")[1]->id, "combined_s21");
    EXPECT_TRUE(kindsOfChart(u"s11", u"smith").empty());
}
