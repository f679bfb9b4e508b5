#pragma once
// SI-prefixed values: a decimal number with a unit and a Format that says how it renders
// ("12.3457MHz") and how typed text ("10 mhz", "1.0000001G") is read.

#include <QString>
#include <QStringView>

#include <boost/multiprecision/cpp_dec_float.hpp>

#include <array>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>

namespace wavelore {

// The decimal number type of Value: 128 significant decimal digits (Boost keeps a few
// guard digits more). Typed text would do with 28 (1.0000001G is exactly 1000000100); the
// width is chosen so that a double handed in is held with its exact value: a double between
// 2^-j and 2^(1-j) has about 53 + 0.7 j significant digits, so 128 covers every double of
// magnitude 2^-107 (about 6e-33) and above, i.e. the whole prefix range down to yocto and
// the rendering edge cases at 1e-30, and every double of magnitude 0.5 and above (at most
// 54 digits), which is what exact halves-to-even integer conversion needs. Expression
// templates are off: every operation yields a plain number, and the storage is a fixed
// array (no heap).
using Decimal =
    boost::multiprecision::number<boost::multiprecision::cpp_dec_float<128>, boost::multiprecision::et_off>;

// SI prefixes indexed by offset + 8, where offset is the power of 1000 (y = 10^-24 ... Y = 10^24).
// The micro prefix is U+00B5 MICRO SIGN; offset 0 has no prefix.
inline constexpr std::array<QStringView, 17> PREFIXES = {
    u"y", u"z", u"a", u"f", u"p", u"n", u"\u00B5", u"m", u"", u"k", u"M", u"G", u"T", u"P", u"E", u"Z", u"Y",
};

// How a Value renders and parses: an options record whose fields keep their defaults unless
// named, in this order, with designated initializers:
//     const Format FMT_FREQ_SHORT{.max_nr_digits = 4};
// Treat a Format as immutable: the named formats are const objects, and a Value keeps
// its own copy that can only be read.
struct Format {
    // Significant digits shown; below 3 no decimals. Allowed 1..30.
    int max_nr_digits = 6;
    // Always max_nr_digits - 3 decimals, whatever the magnitude.
    bool fix_decimals = false;
    // Put between the number and the prefix + unit.
    QString space_str{};
    // Render magnitudes at or beyond the top prefix range as "∞"; accept "∞" and "-∞" when parsing.
    bool assume_infinity = true;
    // Smallest and largest prefix offset used (-8 = y, 8 = Y); max_offset also sets the
    // infinity threshold 10^(3 (max_offset + 1)).
    int min_offset = -8;
    int max_offset = 8;
    // Strip trailing zeros and then a trailing decimal point from the number.
    bool allow_strip = false;
    // Print "+" before non-negative numbers.
    bool allways_signed = false;
    // Values below / above these render as unprintable_under / unprintable_over + unit.
    double printable_min = -std::numeric_limits<double>::infinity();
    double printable_max = std::numeric_limits<double>::infinity();
    QString unprintable_under{};
    QString unprintable_over{};
    // Parsing: accept the unit in any letter case.
    bool parse_sloppy_unit = false;
    // Parsing: read a final "K" as k, "m" as M and "g" as G (no milli then).
    bool parse_sloppy_kilo = false;
    // Parsing: parsed values are clamped into parse_clamp_min..parse_clamp_max.
    double parse_clamp_min = -std::numeric_limits<double>::infinity();
    double parse_clamp_max = std::numeric_limits<double>::infinity();

    // 1 <= max_nr_digits <= 30, -8 <= min_offset <= max_offset <= 8,
    // parse_clamp_min < parse_clamp_max, printable_min < printable_max.
    bool isConsistent() const;
};

// rmin when value < rmin, rmax when value > rmax, else value unchanged (so a not-a-number
// stays one). rmin > rmax is a programming error: std::logic_error.
template <class T>
T clamp_value(const T &value, const T &rmin, const T &rmax)
{
    if (rmax < rmin)
        throw std::logic_error("clamp_value: rmin is greater than rmax");
    if (value < rmin)
        return rmin;
    if (value > rmax)
        return rmax;
    return value;
}

// A number in base units (Hz, s, Ω, F, H, m or none) with a unit text and a Format.
//
// The value is held in decimal, or, when it was handed in as a double (or a whole number
// that a double holds exactly), as that double, which stands for its exact value; either
// way the nearest double is kept at hand, so rendering a number handed in does no decimal
// arithmetic. value() gives the decimal form in both cases.
//
// Errors: text that does not parse throws wavelore::ValueError (core/Errors.h); an
// inconsistent Format given to a constructor throws std::logic_error (a programming
// error, an assertion); converting an infinite or not-a-number value, or one
// outside the 64-bit range, to an integer throws std::range_error.
class Value {
public:
    // Zero, no unit, the default format.
    Value();
    // A number, stored unchanged.
    explicit Value(double value, QString unit = {}, Format fmt = {});
    explicit Value(const Decimal &value, QString unit = {}, Format fmt = {});
    template <std::integral I>
    explicit Value(I value, QString unit = {}, Format fmt = {}) : Value(0.0, std::move(unit), std::move(fmt))
    {
        setValue(value);
    }
    // A text: set to not-a-number, then parse(text); throws ValueError when it does not parse.
    explicit Value(QStringView text, QString unit = {}, Format fmt = {});

    // The stored number: exact, in decimal (±infinity and not-a-number included).
    Decimal value() const;
    void setValue(double value);
    void setValue(const Decimal &value);
    template <std::integral I>
    void setValue(I value)
    {
        if constexpr (std::is_signed_v<I>)
            setWhole(static_cast<long long>(value));
        else
            setWhole(static_cast<unsigned long long>(value));
    }

    const QString &unit() const { return unit_; }
    const Format &fmt() const { return fmt_; }

    // Sets the value from typed text and returns *this: spaces removed; the unit dropped from
    // the end (any letter case with parse_sloppy_unit); with parse_sloppy_kilo a final K, m, g
    // read as k, M, G; one prefix letter at the end; "∞" / "-∞" with assume_infinity (not
    // clamped); else a plain decimal number ([+-] digits [. digits] [e[+-]digits], no words,
    // no commas) times the prefix, exact, clamped into parse_clamp_min..parse_clamp_max. Throws
    // ValueError for malformed or empty text and then leaves the value as it was.
    // Numbers of magnitude 10^1000 or more (prefix included) are read as ±infinity and
    // then clamped like any number; non-zero numbers below 10^-1000 are read as zero.
    // At most 128 significant digits of a typed number are kept (the rest are cut off).
    Value &parse(QStringView text);
    // A number is stored unchanged (no clamping).
    Value &parse(double value);
    Value &parse(const Decimal &value);
    // parse without the exception: false (value unchanged) when the text does not parse.
    bool tryParse(QStringView text);

    bool isFinite() const;
    bool isNaN() const;

    // The value rounded to the nearest integer, halves to the even neighbour (0.5 -> 0,
    // 1.5 -> 2, 2.5 -> 2); std::range_error for ±infinity, not-a-number and values whose
    // rounding lies outside the 64-bit range.
    std::int64_t toInt64() const;
    // The same without the exception: empty where toInt64 throws.
    std::optional<std::int64_t> tryToInt64() const;
    // The double nearest to the value.
    double toDouble() const { return double_; }
    // "-∞" / "∞" at or beyond 10^(3 (max_offset + 1)) with assume_infinity; unprintable_under or
    // unprintable_over + unit outside the printable limits; else the number with the prefix of
    // floor(log10|v| / 3) (clamped to the offsets), max_nr_digits significant digits, correctly
    // rounded from the double (no carry into the next prefix), no prefix when it reads as zero,
    // optionally signed and stripped, then space_str, prefix and unit.
    // A not-a-number renders as "nan" + space_str + unit;
    // ±infinity with assume_infinity off as "inf" / "-inf" + space_str + unit.
    QString toString() const;
    // toString() appended to out (lets callers build one text from several values).
    void appendTo(QString &out) const;

private:
    // A whole number that a double holds exactly is stored as that double, others in decimal.
    void setWhole(long long value);
    void setWhole(unsigned long long value);
    // Exact sign of value - x (value and x not a number).
    int compareTo(double x) const;
    // Exact |value| >= 10^exponent, for exponent 3..27 in steps of 3.
    bool magnitudeReachesPow10(int exponent) const;

    Decimal decimal_;      // the value when !heldAsDouble_ (then finite)
    double double_ = 0.0;  // the value when heldAsDouble_, else the nearest double
    bool heldAsDouble_ = true;
    QString unit_;
    Format fmt_;
};

// The exact value of a double in decimal (±infinity and not-a-number carried over).
Decimal exactDecimal(double value);
// The double nearest to a decimal (an exact half to even), ±infinity beyond the double range.
double nearestDouble(const Decimal &value);

}  // namespace wavelore
