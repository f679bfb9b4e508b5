/*
 * Computes each shown quantity directly from the real and imaginary parts of Γ. It uses closed
 * forms of Z = 50 (1 + Γ) / (1 - Γ), whose shared denominator is |1 - Γ|², and catches an exact
 * open before any division by it. samplesOf pairs the S11 and S21 lists into rows together with
 * their group delays. The static table binds each Quantity to a column name, label, unit and one
 * of these formulas, and is checked once against the enum order so that info can index it
 * directly.
 */
#include "core/Quantities.h"

#include "core/Charts/GroupDelayValues.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>

namespace wavelore::quantities {

namespace {
constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double DEGREES = 180.0 / std::numbers::pi;

// |1 - Γ|², the denominator of Z's parts.
double openDistance(const Datapoint &d)
{
    // This is zero only for Γ = 1 exactly, which is why each caller checks isOpen first.
    return (1.0 - d.re) * (1.0 - d.re) + d.im * d.im;
}

bool isOpen(const Datapoint &d)
{
    // An exact comparison: a Γ merely close to 1 still goes through the formulas and gives large
    // finite values.
    return d.re == 1.0 && d.im == 0.0;
}

double s21Of(const Sample &s, double (*f)(const Datapoint &))
{
    return s.s21 ? f(*s.s21) : NaN;
}
}  // namespace

double magnitude(const Datapoint &d)
{
    return std::sqrt(d.re * d.re + d.im * d.im);
}

double decibels(const Datapoint &d)
{
    // 10 log10 |Γ|² through log2, without a square root and about twice as fast as log10.
    constexpr double DB_PER_OCTAVE = 3.0102999566398120;  // 10 log10(2)
    // For example, |Γ|² = 0.25 gives log2 = -2 and so -6.02 dB, while Γ = 0 gives log2(0) = -inf.
    return DB_PER_OCTAVE * std::log2(d.re * d.re + d.im * d.im);
}

double phaseDegrees(const Datapoint &d)
{
    return d.phase() * DEGREES;
}

double vswr(const Datapoint &d)
{
    const double m = magnitude(d);
    if (m >= 1.0)
        return INF;
    // For example, |Γ| = 0.5 gives 1.5 / 0.5 = 3.
    return (1.0 + m) / (1.0 - m);
}

double resistance(const Datapoint &d)
{
    if (isOpen(d))
        return INF;
    // The numerator is the real part of (1 + Γ)(1 - conj Γ), and the denominator is |1 - Γ|². Γ =
    // 0 gives 50 Ω, and a short, Γ = -1, gives 0 / 4 = 0.
    return 50.0 * (1.0 - d.re * d.re - d.im * d.im) / openDistance(d);
}

double reactance(const Datapoint &d)
{
    if (isOpen(d))
        return 0.0;
    // The imaginary part of that product is 2 Im Γ, hence the 100: Γ = j gives 100 / 2 = 50 Ω,
    // while R is 0.
    return 100.0 * d.im / openDistance(d);
}

double impedanceMagnitude(const Datapoint &d)
{
    if (isOpen(d))
        return INF;
    // This is 50 |1 + Γ| / |1 - Γ| under a single square root: a short gives 0 and Γ = 0 gives 50.
    return 50.0 * std::sqrt(((1.0 + d.re) * (1.0 + d.re) + d.im * d.im) / openDistance(d));
}

double qFactor(const Datapoint &d)
{
    if (isOpen(d))
        return 0.0;  // infinite resistance
    // |X / R| with the common factor 100 / |1 - Γ|² taken out of both parts.
    return std::abs(2.0 * d.im / (1.0 - d.re * d.re - d.im * d.im));
}

double inductanceOf(double x, double f)
{
    if (f == 0.0)
        return NaN;
    // Here ω = 2πf: 50 Ω at 1 MHz gives 50 / 6.28e6 ≈ 7.96 µH, and a negative x gives a negative
    // L.
    return x / (2.0 * std::numbers::pi * f);
}

double capacitanceOf(double x, double f)
{
    if (f == 0.0)
        return NaN;
    if (x == 0.0)
        return INF;
    // Capacitive reactance is negative, so -50 Ω at 1 MHz gives 1 / 3.14e8 ≈ 3.18 nF. x = 0 is
    // checked first so that it gives +inf whatever the sign of the zero.
    return -1.0 / (2.0 * std::numbers::pi * f * x);
}

double seriesInductance(const Datapoint &d)
{
    return inductanceOf(reactance(d), static_cast<double>(d.freq));
}

double seriesCapacitance(const Datapoint &d)
{
    return capacitanceOf(reactance(d), static_cast<double>(d.freq));
}

Complex parallelImpedance(const Datapoint &d)
{
    // An open is open in either form (the division of infinities would give NaN).
    if (isOpen(d))
        return {INF, INF};
    return serial_to_parallel({resistance(d), reactance(d)});
}

double parallelInductance(const Datapoint &d)
{
    // Only the parallel reactance Xp is used; Rp plays no part in the equivalent L or C.
    return inductanceOf(parallelImpedance(d).imag(), static_cast<double>(d.freq));
}

double parallelCapacitance(const Datapoint &d)
{
    return capacitanceOf(parallelImpedance(d).imag(), static_cast<double>(d.freq));
}

std::vector<double> groupDelays(const DataList &list)
{
    // The list delays are scaled by 1e-9 to give seconds.
    std::vector<double> delays = charts::listGroupDelays(list);
    for (double &delay : delays)
        delay *= 1e-9;
    return delays;
}

std::vector<Sample> samplesOf(const DataList &s11, const DataList &s21)
{
    // S21 is all or nothing: with 101 S11 samples and 100 S21 samples, no row gets S21, and all
    // S21 values stay NaN.
    const bool withS21 = s21.size() == s11.size();
    const std::vector<double> d11 = groupDelays(s11);
    const std::vector<double> d21 = withS21 ? groupDelays(s21) : std::vector<double>{};
    std::vector<Sample> out(s11.size());
    for (std::size_t i = 0; i < s11.size(); ++i) {
        out[i].s11 = s11[i];
        if (withS21)
            out[i].s21 = s21[i];
        // The delay lists are empty for fewer than two samples, so this guard leaves those rows at
        // NaN instead of reading past the end.
        if (i < d11.size())
            out[i].s11Delay = d11[i];
        if (i < d21.size())
            out[i].s21Delay = d21[i];
    }
    return out;
}

namespace {
QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

std::vector<QuantityInfo> makeTable()
{
    using Q = Quantity;
    const QString ohm = text("\u2126");
    // Row i must hold Quantity i. The S21 rows are the only ones with fromS21 set, and they give
    // NaN without an S21 sample. Return loss is the negated dB value, so |Γ| = 0.5 gives 6.02 dB.
    return {
        {Q::Frequency, "freq_Hz", text("Frequency"), text("Hz"), false,
         [](const Sample &s) { return static_cast<double>(s.s11.freq); }},
        {Q::Wavelength, "wavelength_m", text("Wavelength"), text("m"), false,
         [](const Sample &s) { return s.s11.wavelength(); }},
        {Q::S11Real, "s11_re", text("S11 real part"), {}, false, [](const Sample &s) { return s.s11.re; }},
        {Q::S11Imag, "s11_im", text("S11 imaginary part"), {}, false, [](const Sample &s) { return s.s11.im; }},
        {Q::S11Magnitude, "s11_mag", text("|S11|"), {}, false, [](const Sample &s) { return magnitude(s.s11); }},
        {Q::S11Decibels, "s11_dB", text("S11 in dB"), text("dB"), false,
         [](const Sample &s) { return decibels(s.s11); }},
        {Q::S11ReturnLoss, "s11_return_loss_dB", text("Return loss"), text("dB"), false,
         [](const Sample &s) { return -decibels(s.s11); }},
        {Q::S11Phase, "s11_phase_deg", text("S11 phase"), text("\u00B0"), false,
         [](const Sample &s) { return phaseDegrees(s.s11); }},
        {Q::S11Vswr, "s11_vswr", text("VSWR"), {}, false, [](const Sample &s) { return vswr(s.s11); }},
        {Q::S11GroupDelay, "s11_group_delay_s", text("S11 group delay"), text("s"), false,
         [](const Sample &s) { return s.s11Delay; }},
        {Q::ZResistance, "z_R_ohm", text("Resistance R"), ohm, false,
         [](const Sample &s) { return resistance(s.s11); }},
        {Q::ZReactance, "z_X_ohm", text("Reactance X"), ohm, false, [](const Sample &s) { return reactance(s.s11); }},
        {Q::ZMagnitude, "z_mag_ohm", text("|Z|"), ohm, false,
         [](const Sample &s) { return impedanceMagnitude(s.s11); }},
        {Q::SeriesInductance, "series_L_H", text("Series L"), text("H"), false,
         [](const Sample &s) { return seriesInductance(s.s11); }},
        {Q::SeriesCapacitance, "series_C_F", text("Series C"), text("F"), false,
         [](const Sample &s) { return seriesCapacitance(s.s11); }},
        {Q::ParallelResistance, "parallel_R_ohm", text("Parallel R"), ohm, false,
         [](const Sample &s) { return parallelImpedance(s.s11).real(); }},
        {Q::ParallelReactance, "parallel_X_ohm", text("Parallel X"), ohm, false,
         [](const Sample &s) { return parallelImpedance(s.s11).imag(); }},
        {Q::ParallelInductance, "parallel_L_H", text("Parallel L"), text("H"), false,
         [](const Sample &s) { return parallelInductance(s.s11); }},
        {Q::ParallelCapacitance, "parallel_C_F", text("Parallel C"), text("F"), false,
         [](const Sample &s) { return parallelCapacitance(s.s11); }},
        {Q::QFactor, "q", text("Quality factor"), {}, false, [](const Sample &s) { return qFactor(s.s11); }},
        {Q::S21Real, "s21_re", text("S21 real part"), {}, true,
         [](const Sample &s) { return s.s21 ? s.s21->re : NaN; }},
        {Q::S21Imag, "s21_im", text("S21 imaginary part"), {}, true,
         [](const Sample &s) { return s.s21 ? s.s21->im : NaN; }},
        {Q::S21Magnitude, "s21_mag", text("|S21|"), {}, true, [](const Sample &s) { return s21Of(s, magnitude); }},
        {Q::S21Gain, "s21_gain_dB", text("S21 gain"), text("dB"), true,
         [](const Sample &s) { return s21Of(s, decibels); }},
        {Q::S21Phase, "s21_phase_deg", text("S21 phase"), text("\u00B0"), true,
         [](const Sample &s) { return s21Of(s, phaseDegrees); }},
        {Q::S21GroupDelay, "s21_group_delay_s", text("S21 group delay"), text("s"), true,
         [](const Sample &s) { return s.s21Delay; }},
    };
}
}  // namespace

const std::vector<QuantityInfo> &table()
{
    static const std::vector<QuantityInfo> rows = [] {
        // Built once, on first use; if the order check throws, the static stays uninitialised and
        // the next call tries again.
        std::vector<QuantityInfo> made = makeTable();
        for (std::size_t i = 0; i < made.size(); ++i)
            if (static_cast<std::size_t>(made[i].quantity) != i)
                throw std::logic_error("The quantity table is not in the order of its enum");
        return made;
    }();
    return rows;
}

const QuantityInfo &info(Quantity quantity)
{
    // Indexes by the enum value, which the order check makes correct; at() throws
    // std::out_of_range for a value outside the table.
    return table().at(static_cast<std::size_t>(quantity));
}

std::optional<Quantity> quantityNamed(std::string_view column)
{
    // A linear, case-sensitive search over the column names; an unknown name gives none.
    for (const QuantityInfo &row : table())
        if (row.column == column)
            return row.quantity;
    return std::nullopt;
}

double valueOf(Quantity quantity, const Sample &sample)
{
    // Each call goes through table(), so the first call also builds it.
    return info(quantity).value(sample);
}

}  // namespace wavelore::quantities
