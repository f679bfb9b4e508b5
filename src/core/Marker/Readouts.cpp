#include "core/Marker/Readouts.h"

#include "core/Errors.h"
#include "core/Formatting.h"
#include "core/NumberText.h"

#include <cmath>

namespace wavelore::marker {

namespace {
// Index of a marker's own sample in its window.
constexpr std::size_t OWN = 1;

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
    return QString::fromStdString(decimalText(roundTo(magnitude, 2))) + u'\u2220' + format_phase(phase);
}

Readouts markerReadouts(const Value &window, bool s21Matches, bool returnloss_is_positive)
{
    Readouts out;
    if (!hasSample(window.s11data))
        return out;
    const Datapoint &s = window.s11data[OWN];
    const double f = hertz(s);
    const Complex z = s.impedance();
    const Complex zp = serial_to_parallel(z);
    const double magnitude = std::abs(s.z());

    out[ActualFreq] = format_frequency_space(f);
    out[Lambda] = format_wavelength(s.wavelength());
    out[Impedance] = format_complex_imp(z);
    out[Admittance] = format_complex_imp(zp);
    out[SerR] = format_resistance(z.real());
    out[SerL] = format_inductance(impedance_to_inductance(z, f));
    out[SerC] = format_capacitance(impedance_to_capacitance(z, f));
    out[SerLC] = z.imag() < 0 ? out[SerC] : out[SerL];
    out[ParR] = format_resistance(zp.real());
    out[ParL] = format_inductance(impedance_to_inductance(zp, f));
    out[ParC] = format_capacitance(impedance_to_capacitance(zp, f));
    out[ParLC] = zp.imag() < 0 ? out[ParC] : out[ParL];
    out[Vswr] = format_vswr(s.vswr());
    out[ReturnLoss] = format_gain(s.gain(), returnloss_is_positive);
    out[S11Mag] = format_magnitude(magnitude);
    out[S11Q] = format_q_factor(s.qFactor());
    out[S11Z] = format_resistance(std::abs(z));
    out[S11Phase] = format_phase(s.phase());
    out[S11Polar] = polarText(magnitude, s.phase());
    out[S11GroupDelay] = format_group_delay(groupDelay(window.s11data, OWN));

    if (s21Matches && hasSample(window.s21data)) {
        const Datapoint &t = window.s21data[OWN];
        out[S21Gain] = format_gain(t.gain());
        out[S21Mag] = format_magnitude(std::abs(t.z()));
        out[S21Phase] = format_phase(t.phase());
        out[S21Polar] = polarText(std::abs(t.z()), t.phase());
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
    const Complex za = a.impedance();
    const Complex zb = b.impedance();
    const Complex z = zb - za;
    const Complex zpa = serial_to_parallel(za);
    const Complex zpb = serial_to_parallel(zb);
    const Complex zp = zpb - zpa;
    const double magnitude = std::abs(b.z()) - std::abs(a.z());
    const double phase = b.phase() - a.phase();

    out[ActualFreq] = format_frequency_space(fb - fa);
    out[Lambda] = format_wavelength(b.wavelength() - a.wavelength());
    out[Impedance] = format_complex_imp(z, true);
    out[Admittance] = format_complex_imp(zp, true);
    out[SerR] = format_resistance(z.real(), true);
    out[SerL] = format_inductance(impedance_to_inductance(zb, fb) - impedance_to_inductance(za, fa));
    out[SerC] = format_capacitance(impedance_to_capacitance(zb, fb) - impedance_to_capacitance(za, fa));
    out[SerLC] = z.imag() < 0 ? out[SerC] : out[SerL];
    out[ParR] = format_resistance(zp.real(), true);
    out[ParL] = format_inductance(impedance_to_inductance(zpb, fb) - impedance_to_inductance(zpa, fa));
    out[ParC] = format_capacitance(impedance_to_capacitance(zpb, fb) - impedance_to_capacitance(zpa, fa));
    out[ParLC] = zp.imag() < 0 ? out[ParC] : out[ParL];
    out[Vswr] = format_vswr(b.vswr() - a.vswr());
    out[ReturnLoss] = format_gain(b.gain() - a.gain(), returnloss_is_positive);
    out[S11Mag] = format_magnitude(magnitude);
    out[S11Q] = format_q_factor(b.qFactor() - a.qFactor(), true);
    out[S11Z] = format_resistance(std::abs(z));
    out[S11Phase] = format_phase(phase);
    out[S11Polar] = polarText(magnitude, phase);
    out[S11GroupDelay] = format_group_delay(groupDelay(mb.s11data, OWN) - groupDelay(ma.s11data, OWN));

    // Both markers must hold an S21 window; A's must match its S11 window.
    if (ma.s21data.size() == ma.s11data.size() && hasSample(mb.s21data)) {
        const Datapoint &a2 = ma.s21data[OWN];
        const Datapoint &b2 = mb.s21data[OWN];
        const double magnitude2 = std::abs(b2.z()) - std::abs(a2.z());
        const double phase2 = b2.phase() - a2.phase();
        out[S21Gain] = format_gain(b2.gain() - a2.gain());
        out[S21Mag] = format_magnitude(magnitude2);
        out[S21Phase] = format_phase(phase2);
        out[S21Polar] = polarText(magnitude2, phase2);
        out[S21GroupDelay] =
            format_group_delay(groupDelay(mb.s21data, OWN) - groupDelay(ma.s21data, OWN));
    }
    return out;
}

}  // namespace wavelore::marker
