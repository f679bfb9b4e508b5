/*
 * Builds the read-out texts by pairing each quantity with a unit and one of the named Format
 * presets, then handing both to Value to render. Gain, VSWR, magnitude and phase skip Value and
 * use fixedText for a fixed count of decimals. Guard cases (a Q too large, a negative that is not
 * allowed, a positive infinite VSWR) return set texts before any rendering. parse_frequency goes
 * the other way: Value reads the text under FMT_PARSE, and the result is narrowed to a 64-bit
 * integer, with -1 for every failure.
 */
#include "core/Formatting.h"

#include "core/NumberText.h"

#include <cmath>
#include <numbers>
#include <string>

namespace wavelore {

// Designated initializers must name Format's fields in their declaration order; any field left out
// keeps Format's default.
const Format FMT_FREQ{};
const Format FMT_FREQ_SHORT{.max_nr_digits = 4};
const Format FMT_FREQ_SPACE{.space_str = QStringLiteral(" ")};
const Format FMT_FREQ_SWEEP{.max_nr_digits = 9, .allow_strip = true};
const Format FMT_FREQ_INPUTS{
    .max_nr_digits = 10, .allow_strip = true, .printable_min = 0, .unprintable_under = QStringLiteral("- ")};
const Format FMT_Q_FACTOR{
    .max_nr_digits = 4, .assume_infinity = false, .min_offset = 0, .max_offset = 0, .allow_strip = true};
const Format FMT_GROUP_DELAY{.max_nr_digits = 5, .space_str = QStringLiteral(" ")};
const Format FMT_REACT{.max_nr_digits = 5, .space_str = QStringLiteral(" "), .allow_strip = true};
const Format FMT_COMPLEX{
    .max_nr_digits = 3, .allow_strip = true, .printable_min = 0, .unprintable_under = QStringLiteral("- ")};
const Format FMT_COMPLEX_NEG{.max_nr_digits = 3, .allow_strip = true};
const Format FMT_WAVELENGTH{.max_nr_digits = 4, .space_str = QStringLiteral(" ")};
const Format FMT_COMPONENT{.max_nr_digits = 4, .allow_strip = true};
const Format FMT_PARSE{.parse_sloppy_unit = true, .parse_sloppy_kilo = true, .parse_clamp_min = 0};

namespace {

// Units as static texts: no allocation per call. Ohm is U+2126 OHM SIGN.
const QString UNIT_HZ = QStringLiteral("Hz");
const QString UNIT_OHM = QStringLiteral("\u2126");
const QString UNIT_F = QStringLiteral("F");
const QString UNIT_H = QStringLiteral("H");
const QString UNIT_S = QStringLiteral("s");
const QString UNIT_M = QStringLiteral("m");
const QString NO_UNIT;

// Each call builds a temporary Value and renders it at once; nothing is kept between calls.
QString render(double value, const QString &unit, const Format &fmt)
{
    return Value(value, unit, fmt).toString();
}

// Plain fixed point (correctly rounded, an exact half to even; inf and -inf) and a suffix.
QString fixedPoint(double value, int decimals, QStringView suffix)
{
    const std::string number = fixedText(value, decimals);
    QString out;
    // Reserving the exact final length lets the two appends below run without reallocating.
    out.reserve(static_cast<qsizetype>(number.size()) + suffix.size());
    // Each byte of the number text becomes one character.
    out += QLatin1StringView(number.data(), static_cast<qsizetype>(number.size()));
    out += suffix;
    return out;
}

}  // namespace

QString format_frequency(double freq)
{
    return render(freq, UNIT_HZ, FMT_FREQ);
}

QString format_frequency_short(double freq)
{
    return render(freq, UNIT_HZ, FMT_FREQ_SHORT);
}

QString format_frequency_space(double freq, const Format &fmt)
{
    return render(freq, UNIT_HZ, fmt);
}

QString format_frequency_sweep(double freq)
{
    return render(freq, UNIT_HZ, FMT_FREQ_SWEEP);
}

QString format_frequency_inputs(double freq)
{
    return render(freq, UNIT_HZ, FMT_FREQ_INPUTS);
}

QString format_frequency_inputs(QStringView text)
{
    return Value(text, UNIT_HZ, FMT_FREQ_INPUTS).toString();
}

// Example: format_gain(2.5, true) flips to -2.5 and prints "-2.500 dB".
QString format_gain(double val, bool invert)
{
    if (invert)
        val = -val;
    return fixedPoint(val, 3, u" dB");
}

QString format_q_factor(double val, bool allow_negative)
{
    // The negative test comes first, but the magnitude test catches large negatives too: -20000
    // gives "∞" even when negatives are allowed. NaN fails both comparisons and goes on to render.
    if ((val < 0 && !allow_negative) || std::fabs(val) > 10000)
        return QStringLiteral("\u221E");
    return render(val, NO_UNIT, FMT_Q_FACTOR);
}

QString format_vswr(double val)
{
    // Only positive infinity gets the sign; -inf goes on to fixedPoint like any other value.
    if (std::isinf(val) && val > 0)
        return QStringLiteral("\u221E");
    return fixedPoint(val, 3, {});
}

QString format_magnitude(double val)
{
    return fixedPoint(val, 3, {});
}

QString format_resistance(double val, bool allow_negative)
{
    // The placeholder keeps the unit so the read-out still names its quantity. Capacitance and
    // inductance allow negatives by default, so their placeholders appear only when a caller
    // passes false.
    if (val < 0 && !allow_negative)
        return QStringLiteral("- \u2126");
    return render(val, UNIT_OHM, FMT_REACT);
}

QString format_capacitance(double val, bool allow_negative)
{
    if (val < 0 && !allow_negative)
        return QStringLiteral("- pF");
    return render(val, UNIT_F, FMT_REACT);
}

QString format_inductance(double val, bool allow_negative)
{
    if (val < 0 && !allow_negative)
        return QStringLiteral("- nH");
    return render(val, UNIT_H, FMT_REACT);
}

QString format_group_delay(double val)
{
    return render(val, UNIT_S, FMT_GROUP_DELAY);
}

QString format_component_inductance(double val)
{
    return render(val, UNIT_H, FMT_COMPONENT);
}

QString format_component_capacitance(double val)
{
    return render(val, UNIT_F, FMT_COMPONENT);
}

QString format_phase(double val)
{
    // Example: pi/2 radians becomes 90, printed as "90.00°".
    return fixedPoint(val * 180 / std::numbers::pi, 2, u"\u00B0");
}

QString format_complex_imp(std::complex<double> z, bool allow_negative)
{
    QString out;
    // Room for a typical "real±jimag Ω" text, so the appends rarely regrow the buffer.
    out.reserve(24);
    Value(z.real(), NO_UNIT, allow_negative ? FMT_COMPLEX_NEG : FMT_COMPLEX).appendTo(out);
    // The sign is written here, so the magnitude below is always rendered as a non-negative
    // number. -0.0 and NaN are not below 0 and get '+'.
    out += z.imag() < 0 ? u'-' : u'+';
    out += u'j';
    // fabs keeps the magnitude out of FMT_COMPLEX's "- " placeholder, which the real part can
    // still show when negatives are not allowed.
    Value(std::fabs(z.imag()), NO_UNIT, FMT_COMPLEX).appendTo(out);
    out += u" \u2126";
    return out;
}

QString format_wavelength(double length)
{
    return render(length, UNIT_M, FMT_WAVELENGTH);
}

std::int64_t parse_frequency(QStringView text)
{
    Value value(std::numeric_limits<double>::quiet_NaN(), UNIT_HZ, FMT_PARSE);
    // Two failures give -1: text that does not parse, and a parsed value with no 64-bit integer
    // form (tryToInt64 returns empty).
    if (!value.tryParse(text))
        return -1;
    return value.tryToInt64().value_or(-1);
}

std::int64_t parse_frequency(double freq)
{
    // Unlike the text form, there is no clamping at 0 here, since FMT_PARSE is not used.
    return Value(freq).tryToInt64().value_or(-1);
}

}  // namespace wavelore
