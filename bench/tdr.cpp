// One TDR refresh (window, inverse transform, magnitudes, step response, impedances,
// distance axis, peak and length text) for 101, 1001 and 20001 points, next to the bare
// bound: the 16384-point inverse FFT alone, its plan made once with the same flags.
#include "core/Tdr.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cmath>
#include <ctime>
#include <numbers>
#include <string>

namespace {

using namespace wavelore;

// An open-ended line's reflection, 40 ns back, 1 MHz to 1 GHz in the given points.
DataList lineSweep(int points)
{
    DataList list;
    const double step = 999e6 / (points - 1);
    for (int k = 0; k < points; ++k) {
        const double f = 1e6 + k * step;
        const Complex s = 0.8 * std::polar(1.0, -2.0 * std::numbers::pi * f * 40e-9);
        list.push_back({static_cast<std::int64_t>(f), s.real(), s.imag()});
    }
    return list;
}

// The bare bound: the plan made once, the same flags, the sweep's samples copied in.
struct BareInverseFft {
    static constexpr int n = static_cast<int>(tdr::FFT_POINTS);
    fftw_complex *in = fftw_alloc_complex(n);
    fftw_complex *out = fftw_alloc_complex(n);
    fftw_plan plan = fftw_plan_dft_1d(n, in, out, FFTW_BACKWARD, FFTW_ESTIMATE);

    explicit BareInverseFft(const DataList &s11)
    {
        for (int k = 0; k < n; ++k) {
            const bool sample = static_cast<std::size_t>(k) < s11.size();
            in[k][0] = sample ? s11[static_cast<std::size_t>(k)].re : 0.0;
            in[k][1] = sample ? s11[static_cast<std::size_t>(k)].im : 0.0;
        }
    }
    ~BareInverseFft()
    {
        fftw_destroy_plan(plan);
        fftw_free(in);
        fftw_free(out);
    }
    void run()
    {
        fftw_execute(plan);
        benchmark::DoNotOptimize(out[0][0]);
    }
};

// Both are timed in the same iteration on the thread's CPU clock, so that a busy machine
// (other processes taking the cores) slows neither; "ratio" is refresh / bare transform.
void BM_TdrRefresh(benchmark::State &state)
{
    const DataList s11 = lineSweep(static_cast<int>(state.range(0)));
    TdrTransform transform;
    TdrResult result;
    BareInverseFft bare(s11);

    const auto now = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    };
    double refreshSeconds = 0;
    double bareSeconds = 0;
    for (auto _ : state) {
        const double t0 = now();
        transform.compute(s11, 0.66, result);
        std::string text = cableLengthText(result.length);
        benchmark::DoNotOptimize(text);
        benchmark::DoNotOptimize(result.step_response_Z.data());
        const double t1 = now();
        bare.run();
        const double t2 = now();
        const double r = t1 - t0;
        refreshSeconds += r;
        bareSeconds += t2 - t1;
        state.SetIterationTime(r);
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["bare_us"] = bareSeconds / iterations * 1e6;
    state.counters["ratio"] = refreshSeconds / bareSeconds;
}
BENCHMARK(BM_TdrRefresh)->Arg(101)->Arg(1001)->Arg(20001)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_BareInverseFft16384(benchmark::State &state)
{
    BareInverseFft bare(lineSweep(1001));
    for (auto _ : state)
        bare.run();
}
BENCHMARK(BM_BareInverseFft16384)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
