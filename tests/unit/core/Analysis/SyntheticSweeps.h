#pragma once
// Synthetic sweeps from circuit models with known answers, for the analysis tests.

#include "core/RFTools.h"

#include <cmath>
#include <complex>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

namespace wavelore::test {

using Response = std::function<Complex(double hz)>;

// n points from start to stop, evenly spaced on a linear or logarithmic axis.
inline DataList sweepOf(const Response &h, double start, double stop, int n, bool logarithmic = false)
{
    DataList out;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / (n - 1);
        const double f = logarithmic ? start * std::pow(stop / start, t) : start + (stop - start) * t;
        const std::int64_t hz = std::llround(f);  // the value belongs to the whole-hertz frequency
        const Complex v = h(static_cast<double>(hz));
        out.push_back({hz, v.real(), v.imag()});
    }
    return out;
}

// First-order RC sections.
inline Response firstOrderLowPass(double fc)
{
    return [fc](double f) { return 1.0 / Complex(1.0, f / fc); };
}
inline Response firstOrderHighPass(double fc)
{
    return [fc](double f) { return Complex(0.0, f / fc) / Complex(1.0, f / fc); };
}
// A single resonator between the ports: -3 dB where Q·|f/f0 - f0/f| = 1.
inline Response resonatorBandPass(double f0, double q)
{
    return [=](double f) { return 1.0 / Complex(1.0, q * (f / f0 - f0 / f)); };
}
// Its complement: a notch with the same -3 dB edges.
inline Response resonatorNotch(double f0, double q)
{
    return [=](double f) {
        const Complex y(0.0, q * (f / f0 - f0 / f));
        return y / (1.0 + y);
    };
}

// Samples with the given gains in dB at start, start + step, ...
inline DataList fromGains(std::initializer_list<double> dB, std::int64_t start = 1000000,
                          std::int64_t step = 100000)
{
    DataList out;
    std::int64_t f = start;
    for (double g : dB) {
        out.push_back({f, std::pow(10.0, g / 20.0), 0.0});
        f += step;
    }
    return out;
}

// S11 samples with the given VSWR values (real reflection coefficients).
inline DataList fromVswr(const std::vector<double> &vswr, std::int64_t start = 1000000,
                         std::int64_t step = 100000)
{
    DataList out;
    std::int64_t f = start;
    for (double v : vswr) {
        out.push_back({f, (v - 1.0) / (v + 1.0), 0.0});
        f += step;
    }
    return out;
}

// Index of the sample nearest to a frequency.
inline std::size_t nearest(const DataList &data, double hz)
{
    std::size_t best = 0;
    for (std::size_t i = 1; i < data.size(); ++i)
        if (std::abs(data[i].freq - hz) < std::abs(data[best].freq - hz))
            best = i;
    return best;
}

}  // namespace wavelore::test
