/*
 * Checks the low-pass, high-pass, band-pass and band-stop reports against synthetic first-order
 * and single-resonator responses whose drop points follow in closed form, then against short gain
 * lists that stop an analysis at each stage. Each analysis takes the sweep and its point count;
 * all but band-stop also take the marker's index and name. It returns indices of the -3, -6, -10,
 * -20 and -60 dB points, their texts, a result line and marker moves. A found point is a sample,
 * not an interpolated crossing, so checks allow one sweep step.
 */
#include "core/Analysis/FilterReport.h"

#include "support/QtPrinters.h"
#include "SyntheticSweeps.h"
#include "core/Analysis/Search.h"
#include "core/Formatting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace wavelore;
using namespace wavelore::analysis;
using test::fromGains;
using test::nearest;
using test::sweepOf;

namespace {

const QString M1 = QStringLiteral("Marker 1");

// A missing index fails the test here and yields NaN, so every comparison using it fails too
// instead of indexing past the list.
double freqOf(const DataList &d, std::optional<std::size_t> i)
{
    EXPECT_TRUE(i.has_value());
    return i ? static_cast<double>(d[*i].freq) : std::nan("");
}

// The number at the start of a label text such as "5.78 dB / octave".
double leadingNumber(const QString &text)
{
    // Gives 0 when the first word is no number, which then fails the near checks around 6 and 20.
    return text.section(' ', 0, 0).toDouble();
}

// Where a first-order section's gain is `drop` dB below its gain at `reference` (hertz).
double lowPassDropPoint(double fc, double reference, double drop)
{
    // r is the gain at the reference in dB, slightly below 0, and the point sought lies drop dB
    // under it: 1 + (f/fc)² = 10^((drop − r)/10). For a reference far below fc and drop 3, f ≈ fc
    // · √0.995 ≈ 0.998 fc.
    const double r = -10.0 * std::log10(1.0 + std::pow(reference / fc, 2));
    return fc * std::sqrt(std::pow(10.0, (drop - r) / 10.0) - 1.0);
}

}  // namespace

TEST(FilterAnalysis, FirstOrderLowPassRollsOffSixDbPerOctaveTwentyPerDecade)
{
    const double fc = 1e6;
    const int n = 4001;
    const DataList s21 = sweepOf(test::firstOrderLowPass(fc), 1e3, 50e6, n, true);
    // The tolerances below assume neighbours differ by this constant ratio: 50000 to 1 over 4000
    // gaps is about 1.0027 per step.
    const double step = std::pow(50e6 / 1e3, 1.0 / (n - 1));  // ratio of neighbours
    // Marker 1 is placed near 10 kHz, while the truths below take 1 kHz, point 0 and the reported
    // peak, as their reference.
    const OneSidedReport r = lowPassAnalysis(s21, s21.size(), static_cast<int>(nearest(s21, 10e3)), M1);

    EXPECT_EQ(r.result, "Analysis complete (4001 points)");
    EXPECT_EQ(r.peak, 0u);  // the gain only falls
    // Each point is the first sample past the true crossing: at most one step beyond it.
    const auto past = [&](std::optional<std::size_t> i, double drop) {
        const double truth = lowPassDropPoint(fc, 1e3, drop);
        const double f = freqOf(s21, i);
        EXPECT_GE(f, truth * (1 - 1e-6)) << drop << " dB";
        EXPECT_LE(f, truth * step * (1 + 1e-6)) << drop << " dB";
    };
    past(r.points.cutoff, 3.0);
    // The 3 dB sample also lands within 1 % of fc.
    EXPECT_NEAR(freqOf(s21, r.points.cutoff), fc, fc * 0.01);
    past(r.points.sixDb, 6.0);
    past(r.points.tenDb, 10.0);
    past(r.points.twentyDb, 20.0);
    // The cutoff text adds the gain of the found sample. It rounds to -3.0 here because the sample
    // lies at most one step past the crossing.
    EXPECT_EQ(r.edge.cutoff, format_frequency(freqOf(s21, r.points.cutoff)) + " (-3.0 dB)");
    EXPECT_EQ(r.edge.sixDb, format_frequency(freqOf(s21, r.points.sixDb)));

    // 10 dB and 20 dB down lie about half a decade apart; the slope between them is close
    // to the asymptotic 6 dB / octave, 20 dB / decade (a little less, not yet asymptotic).
    EXPECT_NEAR(std::log10(freqOf(s21, r.points.twentyDb) / freqOf(s21, r.points.tenDb)), 0.5, 0.05);
    EXPECT_TRUE(r.edge.perOctave.endsWith(" dB / octave")) << r.edge.perOctave.toStdString();
    EXPECT_TRUE(r.edge.perDecade.endsWith(" dB / decade")) << r.edge.perDecade.toStdString();
    // Worked: f10 ≈ 3 fc and f20 ≈ 9.95 fc, 0.52 decade apart for 10 dB. That is about 19 dB per
    // decade, or 5.8 dB per octave.
    EXPECT_NEAR(leadingNumber(r.edge.perOctave), 6.0, 0.5);
    EXPECT_NEAR(leadingNumber(r.edge.perDecade), 20.0, 1.5);

    // -60 dB (near 1 GHz) lies beyond the sweep: extrapolated along the 10-20 dB line,
    // which overestimates a slope that is still steepening.
    EXPECT_FALSE(r.points.sixtyDb);
    ASSERT_TRUE(r.edge.sixtyDb.endsWith(" (derived)")) << r.edge.sixtyDb.toStdString();
    // At that slope, 40 dB beyond f20 is about 2.1 decades further, near 1.2 GHz. This is above
    // the true -60 dB point near 1 GHz and below the 1.3 GHz bound.
    const double f60 = extrapolateSixty(freqOf(s21, r.points.tenDb), freqOf(s21, r.points.twentyDb));
    EXPECT_EQ(r.edge.sixtyDb, format_frequency(f60) + " (derived)");
    EXPECT_GT(f60, lowPassDropPoint(fc, 1e3, 60.0));
    EXPECT_LT(f60, 1.3e9);

    // Marker 1 goes to the peak, point 0, and marker 2 to the cutoff sample.
    const std::vector<MarkerMove> moves = {{1, s21[0].freq}, {2, s21[*r.points.cutoff].freq}};
    EXPECT_EQ(r.moves, moves);
}

TEST(FilterAnalysis, FirstOrderHighPassIsTheMirrorImage)
{
    const double fc = 1e6;
    const int n = 4001;
    const DataList s21 = sweepOf(test::firstOrderHighPass(fc), 20e3, 50e6, n, true);
    const double step = std::pow(50e6 / 20e3, 1.0 / (n - 1));
    // Marker 1 sits near 40 MHz; the reference is the top end, reported as peak n − 1.
    const OneSidedReport r = highPassAnalysis(s21, s21.size(), static_cast<int>(nearest(s21, 40e6)), M1);

    EXPECT_EQ(r.result, "Analysis complete (4001 points)");
    EXPECT_EQ(r.peak, static_cast<std::size_t>(n - 1));
    // High-pass drop points mirror the low-pass ones about fc (f -> fc² / f).
    const auto below = [&](std::optional<std::size_t> i, double drop) {
        // The fc²/f mirror maps the 50 MHz top end to a 20 kHz low-pass reference and maps that
        // drop point back. The found sample lies at or below the truth, at most one step under it.
        const double truth = fc * fc / lowPassDropPoint(fc, fc * fc / 50e6, drop);
        const double f = freqOf(s21, i);
        EXPECT_LE(f, truth * (1 + 1e-6)) << drop << " dB";
        EXPECT_GE(f, truth / step * (1 - 1e-6)) << drop << " dB";
    };
    below(r.points.cutoff, 3.0);
    below(r.points.tenDb, 10.0);
    below(r.points.twentyDb, 20.0);
    EXPECT_NEAR(leadingNumber(r.edge.perOctave), 6.0, 0.5);
    EXPECT_NEAR(leadingNumber(r.edge.perDecade), 20.0, 1.5);
    // The derived -60 dB point comes out below both the 20 dB and the 10 dB points.
    ASSERT_TRUE(r.edge.sixtyDb.endsWith(" (derived)"));
    const double f60 = extrapolateSixty(freqOf(s21, r.points.tenDb), freqOf(s21, r.points.twentyDb));
    EXPECT_LT(f60, freqOf(s21, r.points.twentyDb));
    // This mirrors the roughly 1 GHz low-pass figure: fc² / 1 GHz = 1 kHz, below this sweep's 20
    // kHz start.
    EXPECT_NEAR(f60, 1e3, 250.0);
}

TEST(FilterAnalysis, BandPassWithEdgesAtTenAndTwelveMegahertz)
{
    // One resonator: -3 dB edges at fl and fu with fl·fu = f0² and fu - fl = f0 / Q.
    const double fl = 10e6, fu = 12e6;
    // f0 = √(10 · 12) MHz ≈ 10.954 MHz and Q ≈ 10.954 / 2 ≈ 5.477. 4901 points over 49 MHz lie 10
    // kHz apart, the step used as tolerance.
    const double f0 = std::sqrt(fl * fu), q = f0 / (fu - fl);
    const double step = 10e3;
    const DataList s21 = sweepOf(test::resonatorBandPass(f0, q), 1e6, 50e6, 4901);
    const TwoSidedReport r = bandPassAnalysis(s21, s21.size(), static_cast<int>(nearest(s21, 11e6)), M1);

    EXPECT_EQ(r.result, "Analysis complete (4901 points)");
    ASSERT_TRUE(r.centerFrequency && r.bandwidth && r.q);
    EXPECT_NEAR(*r.centerFrequency, 10.954451e6, step);  // the geometric mean, not 11 MHz
    EXPECT_NEAR(*r.bandwidth, 2e6, 2 * step);
    EXPECT_NEAR(*r.q, 5.477, 0.03);
    EXPECT_NEAR(freqOf(s21, r.lowerPoints.cutoff), fl, step);
    EXPECT_NEAR(freqOf(s21, r.upperPoints.cutoff), fu, step);
    EXPECT_EQ(r.center, format_frequency(*r.centerFrequency));
    EXPECT_EQ(r.span, format_frequency(*r.bandwidth));
    // The Q text has two decimals: 5.477 gives "5.48".
    EXPECT_EQ(r.quality, "5.48");

    // -6 dB where Q·|f/f0 - f0/f| = √(10^0.6 - 1).
    const double y = std::sqrt(std::pow(10.0, 0.6) - 1.0) / q;
    // With x − 1/x = y, the positive root is x = (y + √(y² + 4)) / 2. The lower point is f0/x,
    // since x and 1/x give the same |x − 1/x|.
    const double x6 = (y + std::sqrt(y * y + 4.0)) / 2.0;
    EXPECT_NEAR(freqOf(s21, r.lowerPoints.sixDb), f0 / x6, step);
    EXPECT_NEAR(freqOf(s21, r.upperPoints.sixDb), f0 * x6, step);
    EXPECT_EQ(r.sixDbSpan,
              format_frequency(freqOf(s21, r.upperPoints.sixDb) - freqOf(s21, r.lowerPoints.sixDb)));
    EXPECT_TRUE(r.lower.sixtyDb.endsWith(" (derived)"));

    ASSERT_EQ(r.moves.size(), 3u);
    // Marker 2 goes to the lower cutoff and marker 3 to the upper one; marker 1 comes last, at the
    // centre rounded to whole hertz.
    EXPECT_EQ(r.moves[0], (MarkerMove{2, s21[*r.lowerPoints.cutoff].freq}));
    EXPECT_EQ(r.moves[1], (MarkerMove{3, s21[*r.upperPoints.cutoff].freq}));
    EXPECT_EQ(r.moves[2].marker, 1);
    EXPECT_EQ(r.moves[2].frequency, std::llround(*r.centerFrequency));
}

TEST(FilterAnalysis, BandStopOnANotchMeasuresTheStopBand)
{
    const double fl = 10e6, fu = 12e6;
    const double f0 = std::sqrt(fl * fu), q = f0 / (fu - fl);
    const double step = 10e3;
    const DataList s21 = sweepOf(test::resonatorNotch(f0, q), 1e6, 50e6, 4901);
    const TwoSidedReport r = bandStopAnalysis(s21, s21.size());

    EXPECT_EQ(r.result, "Analysis complete (4901 points)");
    // 1 MHz lies a factor of 11 below f0, while 50 MHz lies only about 4.6 above it.
    EXPECT_EQ(r.reference, 0u);  // highest gain: the end farthest from the notch on a log axis
    EXPECT_NEAR(freqOf(s21, r.lowerPoints.cutoff), fl, step);
    EXPECT_NEAR(freqOf(s21, r.upperPoints.cutoff), fu, step);
    ASSERT_TRUE(r.centerFrequency && r.bandwidth && r.q);
    EXPECT_NEAR(*r.centerFrequency, 10.954451e6, step);
    EXPECT_NEAR(*r.bandwidth, 2e6, 2 * step);
    EXPECT_NEAR(*r.q, 5.477, 0.03);
    // The -6 dB points lie inside the notch, where Q·|f/f0 - f0/f| = 1/√3: the narrower span.
    const double y = 1.0 / std::sqrt(3.0) / q;
    const double x6 = (y + std::sqrt(y * y + 4.0)) / 2.0;
    EXPECT_NEAR(freqOf(s21, r.lowerPoints.sixDb), f0 / x6, step);
    EXPECT_NEAR(freqOf(s21, r.upperPoints.sixDb), f0 * x6, step);
    // In a notch the -6 dB point lies nearer f0 than the -3 dB point, the reverse of the
    // band-pass, so the lower -6 dB frequency is the higher one.
    EXPECT_GT(freqOf(s21, r.lowerPoints.sixDb), freqOf(s21, r.lowerPoints.cutoff));
    EXPECT_EQ(r.moves.back(), (MarkerMove{1, std::llround(*r.centerFrequency)}));
}

TEST(FilterAnalysis, StopsAndTheirTexts)
{
    const DataList empty;
    // fromGains puts point i at 1 MHz plus i · 100 kHz, so point 4 reads as 1.4 MHz below.
    const DataList lowPassEndingEarly = fromGains({0, 0, -1, -2, -4, -5});
    const DataList flat = fromGains({0, -1, -2, -1, 0});
    const DataList passBandAtStart = fromGains({0, 0, -1, -5, -10});
    const DataList upperSideShort = fromGains({-30, -20, -10, -5, 0, 0, -1, -4, -5});
    // Every edge is found on this list, yet the result adds the insufficient-data line after the
    // complete text.
    const DataList coarse = fromGains({-40, -30, -20, -10, -5, 0, 0, -5, -10, -20, -30, -40});
    // Only point 2 falls 3 dB or more.
    const DataList onePointNotch = fromGains({0, -1, -10, -1, 0});

    struct Case {
        const char *name;
        std::function<QString()> result;
        std::function<std::size_t()> moves;
        QString expected;
        std::size_t expectedMoves;
    };
    const auto low = [](const DataList &d, int p) { return lowPassAnalysis(d, d.size(), p, M1); };
    const auto high = [](const DataList &d, int p) { return highPassAnalysis(d, d.size(), p, M1); };
    const auto band = [](const DataList &d, int p) { return bandPassAnalysis(d, d.size(), p, M1); };
    const auto stop = [](const DataList &d) { return bandStopAnalysis(d, d.size()); };
    // Each analysis runs inside the loop through these lambdas, once for the text and once for the
    // move count, so a failure names its case. Marker index -1 and index 5 (one past five points)
    // both count as unplaced. A stop before the cutoff makes no moves, while a stop after it keeps
    // 2 or 3.
    const Case cases[] = {
        {"low-pass, no data", [&] { return low(empty, 0).result; },
         [&] { return low(empty, 0).moves.size(); }, NO_DATA, 0},
        {"low-pass, marker 1 unplaced", [&] { return low(flat, -1).result; },
         [&] { return low(flat, -1).moves.size(); }, "Please place Marker 1 in the passband.", 0},
        {"low-pass, marker 1 beyond the list", [&] { return low(flat, 5).result; },
         [&] { return low(flat, 5).moves.size(); }, "Please place Marker 1 in the passband.", 0},
        {"low-pass, never 3 dB down", [&] { return low(flat, 0).result; },
         [&] { return low(flat, 0).moves.size(); }, "Cutoff location not found.", 0},
        {"low-pass, ends between -3 and -6 dB", [&] { return low(lowPassEndingEarly, 0).result; },
         [&] { return low(lowPassEndingEarly, 0).moves.size(); }, "6 dB location not found.", 2},
        {"high-pass, no data", [&] { return high(empty, 0).result; },
         [&] { return high(empty, 0).moves.size(); }, NO_DATA, 0},
        {"high-pass, never 3 dB down", [&] { return high(flat, 4).result; },
         [&] { return high(flat, 4).moves.size(); }, "Cutoff location not found.", 0},
        {"band-pass, no data", [&] { return band(empty, 0).result; },
         [&] { return band(empty, 0).moves.size(); }, NO_DATA, 0},
        {"band-pass, marker 1 unplaced", [&] { return band(coarse, -1).result; },
         [&] { return band(coarse, -1).moves.size(); }, "Please place Marker 1 in the passband.", 0},
        {"band-pass, sweep starts in the pass band", [&] { return band(passBandAtStart, 1).result; },
         [&] { return band(passBandAtStart, 1).moves.size(); }, "Lower cutoff location not found.", 0},
        {"band-pass, sweep ends in the pass band",
         [&] {
             // Only the rising side exists: no point after the passband falls 3 dB.
             return band(fromGains({-10, -5, 0, 0}), 2).result;
         },
         [&] {
             return band(fromGains({-10, -5, 0, 0}), 2).moves.size();
         },
         "Upper cutoff location not found.", 0},
        {"band-pass, ends between upper -3 and -6 dB", [&] { return band(upperSideShort, 5).result; },
         [&] { return band(upperSideShort, 5).moves.size(); }, "Upper 6 dB location not found.", 3},
        {"band-pass, lower side stops between -3 and -6 dB",
         [&] {
             // With marker 1 on point 1, the lower side ends at point 0, 4 dB down but never 6.
             // The upper side is complete, so all three moves are still made.
             return band(fromGains({-4, 0, -10}), 1).result;
         },
         [&] {
             return band(fromGains({-4, 0, -10}), 1).moves.size();
         },
         "Lower 6 dB location not found.", 3},
        {"band-pass, coarse sweep", [&] { return band(coarse, 5).result; },
         [&] { return band(coarse, 5).moves.size(); }, completeText(12) + "\n" + INSUFFICIENT_DATA, 3},
        {"band-stop, no data", [&] { return stop(empty).result; }, [&] { return stop(empty).moves.size(); },
         NO_DATA, 0},
        {"band-stop, no stop band", [&] { return stop(flat).result; },
         [&] { return stop(flat).moves.size(); }, "Lower cutoff location not found.", 0},
        {"band-stop, a one-point notch", [&] { return stop(onePointNotch).result; },
         [&] { return stop(onePointNotch).moves.size(); }, INSUFFICIENT_DATA, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.result(), c.expected) << c.name;
        EXPECT_EQ(c.moves(), c.expectedMoves) << c.name;
    }
}

TEST(FilterAnalysis, WhatIsFoundBeforeAStopStaysShown)
{
    // Low-pass ending between -3 and -6 dB: marker 1 on the peak, marker 2 on the cutoff.
    const OneSidedReport low = lowPassAnalysis(fromGains({0, 0, -1, -2, -4, -5}), 6, 2, M1);
    // Point 4 is the first at least 3 dB down, so the cutoff text shows its own -4.0 dB. No point
    // reaches -6.
    EXPECT_EQ(low.edge.cutoff, format_frequency(1.4e6) + " (-4.0 dB)");
    EXPECT_TRUE(low.edge.sixDb.isEmpty());
    // Marker 1 goes to point 0, 1 MHz, although it was passed at point 2.
    EXPECT_EQ(low.moves, (std::vector<MarkerMove>{{1, 1000000}, {2, 1400000}}));

    // Band-pass ending between the upper -3 and -6 dB points: the lower side complete.
    const TwoSidedReport band = bandPassAnalysis(fromGains({-30, -20, -10, -5, 0, 0, -1, -4, -5}), 9, 5, M1);
    EXPECT_FALSE(band.lower.sixDb.isEmpty());
    EXPECT_FALSE(band.lower.sixtyDb.isEmpty());
    EXPECT_FALSE(band.lower.perDecade.isEmpty());
    EXPECT_FALSE(band.upper.cutoff.isEmpty());
    EXPECT_TRUE(band.upper.sixDb.isEmpty());
    EXPECT_TRUE(band.sixDbSpan.isEmpty());
    EXPECT_FALSE(band.center.isEmpty());
}

TEST(FilterAnalysis, SixtyDbAndRolloffFallBacks)
{
    // Reaches -10 but not -20 dB: nothing to extrapolate from.
    const OneSidedReport shallow = lowPassAnalysis(fromGains({0, -4, -7, -11, -15}), 5, 0, M1);
    EXPECT_EQ(shallow.edge.sixtyDb, "Not calculated");
    EXPECT_EQ(shallow.edge.perOctave, "Not calculated");
    EXPECT_EQ(shallow.edge.perDecade, "Not calculated");

    // One step from above -10 to below -20 dB: the 10 and 20 dB points coincide.
    const OneSidedReport cliff = lowPassAnalysis(fromGains({0, -4, -7, -25, -30}), 5, 0, M1);
    // -25 at point 3 is the first sample past both -10 and -20. With one frequency for both, the
    // derived -60 dB point stays at 1.3 MHz, and the slopes have no width to work on.
    EXPECT_EQ(cliff.points.tenDb, cliff.points.twentyDb);
    EXPECT_EQ(cliff.edge.sixtyDb, format_frequency(1.3e6) + " (derived)");
    EXPECT_EQ(cliff.edge.perOctave, "Not calculated");
    EXPECT_EQ(cliff.edge.perDecade, "Not calculated");

    // High-pass whose first point is the only one more than 60 dB down: index 0 is found.
    const OneSidedReport deep = highPassAnalysis(fromGains({-70, -30, -20, -10, -5, -2, 0}), 7, 6, M1);
    EXPECT_EQ(deep.points.sixtyDb, 0u);
    // A point found directly, -70 at 1 MHz, gets no "(derived)" suffix.
    EXPECT_EQ(deep.edge.sixtyDb, format_frequency(1e6));
    // Walking down from the peak at point 6 gives -2 at point 5, then -5 at point 4, 1.4 MHz, the
    // first sample 3 dB down.
    EXPECT_EQ(deep.edge.cutoff, format_frequency(1.4e6) + " (-5.0 dB)");
    EXPECT_EQ(deep.result, "Analysis complete (7 points)");

    // Band-stop whose notch reaches the first point: the lower cutoff is point 0.
    const TwoSidedReport notch = bandStopAnalysis(fromGains({-20, -10, -5, -1, 0, 0}), 6);
    // With the minimum on point 0, both lower points come out as 0, and marker 2 moves to 1 MHz.
    EXPECT_EQ(notch.lowerPoints.cutoff, 0u);
    EXPECT_EQ(notch.lowerPoints.sixDb, 0u);
    EXPECT_EQ(notch.moves.front(), (MarkerMove{2, 1000000}));
}
