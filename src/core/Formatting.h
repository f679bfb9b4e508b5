#pragma once
// The texts of read-outs and input boxes: each function fixes a unit and
// one of the named formats, so that a quantity looks the same everywhere; and
// parse_frequency, which turns typed frequencies into whole hertz and never fails.

#include "core/SITools.h"

#include <QString>
#include <QStringView>

#include <complex>
#include <concepts>
#include <cstdint>

namespace wavelore {

// Named formats; every field not listed keeps its default.
extern const Format FMT_FREQ;         // all defaults
extern const Format FMT_FREQ_SHORT;   // 4 digits
extern const Format FMT_FREQ_SPACE;   // a space before prefix and unit
extern const Format FMT_FREQ_SWEEP;   // 9 digits, stripped
extern const Format FMT_FREQ_INPUTS;  // 10 digits, stripped, negative shows "- "
extern const Format FMT_Q_FACTOR;     // 4 digits, no infinity, never a prefix, stripped
extern const Format FMT_GROUP_DELAY;  // 5 digits, space
extern const Format FMT_REACT;        // 5 digits, space, stripped
extern const Format FMT_COMPLEX;      // 3 digits, stripped, negative shows "- "
extern const Format FMT_COMPLEX_NEG;  // 3 digits, stripped
extern const Format FMT_WAVELENGTH;   // 4 digits, space
extern const Format FMT_COMPONENT;    // 4 digits, stripped, no space: part values ("56.2pF")
extern const Format FMT_PARSE;        // sloppy unit and kilo, clamped at 0

// Frequencies in hertz.
QString format_frequency(double freq);
QString format_frequency_short(double freq);
QString format_frequency_space(double freq, const Format &fmt = FMT_FREQ_SPACE);
QString format_frequency_sweep(double freq);
QString format_frequency_inputs(double freq);
// A text is parsed first with unit "Hz" and FMT_FREQ_INPUTS (strict: no sloppy unit or
// kilo, no clamping); throws ValueError when it does not parse.
QString format_frequency_inputs(QStringView text);

// dB with 3 decimals; invert flips the sign first. -inf prints as "-inf dB".
QString format_gain(double val, bool invert = false);
// "∞" for a negative Q (unless allowed) and for |Q| > 10000.
QString format_q_factor(double val, bool allow_negative = false);
QString format_vswr(double val);
QString format_magnitude(double val);
// "- Ω", "- pF", "- nH" for a negative value that is not allowed.
QString format_resistance(double val, bool allow_negative = false);
QString format_capacitance(double val, bool allow_negative = true);
QString format_inductance(double val, bool allow_negative = true);
QString format_group_delay(double val);
// Values of parts to buy or wind: "1.234µH", "56.2pF".
QString format_component_inductance(double val);
QString format_component_capacitance(double val);
// Radians shown as degrees with 2 decimals and "°".
QString format_phase(double val);
// "50+j25 Ω": real part (FMT_COMPLEX, or FMT_COMPLEX_NEG when negatives are allowed),
// the sign of the imaginary part, "j", its magnitude (FMT_COMPLEX), " Ω".
QString format_complex_imp(std::complex<double> z, bool allow_negative = false);
QString format_wavelength(double length);

// Whole hertz from typed text (unit "Hz", FMT_PARSE, halves to even); -1 for malformed,
// empty, unit-only or prefix-only text, infinity, and values beyond the 64-bit range.
std::int64_t parse_frequency(QStringView text);
// A number is converted to an integer unchanged (no clamping, halves to even); -1 where
// it has no 64-bit integer form (infinity, not-a-number, out of range).
std::int64_t parse_frequency(double freq);
template <std::integral I>
std::int64_t parse_frequency(I freq)
{
    return Value(freq).tryToInt64().value_or(-1);
}

}  // namespace wavelore
