// The display functions, the named formats and the frequency parser.
#include "core/Formatting.h"
#include "core/Errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <string>

using namespace wavelore;

namespace {
// Infinity and NaN drive the formatters' edge cases. INF also fills the expected printable_min and
// parse_clamp_max fields in the format tables below.
constexpr double INF = std::numeric_limits<double>::infinity();
const double NaN = std::nan("");
// Converts to std::string so that EXPECT_EQ can compare against the plain literals of the tables
// and print both sides when they differ.
std::string s(const QString &text)
{
    return text.toStdString();
}
// Reads a source literal as UTF-8, so that typed inputs holding the infinity sign reach the parser
// as that one character.
QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}
}  // namespace

// Each row feeds one frequency through all five formatters. At 999999999 Hz, six digits round up
// to 1000.000MHz without switching to GHz, while the nine digits of the sweep format keep
// 999.999999MHz. -5 Hz prints in every format except the inputs one: its printable minimum of 0
// and under-text "- ", pinned in NamedFormats, give "- Hz".
TEST(Formatting, FrequencyTable)
{
    const struct {
        double hz;
        const char *freq, *shortText, *space, *sweep, *inputs;
    } cases[] = {
        {123456789, "123.457MHz", "123.5MHz", "123.457 MHz", "123.456789MHz", "123.456789MHz"},
        {1500000, "1.50000MHz", "1.500MHz", "1.50000 MHz", "1.5MHz", "1.5MHz"},
        {50000, "50.0000kHz", "50.00kHz", "50.0000 kHz", "50kHz", "50kHz"},
        {12345678901, "12.3457GHz", "12.35GHz", "12.3457 GHz", "12.3456789GHz", "12.3456789GHz"},
        {0, "0.00000Hz", "0.000Hz", "0.00000 Hz", "0Hz", "0Hz"},
        {1, "1.00000Hz", "1.000Hz", "1.00000 Hz", "1Hz", "1Hz"},
        {999999999, "1000.000MHz", "1000.0MHz", "1000.000 MHz", "999.999999MHz", "999.999999MHz"},
        {1234567890123, "1.23457THz", "1.235THz", "1.23457 THz", "1.23456789THz", "1.23456789THz"},
        {-5, "-5.00000Hz", "-5.000Hz", "-5.00000 Hz", "-5Hz", "- Hz"},
        {1e27, "\u221EHz", "\u221EHz", "\u221E Hz", "\u221EHz", "\u221EHz"},
    };
    // The row's frequency is streamed with each failure so that the failing case can be found in
    // the output.
    for (const auto &c : cases) {
        EXPECT_EQ(s(format_frequency(c.hz)), c.freq) << c.hz;
        EXPECT_EQ(s(format_frequency_short(c.hz)), c.shortText) << c.hz;
        EXPECT_EQ(s(format_frequency_space(c.hz)), c.space) << c.hz;
        EXPECT_EQ(s(format_frequency_sweep(c.hz)), c.sweep) << c.hz;
        EXPECT_EQ(s(format_frequency_inputs(c.hz)), c.inputs) << c.hz;
    }
    // Another format for the spaced read-out.
    EXPECT_EQ(s(format_frequency_space(1500000, FMT_FREQ_SHORT)), "1.500MHz");
}

// Typed text is parsed and shown again in the strict inputs format. Ten digits with stripping turn
// 12.3456789012GHz into 12.34567890 and then 12.3456789, and 10mHz stays 10mHz rather than
// becoming a mega value. With parse_sloppy_unit off, a lower-case unit or K is refused with
// ValueError, as are an empty string, a bare unit, letters and a comma as decimal mark.
TEST(Formatting, FrequencyInputsReRenderText)
{
    const struct {
        const char *typed;
        const char *shown;
    } cases[] = {
        {"123456789", "123.456789MHz"},
        {"1.5MHz", "1.5MHz"},
        {"1.5M", "1.5MHz"},
        {" 10 k Hz", "10kHz"},
        {"10mHz", "10mHz"},
        {"-5M", "- Hz"},
        {"\u221E", "\u221EHz"},
        {"1.0000001G", "1.0000001GHz"},
        {"12.3456789012GHz", "12.3456789GHz"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(s(format_frequency_inputs(text(c.typed))), c.shown) << c.typed;
    // The strict format: no sloppy unit or kilo.
    for (const char *bad : {"10 mhz", "10K", "", "Hz", "abc", "1,5M"})
        EXPECT_THROW(format_frequency_inputs(text(bad)), ValueError) << bad;
}

// Each actual value is computed while the table is built, before any check runs. A Q of exactly
// 10000 prints, but 10000.5 shows infinity. A negative value shows infinity or a dash unless the
// boolean argument permits it. format_gain with true prints the negated value, so -INF becomes
// "inf dB". Only the first four characters of the 1e300 magnitude are compared.
TEST(Formatting, OtherReadOuts)
{
    const struct {
        QString actual;
        const char *expected;
    } cases[] = {
        {format_q_factor(123.456), "123.5"},
        {format_q_factor(12.3456), "12.35"},
        {format_q_factor(1.23456), "1.235"},
        {format_q_factor(0), "0"},
        {format_q_factor(9999.99), "10000"},
        {format_q_factor(0.001234), "0.001"},
        {format_q_factor(-1), "\u221E"},
        {format_q_factor(10000.5), "\u221E"},
        {format_q_factor(-20000, true), "\u221E"},
        {format_q_factor(10000), "10000"},
        {format_q_factor(-5, true), "-5"},
        {format_q_factor(INF), "\u221E"},
        {format_resistance(50), "50 \u2126"},
        {format_resistance(12.345), "12.345 \u2126"},
        {format_resistance(1234.5), "1.2345 k\u2126"},
        {format_resistance(0.5), "500 m\u2126"},
        {format_resistance(0), "0 \u2126"},
        {format_resistance(-1), "- \u2126"},
        {format_resistance(-1, true), "-1 \u2126"},
        {format_capacitance(3.1831e-9), "3.1831 nF"},
        {format_capacitance(1e-12), "1 pF"},
        {format_capacitance(4.7e-6), "4.7 \u00B5F"},
        {format_capacitance(-2.2e-9), "-2.2 nF"},
        {format_capacitance(-2.2e-9, false), "- pF"},
        {format_capacitance(INF), "\u221E F"},
        {format_inductance(1e-9), "1 nH"},
        {format_inductance(-1e-9), "-1 nH"},
        {format_inductance(-1e-9, false), "- nH"},
        {format_inductance(1.5e-6), "1.5 \u00B5H"},
        {format_group_delay(2.5e-9), "2.5000 ns"},
        {format_group_delay(-2.5e-10), "-250.00 ps"},
        {format_group_delay(0), "0.0000 s"},
        {format_wavelength(2.99792458), "2.998 m"},
        {format_wavelength(299.792458), "299.8 m"},
        {format_wavelength(2997.92458), "2.998 km"},
        {format_wavelength(0.299792458), "299.8 mm"},
        {format_wavelength(INF), "\u221E m"},
        {format_complex_imp({50, 25}), "50+j25 \u2126"},
        {format_complex_imp({12.3, -4.56}), "12.3-j4.56 \u2126"},
        {format_complex_imp({0, 0}), "0+j0 \u2126"},
        {format_complex_imp({0.5, 0.25}), "500m+j250m \u2126"},
        {format_complex_imp({-3, 2}), "- +j2 \u2126"},
        {format_complex_imp({-3, 2}, true), "-3+j2 \u2126"},
        {format_complex_imp({INF, 0}), "\u221E+j0 \u2126"},
        {format_complex_imp({1234.5, 0.001}), "1.23k+j1m \u2126"},
        {format_complex_imp({0, -0.0}), "0+j0 \u2126"},
        {format_complex_imp({1, -INF}), "1-j\u221E \u2126"},
        {format_gain(-6.0206), "-6.021 dB"},
        {format_gain(-INF), "-inf dB"},
        {format_gain(-INF, true), "inf dB"},
        {format_gain(3, true), "-3.000 dB"},
        {format_gain(0.0625), "0.062 dB"},
        {format_gain(NaN), "nan dB"},
        {format_vswr(1.5), "1.500"},
        {format_vswr(INF), "\u221E"},  // a reflection of 1 or more
        {format_vswr(1.0005), "1.000"},  // the double lies below the half
        {format_magnitude(0.0625), "0.062"},
        {format_magnitude(0.0), "0.000"},
        {format_magnitude(1e300).left(4), "1000"},
        {format_phase(-std::numbers::pi / 4), "-45.00\u00B0"},
        {format_phase(std::numbers::pi), "180.00\u00B0"},
        {format_phase(0), "0.00\u00B0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(s(c.actual), c.expected);
}

TEST(Formatting, NamedFormats)
{
    const struct {
        const Format &fmt;
        int digits;
        const char *space;
        bool strip, infinity;
        int minOffset, maxOffset;
        double printableMin;
        const char *under;
    } cases[] = {
        {FMT_FREQ, 6, "", false, true, -8, 8, -INF, ""},
        {FMT_FREQ_SHORT, 4, "", false, true, -8, 8, -INF, ""},
        {FMT_FREQ_SPACE, 6, " ", false, true, -8, 8, -INF, ""},
        {FMT_FREQ_SWEEP, 9, "", true, true, -8, 8, -INF, ""},
        {FMT_FREQ_INPUTS, 10, "", true, true, -8, 8, 0, "- "},
        {FMT_Q_FACTOR, 4, "", true, false, 0, 0, -INF, ""},
        {FMT_GROUP_DELAY, 5, " ", false, true, -8, 8, -INF, ""},
        {FMT_REACT, 5, " ", true, true, -8, 8, -INF, ""},
        {FMT_COMPLEX, 3, "", true, true, -8, 8, 0, "- "},
        {FMT_COMPLEX_NEG, 3, "", true, true, -8, 8, -INF, ""},
        {FMT_WAVELENGTH, 4, " ", false, true, -8, 8, -INF, ""},
        {FMT_PARSE, 6, "", false, true, -8, 8, -INF, ""},
    };
    for (const auto &c : cases) {
        EXPECT_TRUE(c.fmt.isConsistent());
        EXPECT_EQ(c.fmt.max_nr_digits, c.digits);
        EXPECT_EQ(s(c.fmt.space_str), c.space);
        EXPECT_EQ(c.fmt.allow_strip, c.strip);
        EXPECT_EQ(c.fmt.assume_infinity, c.infinity);
        EXPECT_EQ(c.fmt.min_offset, c.minOffset);
        EXPECT_EQ(c.fmt.max_offset, c.maxOffset);
        EXPECT_EQ(c.fmt.printable_min, c.printableMin);
        EXPECT_EQ(s(c.fmt.unprintable_under), c.under);
        EXPECT_FALSE(c.fmt.fix_decimals);
        EXPECT_FALSE(c.fmt.allways_signed);
    }
    // Only the parsing format loosens unit and kilo spelling and clamps to 0..infinity; the inputs
    // format stays strict on units.
    EXPECT_TRUE(FMT_PARSE.parse_sloppy_unit);
    EXPECT_TRUE(FMT_PARSE.parse_sloppy_kilo);
    EXPECT_EQ(FMT_PARSE.parse_clamp_min, 0.0);
    EXPECT_EQ(FMT_PARSE.parse_clamp_max, INF);
    EXPECT_FALSE(FMT_FREQ_INPUTS.parse_sloppy_unit);
}

// parse_frequency reports failure as -1 instead of throwing. 1E is 1e18, which fits int64, but
// 10E, 1e20 and the int64 maximum plus one do not, and they give -1. Negative text such as -5M or
// -1e999999999 gives 0, yet the negative infinity sign gives -1.
TEST(Formatting, ParseFrequencyNeverFails)
{
    const struct {
        const char *typed;
        std::int64_t hz;
    } cases[] = {
        {"10m", 10000000},
        {"1.5", 2},
        {"2.5", 2},
        {"-5M", 0},
        {"\u221E", -1},
        {"-\u221E", -1},
        {"abc", -1},
        {"", -1},
        {"   ", -1},
        {"Hz", -1},
        {"hz", -1},
        {"m", -1},
        {"G", -1},
        {"1,5M", -1},
        {"10 MHz", 10000000},
        {"433.92M", 433920000},
        {"1.0000001G", 1000000100},
        {"1E", 1000000000000000000},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"9223372036854775808", -1},
        {"1e20", -1},
        {"10E", -1},
        {"1Z", -1},
        {"1e999999999", -1},
        {"-1e999999999", 0},
        {"1e-99999", 0},
        {"inf", -1},
        {"nan", -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parse_frequency(text(c.typed)), c.hz) << c.typed;

    // A number is converted unchanged: no clamping, halves to even.
    const double numbers[][2] = {{1.5, 2},  {2.5, 2},   {-5, -5},  {-2.5, -2}, {123456789.0, 123456789},
                                 {INF, -1}, {-INF, -1}, {NaN, -1}, {1e19, -1}};
    // -2.5 gives -2 just as 2.5 gives 2. Infinities, NaN and 1e19, just above the int64 maximum of
    // about 9.22e18, give -1.
    for (const auto &n : numbers)
        EXPECT_EQ(parse_frequency(n[0]), static_cast<std::int64_t>(n[1])) << n[0];
    // 9007199254740993 is 2^53 + 1, which no double holds exactly, so an exact result shows that
    // the integer overload keeps it whole. The uint64 maximum does not fit int64 and gives -1.
    EXPECT_EQ(parse_frequency(std::int64_t{9007199254740993}), 9007199254740993);
    EXPECT_EQ(parse_frequency(std::numeric_limits<std::uint64_t>::max()), -1);
    EXPECT_EQ(parse_frequency(7), 7);
    // Parsing an already parsed frequency is harmless.
    EXPECT_EQ(parse_frequency(static_cast<double>(parse_frequency(text("10.5M")))), 10500000);
}
