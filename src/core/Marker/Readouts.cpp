/*
 * Builds marker readout texts from a marker's window of sweep samples, in which the marker's own
 * sample sits at position 1 with neighbours around it for group delay. markerReadouts fills the
 * S11 readouts, plus the S21 ones when the caller says the S21 window matches. deltaReadouts fills
 * the same fields with B minus A for each quantity. A missing S11 sample gives empty readouts for
 * one marker, but throws IndexError for a delta.
 */
#include "core/Marker/Readouts.h"

#include "core/Errors.h"
#include "core/Formatting.h"
#include "core/NumberText.h"
#include "core/Quantities.h"

#include <cmath>

namespace wavelore::marker {

using namespace quantities;

namespace {
// Index of a marker's own sample in its window.
constexpr std::size_t OWN = 1;

// A window needs at least two entries before position 1 exists; a one-entry window counts as
// having no sample.
bool hasSample(const DataList &window)
{
    return window.size() > OWN;
}

double hertz(const Datapoint &d)
{
    return static_cast<double>(d.freq);
}
}  // namespace

QString polarText(double magnitude, double phase)
{
    // The magnitude is rounded to two places, then the angle sign and the phase text follow; for
    // example, 0.4567 shows as "0.46".
    return QString::fromStdString(decimalText(roundTo(magnitude, 2))) + u'\u2220' + format_phase(phase);
}

Readouts markerReadouts(const Value &window, bool s21Matches, bool returnloss_is_positive)
{
    Readouts out;
    if (!hasSample(window.s11data))
        return out;
    const Datapoint &s = window.s11data[OWN];
    const double f = hertz(s);
    const Complex z{resistance(s), reactance(s)};
    const Complex zp = parallelImpedance(s);
    const double mag = magnitude(s);

    out[ActualFreq] = format_frequency_space(f);
    out[Lambda] = format_wavelength(s.wavelength());
    out[Impedance] = format_complex_imp(z);
    out[Admittance] = format_complex_imp(zp);
    out[SerR] = format_resistance(z.real());
    out[SerL] = format_inductance(seriesInductance(s));
    out[SerC] = format_capacitance(seriesCapacitance(s));
    // Negative (capacitive) reactance shows the capacitance; zero or positive reactance shows the
    // inductance. ParLC below works the same way on the parallel form.
    out[SerLC] = z.imag() < 0 ? out[SerC] : out[SerL];
    out[ParR] = format_resistance(zp.real());
    out[ParL] = format_inductance(parallelInductance(s));
    out[ParC] = format_capacitance(parallelCapacitance(s));
    out[ParLC] = zp.imag() < 0 ? out[ParC] : out[ParL];
    out[Vswr] = format_vswr(vswr(s));
    out[ReturnLoss] = format_gain(decibels(s), returnloss_is_positive);
    out[S11Mag] = format_magnitude(mag);
    out[S11Q] = format_q_factor(qFactor(s));
    out[S11Z] = format_resistance(impedanceMagnitude(s));
    out[S11Phase] = format_phase(s.phase());
    out[S11Polar] = polarText(mag, s.phase());
    // Group delay needs the neighbouring samples, so the whole window is passed together with the
    // marker's position.
    out[S11GroupDelay] = format_group_delay(groupDelay(window.s11data, OWN));

    // Without a matching S21 window the S21 readouts are simply left unset.
    if (s21Matches && hasSample(window.s21data)) {
        const Datapoint &t = window.s21data[OWN];
        out[S21Gain] = format_gain(decibels(t));
        out[S21Mag] = format_magnitude(magnitude(t));
        out[S21Phase] = format_phase(t.phase());
        out[S21Polar] = polarText(magnitude(t), t.phase());
        // The delay through the device: -dφ/dω of the transmission, as measured.
        out[S21GroupDelay] = format_group_delay(groupDelay(window.s21data, OWN));
    }
    return out;
}

Readouts deltaReadouts(const Value &ma, const Value &mb, bool returnloss_is_positive)
{
    if (!hasSample(ma.s11data) || !hasSample(mb.s11data))
        throw IndexError("A marker of the delta has no stored samples");
    Readouts out;
    const Datapoint &a = ma.s11data[OWN];
    const Datapoint &b = mb.s11data[OWN];
    const double fa = hertz(a);
    const double fb = hertz(b);
    const Complex za{resistance(a), reactance(a)};
    const Complex zb{resistance(b), reactance(b)};
    // Every difference is B minus A, so a B marker below A gives a negative frequency delta.
    const Complex z = zb - za;
    const Complex zp = parallelImpedance(b) - parallelImpedance(a);
    const double mag = magnitude(b) - magnitude(a);
    const double phase = b.phase() - a.phase();

    out[ActualFreq] = format_frequency_space(fb - fa);
    out[Lambda] = format_wavelength(b.wavelength() - a.wavelength());
    out[Impedance] = format_complex_imp(z, true);
    out[Admittance] = format_complex_imp(zp, true);
    out[SerR] = format_resistance(z.real(), true);
    out[SerL] = format_inductance(seriesInductance(b) - seriesInductance(a));
    out[SerC] = format_capacitance(seriesCapacitance(b) - seriesCapacitance(a));
    out[SerLC] = z.imag() < 0 ? out[SerC] : out[SerL];
    out[ParR] = format_resistance(zp.real(), true);
    out[ParL] = format_inductance(parallelInductance(b) - parallelInductance(a));
    out[ParC] = format_capacitance(parallelCapacitance(b) - parallelCapacitance(a));
    out[ParLC] = zp.imag() < 0 ? out[ParC] : out[ParL];
    out[Vswr] = format_vswr(vswr(b) - vswr(a));
    out[ReturnLoss] = format_gain(decibels(b) - decibels(a), returnloss_is_positive);
    out[S11Mag] = format_magnitude(mag);
    out[S11Q] = format_q_factor(qFactor(b) - qFactor(a), true);
    // This is the magnitude of the impedance difference, not the difference of magnitudes: 50 Ω
    // against j50 Ω gives about 70.7 Ω, not 0.
    out[S11Z] = format_resistance(std::abs(z));
    out[S11Phase] = format_phase(phase);
    out[S11Polar] = polarText(mag, phase);
    out[S11GroupDelay] = format_group_delay(groupDelay(mb.s11data, OWN) - groupDelay(ma.s11data, OWN));

    // Both markers must hold an S21 window; A's must match its S11 window.
    if (ma.s21data.size() == ma.s11data.size() && hasSample(mb.s21data)) {
        // A's S11 window already passed hasSample, so when its S21 window has the same size,
        // position 1 exists there too.
        const Datapoint &a2 = ma.s21data[OWN];
        const Datapoint &b2 = mb.s21data[OWN];
        const double magnitude2 = magnitude(b2) - magnitude(a2);
        const double phase2 = b2.phase() - a2.phase();
        out[S21Gain] = format_gain(decibels(b2) - decibels(a2));
        out[S21Mag] = format_magnitude(magnitude2);
        out[S21Phase] = format_phase(phase2);
        out[S21Polar] = polarText(magnitude2, phase2);
        out[S21GroupDelay] =
            format_group_delay(groupDelay(mb.s21data, OWN) - groupDelay(ma.s21data, OWN));
    }
    return out;
}

}  // namespace wavelore::marker
