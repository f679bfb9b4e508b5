/*
 * Derives RF quantities from Datapoint samples and converts between reflection, impedance and
 * equivalent-circuit forms. The Datapoint methods build on z() and impedance(), which goes through
 * gamma_to_impedance; the capacitance and inductance equivalents pass that impedance and the
 * sample's frequency to the free helpers. Zero magnitude, 0 Hz, zero reactance and exact
 * reflections return infinities or fixed values instead of dividing by zero.
 */
#include "core/RFTools.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace wavelore {

namespace {
constexpr double INF = std::numeric_limits<double>::infinity();
}

double Datapoint::phase() const
{
    return std::atan2(im, re);
}

// A function-local static, created once on first use; every caller gets the same shared empty
// list.
const SharedData &emptyData()
{
    static const SharedData empty = std::make_shared<const DataList>();
    return empty;
}

SharedData shareData(DataList list)
{
    return std::make_shared<const DataList>(std::move(list));
}

double Datapoint::gain() const
{
    const double mag = std::abs(z());
    // The magnitude is an amplitude ratio, hence 20·log10: |z| = 0.5 gives about -6.02 dB.
    return mag > 0 ? 20.0 * std::log10(mag) : -INF;
}

double Datapoint::vswr() const
{
    // A reflection of 1 or more (a lossless or an uncalibrated active reading) has no
    // standing-wave ratio worth showing: infinite, never the negative number the formula gives.
    const double mag = std::abs(z());
    if (mag >= 1.0)
        return INF;
    // For example, |z| = 0.5 gives 1.5 / 0.5 = 3.
    return (1.0 + mag) / (1.0 - mag);
}

double Datapoint::wavelength() const
{
    // At 0 Hz there is no wavelength: report it as infinite rather than dividing by zero.
    if (freq == 0)
        return INF;
    // At 1 MHz this gives about 299.79 m.
    return SPEED_OF_LIGHT / static_cast<double>(freq);
}

Complex Datapoint::impedance(double ref_impedance) const
{
    return gamma_to_impedance(z(), ref_impedance);
}

// Q is |X/R|, so Z = 50+j100 gives 2. An exactly zero R returns -1 as a marker instead of
// dividing.
double Datapoint::qFactor(double ref_impedance) const
{
    const Complex imp = impedance(ref_impedance);
    if (imp.real() == 0.0)
        return -1.0;
    return std::abs(imp.imag() / imp.real());
}

double Datapoint::capacitiveEquivalent(double ref_impedance) const
{
    return impedance_to_capacitance(impedance(ref_impedance), static_cast<double>(freq));
}

double Datapoint::inductiveEquivalent(double ref_impedance) const
{
    return impedance_to_inductance(impedance(ref_impedance), static_cast<double>(freq));
}

// Computes Z = Z0(1+Γ)/(1−Γ), written as (−Γ−1)/(Γ−1). Γ = 0 gives Z0 and Γ = −1 gives 0. Γ
// exactly 1 is returned as infinite resistance because the formula would divide by zero.
Complex gamma_to_impedance(Complex gamma, double ref_impedance)
{
    if (gamma == Complex(1.0, 0.0))
        return {INF, 0.0};
    return ((-gamma - 1.0) / (gamma - 1.0)) * ref_impedance;
}

Complex reflection_coefficient(Complex z, double ref_impedance)
{
    // z = -ref_impedance has no finite reflection; the complex division gives infinities.
    return (z - ref_impedance) / (z + ref_impedance);
}

Complex impedance_to_norm(Complex z, double ref_impedance)
{
    return z / ref_impedance;
}

Complex norm_to_impedance(Complex z, double ref_impedance)
{
    return z * ref_impedance;
}

// C = −1/(2πfX). X = −100 Ω at 1 MHz gives about 1.59 nF; an inductive X gives a negative value. 0
// Hz gives −inf and zero reactance gives +inf.
double impedance_to_capacitance(Complex z, double freq)
{
    if (freq == 0.0)
        return -INF;
    if (z.imag() == 0.0)
        return INF;
    return -1.0 / (2.0 * std::numbers::pi * freq * z.imag());
}

// L = X/(2πf). X = 100 Ω at 1 MHz gives about 15.9 µH; 0 Hz gives 0.
double impedance_to_inductance(Complex z, double freq)
{
    if (freq == 0.0)
        return 0.0;
    return z.imag() / (2.0 * std::numbers::pi * freq);
}

// Gives the parallel equivalents Rp = (R²+X²)/R and Xp = (R²+X²)/X, with any part whose divisor is
// zero set to infinite. For example, 3+j4 gives s = 25, so Rp ≈ 8.33 and Xp = 6.25.
Complex serial_to_parallel(Complex z)
{
    const double r = z.real();
    const double x = z.imag();
    const double s = r * r + x * x;
    if (r == 0.0 && x == 0.0)
        return {INF, INF};
    if (x == 0.0)
        return {s / r, INF};
    if (r == 0.0)
        return {INF, s / x};
    return {s / r, s / x};
}

// The inverse of serial_to_parallel: 8.333+j6.25 gives s ≈ 108.5 and returns 3+j4.
Complex parallel_to_serial(Complex z)
{
    const double rp = z.real();
    const double xp = z.imag();
    const double s = rp * rp + xp * xp;
    // z = 0 (a short in parallel form) is a short in series form too.
    if (s == 0.0)
        return {0.0, 0.0};
    return {rp * xp * xp / s, rp * rp * xp / s};
}

double groupDelay(const DataList &data, std::size_t index)
{
    if (data.empty())
        return 0.0;
    const std::size_t last = data.size() - 1;
    // A centred difference clamped at the ends: index 0 uses samples 0 and 1, and the last index
    // uses the last two samples. An index past the end clamps both to the last sample, so
    // deltaFreq is 0 and the result is 0.
    const std::size_t i0 = index == 0 ? 0 : std::min(index - 1, last);
    const std::size_t i1 = std::min(index + 1, last);
    const double deltaPhase = data[i1].phase() - data[i0].phase();
    const auto deltaFreq = data[i1].freq - data[i0].freq;
    if (deltaFreq == 0)
        return 0.0;
    // τ = −Δφ/(2πΔf). A phase drop of 0.1 rad over 1 kHz gives about 15.9 µs.
    return -deltaPhase / (2.0 * std::numbers::pi) / static_cast<double>(deltaFreq);
}

DataList corr_att_data(const DataList &data, double att)
{
    if (att <= 0)
        return data;
    // Scales amplitude by 10^(att/20), so 6 dB gives a factor of about 1.995.
    const double factor = std::pow(10.0, att / 20.0);
    DataList out;
    out.reserve(data.size());
    for (const auto &d : data)
        out.push_back({d.freq, d.re * factor, d.im * factor});
    return out;
}

}  // namespace wavelore
