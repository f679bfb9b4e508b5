// The simulated bench: devices with known answers, passivity, the error box against a
// short-open-load-through correction, and seeded noise.
#include "core/Errors.h"
#include "sim/Bench.h"
#include "sim/Device.h"
#include "sim/ErrorBox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace wavelore;
using sim::Complex;

namespace {

// Speed of light in metres per second, used to turn a velocity factor and a frequency into a
// physical line length.
constexpr double C0 = 299792458.0;

// Parses the description afresh on every call and keeps only the S-parameters at one frequency.
sim::SParameters at(const char *description, double hz)
{
    return sim::parseDevice(description)->at(hz);
}

// std::norm gives the squared magnitude, so this is a power ratio rather than an amplitude; the
// passivity and Butterworth checks compare powers.
double power(Complex z)
{
    return std::norm(z);
}

// A tolerance of 0 demands exact equality of both parts, which the ideal standards are held to.
void expectNear(Complex actual, Complex expected, double tolerance, const std::string &what)
{
    EXPECT_NEAR(actual.real(), expected.real(), tolerance) << what;
    EXPECT_NEAR(actual.imag(), expected.imag(), tolerance) << what;
}

}  // namespace

TEST(Devices, StandardsAndResonancesHaveTheirExactReflection)
{
    const double f = 123.4e6;
    expectNear(at("open", f).s11, 1.0, 0, "open");
    expectNear(at("short", f).s11, -1.0, 0, "short");
    expectNear(at("load", f).s11, 0.0, 0, "load");
    // Against the 50 ohm reference used throughout: (150 − 50) / (150 + 50) = 0.5.
    expectNear(at("load:r=150", f).s11, 0.5, 1e-15, "150 ohm");
    const sim::SParameters through = at("through", f);
    expectNear(through.s11, 0.0, 0, "through s11");
    expectNear(through.s21, 1.0, 1e-15, "through s21");
    expectNear(at("open", f).s21, 0.0, 0, "one-port s21");

    // 1 µH with 1 nF resonates at 5.03 MHz, where only the resistance remains.
    const double f0 = 1.0 / (2 * std::numbers::pi * std::sqrt(1e-6 * 1e-9));
    // At resonance the reactances cancel, leaving the 20 ohm: (20 − 50) / (20 + 50) ≈ −0.43.
    expectNear(at("series-rlc:r=20,l=1u,c=1n", f0).s11, (20.0 - 50.0) / 70.0, 1e-9, "series resonance");
    // The parallel circuit leaves its 200 ohm: (200 − 50) / 250 = 0.6.
    expectNear(at("parallel-rlc:r=200,l=1000n,c=0.001u", f0).s11, 150.0 / 250.0, 1e-9, "parallel resonance");
    // The antenna leaves its 40 ohm: (40 − 50) / 90.
    expectNear(at("antenna:f0=14.2M,r=40,q=8", 14.2e6).s11, -10.0 / 90.0, 1e-9, "antenna at resonance");
    // Off resonance, at 16 MHz, the reactance of the Q = 8 antenna pushes the reflection magnitude
    // above 0.3.
    EXPECT_GT(std::abs(at("antenna:f0=14.2M,r=40,q=8", 16e6).s11), 0.3);
}

TEST(Devices, LinesTransformTheirTermination)
{
    // A lossless shorted quarter-wave line looks like an open circuit.
    const double f = 100e6, vf = 0.66;
    // Length is vf·c/(4f): 0.66 × 299792458 / 4e8 ≈ 0.4947 m; 17 significant digits keep it exact
    // enough for the 1e-9 tolerance.
    const QString quarter =
        QString("line:length=%1,vf=0.66,loss=0,term=short").arg(vf * C0 / (4 * f), 0, 'g', 17);
    expectNear(sim::parseDevice(quarter)->at(f).s11, 1.0, 1e-9, "quarter wave");
    // A half-wave line repeats its termination.
    const QString half = QString("line:length=%1,vf=0.66,loss=0,term=100").arg(vf * C0 / (2 * f), 0, 'g', 17);
    // About 0.989 m here, so the 100 ohm end reflects (100 − 50) / 150 = 1/3.
    expectNear(sim::parseDevice(half)->at(f).s11, 50.0 / 150.0, 1e-9, "half wave");
    // Matched lines of any length reflect nothing, whatever their impedance.
    expectNear(at("line:length=7,term=load", 321e6).s11, 0.0, 1e-12, "matched 50");
    // A 75 ohm line ending in 75 ohm presents 75 ohm at any length, still measured against 50 ohm:
    // 25 / 125 = 0.2.
    expectNear(at("line:length=7,z0=75,term=75", 321e6).s11, 0.2, 1e-12, "matched 75");
    // 5 dB per 100 m at 100 MHz over 10 m, there and back: 1 dB.
    EXPECT_NEAR(std::abs(at("line:length=10,loss=5,term=open", 100e6).s11), std::pow(10.0, -1.0 / 20), 1e-9);
    // The same line at 400 MHz reflects less than at 100 MHz, so its loss grows with frequency.
    EXPECT_LT(std::abs(at("line:length=10,loss=5,term=open", 400e6).s11),
              std::abs(at("line:length=10,loss=5,term=open", 100e6).s11));
}

TEST(Devices, ButterworthLaddersHaveTheirCorners)
{
    // Each row gives the expected |S21|² of 1/(1 + (f/fc)^(2n)): order 5 at 3·fc gives 1/(1 +
    // 3^10), order 4 highpass at fc/4 gives 1/(1 + 4^8); q=1e12 makes the parts nearly lossless so
    // the ideal formula holds.
    const struct {
        const char *description;
        double hz;
        double s21Power;
        double tolerance;
    } cases[] = {
        {"lowpass:fc=100M,order=5,q=1e12", 100e6, 0.5, 1e-6},
        {"lowpass:fc=100M,order=5,q=1e12", 10e6, 1.0, 1e-6},
        {"lowpass:fc=100M,order=5,q=1e12", 300e6, 1.0 / (1.0 + std::pow(3.0, 10)), 1e-8},
        {"highpass:fc=10M,order=4,q=1e12", 10e6, 0.5, 1e-6},
        {"highpass:fc=10M,order=4,q=1e12", 100e6, 1.0, 1e-6},
        {"highpass:fc=10M,order=4,q=1e12", 2.5e6, 1.0 / (1.0 + std::pow(4.0, 8)), 1e-8},
        {"bandpass:f0=100M,bw=10M,order=3,q=1e12", 100e6, 1.0, 1e-9},
        {"bandstop:f0=100M,bw=10M,order=3,q=1e12", 100e6, 0.0, 1e-9},
    };
    for (const auto &c : cases)
        EXPECT_NEAR(power(at(c.description, c.hz).s21), c.s21Power, c.tolerance)
            << c.description << " at " << c.hz;
    // Band edges lie where (f/f0 - f0/f) equals the relative bandwidth.
    const double delta = 0.1, x = delta / 2;
    // Solving u − 1/u = δ for u = f/f0 gives u = δ/2 + √(δ²/4 + 1); with δ = 10 MHz / 100 MHz =
    // 0.1 the upper edge is 105.125 MHz, where both filters pass half the power.
    const double upper = 100e6 * (x + std::sqrt(x * x + 1));
    EXPECT_NEAR(power(at("bandpass:f0=100M,bw=10M,order=3,q=1e12", upper).s21), 0.5, 1e-6);
    EXPECT_NEAR(power(at("bandstop:f0=100M,bw=10M,order=3,q=1e12", upper).s21), 0.5, 1e-6);
}

TEST(Devices, EveryDeviceIsPassiveAndReciprocal)
{
    // Each kind with its defaults plus a few variants; every one must pass the checks below at
    // every frequency.
    const char *descriptions[] = {"open",         "short",   "load",           "through",  "series-rlc",
                                  "parallel-rlc", "lowpass", "highpass",       "bandpass", "bandstop",
                                  "line",         "antenna", "bandpass:q=1e12", "attenuator:z=75", "cable",
                                  "lowpass-reversed:order=4"};
    for (const char *description : descriptions) {
        const auto device = sim::parseDevice(description);
        // Steps by a factor of 1.7 from 1 kHz, 29 frequencies below 3 GHz.
        for (double hz = 1e3; hz < 3e9; hz *= 1.7) {
            const sim::SParameters s = device->at(hz);
            // On each port, reflected plus transmitted power may not exceed the incident power,
            // with 1e-9 allowed for rounding.
            EXPECT_LE(power(s.s11) + power(s.s21), 1.0 + 1e-9) << description << " at " << hz;
            EXPECT_LE(power(s.s22) + power(s.s12), 1.0 + 1e-9) << description << " at " << hz;
            expectNear(s.s12, s.s21, 1e-12, std::string(description) + " reciprocity");
        }
    }
    // Without losses, nothing is absorbed.
    const sim::SParameters s = at("bandpass:q=1e12", 97e6);
    // Nearly lossless, so reflected plus transmitted power must add up to 1, not merely stay below
    // it.
    EXPECT_NEAR(power(s.s11) + power(s.s21), 1.0, 1e-6);
}

TEST(Devices, BadSpecificationsAreValueErrors)
{
    // Each must be refused with ValueError: unknown kinds, unparsable or missing values, unknown
    // keys, and values outside their ranges.
    for (const char *description :
         {"resistor", "load:r=x", "load:q=1", "load:r", "load:r=-5", "lowpass:order=0", "lowpass:order=2.5",
          "bandpass:bw=0", "line:term=banana", "line:vf=1.5", "line:length=-1", "series-rlc:l=0", "attenuator:db=0",
          "cable:z0=0", "cable:loss=-1"})
        EXPECT_THROW(sim::parseDevice(description), ValueError) << description;
}

TEST(ErrorBox, RawReadingsAreWrongAndACalibrationMakesThemRight)
{
    const sim::ErrorBox box = sim::ErrorBox::typical();
    const auto dut = sim::parseDevice("antenna:f0=145M,r=45,q=12");
    const auto filter = sim::parseDevice("bandpass:f0=145M,bw=20M");
    for (double hz : {50e6, 145e6, 430e6, 900e6}) {
        // Raw readings of ideal short, open and load through the same error box act as the
        // calibration measurements.
        const Complex m1 = box.apply(sim::parseDevice("short")->at(hz), hz).s11;
        const Complex m2 = box.apply(sim::parseDevice("open")->at(hz), hz).s11;
        const Complex m3 = box.apply(sim::parseDevice("load")->at(hz), hz).s11;
        // The typical box must visibly distort raw readings, or a passing correction would prove
        // nothing.
        EXPECT_GT(std::abs(m1 + 1.0), 0.05) << "raw short looks ideal at " << hz;
        EXPECT_GT(std::abs(m3), 0.02) << "raw load looks ideal at " << hz;

        // Three-term correction from ideal short, open and load.
        const Complex e00 = m3;
        // Inverts m = (e00 − ΔE·Γ)/(1 − e11·Γ) solved from Γ = −1, +1 and 0; requires m2 ≠ m1.
        // Recovery to 1e-9 shows the box follows this three-term model exactly.
        const Complex e11 = (m1 + m2 - 2.0 * m3) / (m2 - m1);
        const Complex deltaE = (2.0 * m1 * m2 - m1 * m3 - m2 * m3) / (m2 - m1);
        auto correct11 = [&](Complex m) { return (m - e00) / (m * e11 - deltaE); };
        const Complex truth = dut->at(hz).s11;
        const Complex raw = box.apply(dut->at(hz), hz).s11;
        EXPECT_GT(std::abs(raw - truth), 0.05) << hz;
        expectNear(correct11(raw), truth, 1e-9, "corrected antenna");

        // Transmission: isolation from loads, tracking from the through with both port
        // matches taken as equal, which the simulator's port 2 honours exactly.
        const Complex e30 = box.apply(sim::parseDevice("load")->at(hz), hz).s21;
        const Complex t = box.apply(sim::parseDevice("through")->at(hz), hz).s21;
        // For a through, m21 = e30 + e10e32/(1 − e11·e22); with e22 = e11 the tracking is (t −
        // e30)(1 − e11²).
        const Complex e10e32 = (t - e30) * (1.0 - e11 * e11);
        expectNear(e30, box.at(hz).e30, 1e-15, "isolation term");
        expectNear(e10e32, box.at(hz).e10e32, 1e-12, "tracking term");
        // Divides out isolation and tracking only, ignoring the port matches, so the filter result
        // is held to 0.03 rather than 1e-9.
        auto correct21 = [&](Complex m) { return (m - e30) / e10e32; };
        if (std::abs(filter->at(hz).s21) > 0.5) {  // in the pass band the raw reading is visibly off
            EXPECT_GT(std::abs(box.apply(filter->at(hz), hz).s21 - filter->at(hz).s21), 0.05) << hz;
        }
        const Complex filterTruth = filter->at(hz).s21;
        EXPECT_LT(std::abs(correct21(box.apply(filter->at(hz), hz).s21) - filterTruth), 0.03) << hz;
    }
    const sim::SParameters s = dut->at(100e6);
    // The ideal box passes S-parameters through unchanged, bit for bit.
    const sim::RawReading ideal = sim::ErrorBox::ideal().apply(s, 100e6);
    EXPECT_EQ(ideal.s11, s.s11);
    EXPECT_EQ(ideal.s21, s.s21);
}

TEST(Bench, NoiseFollowsTheSeedAndShrinksWithBandwidth)
{
    auto device = std::shared_ptr<const sim::Device>(sim::parseDevice("load"));
    // Without a seed the bench adds no noise: repeated readings match and an ideal load reads
    // exactly zero.
    sim::Bench quiet(device, sim::ErrorBox::ideal());
    EXPECT_EQ(quiet.measure(1e6, 1000).s11, quiet.measure(1e6, 1000).s11);
    EXPECT_EQ(quiet.measure(1e6, 1000).s11, Complex(0.0));

    // Equal seeds give equal readings one by one; a different seed gives different values.
    sim::Bench a(device, sim::ErrorBox::ideal(), 7), b(device, sim::ErrorBox::ideal(), 7),
        c(device, sim::ErrorBox::ideal(), 8);
    for (int i = 0; i < 5; ++i) {
        const Complex x = a.measure(1e6, 1000).s11;
        EXPECT_EQ(x, b.measure(1e6, 1000).s11);
        EXPECT_NE(x, c.measure(1e6, 1000).s11);
    }

    // The load's truth is zero, so |z|² summed over n readings and divided by 2n gives the
    // variance of one component; its root is the noise level.
    auto spread = [&](int bandwidth) {
        sim::Bench bench(device, sim::ErrorBox::ideal(), 11);
        double sum = 0;
        const int n = 4000;
        for (int i = 0; i < n; ++i)
            sum += std::norm(bench.measure(1e6, bandwidth).s11);
        return std::sqrt(sum / (2 * n));
    };
    EXPECT_NEAR(spread(1000), sim::Bench::NOISE_AT_1KHZ, 0.1 * sim::Bench::NOISE_AT_1KHZ);
    // Noise goes with the square root of bandwidth: √(10/1000) = 0.1 of the 1 kHz level.
    EXPECT_NEAR(spread(10), sim::Bench::NOISE_AT_1KHZ / 10, 0.01 * sim::Bench::NOISE_AT_1KHZ);
}
