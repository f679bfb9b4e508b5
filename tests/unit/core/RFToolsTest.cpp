/*
 * Checks the RF helpers on reflection data. A Datapoint built from a frequency and a complex
 * reflection coefficient yields gain, VSWR, phase, impedance, Q and equivalent components. Free
 * functions convert between impedance, reflection, series and parallel forms, compute group delay
 * from neighbouring samples and undo an attenuator. Exact edge values (matched, short, open, pure
 * reactance, reflection above 1) pin down where infinities and signs appear.
 */
#include "core/RFTools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

using namespace wavelore;

namespace {
constexpr double INF = std::numeric_limits<double>::infinity();
// Builds a Datapoint for the reflection coefficient re + j·im, at 1 MHz unless another frequency
// in hertz is given; the brace order is frequency, real, imaginary.
Datapoint at(double re, double im, std::int64_t freq = 1000000)
{
    return {freq, re, im};
}
}  // namespace

TEST(Datapoint, KnownLoadsGiveExactEdgeValues)
{
    // Matched load
    const auto load = at(0, 0);
    EXPECT_EQ(load.gain(), -INF);
    EXPECT_EQ(load.vswr(), 1.0);
    EXPECT_EQ(load.phase(), 0.0);
    EXPECT_EQ(load.impedance(), Complex(50, 0));
    // A purely resistive load gives Q 0, while the short and the pure reactance below, whose
    // resistance is zero, are expected to give -1.
    EXPECT_EQ(load.qFactor(), 0.0);

    // Short
    const auto shortCircuit = at(-1, 0);
    EXPECT_EQ(std::abs(shortCircuit.impedance()), 0.0);
    EXPECT_EQ(shortCircuit.qFactor(), -1.0);

    // Open: reflection of exactly 1
    const auto open = at(1, 0);
    EXPECT_EQ(open.impedance().real(), INF);
    EXPECT_EQ(open.impedance().imag(), 0.0);
    EXPECT_EQ(open.qFactor(), 0.0);
    EXPECT_EQ(open.capacitiveEquivalent(), INF);
    EXPECT_EQ(open.inductiveEquivalent(), 0.0);
    EXPECT_EQ(open.vswr(), INF);

    // Pure reactance j50
    const auto reactive = at(0, 1);
    EXPECT_EQ(reactive.vswr(), INF);
    // With Z = 50·(1+Γ)/(1−Γ), Γ = j gives 50·(1+j)/(1−j) = j50, so only rounding separates the
    // real part from 0.
    EXPECT_NEAR(reactive.impedance().real(), 0.0, 1e-12);
    EXPECT_NEAR(reactive.impedance().imag(), 50.0, 1e-12);
    EXPECT_EQ(reactive.qFactor(), -1.0);
}

TEST(Datapoint, MagnitudesGiveGainAndVswr)
{
    // (1+0.5)/(1−0.5) = 3, and a magnitude of 0.5 gives 20·log10(0.5) ≈ −6.0206 dB.
    EXPECT_DOUBLE_EQ(at(0.5, 0).vswr(), 3.0);
    EXPECT_NEAR(at(0, -0.5).gain(), -6.0206, 1e-4);
    // A reflection above 1 (uncalibrated, or an active device) is infinite, never negative.
    EXPECT_EQ(at(1.2, 0).vswr(), INF);
    EXPECT_EQ(at(0, -2).vswr(), INF);
    // Just below a magnitude of 1 the result is huge but finite.
    const double nearOne = at(std::nextafter(1.0, 0.0), 0).vswr();
    EXPECT_TRUE(std::isfinite(nearOne));
    // With Γ = 1 − 2^−53 the ratio is (2 − 2^−53)/2^−53, about 1.8e16.
    EXPECT_GT(nearOne, 1e15);
    EXPECT_NEAR(at(0, 1).phase(), std::numbers::pi / 2, 1e-15);
    // The tiny negative imaginary part puts the point just below the negative real axis, so atan2
    // gives −π rather than +π.
    EXPECT_NEAR(at(-1, -1e-300).phase(), -std::numbers::pi, 1e-15);
    // A frequency equal to the speed of light in m/s gives a wavelength of exactly 1 m.
    EXPECT_NEAR(at(0, 0, 299792458).wavelength(), 1.0, 1e-15);
    // Only a gamma of exactly 1 + j0 is special for the impedance.
    EXPECT_TRUE(std::isfinite(gamma_to_impedance({std::nextafter(1.0, 0.0), 0}).real()));
}

TEST(RFTools, EquivalentComponents)
{
    // Reactance −50 at 1 MHz gives 1/(2π·1e6·50) ≈ 3.1831 nF; zero reactance gives +∞ and zero
    // frequency −∞.
    EXPECT_NEAR(impedance_to_capacitance({0, -50}, 1e6), 3.1831e-9, 1e-13);
    EXPECT_EQ(impedance_to_capacitance({50, 0}, 1e6), INF);
    EXPECT_EQ(impedance_to_capacitance({0, -50}, 0), -INF);
    // 50/(2π·1e6) ≈ 7.9577 µH; a negative reactance yields a negative inductance rather than an
    // error.
    EXPECT_NEAR(impedance_to_inductance({0, 50}, 1e6), 7.9577e-6, 1e-10);
    EXPECT_EQ(impedance_to_inductance({0, 50}, 0), 0.0);
    EXPECT_LT(impedance_to_inductance({0, -50}, 1e6), 0.0);
}

TEST(RFTools, SeriesParallelConversions)
{
    // Rp = (R²+X²)/R and Xp = (R²+X²)/X: 5000/50 = 100 for both parts; a zero part divides to +∞,
    // so (0, −20) gives 400/0 and 400/−20.
    EXPECT_EQ(serial_to_parallel({50, 50}), Complex(100, 100));
    EXPECT_EQ(serial_to_parallel({50, 0}), Complex(50, INF));
    EXPECT_EQ(serial_to_parallel({0, 0}), Complex(INF, INF));
    EXPECT_EQ(serial_to_parallel({0, -20}), Complex(INF, -20));
    EXPECT_EQ(serial_to_parallel({-50, 0}), Complex(-50, INF));  // infinities always positive
    const Complex back = parallel_to_serial(serial_to_parallel({30, -40}));
    EXPECT_NEAR(back.real(), 30, 1e-12);
    EXPECT_NEAR(back.imag(), -40, 1e-12);
    EXPECT_EQ(parallel_to_serial({0, 0}), Complex(0, 0));
}

TEST(RFTools, ImpedanceRoundTripsAndNormalisation)
{
    // Each impedance goes to Γ and back; the tolerance scales with |z| so small and large
    // impedances face the same relative error.
    for (Complex z : {Complex(50, 0), Complex(10, 20), Complex(200, -300), Complex(0.1, 0)}) {
        const Complex back = gamma_to_impedance(reflection_coefficient(z));
        EXPECT_NEAR(back.real(), z.real(), 1e-9 * std::abs(z));
        EXPECT_NEAR(back.imag(), z.imag(), 1e-9 * std::abs(z));
    }
    EXPECT_EQ(reflection_coefficient({50, 0}), Complex(0, 0));
    EXPECT_EQ(impedance_to_norm({100, -50}), Complex(2, -1));
    EXPECT_EQ(norm_to_impedance({2, -1}), Complex(100, -50));
    // The second argument replaces the default 50 Ω reference.
    EXPECT_EQ(reflection_coefficient({75, 0}, 75), Complex(0, 0));
}

TEST(RFTools, GroupDelay)
{
    // A lone sample has no neighbour and gives 0.
    EXPECT_EQ(groupDelay({at(1, 0)}, 0), 0.0);
    // Phase falls by pi/2 over 1 MHz: 250 ns, one-sided at both ends.
    const DataList two = {at(1, 0, 1000000), at(0, -1, 2000000)};
    // τ = −Δφ/(2π·Δf) = (π/2)/(2π·1e6) = 250 ns.
    EXPECT_NEAR(groupDelay(two, 0), 250e-9, 1e-18);
    EXPECT_NEAR(groupDelay(two, 1), 250e-9, 1e-18);
    // Middle sample uses both neighbours.
    const DataList three = {at(1, 0, 1000000), at(0, -1, 2000000), at(-1, -1e-9, 3000000)};
    // The phase falls from 0 to nearly −π over 2 MHz: π/(2π·2e6) = 250 ns; the −1e-9 keeps atan2
    // on the −π side.
    EXPECT_NEAR(groupDelay(three, 1), 250e-9, 1e-15);
    // Equal frequencies give 0, not a division by zero.
    EXPECT_EQ(groupDelay({at(1, 0, 5), at(0, 1, 5)}, 0), 0.0);
}

TEST(RFTools, AttenuatorCorrection)
{
    const DataList data = {at(0.1, -0.2, 1000), at(0.01, 0.02, 2000)};
    // Zero or negative attenuation returns the list unchanged.
    EXPECT_EQ(corr_att_data(data, 0), data);
    EXPECT_EQ(corr_att_data(data, -3), data);
    // 20 dB scales each coefficient by 10^(20/20) = 10: 0.1 → 1.0, −0.2 → −2.0 and 0.02 → 0.2,
    // with the frequency kept.
    const DataList raised = corr_att_data(data, 20);
    ASSERT_EQ(raised.size(), 2u);
    EXPECT_EQ(raised[0].freq, 1000);
    EXPECT_NEAR(raised[0].re, 1.0, 1e-15);
    EXPECT_NEAR(raised[0].im, -2.0, 1e-15);
    EXPECT_NEAR(raised[1].im, 0.2, 1e-15);
    EXPECT_EQ(data[0].re, 0.1);  // input untouched
}
