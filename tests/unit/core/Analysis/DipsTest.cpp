/*
 * Checks the dip search over VSWR values and the two reports built on it. findDips works on bare
 * values and a limit; vswrAnalysis turns a sweep into result rows plus the dips it keeps;
 * magLoopAnalysis keeps one dip, adds a Q row and a narrowed sweep range. The synthetic sweeps put
 * point i at the start plus i steps, 1 MHz and 100 kHz unless given, so point 3 reads as 1.3 MHz
 * in the expected rows.
 */
#include "core/Analysis/Dips.h"

#include "support/QtPrinters.h"
#include "SyntheticSweeps.h"
#include "core/Formatting.h"

#include <gtest/gtest.h>

using namespace wavelore;
using namespace wavelore::analysis;
using test::fromVswr;
using Kind = ResultRow::Kind;

namespace {
QString f(std::int64_t hz)
{
    return format_frequency(static_cast<double>(hz));
}
// The separator row between two dips: kind line, with empty label and text.
const ResultRow LINE{Kind::line, {}, {}};
}  // namespace

TEST(VswrDips, RunsBelowTheLimitAndTheLastPointNeverInside)
{
    struct Case {
        std::vector<double> values;
        std::vector<Dip> expected;
    };
    // Each expected dip reads as first index, index of the lowest value, last index. In the first
    // case, 1.2, 1.1 and 1.3 at points 1 to 3 give {1, 2, 3}.
    const Case cases[] = {
        {{2, 1.2, 1.1, 1.3, 2, 1.4, 2}, {{1, 2, 3}, {5, 5, 5}}},
        {{2, 1.2, 1.1}, {{1, 1, 1}}},         // point 2 is lower, but it is the last
        {{1.2, 1.2, 1.3, 1.4}, {{0, 0, 2}}},  // equal lowest values: the first
        {{1.5, 2, 1.5}, {}},                  // not below the limit: strictly
        {{1.4}, {}},                          // a single point is the last point
        {{}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(findDips(c.values, 1.5), c.expected) << c.values.size() << " values";
}

TEST(VswrDips, TwoDipsListedInSweepOrder)
{
    const DataList s11 = fromVswr({2, 1.2, 1.1, 1.3, 2, 1.4, 2});
    const DipReport r = vswrAnalysis(s11, 1.5, 3);
    // A dip of several points gets Start, Minimum with its VSWR, End and Span rows, where the span
    // is end minus start (1.3 − 1.1 MHz). A one-point dip gets only a Low spot row, and a LINE
    // stands between dips.
    const std::vector<ResultRow> rows = {
        {Kind::pair, "Start", f(1100000)},
        {Kind::pair, "Minimum", f(1200000) + " (1.1)"},
        {Kind::pair, "End", f(1300000)},
        {Kind::pair, "Span", f(200000)},
        LINE,
        {Kind::pair, "Low spot", f(1500000)},
    };
    EXPECT_EQ(r.rows, rows);
    EXPECT_EQ(r.minimums, (std::vector<Dip>{{1, 2, 3}, {5, 5, 5}}));
}

TEST(VswrDips, MoreDipsThanShownKeepsTheBestFirst)
{
    // Dips at points 1, 3, 5, 7 with minimums 1.4, 1.1, 1.3, 1.2, and 9 with 1.1 again.
    const DataList s11 = fromVswr({2, 1.4, 2, 1.1, 2, 1.3, 2, 1.2, 2, 1.1, 2});
    const DipReport r = vswrAnalysis(s11, 1.5, 3);
    EXPECT_EQ(r.found, 5u);
    // With more dips than the three shown, the kept ones are ordered by lowest VSWR, not by sweep
    // order. The order is 1.1 at points 3 and 9, then 1.2 at point 7, while 1.3 and 1.4 drop out.
    // The rows follow it: 1.3, 1.9, 1.7 MHz.
    EXPECT_EQ(r.minimums,
              (std::vector<Dip>{{3, 3, 3}, {9, 9, 9}, {7, 7, 7}}));  // equal minimums: earlier first
    const std::vector<ResultRow> rows = {
        {Kind::wide, {}, "<b>More than 3 dips found. Lowest shown.</b>"},
        {Kind::pair, "Low spot", f(1300000)},
        LINE,
        {Kind::pair, "Low spot", f(1900000)},
        LINE,
        {Kind::pair, "Low spot", f(1700000)},
    };
    EXPECT_EQ(r.rows, rows);
}

TEST(VswrDips, NoDipNamesTheLimit)
{
    const DipReport r = vswrAnalysis(fromVswr({2, 3, 2}), 1.5, 3);
    EXPECT_EQ(r.rows, (std::vector<ResultRow>{{Kind::wide, {}, "No areas found with VSWR below 1.5."}}));
    EXPECT_TRUE(r.minimums.empty());
    // The limit in the text is rounded, so 2.567 shows as 2.57. An empty sweep gives the same
    // sentence.
    EXPECT_EQ(vswrAnalysis({}, 2.567, 3).rows.front().text, "No areas found with VSWR below 2.57.");
}

TEST(MagLoop, AOnePointDipCentresAHalfMegahertzRange)
{
    const std::int64_t halfWidth = 250000;
    const DataList s11 = fromVswr({3, 3, 2, 3, 3}, 7000000, 1000000);
    const MagLoopReport r = magLoopAnalysis(s11, 2.56, halfWidth);
    // A one-point dip has no width, so the range is centred on its frequency, point 2 at 7 + 2 · 1
    // MHz, with halfWidth on each side.
    EXPECT_EQ(r.range, (SweepRange{9000000 - halfWidth, 9000000 + halfWidth}));
    EXPECT_EQ(r.dips.rows, (std::vector<ResultRow>{{Kind::pair, "Low spot", f(9000000)}}));

    // No floor for the new start: a dip near 0 Hz gives a start below it.
    const MagLoopReport low = magLoopAnalysis(fromVswr({3, 2, 3}, 0, 100000), 2.56, halfWidth);
    EXPECT_EQ(low.range, (SweepRange{100000 - halfWidth, 100000 + halfWidth}));
}

TEST(MagLoop, TwoDipsKeepTheBetterOneWithItsQAndNarrowTheRange)
{
    const DataList s11 = fromVswr({3, 2.0, 1.5, 3, 1.2, 1.3, 3});
    // Below 2.56 there are two runs: points 1–2, lowest 1.5, and points 4–5, lowest 1.2. Only the
    // better one is reported (one shown here), and its start and end become the new range.
    const MagLoopReport r = magLoopAnalysis(s11, 2.56, 250000);
    const std::vector<ResultRow> rows = {
        {Kind::wide, {}, "<b>More than 1 dips found. Lowest shown.</b>"},
        {Kind::pair, "Start", f(1400000)},
        {Kind::pair, "Minimum", f(1400000) + " (1.2)"},
        {Kind::pair, "End", f(1500000)},
        {Kind::pair, "Span", f(100000)},
        {Kind::pair, {}, "Not magloop or try to lower VSWR limit"},
        {Kind::pair, "Q", "14"},  // 1.4 MHz over 100 kHz
    };
    EXPECT_EQ(r.dips.rows, rows);
    EXPECT_EQ(r.range, (SweepRange{1400000, 1500000}));
}

TEST(MagLoop, QIsTruncatedAndAWidthlessDipChangesNothing)
{
    // Lowest at 1.2 MHz over a 300 kHz span: Q 4.0 exactly; at 1.3 MHz: 4.33 -> 4.
    const MagLoopReport r = magLoopAnalysis(fromVswr({3, 2.0, 2.1, 1.5, 2.2, 3}), 2.56, 250000);
    EXPECT_EQ(r.dips.rows.back(), (ResultRow{Kind::pair, "Q", "4"}));

    DataList repeated = fromVswr({3, 2.0, 1.5, 3});
    // With both dip points on one frequency the span is zero: no Q row and no new range.
    repeated[2].freq = repeated[1].freq;  // loaded data with a repeated frequency
    const MagLoopReport flat = magLoopAnalysis(repeated, 2.56, 250000);
    EXPECT_FALSE(flat.range);
    EXPECT_NE(flat.dips.rows.back().label, "Q");
}

TEST(MagLoop, ASweepEntirelyBelowTheLimitNarrowsByTheLastPoint)
{
    DataList s11 = fromVswr({1.5, 1.4, 1.3, 1.4, 1.5}, 10000000, 100000);
    const MagLoopReport r = magLoopAnalysis(s11, 2.56, 250000);
    // Every point lies below 2.56, but the last point can never be inside a dip. The dip therefore
    // ends at point 3, 10.3 MHz.
    EXPECT_EQ(r.range, (SweepRange{10000000, 10300000}));
}

TEST(MagLoop, ResonantLoopDipNarrowsAroundItsResonance)
{
    // A series-resonant loop matched at 14.2 MHz: VSWR falls below the limit only near f0,
    // and the narrowed range brackets the resonance.
    const double f0 = 14.2e6, q = 200.0, r = 50.0;
    const auto s11Of = [=](double hz) {
        // Resistance r and a reactance that is zero at f0, reflected against 50 Ω.
        const Complex z(r, r * q * (hz / f0 - f0 / hz));
        return (z - 50.0) / (z + 50.0);
    };
    // 101 points from 13 to 15 MHz lie 20 kHz apart, and the width tolerance allows one such step
    // at each end.
    const DataList s11 = test::sweepOf(s11Of, 13e6, 15e6, 101);
    const MagLoopReport first = magLoopAnalysis(s11, 2.56, 250000);
    ASSERT_TRUE(first.range);
    EXPECT_LT(first.range->start, f0);
    EXPECT_GT(first.range->end, f0);
    // VSWR 2.56 (|Γ| = 0.438) where the reactance is 0.975 · 50 Ω: half-width f0 · 0.975 / (2Q).
    const double halfWidth = f0 * 0.975 / (2 * q);
    EXPECT_NEAR(static_cast<double>(first.range->end - first.range->start), 2 * halfWidth, 2 * 20000.0);
}
