// The transform against its definition (a direct DFT, sums and the axis formula), its
// stops, and the length texts.
#include "core/Tdr.h"
#include "core/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

using namespace wavelore;
using tdr::FFT_POINTS;
using tdr::STEP_POINTS;

namespace {

// points frequencies from start, step apart, with a reflection delayed by tau seconds
// and a smaller one at the port.
DataList delayedReflection(std::size_t points, std::int64_t start, std::int64_t step, double tau)
{
    DataList list;
    for (std::size_t k = 0; k < points; ++k) {
        const std::int64_t f = start + static_cast<std::int64_t>(k) * step;
        const Complex s = 0.2 + 0.7 * std::polar(1.0, -2.0 * std::numbers::pi * static_cast<double>(f) * tau);
        list.push_back({f, s.real(), s.imag()});
    }
    return list;
}

// x[m] straight from the definition, in long double: the windowed samples (the first
// FFT_POINTS of them) through the inverse DFT with the 1/16384 normalisation.
double directMagnitude(const DataList &s11, std::size_t m)
{
    const auto n = static_cast<long double>(s11.size());
    const long double pi = std::numbers::pi_v<long double>;
    std::complex<long double> sum = 0;
    for (std::size_t k = 0; k < std::min(s11.size(), FFT_POINTS); ++k) {
        const long double a = 2 * pi * static_cast<long double>(k) / (n - 1);
        const long double w = 0.42L - 0.5L * std::cos(a) + 0.08L * std::cos(2 * a);
        const long double turn = 2 * pi * static_cast<long double>(k * m % FFT_POINTS) / FFT_POINTS;
        sum += std::complex<long double>(s11[k].re, s11[k].im) * w * std::polar(1.0L, turn);
    }
    return static_cast<double>(std::abs(sum) / FFT_POINTS);
}

}  // namespace

TEST(Tdr, BlackmanWindowIsSymmetricWithZeroEnds)
{
    for (std::size_t n : {2u, 3u, 101u, 1000u}) {
        const std::vector<double> w = blackmanWindow(n);
        ASSERT_EQ(w.size(), n);
        EXPECT_EQ(w.front(), 0.0) << n;
        EXPECT_EQ(w.back(), 0.0) << n;
        for (std::size_t k = 0; k < n; ++k)
            EXPECT_NEAR(w[k], w[n - 1 - k], 1e-15) << n << " at " << k;
    }
    EXPECT_NEAR(blackmanWindow(3)[1], 1.0, 1e-15);  // the middle of an odd window
    EXPECT_NEAR(blackmanWindow(101)[25],
                0.42 - 0.5 * std::cos(std::numbers::pi / 2) + 0.08 * std::cos(std::numbers::pi), 1e-15);
}

TEST(Tdr, ImpulseResponseMatchesTheDirectTransform)
{
    // 101 points, and more than FFT_POINTS with uneven spacing after the first two: the
    // window spans the whole list, only its first FFT_POINTS samples are transformed.
    DataList longList = delayedReflection(20001, 1000000, 50000, 400e-9);
    for (std::size_t k = FFT_POINTS; k < longList.size(); ++k)
        longList[k] = {longList[k].freq + static_cast<std::int64_t>(k), 5.0, -3.0};
    const struct {
        const char *what;
        DataList s11;
    } cases[] = {
        {"101 points", delayedReflection(101, 1000000, 1000000, 200e-9)},
        {"20001 points", longList},
    };
    TdrTransform transform;
    for (const auto &c : cases) {
        TdrResult result;
        ASSERT_EQ(transform.compute(c.s11, 0.66, result), TdrStatus::computed) << c.what;
        ASSERT_EQ(result.td.size(), FFT_POINTS);
        for (std::size_t m : {0u, 1u, 37u, 200u, 819u, 8191u, 16383u}) {
            const double expected = directMagnitude(c.s11, m);
            EXPECT_NEAR(result.td[m], expected, 1e-12 * std::max(1.0, expected)) << c.what << " at " << m;
        }
    }
}

TEST(Tdr, StepResponseIsTheFullConvolutionWithOnesAndItsImpedance)
{
    TdrTransform transform;
    TdrResult result;
    ASSERT_EQ(transform.compute(delayedReflection(101, 1000000, 1000000, 200e-9), 0.66, result),
              TdrStatus::computed);
    ASSERT_EQ(result.step_response.size(), STEP_POINTS);
    ASSERT_EQ(result.step_response_Z.size(), STEP_POINTS);
    // Value k sums td[j] for max(0, k - 16383) <= j <= min(k, 16383).
    for (std::size_t k : {0u, 1u, 500u, 16383u, 16384u, 20000u, 32766u}) {
        long double sum = 0;
        const std::size_t first = k > FFT_POINTS - 1 ? k - (FFT_POINTS - 1) : 0;
        for (std::size_t j = first; j <= std::min(k, FFT_POINTS - 1); ++j)
            sum += result.td[j];
        EXPECT_NEAR(result.step_response[k], static_cast<double>(sum), 1e-12 * std::max(1.0L, sum)) << k;
        const double r = result.step_response[k];
        EXPECT_DOUBLE_EQ(result.step_response_Z[k], 50.0 * (1 + r) / (1 - r)) << k;
    }
}

TEST(Tdr, DelayedReflectionPeaksAtItsLength)
{
    // A reflection 200 ns back is 0.66 c * 100 ns away one way: 19.79 m.
    TdrTransform transform;
    TdrResult result;
    ASSERT_EQ(transform.compute(delayedReflection(101, 1000000, 1000000, 200e-9), 0.66, result),
              TdrStatus::computed);
    const double truth = 0.66 * SPEED_OF_LIGHT * 100e-9;
    const double step = result.distance_axis[1] / 2;
    EXPECT_NEAR(result.length, truth, step);
    EXPECT_EQ(result.length, roundTo(result.distance_axis[result.peak] / 2, 3));
}

TEST(Tdr, DistanceAxisRunsOverOneOverTheFirstStep)
{
    const struct {
        const char *what;
        DataList s11;
        double vf;
        double end;  // metres, round trip
    } cases[] = {
        // 1 MHz steps at 0.66: 1 us * 0.66 * c, about 197.86 m, in 16383 equal steps.
        {"101 points 1-101 MHz", delayedReflection(101, 1000000, 1000000, 0), 0.66,
         1e-6 * 0.66 * SPEED_OF_LIGHT},
        // Only the first two points set the step, whatever the spacing further on.
        {"uneven after the first two",
         DataList{{1000000, 0.5, 0}, {1500000, 0.5, 0}, {9000000, 0.5, 0}, {9100000, 0.5, 0}}, 0.8,
         2e-6 * 0.8 * SPEED_OF_LIGHT},
        // Velocity factors out of range are not refused; they only scale.
        {"velocity factor 0", delayedReflection(11, 1000000, 1000000, 0), 0.0, 0.0},
        {"velocity factor 1.5", delayedReflection(11, 1000000, 1000000, 0), 1.5, 1e-6 * 1.5 * SPEED_OF_LIGHT},
    };
    TdrTransform transform;
    for (const auto &c : cases) {
        TdrResult result;
        ASSERT_EQ(transform.compute(c.s11, c.vf, result), TdrStatus::computed) << c.what;
        const auto &d = result.distance_axis;
        ASSERT_EQ(d.size(), FFT_POINTS) << c.what;
        EXPECT_EQ(d.front(), 0.0) << c.what;
        EXPECT_NEAR(d.back(), c.end, 1e-9) << c.what;
        EXPECT_NEAR(d[8192] - d[8191], c.end / 16383, 1e-12) << c.what;
    }
    EXPECT_NEAR(1e-6 * 0.66 * SPEED_OF_LIGHT, 197.86, 0.005);
}

TEST(Tdr, StopsLeaveThePreviousResult)
{
    TdrTransform transform;
    TdrResult result;
    ASSERT_EQ(transform.compute(delayedReflection(101, 1000000, 1000000, 200e-9), 0.66, result),
              TdrStatus::computed);
    const TdrResult before = result;
    const struct {
        const char *what;
        DataList s11;
        TdrStatus status;
    } cases[] = {
        {"no points", {}, TdrStatus::tooFewPoints},
        {"one point", {{1000000, 1, 0}}, TdrStatus::tooFewPoints},
        {"one frequency repeated",
         {{1000000, 1, 0}, {1000000, 0.5, 0}, {1000000, 0.2, 0}},
         TdrStatus::zeroSpan},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(transform.compute(c.s11, 0.66, result), c.status) << c.what;
        EXPECT_EQ(result.td, before.td) << c.what;
        EXPECT_EQ(result.step_response_Z, before.step_response_Z) << c.what;
        EXPECT_EQ(result.distance_axis, before.distance_axis) << c.what;
        EXPECT_EQ(result.length, before.length) << c.what;
    }
}

TEST(Tdr, TwoPointsGiveAnAllZeroResponseAndThePeakAtTheStart)
{
    // A window of two weights is all zero: nothing reflects, the first of equal values wins.
    TdrTransform transform;
    TdrResult result;
    ASSERT_EQ(transform.compute({{1000000, 1, 0}, {2000000, 1, 0}}, 0.66, result), TdrStatus::computed);
    EXPECT_EQ(*std::max_element(result.td.begin(), result.td.end()), 0.0);
    EXPECT_EQ(result.peak, 0u);
    EXPECT_EQ(result.length, 0.0);
    EXPECT_EQ(result.step_response_Z[100], 50.0);
}

TEST(Tdr, LengthTexts)
{
    const struct {
        double metres;
        const char *text;
        const char *shortText;
    } cases[] = {
        {12.345, "12.345m (40ft 6.0in)", "12.345 m"},
        {0.0, "0.0m (0ft 0.0in)", "0.0 m"},
        {3.048, "3.048m (10ft 0.0in)", "3.048 m"},
        // A remainder that rounds up stays in the inches rather than making another foot.
        {0.609, "0.609m (1ft 12.0in)", "0.609 m"},
        {98.9, "98.9m (324ft 5.7in)", "98.9 m"},
        // More feet than a 64-bit integer holds: the exact whole count, no wrap or clamp.
        {1e20, "1e+20m (328083989501312303104ft 0.0in)", "1e+20 m"},
        {-1e20, "-1e+20m (-328083989501312303104ft 0.0in)", "-1e+20 m"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(cableLengthText(c.metres), c.text) << c.metres;
        EXPECT_EQ(cableLengthShortText(c.metres), c.shortText) << c.metres;
    }
    const CableLength length = cableLength(0.609);
    EXPECT_EQ(length.feet, 1);
    EXPECT_EQ(length.inches, 12.0);
}
