// A short-open-load calibration of 100,000 frequencies made from its three measured
// lists and applied to a measured list at the same frequencies, next to a bare loop of
// the same arithmetic on plain arrays: the error terms per frequency by the same
// formulas, then per sample a binary search, the interpolation and the correction.
//
// Each pair runs twice. "Warm": the allocator hands every iteration the memory the last
// one freed, as in a long-running program that calibrates again and again (set outright:
// left to itself, the allocator gives freed memory back to the system or not depending on
// the sizes of the blocks, which would make the pair's ratio a matter of luck). "Cold": large
// blocks come fresh from the system and go back at once, so every iteration pays the
// first touch of every page it allocates, as a single calibration in a fresh process
// does; there the memory each calibration frequency takes counts in full.
#include "core/Calibration.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace wavelore;

namespace {

constexpr std::int64_t POINTS = 100000;

// Raw readings of a reflection gamma through a smooth error box that changes with frequency.
Complex measured(double f, Complex gamma)
{
    const double x = f / 1e9;
    const Complex e00(0.05 * std::cos(x), 0.03 * std::sin(3 * x));
    const Complex e11(0.1 * std::sin(2 * x), -0.05 * std::cos(x));
    const Complex e10e01(0.9 * std::cos(0.5 * x), 0.2 * std::sin(x));
    return e00 + e10e01 * gamma / (1.0 - e11 * gamma);
}

struct Sample {
    DataList shorts, opens, loads, dut;

    Sample()
    {
        for (std::int64_t i = 0; i < POINTS; ++i) {
            const std::int64_t freq = 50000 + i * 9000;
            const double f = static_cast<double>(freq);
            const auto add = [&](DataList &list, Complex gamma) {
                const Complex m = measured(f, gamma);
                list.push_back({freq, m.real(), m.imag()});
            };
            add(shorts, IDEAL_SHORT);
            add(opens, IDEAL_OPEN);
            add(loads, IDEAL_LOAD);
            add(dut, Complex(0.3 * std::cos(f / 3e8), 0.3 * std::sin(f / 3e8)));
        }
    }
};

const Sample &sample()
{
    static const Sample made;
    return made;
}

void setPerPoint(benchmark::State &state)
{
    state.counters["per point"] =
        benchmark::Counter(static_cast<double>(POINTS),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_CalibrationApplyAndCorrect(benchmark::State &state)
{
    const Sample &s = sample();
    DataList out(s.dut.size());
    for (auto _ : state) {
        Calibration calibration;
        calibration.insert("short", s.shorts);
        calibration.insert("open", s.opens);
        calibration.insert("load", s.loads);
        calibration.calc_corrections();
        if (calibration.isValid1Port())
            for (std::size_t i = 0; i < s.dut.size(); ++i)
                out[i] = calibration.correct11(s.dut[i]);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    setPerPoint(state);
}

struct Terms {
    Complex e00, e11, delta_e;
};

void BM_BareSolLoop(benchmark::State &state)
{
    const Sample &s = sample();
    DataList out(s.dut.size());
    for (auto _ : state) {
        std::vector<std::int64_t> freqs(s.shorts.size());
        std::vector<Terms> terms(s.shorts.size());
        const Complex g1 = IDEAL_SHORT, g2 = IDEAL_OPEN, g3 = IDEAL_LOAD;
        for (std::size_t i = 0; i < freqs.size(); ++i) {
            freqs[i] = s.shorts[i].freq;
            const Complex m1 = s.shorts[i].z(), m2 = s.opens[i].z(), m3 = s.loads[i].z();
            const Complex denominator =
                g1 * (g2 - g3) * m1 + g2 * g3 * m2 - g2 * g3 * m3 - (g2 * m2 - g3 * m3) * g1;
            Terms &t = terms[i];
            t.e00 = -((g2 * m3 - g3 * m3) * g1 * m2 -
                      (g2 * g3 * m2 - g2 * g3 * m3 - (g3 * m2 - g2 * m3) * g1) * m1) /
                    denominator;
            t.e11 = ((g2 - g3) * m1 - g1 * (m2 - m3) + g3 * m2 - g2 * m3) / denominator;
            t.delta_e = -((g1 * (m2 - m3) - g2 * m2 + g3 * m3) * m1 + (g2 * m3 - g3 * m3) * m2) / denominator;
        }
        for (std::size_t k = 0; k < s.dut.size(); ++k) {
            const Datapoint &dp = s.dut[k];
            Terms t;
            if (dp.freq <= freqs.front()) {
                t = terms.front();
            } else if (dp.freq >= freqs.back()) {
                t = terms.back();
            } else {
                const std::size_t i =
                    static_cast<std::size_t>(std::upper_bound(freqs.begin(), freqs.end(), dp.freq) -
                                             freqs.begin()) -
                    1;
                const double x =
                    static_cast<double>(dp.freq - freqs[i]) / static_cast<double>(freqs[i + 1] - freqs[i]);
                t = {terms[i].e00 + (terms[i + 1].e00 - terms[i].e00) * x,
                     terms[i].e11 + (terms[i + 1].e11 - terms[i].e11) * x,
                     terms[i].delta_e + (terms[i + 1].delta_e - terms[i].delta_e) * x};
            }
            const Complex m = dp.z();
            const Complex c = (m - t.e00) / (m * t.e11 - t.delta_e);
            out[k] = {dp.freq, c.real(), c.imag()};
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    setPerPoint(state);
}

// From here on every block comes from the heap and freed memory stays with the program.
void warmMemory()
{
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
}

void BM_BareSolLoop_Warm(benchmark::State &state)
{
    warmMemory();
    BM_BareSolLoop(state);
}

void BM_CalibrationApplyAndCorrect_Warm(benchmark::State &state)
{
    warmMemory();
    BM_CalibrationApplyAndCorrect(state);
}

// From here on blocks of 128 KiB and more are mapped fresh and returned when freed.
void coldMemory()
{
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
}

void BM_BareSolLoop_Cold(benchmark::State &state)
{
    coldMemory();
    BM_BareSolLoop(state);
}

void BM_CalibrationApplyAndCorrect_Cold(benchmark::State &state)
{
    coldMemory();
    BM_CalibrationApplyAndCorrect(state);
}

}  // namespace

BENCHMARK(BM_BareSolLoop_Warm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalibrationApplyAndCorrect_Warm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSolLoop_Cold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalibrationApplyAndCorrect_Cold)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
