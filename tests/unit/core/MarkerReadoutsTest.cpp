// Read-out texts of a marker and of the delta marker on samples with known values.
#include "core/Errors.h"
#include "core/Marker/Readouts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

using namespace wavelore;
using namespace wavelore::marker;

namespace {
// The window a marker stores when it sits on the middle of three samples.
Value windowAt(Datapoint below, Datapoint own, Datapoint above, DataList s21 = {})
{
    Value window;
    window.store(1, {below, own, above}, s21);
    return window;
}

Value windowOn(Datapoint own, DataList s21 = {})
{
    return windowAt({own.freq - 1000, own.re, own.im}, own, {own.freq + 1000, own.re, own.im}, s21);
}

// A sample with the given impedance (50 Ω reference).
Datapoint withImpedance(std::int64_t freq, Complex z)
{
    const Complex gamma = reflection_coefficient(z);
    return {freq, gamma.real(), gamma.imag()};
}

std::string text(const Readouts &texts, Field field)
{
    return texts[field] ? texts[field]->toStdString() : std::string("<untouched>");
}
}  // namespace

TEST(MarkerReadouts, ExampleSampleEveryField)
{
    // The marker settings window's example: S11 0.9-j0.1 at 123.5 MHz, i.e. 450-j500 Ω.
    const Value window = windowAt({123000000, 0.89, -0.11}, {123500000, 0.9, -0.1}, {124000000, 0.91, -0.95},
                                  {{123000000, -0.25, 0.49}, {123456000, -0.3, 0.5}, {124000000, -0.2, 0.5}});
    const Readouts texts = markerReadouts(window, true, false);
    const struct {
        Field field;
        const char *expected;
    } cases[] = {
        {ActualFreq, "123.500 MHz"},
        {Lambda, "2.427 m"},
        {Impedance, "450-j500 \u2126"},
        {Admittance, "1.01k-j905 \u2126"},  // parallel form 1005.6 Ω ∥ -j905 Ω
        {SerR, "450 \u2126"},
        {SerL, "-644.35 nH"},
        {SerC, "2.5774 pF"},
        {SerLC, "2.5774 pF"},  // capacitive: the C text
        {ParR, "1.0056 k\u2126"},
        {ParL, "-1.1663 \u00B5H"},
        {ParC, "1.424 pF"},
        {ParLC, "1.424 pF"},
        {Vswr, "20.173"},
        {ReturnLoss, "-0.862 dB"},
        {S11Mag, "0.906"},
        {S11Q, "1.111"},
        {S11Z, "672.68 \u2126"},
        {S11Phase, "-6.34\u00B0"},
        {S11Polar, "0.91\u2220-6.34\u00B0"},
        {S11GroupDelay, "108.85 ns"},  // from the neighbours 1 MHz apart, 39.2° of phase
        {S21Gain, "-4.685 dB"},
        {S21Mag, "0.583"},
        {S21Phase, "120.96\u00B0"},
        {S21Polar, "0.58\u2220120.96\u00B0"},
        {S21GroupDelay, "14.526 ns"},  // the through path's delay, not halved
    };
    for (const auto &c : cases)
        EXPECT_EQ(text(texts, c.field), c.expected) << TYPES[c.field].label_id.toStdString();
}

TEST(MarkerReadouts, PureReactanceAndMatchedLoad)
{
    // z = j: |z| = 1, Z = j50 Ω. Positive reactance shows the inductance; Q of a pure
    // reactance is infinite.
    const Readouts reactance = markerReadouts(windowOn({1000000, 0.0, 1.0}), false, false);
    EXPECT_EQ(text(reactance, SerL), "7.9577 \u00B5H");  // 50 / (2π · 1 MHz)
    EXPECT_EQ(text(reactance, SerLC), text(reactance, SerL));
    EXPECT_EQ(text(reactance, ParLC), text(reactance, ParL));
    EXPECT_EQ(text(reactance, S11Q), "\u221E");
    EXPECT_EQ(text(reactance, S11Polar), "1.0\u222090.00\u00B0");

    const Readouts matched = markerReadouts(windowOn({1000000, 0.0, 0.0}), false, false);
    EXPECT_EQ(text(matched, Impedance), "50+j0 \u2126");
    EXPECT_EQ(text(matched, Vswr), "1.000");
    EXPECT_EQ(text(matched, ReturnLoss), "-inf dB");
    EXPECT_EQ(text(matched, S11Q), "0");
    EXPECT_EQ(text(matched, S11Polar), "0.0\u22200.00\u00B0");
    EXPECT_EQ(text(matched, SerLC), text(matched, SerL));  // no reactance counts as inductive
}

TEST(MarkerReadouts, ReturnLossSignFollowsTheDisplaySetting)
{
    const Value window =
        windowOn({5000000, 0.1, 0.0}, {{4999000, 0.1, 0}, {5000000, 0.1, 0}, {5001000, 0.1, 0}});
    EXPECT_EQ(text(markerReadouts(window, true, false), ReturnLoss), "-20.000 dB");
    const Readouts positive = markerReadouts(window, true, true);
    EXPECT_EQ(text(positive, ReturnLoss), "20.000 dB");
    EXPECT_EQ(text(positive, S21Gain), "-20.000 dB");  // gain is never inverted
}

TEST(MarkerReadouts, OnePortLeavesS21FieldsUntouched)
{
    const Datapoint own{1000000, 0.2, -0.3};
    for (const auto &[window, matches] : {std::pair{windowOn(own), true}, std::pair{windowOn(own), false},
                                          std::pair{windowOn(own, {own, own, own}), false}}) {
        const Readouts texts = markerReadouts(window, matches, false);
        EXPECT_TRUE(texts[S11Phase]);
        for (Field f : {S21Gain, S21Mag, S21Phase, S21Polar, S21GroupDelay})
            EXPECT_FALSE(texts[f]) << TYPES[f].label_id.toStdString();
    }
}

TEST(MarkerReadouts, PolarMagnitudeIsShortestRoundedText)
{
    EXPECT_EQ(polarText(std::sqrt(0.5), -std::numbers::pi / 4).toStdString(), "0.71\u2220-45.00\u00B0");
    EXPECT_EQ(polarText(0.5, 0).toStdString(), "0.5\u22200.00\u00B0");
    EXPECT_EQ(polarText(0.125, 0).toStdString(), "0.12\u22200.00\u00B0");  // a half to even
    EXPECT_EQ(polarText(-0.123, 0).toStdString(), "-0.12\u22200.00\u00B0");
}

TEST(DeltaReadouts, SameSampleGivesZeroDifferences)
{
    const Value a =
        windowOn({7000000, 0.3, -0.2}, {{6999000, 0.5, 0.1}, {7000000, 0.5, 0.1}, {7001000, 0.5, 0.1}});
    const Readouts texts = deltaReadouts(a, a, false);
    EXPECT_EQ(text(texts, ActualFreq), "0.00000 Hz");
    EXPECT_EQ(text(texts, Impedance), "0+j0 \u2126");
    EXPECT_EQ(text(texts, S11Q), "0");
    EXPECT_EQ(text(texts, S11Phase), "0.00\u00B0");
    EXPECT_EQ(text(texts, S21Gain), "0.000 dB");
}

TEST(DeltaReadouts, BBelowAShowsNegativeDifferences)
{
    const Value a = windowOn({2000000, 0.5, 0.0});  // 150 Ω, VSWR 3
    const Value b = windowOn({1000000, 0.2, 0.0});  // 75 Ω, VSWR 1.5
    const Readouts texts = deltaReadouts(a, b, false);
    EXPECT_EQ(text(texts, ActualFreq), "-1.00000 MHz");
    EXPECT_EQ(text(texts, Lambda), "149.9 m");
    EXPECT_EQ(text(texts, Impedance), "-75+j0 \u2126");
    EXPECT_EQ(text(texts, SerR), "-75 \u2126");
    EXPECT_EQ(text(texts, ParR), "-75 \u2126");
    EXPECT_EQ(text(texts, S11Z), "75 \u2126");  // the magnitude of the difference
    EXPECT_EQ(text(texts, Vswr), "-1.500");
    EXPECT_EQ(text(texts, S11Mag), "-0.300");
    EXPECT_EQ(text(texts, S11Polar), "-0.3\u22200.00\u00B0");
}

TEST(DeltaReadouts, EachQuantityAtItsOwnFrequency)
{
    // The same j50 Ω at 2 MHz (A) and 1 MHz (B): no impedance difference, but the
    // inductances differ: 50/(2π·1 MHz) - 50/(2π·2 MHz) = 3.9789 µH.
    const Readouts texts = deltaReadouts(windowOn({2000000, 0.0, 1.0}), windowOn({1000000, 0.0, 1.0}), false);
    EXPECT_EQ(text(texts, SerL), "3.9789 \u00B5H");
    EXPECT_EQ(text(texts, SerLC), text(texts, SerL));
}

TEST(DeltaReadouts, LargeQDifferenceAndPositiveReturnLoss)
{
    const Value highQ = windowOn(withImpedance(1000000, {1, 20000}));
    const Value lowQ = windowOn(withImpedance(1000000, {50, 0}));
    EXPECT_EQ(text(deltaReadouts(highQ, lowQ, false), S11Q), "\u221E");  // about -20000
    EXPECT_EQ(text(deltaReadouts(lowQ, windowOn(withImpedance(1000000, {50, 50})), false), S11Q), "1");

    const Value a = windowOn({1000000, std::pow(10.0, -10.0 / 20), 0});  // -10 dB
    const Value b = windowOn({1000000, 0.1, 0});                         // -20 dB
    EXPECT_EQ(text(deltaReadouts(a, b, false), ReturnLoss), "-10.000 dB");
    EXPECT_EQ(text(deltaReadouts(a, b, true), ReturnLoss), "10.000 dB");
}

TEST(DeltaReadouts, S21DifferencesOnlyWithS21Windows)
{
    const Datapoint own{1000000, 0.2, 0.1};
    const Value oneA = windowOn(own);
    const Value oneB = windowOn({2000000, 0.1, 0.2});
    const Readouts texts = deltaReadouts(oneA, oneB, false);
    for (Field f : {S21Gain, S21Mag, S21Phase, S21Polar, S21GroupDelay})
        EXPECT_FALSE(texts[f]) << TYPES[f].label_id.toStdString();

    // A through line: phase falls 36° per 100 kHz at A, 72° at B.
    auto line = [](std::int64_t f, double degreesPerStep, double gain) {
        DataList out;
        for (int k = -1; k <= 1; ++k) {
            const double ph = -(k * degreesPerStep) * std::numbers::pi / 180;
            out.push_back({f + k * 100000, gain * std::cos(ph), gain * std::sin(ph)});
        }
        return out;
    };
    const Value a = windowOn({1000000, 0.2, 0.1}, line(1000000, 36, 0.5));
    const Value b = windowOn({2000000, 0.1, 0.2}, line(2000000, 72, 0.25));
    const Readouts two = deltaReadouts(a, b, true);
    EXPECT_EQ(text(two, S21Gain), "-6.021 dB");
    EXPECT_EQ(text(two, S21Mag), "-0.250");
    EXPECT_EQ(text(two, S21Polar), "-0.25\u22200.00\u00B0");
    // Delays 1 µs and 2 µs over the two steps: the difference is 1 µs.
    EXPECT_EQ(text(two, S21GroupDelay), "1.0000 \u00B5s");
}

TEST(DeltaReadouts, MarkerWithoutSamplesIsAnIndexError)
{
    const Value stored = windowOn({1000000, 0.2, 0.1});
    EXPECT_THROW(deltaReadouts(Value(), stored, false), IndexError);
    EXPECT_THROW(deltaReadouts(stored, Value(), false), IndexError);
}
