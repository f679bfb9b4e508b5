/*
 * Tests the load-matching analysis: matchLoad's statuses, its L-network and single-element
 * solutions, and their standard-value roundings, plus the helpers for nearest standard values,
 * part-value text, matched sweeps, the band below VSWR 2, and looking up samples by frequency. The
 * helpers in the anonymous namespace recompute input impedance, return loss and standard-series
 * membership without the production code. Each solution is pushed back through that chain-matrix
 * model, so matchLoad and the check have to agree. An antenna model fed through test::sweepOf
 * gives sweeps whose band edges can be checked against the model itself.
 */
#include "core/Analysis/Matching.h"

#include "support/QtPrinters.h"
#include "SyntheticSweeps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace wavelore;
using namespace wavelore::analysis;

namespace {

constexpr double PI = std::numbers::pi;

// The network's input impedance from chain (ABCD) matrices, written apart from the
// production code: series Z is [1 Z; 0 1], shunt Y is [1 0; Y 1], from the source on.
Complex chainInput(const std::vector<Element> &elements, Complex load, double hz)
{
    // Angular frequency. Element values are in henries or farads, so each one becomes a reactance
    // through w.
    const double w = 2.0 * PI * hz;
    // Starts from the identity matrix, so an empty element list returns the load unchanged.
    Complex a = 1.0, b = 0.0, c = 0.0, d = 1.0;
    for (const Element &e : elements) {
        // Inductor jωL, capacitor -j/(ωC). A zero value or zero frequency divides by zero here.
        const Complex z = e.kind == ElementKind::inductor ? Complex(0.0, w * e.value)
                                                          : Complex(0.0, -1.0 / (w * e.value));
        Complex ea = 1.0, eb = 0.0, ec = 0.0, ed = 1.0;
        // A series element puts its impedance in B. A shunt element puts its admittance 1/Z in C.
        if (e.placement == Placement::series)
            eb = z;
        else
            ec = 1.0 / z;
        // Multiplying the running matrix on the right by each element keeps the source-first order
        // of the list. All four products are computed before any of a to d is overwritten.
        const Complex na = a * ea + b * ec, nb = a * eb + b * ed, nc = c * ea + d * ec, nd = c * eb + d * ed;
        a = na, b = nb, c = nc, d = nd;
    }
    // The load terminates the far port. For example, one series Z gives a = 1, b = Z, c = 0, d =
    // 1, so the result is load + Z.
    return (a * load + b) / (c * load + d);
}

double independentReturnLoss(Complex z, double z0)
{
    // For example, z = 100 and z0 = 50 give gamma = 50 / 150 = 1/3 and a return loss of about 9.54
    // dB. A perfect match gives gamma 0 and an infinite return loss.
    const double gamma = std::abs((z - z0) / (z + z0));
    return -20.0 * std::log10(gamma);
}

bool isStandard(double value, const std::vector<double> &mantissas)
{
    // The 1e-9 nudge keeps an exact power of ten whose log10 comes out just below the integer in
    // its own decade. For example, 1.5e-9 gets decade 1e-9 and mantissa 1.5.
    const double decade = std::pow(10.0, std::floor(std::log10(value) + 1e-9));
    // Compares mantissas with an absolute tolerance, since they lie between 1 and 10.
    for (double m : mantissas)
        if (std::fabs(value / decade - m) < 1e-9)
            return true;
    return false;
}
const std::vector<double> E12{1.0, 1.2, 1.5, 1.8, 2.2, 2.7, 3.3, 3.9, 4.7, 5.6, 6.8, 8.2};
const std::vector<double> E24{1.0, 1.1, 1.2, 1.3, 1.5, 1.6, 1.8, 2.0, 2.2, 2.4, 2.7, 3.0,
                              3.3, 3.6, 3.9, 4.3, 4.7, 5.1, 5.6, 6.2, 6.8, 7.5, 8.2, 9.1};

}  // namespace

// Loads across the Smith chart: inside the unit-resistance circle (R > z0) only a shunt at
// the load works, inside the unit-conductance circle (G > 1/z0) only a series at the load,
// outside both each of the two. On a circle one element alone does it, and it stands for one
// of the two networks of the other kind (the one whose first element would be zero).
TEST(Matching, EverySolutionMatchesAndTheCountFollowsTheRegion)
{
    // region labels the failure trace, and count is how many solutions matchLoad must return for
    // that load and reference.
    struct Case {
        const char *region;
        Complex load;
        double z0;
        std::size_t count;
    };
    const Case cases[] = {
        {"pure R above z0", {200, 0}, 50, 2},
        {"pure R below z0", {10, 0}, 50, 2},
        {"inside r = 1, inductive", {100, 100}, 50, 2},
        {"inside r = 1, capacitive", {1000, -2000}, 50, 2},
        {"inside g = 1, capacitive", {20, -10}, 50, 2},
        {"inside g = 1, inductive", {30, 15}, 50, 2},
        {"outside both, inductive", {10, 80}, 50, 4},
        {"outside both, capacitive", {5, -60}, 50, 4},
        {"on r = 1", {50, 30}, 50, 2},
        {"on g = 1", {40, -20}, 50, 2},
        {"75 ohm reference, outside both", {30, -70}, 75, 4},
        {"lowest reference", {3, 4}, 1, 2},
        {"highest reference", {300, -900}, 1000, 4},
    };
    const double hz = 14.2e6;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.region);
        const MatchResult result = matchLoad(c.load, hz, c.z0);
        ASSERT_EQ(result.status, MatchStatus::solved);
        EXPECT_EQ(result.solutions.size(), c.count);
        for (const MatchSolution &s : result.solutions) {
            SCOPED_TRACE(solutionTitle(s).toStdString());
            const Complex input = chainInput(s.elements, c.load, hz);
            // The tolerance scales with z0, so the 1 Ω and 1000 Ω references are held to the same
            // relative accuracy.
            EXPECT_LE(std::abs(input - c.z0), 1e-9 * c.z0) << input;
            // The input impedance matchLoad reports must agree with the independent computation.
            EXPECT_LE(std::abs(s.inputImpedance - c.z0), 1e-9 * c.z0) << s.inputImpedance;
            for (const Element &e : s.elements)
                EXPECT_GT(e.value, 0.0);
            for (const RoundedNetwork &r : s.rounded) {
                // Rounding replaces values only; the network keeps its length and, per the title
                // check, its topology.
                ASSERT_EQ(r.elements.size(), s.elements.size());
                for (const Element &e : r.elements)
                    EXPECT_TRUE(isStandard(e.value, r.series == StandardSeries::E12 ? E12 : E24)) << e.value;
                // The return loss is recomputed from the rounded values through chainInput rather
                // than taken from the solution.
                const double expected = independentReturnLoss(chainInput(r.elements, c.load, hz), c.z0);
                EXPECT_NEAR(r.returnLoss, expected, 1e-9 * std::max(1.0, expected));
                // Gamma recovered from the return loss, which the VSWR must match through (1 + Γ)
                // / (1 − Γ).
                const double gamma = std::pow(10.0, -expected / 20.0);
                EXPECT_NEAR(r.vswr, (1 + gamma) / (1 - gamma), 1e-9 * r.vswr);
            }
        }
    }
}

// 200 Ω to 50 Ω at 1 MHz, the textbook way: Q = sqrt(200 / 50 - 1) = sqrt(3), the shunt
// element across the load has a reactance of 200 / Q, the series one Q · 50.
TEST(Matching, TextbookValuesForAPureResistance)
{
    // ω is about 6.283e6 rad/s; Q = sqrt(3) is about 1.732.
    const double w = 2 * PI * 1e6;
    const double q = std::sqrt(3.0);
    const MatchResult result = matchLoad({200, 0}, 1e6, 50);
    ASSERT_EQ(result.solutions.size(), 2u);
    const MatchSolution *low = nullptr, *high = nullptr;
    for (const MatchSolution &s : result.solutions) {
        // With R above z0 both solutions put the shunt element across the load. The list runs from
        // the source, so elements[0] is the series element and elements[1] the shunt.
        EXPECT_EQ(s.topology, Topology::shuntThenSeries);
        (s.response == Response::lowPass ? low : high) = &s;
    }
    ASSERT_TRUE(low && high);
    ASSERT_EQ(low->elements.size(), 2u);
    EXPECT_EQ(solutionTitle(*low), "Series L, shunt C (low-pass)");
    // Series L = Q·50/ω, about 86.6 / 6.283e6 = 13.78 µH. Shunt C = (Q/200)/ω, about 1378 pF.
    EXPECT_NEAR(low->elements[0].value, q * 50 / w, 1e-15);
    EXPECT_NEAR(low->elements[1].value, q / 200 / w, 1e-18);
    EXPECT_EQ(solutionTitle(*high), "Series C, shunt L (high-pass)");
    // The high-pass dual: series C = 1/(ωQ·50) and shunt L = 200/(Qω).
    EXPECT_NEAR(high->elements[0].value, 1 / (w * q * 50), 1e-18);
    EXPECT_NEAR(high->elements[1].value, 200 / q / w, 1e-15);
    // 13.78 µH and 1378 pF: 15 µH and 1.5 nF in E12, 13 µH and 1.3 nF in E24.
    EXPECT_TRUE(roundedText(low->rounded[0]).startsWith("E12: 15µH, 1.5nF, return loss ")) << roundedText(low->rounded[0]).toStdString();
    EXPECT_TRUE(roundedText(low->rounded[1]).startsWith("E24: 13µH, 1.3nF, return loss ")) << roundedText(low->rounded[1]).toStdString();
}

TEST(Matching, SingleElementWhenTheResistanceIsCloseEnough)
{
    // R within 0.1 Ω of the reference: the series element alone leaves R itself.
    const MatchResult nearly = matchLoad({50.08, 40}, 7.1e6, 50);
    ASSERT_FALSE(nearly.solutions.empty());
    const MatchSolution &single = nearly.solutions.front();
    EXPECT_EQ(single.topology, Topology::series);
    // The load's +40 Ω reactance is inductive, so a series capacitor cancels it and the front
    // solution is a lone series C.
    EXPECT_EQ(solutionTitle(single), "Series C (high-pass)");
    EXPECT_NEAR(single.inputImpedance.real(), 50.08, 1e-9);
    EXPECT_NEAR(single.inputImpedance.imag(), 0.0, 1e-9);
    // Conductance on the unit circle: a shunt inductor cancels the capacitive susceptance.
    const Complex onG = 1.0 / Complex(0.02, 0.01);
    const MatchResult shunt = matchLoad(onG, 7.1e6, 50);
    ASSERT_FALSE(shunt.solutions.empty());
    // The front solution is the single shunt element.
    EXPECT_EQ(solutionTitle(shunt.solutions.front()), "Shunt L (high-pass)");
}

TEST(Matching, LoadsWithoutAMatchSayWhy)
{
    struct Case {
        Complex load;
        double hz;
        MatchStatus status;
        const char *text;
    };
    // An infinite resistance stands for an open circuit.
    const double inf = std::numeric_limits<double>::infinity();
    // 50 Hz at 0 Hz reports alreadyMatched rather than zeroFrequency, so the matched check comes
    // before the frequency check. 1e-3 Ω is treated like zero resistance.
    const Case cases[] = {
        {{50.05, 0.05}, 1e6, MatchStatus::alreadyMatched, "already matched"},
        {{50, 0}, 0, MatchStatus::alreadyMatched, "already matched"},
        {{-10, 5}, 1e6, MatchStatus::negativeResistance, "no passive match: negative or zero resistance"},
        {{-200, -30}, 1e6, MatchStatus::negativeResistance, "no passive match: negative or zero resistance"},
        {{0, 0}, 1e6, MatchStatus::reflectsEverything, "no match: the load reflects everything"},
        {{inf, 0}, 1e6, MatchStatus::reflectsEverything, "no match: the load reflects everything"},
        {{0, 50}, 1e6, MatchStatus::reflectsEverything, "no match: the load reflects everything"},
        {{1e-3, -20}, 1e6, MatchStatus::reflectsEverything, "no match: the load reflects everything"},
        {{100, 30}, 0, MatchStatus::zeroFrequency,
         "no match at 0 Hz: inductors and capacitors need a frequency above zero"},
    };
    for (const Case &c : cases) {
        const MatchResult r = matchLoad(c.load, c.hz, 50);
        EXPECT_EQ(r.status, c.status) << c.load;
        // A load with no match never carries solutions.
        EXPECT_TRUE(r.solutions.empty()) << c.load;
        EXPECT_EQ(statusText(r.status), QString::fromUtf8(c.text));
    }
    // Just outside the tolerances a match is made.
    EXPECT_EQ(matchLoad({50.2, 0}, 1e6, 50).status, MatchStatus::solved);
    EXPECT_EQ(matchLoad({0.5, 0}, 1e6, 50).status, MatchStatus::solved);
}

// 9.6e-9 rounds up into the next decade, and 1.3e-6 is E24 but rounds to 1.2 in E12. 2.0e-7 lies
// 0.2 from both 1.8 and 2.2 in E12, and the expected 2.2 is the nearer by ratio.
TEST(Matching, NearestStandardValues)
{
    struct Case {
        double value, e12, e24;
    };
    const Case cases[] = {
        {56.2e-12, 56e-12, 56e-12}, {1.234e-6, 1.2e-6, 1.2e-6}, {1.3e-6, 1.2e-6, 1.3e-6},
        {9.6e-9, 10e-9, 10e-9},     {4.7e-12, 4.7e-12, 4.7e-12}, {1e-9, 1e-9, 1e-9},
        {0.98e-3, 1e-3, 1e-3},      {2.0e-7, 2.2e-7, 2.0e-7},
    };
    for (const Case &c : cases) {
        EXPECT_DOUBLE_EQ(nearestStandardValue(c.value, StandardSeries::E12), c.e12) << c.value;
        EXPECT_DOUBLE_EQ(nearestStandardValue(c.value, StandardSeries::E24), c.e24) << c.value;
    }
}

TEST(Matching, PartValueTexts)
{
    // Values print with an SI prefix, a µ sign and no trailing zeros.
    EXPECT_EQ(elementValueText({Placement::series, ElementKind::inductor, 1.234e-6}), "1.234µH");
    EXPECT_EQ(elementValueText({Placement::shunt, ElementKind::capacitor, 56.2e-12}), "56.2pF");
    EXPECT_EQ(elementValueText({Placement::shunt, ElementKind::inductor, 100e-9}), "100nH");
    EXPECT_EQ(elementValueText({Placement::series, ElementKind::capacitor, 1.5e-9}), "1.5nF");
}

namespace {
// A series-resonant antenna: R + jωL + 1/(jωC), resonant at f0 with quality factor q.
Complex antenna(double hz, double r = 45, double f0 = 28.5e6, double q = 12)
{
    // A series RLC has Q = ω0·L/R, so L = qR/ω0.
    const double l = q * r / (2 * PI * f0);
    // C comes from resonance, ω0²·L·C = 1, so the reactance is zero at f0.
    const double c = 1 / (std::pow(2 * PI * f0, 2) * l);
    const double w = 2 * PI * hz;
    return {r, w * l - 1 / (w * c)};
}
DataList antennaSweep(double start, double stop, int n)
{
    // The sweep holds reflection coefficients against 50 Ω, like measured S11.
    return test::sweepOf([](double hz) { return reflection_coefficient(antenna(hz), 50); }, start, stop, n);
}
}  // namespace

TEST(Matching, MatchedSweepAndItsBandBelowVswr2)
{
    // 2001 points over 20 MHz are 10 kHz apart, so sample 850 falls exactly on 28.5 MHz.
    const DataList s11 = antennaSweep(20e6, 40e6, 2001);
    const std::size_t at = nearestIndex(s11, 28500000);
    ASSERT_EQ(s11[at].freq, 28500000);
    const MatchResult result = matchLoad(s11[at].impedance(), 28.5e6, 50);
    ASSERT_EQ(result.status, MatchStatus::solved);
    for (const MatchSolution &s : result.solutions) {
        SCOPED_TRACE(solutionTitle(s).toStdString());
        const DataList matched = matchedSweep(s11, s.elements, 50);
        ASSERT_EQ(matched.size(), s11.size());
        // After the network the reflection at the match frequency is zero.
        EXPECT_LT(std::abs(matched[at].z()), 1e-9);
        const std::optional<MatchedBand> band = matchedBand(matched, at);
        ASSERT_TRUE(band);
        EXPECT_TRUE(band->lowCovered && band->highCovered);
        EXPECT_LT(band->low, 28.5e6);
        EXPECT_GT(band->high, 28.5e6);
        // At the edges the model itself, through the network, stands at VSWR 2.
        for (double edge : {band->low, band->high}) {
            // The edges come from the sampled sweep. Evaluating the model there checks them to
            // within 0.01 of VSWR 2.
            const Complex input = chainInput(s.elements, antenna(edge), edge);
            const double gamma = std::abs((input - 50.0) / (input + 50.0));
            EXPECT_NEAR((1 + gamma) / (1 - gamma), 2.0, 0.01) << edge;
        }
    }
}

TEST(Matching, BandBeyondTheSweepOrAbsent)
{
    // A sweep narrower than the matched band: both edges at the sweep's ends.
    const DataList narrow = antennaSweep(28.4e6, 28.6e6, 21);
    // 21 points over 200 kHz are 10 kHz apart, and 28.5 MHz is the middle sample.
    const std::size_t at = nearestIndex(narrow, 28500000);
    const MatchResult result = matchLoad(narrow[at].impedance(), 28.5e6, 50);
    ASSERT_FALSE(result.solutions.empty());
    const std::optional<MatchedBand> band = matchedBand(matchedSweep(narrow, result.solutions[0].elements, 50), at);
    ASSERT_TRUE(band);
    EXPECT_FALSE(band->lowCovered);
    EXPECT_FALSE(band->highCovered);
    EXPECT_EQ(band->low, 28.4e6);
    EXPECT_EQ(band->high, 28.6e6);
    // When an edge is the sweep's end, the width prints as "at least" and the range as "beyond the
    // sweep".
    EXPECT_EQ(bandText(band), "at least 200.000kHz\n28.4000MHz to 28.6000MHz, beyond the sweep");
    // The sample the band would start from is not below VSWR 2: no band.
    const DataList wide = antennaSweep(20e6, 40e6, 201);
    const DataList matched = matchedSweep(wide, result.solutions[0].elements, 50);
    // Index 0 is 20 MHz, far off resonance, so the band search finds nothing from there.
    EXPECT_FALSE(matchedBand(matched, 0));
    EXPECT_EQ(bandText(std::nullopt), "none");
    EXPECT_EQ(bandText(MatchedBand{28e6, 29e6}), "1.00000MHz\n28.0000MHz to 29.0000MHz");
}

TEST(Matching, SampleAtATypedFrequency)
{
    const DataList s11 = {{1000, 0.1, 0.2}, {2000, 0.3, -0.2}, {4000, 0.5, 0.0}};
    // 1500 Hz lies halfway between the first two samples: re (0.1 + 0.3) / 2 = 0.2 and im (0.2 −
    // 0.2) / 2 = 0.
    const auto mid = sampleAt(s11, 1500);
    ASSERT_TRUE(mid);
    EXPECT_EQ(mid->freq, 1500);
    EXPECT_DOUBLE_EQ(mid->re, 0.2);
    EXPECT_DOUBLE_EQ(mid->im, 0.0);
    // An exact frequency returns that sample itself.
    EXPECT_EQ(sampleAt(s11, 2000), s11[1]);
    // Frequencies outside the first and last sample give no sample; there is no extrapolation.
    EXPECT_FALSE(sampleAt(s11, 999));
    EXPECT_FALSE(sampleAt(s11, 4001));
    EXPECT_FALSE(sampleAt({}, 1000));
    // nearestIndex clamps frequencies outside the list to its ends.
    EXPECT_EQ(nearestIndex(s11, 0), 0u);
    EXPECT_EQ(nearestIndex(s11, 1499), 0u);
    EXPECT_EQ(nearestIndex(s11, 1500), 1u);  // halfway: the higher one
    EXPECT_EQ(nearestIndex(s11, 3100), 2u);
    EXPECT_EQ(nearestIndex(s11, 9000), 2u);
}
