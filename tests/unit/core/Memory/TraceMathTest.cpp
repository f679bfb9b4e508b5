/*
 * Tests traceMath, which lines a data sweep up against a memory sweep and returns the data as it
 * is, data minus memory, or data over memory. randomSweep builds seeded sweeps, and expectedMemory
 * computes its own linear interpolation of the memory to check the results against. The tests
 * check that a sweep against itself gives exact results, and that sweeps on different grids match
 * the interpolation. They also check that every data point the memory does not reach comes out as
 * NaN in both parts, and that each view's name reads back to the same view.
 */
#include "core/Memory/TraceMath.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace wavelore;

namespace {

// Sample i sits at from + i·step, and its real and imaginary parts share one scale drawn from
// 10^-12 to 10^3. The fixed seed makes every run see the same numbers.
DataList randomSweep(std::int64_t from, std::int64_t step, int count, unsigned seed)
{
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> part(-1.0, 1.0);
    std::uniform_real_distribution<double> exponent(-12.0, 3.0);
    DataList sweep;
    for (int i = 0; i < count; ++i) {
        // Magnitudes over many decades: exactness must not depend on friendly values.
        const double scale = std::pow(10.0, exponent(random));
        sweep.push_back({from + i * step, part(random) * scale, part(random) * scale});
    }
    return sweep;
}

// A ratio of exactly 1 + 0j gives log10(1) = 0 exactly, so callers can compare the result with
// EXPECT_EQ.
double decibels(const Datapoint &d)
{
    return 20.0 * std::log10(std::abs(d.z()));
}

// The memory at f by a plain walk and separate lerps of the real and imaginary parts;
// NaN outside.
Complex expectedMemory(const DataList &memory, std::int64_t f)
{
    // The first segment that contains f wins. A frequency shared with a memory sample gets that
    // sample's value from either neighbour, with t = 1 or t = 0. A memory with fewer than two
    // samples has no segment, so it gives NaN.
    for (std::size_t i = 0; i + 1 < memory.size(); ++i) {
        const Datapoint &a = memory[i];
        const Datapoint &b = memory[i + 1];
        if (f >= a.freq && f <= b.freq) {
            // For example, with memory samples at 2.0 and 2.3 MHz, a data point at 2.1 MHz gets t
            // = 1/3.
            const double t = double(f - a.freq) / double(b.freq - a.freq);
            return {std::lerp(a.re, b.re, t), std::lerp(a.im, b.im, t)};
        }
    }
    return {NAN, NAN};
}

}  // namespace

TEST(TraceMath, IdenticalSweepsGiveExactlyZeroDbAndZeroDifference)
{
    // The results are compared exactly rather than within a tolerance, so x/x must be exactly 1 +
    // 0j and x − x exactly 0 for every magnitude.
    const DataList sweep = randomSweep(1000000, 12345, 2001, 7);
    const DataList ratio = traceMath(sweep, sweep, TraceView::dataOverMemory);
    const DataList difference = traceMath(sweep, sweep, TraceView::dataMinusMemory);
    ASSERT_EQ(ratio.size(), sweep.size());
    ASSERT_EQ(difference.size(), sweep.size());
    for (std::size_t i = 0; i < sweep.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ratio[i].freq, sweep[i].freq);
        EXPECT_EQ(ratio[i].re, 1.0);
        EXPECT_EQ(ratio[i].im, 0.0);
        EXPECT_EQ(decibels(ratio[i]), 0.0);
        EXPECT_EQ(difference[i].re, 0.0);
        EXPECT_EQ(difference[i].im, 0.0);
    }
}

TEST(TraceMath, DifferentGridsMatchAnIndependentInterpolation)
{
    // The memory covers 2–8 MHz on a coarse grid, the data 1–10 MHz on a finer one that
    // shares some of its frequencies.
    DataList memory = randomSweep(2000000, 300000, 21, 11);
    // The data covers 1.0 to 10.0 MHz (1e6 + 90·1e5), so it reaches past the memory at both ends.
    const DataList data = randomSweep(1000000, 100000, 91, 13);
    for (TraceView view : {TraceView::dataMinusMemory, TraceView::dataOverMemory}) {
        SCOPED_TRACE(traceViewText(view).toStdString());
        const DataList result = traceMath(data, memory, view);
        ASSERT_EQ(result.size(), data.size());
        int drawn = 0;
        for (std::size_t i = 0; i < data.size(); ++i) {
            SCOPED_TRACE(data[i].freq);
            EXPECT_EQ(result[i].freq, data[i].freq);
            const Complex m = expectedMemory(memory, data[i].freq);
            if (std::isnan(m.real())) {
                EXPECT_TRUE(std::isnan(result[i].re) && std::isnan(result[i].im)) << "nothing outside the memory";
                continue;
            }
            ++drawn;
            const Complex expected = view == TraceView::dataMinusMemory ? data[i].z() - m : data[i].z() / m;
            // The tolerance is relative to the expected value. The 1e-300 floor keeps it above
            // zero when the expected value is exactly 0.
            const double tolerance = 1e-12 * std::abs(expected) + 1e-300;
            EXPECT_NEAR(result[i].re, expected.real(), tolerance);
            EXPECT_NEAR(result[i].im, expected.imag(), tolerance);
        }
        EXPECT_EQ(drawn, 61);  // 2.0 to 8.0 MHz in steps of 0.1 MHz, both ends included
    }
}

TEST(TraceMath, EdgesOfTheMemory)
{
    // Three data points, where only the first has a non-zero imaginary part, so the checks on im
    // are not all trivial.
    const DataList data = {{100, 1, 1}, {200, 2, 0}, {300, 3, 0}};
    struct Case {
        const char *what;
        DataList memory;
        std::vector<bool> drawn;
    };
    const Case cases[] = {
        {"no memory", {}, {false, false, false}},
        {"one sample: its own frequency only", {{200, 1, 0}}, {false, true, false}},
        {"ends exactly on data frequencies", {{100, 1, 0}, {300, 1, 0}}, {true, true, true}},
        {"entirely below", {{10, 1, 0}, {50, 1, 0}}, {false, false, false}},
        {"between samples", {{150, 1, 0}, {250, 1, 0}}, {false, true, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const DataList result = traceMath(data, c.memory, TraceView::dataOverMemory);
        ASSERT_EQ(result.size(), data.size());
        for (std::size_t i = 0; i < data.size(); ++i) {
            // A point counts as drawn exactly when its real part is not NaN.
            EXPECT_EQ(!std::isnan(result[i].re), c.drawn[i]) << i;
            if (c.drawn[i]) {  // the memory is 1 wherever it reaches
                EXPECT_NEAR(result[i].re, data[i].re, 1e-15);
                EXPECT_NEAR(result[i].im, data[i].im, 1e-15);
            }
        }
    }
    // The plain view is the data itself.
    EXPECT_EQ(traceMath(data, {}, TraceView::data), data);
}

TEST(TraceMath, ViewTextsReadBack)
{
    EXPECT_EQ(traceViewText(TraceView::data), "data");
    EXPECT_EQ(traceViewText(TraceView::dataMinusMemory), "data \u2212 memory");
    EXPECT_EQ(traceViewText(TraceView::dataOverMemory), "data / memory");
    // The text of each view must map back to that same view.
    for (TraceView view : {TraceView::data, TraceView::dataMinusMemory, TraceView::dataOverMemory})
        EXPECT_EQ(traceViewNamed(traceViewText(view)), view);
    EXPECT_FALSE(traceViewNamed("data - memory"));  // a hyphen is not the minus sign
}
