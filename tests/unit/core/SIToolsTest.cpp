// Value and Format: rendering, parsing, exact decimal arithmetic, integer conversion and
// the checks on inconsistent formats.
#include "core/SITools.h"
#include "core/Errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace wavelore;

namespace {

constexpr double INF = std::numeric_limits<double>::infinity();
const QString HZ = QStringLiteral("Hz");

// Renders through a full Value and returns std::string so gtest prints a readable difference on a
// mismatch.
std::string render(double value, const QString &unit, const Format &fmt)
{
    return Value(value, unit, fmt).toString().toStdString();
}

// The Decimal overload reaches values no double holds, such as exactly 10^24, to test thresholds
// precisely.
std::string render(const Decimal &value, const QString &unit, const Format &fmt)
{
    return Value(value, unit, fmt).toString().toStdString();
}

// UTF-8 literals carry µ, Ω and ∞; fromUtf8 turns each into a single character for the parser.
QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The frequency parser's format, built here from the fields.
const Format SLOPPY_HZ{.parse_sloppy_unit = true, .parse_sloppy_kilo = true, .parse_clamp_min = 0};

}  // namespace

// Seventeen SI prefixes from yocto to yotta with an empty entry at index 8, so entry i stands for
// 10^(3·(i−8)).
TEST(SITools, PrefixTable)
{
    ASSERT_EQ(PREFIXES.size(), 17u);
    // The micro entry is the micro sign U+00B5, not Greek mu U+03BC, which parsing rejects further
    // down.
    const char16_t expected[] = u"yzafpn\u00B5m kMGTPEZY";
    for (std::size_t i = 0; i < PREFIXES.size(); ++i) {
        if (i == 8) {
            EXPECT_TRUE(PREFIXES[i].isEmpty());
            continue;
        }
        ASSERT_EQ(PREFIXES[i].size(), 1) << i;
        EXPECT_EQ(PREFIXES[i][0].unicode(), expected[i]) << i;
    }
}

// The defaults must themselves pass isConsistent, since every Value constructor throws
// std::logic_error on an inconsistent format.
TEST(SITools, FormatDefaults)
{
    const Format f;
    EXPECT_EQ(f.max_nr_digits, 6);
    EXPECT_FALSE(f.fix_decimals);
    EXPECT_TRUE(f.space_str.isEmpty());
    EXPECT_TRUE(f.assume_infinity);
    EXPECT_EQ(f.min_offset, -8);
    EXPECT_EQ(f.max_offset, 8);
    EXPECT_FALSE(f.allow_strip);
    EXPECT_FALSE(f.allways_signed);
    EXPECT_EQ(f.printable_min, -INF);
    EXPECT_EQ(f.printable_max, INF);
    EXPECT_TRUE(f.unprintable_under.isEmpty());
    EXPECT_TRUE(f.unprintable_over.isEmpty());
    EXPECT_FALSE(f.parse_sloppy_unit);
    EXPECT_FALSE(f.parse_sloppy_kilo);
    EXPECT_EQ(f.parse_clamp_min, -INF);
    EXPECT_EQ(f.parse_clamp_max, INF);
    EXPECT_TRUE(f.isConsistent());
}

TEST(SITools, RenderingTable)
{
    // Columns: six significant digits, nine with trailing zeros stripped, four, and one without a
    // unit.
    const Format byDefault;
    const Format nineStripped{.max_nr_digits = 9, .allow_strip = true};
    const Format four{.max_nr_digits = 4};
    const Format one{.max_nr_digits = 1};
    // The number of decimals comes from the integer digits before rounding, and the prefix is not
    // changed afterwards: 999.9999 has three integer digits, so six digits leave three decimals
    // and round to 1000.000, and four leave one for 1000.0.
    const struct {
        double value;
        const char *byDefault, *nineStripped, *four, *oneNoUnit;
    } cases[] = {
        {0, "0.00000Hz", "0Hz", "0.000Hz", "0"},
        {1, "1.00000Hz", "1Hz", "1.000Hz", "1"},
        {999.9999, "1000.000Hz", "999.9999Hz", "1000.0Hz", "1000"},
        {1000, "1.00000kHz", "1kHz", "1.000kHz", "1k"},
        {1234.5, "1.23450kHz", "1.2345kHz", "1.234kHz", "1k"},
        {12345678, "12.3457MHz", "12.345678MHz", "12.35MHz", "12M"},
        {123456789, "123.457MHz", "123.456789MHz", "123.5MHz", "123M"},
        {0.5, "500.000mHz", "500mHz", "500.0mHz", "500m"},
        {-0.5, "-500.000mHz", "-500mHz", "-500.0mHz", "-500m"},
        {1e-30, "0.00000Hz", "0.000001yHz", "0.000Hz", "0"},
        {1e27, "\u221EHz", "\u221EHz", "\u221EHz", "\u221E"},
        {-1e27, "-\u221EHz", "-\u221EHz", "-\u221EHz", "-\u221E"},
        {9.99e26, "999.000YHz", "999YHz", "999.0YHz", "999Y"},
    };
    // 1e-30 is 0.000001 y: six digits keep five decimals and round it to zero, so the prefix is
    // dropped and 0.00000Hz remains, while nine digits keep 0.000001yHz.
    for (const auto &c : cases) {
        EXPECT_EQ(render(c.value, HZ, byDefault), c.byDefault) << c.value;
        EXPECT_EQ(render(c.value, HZ, nineStripped), c.nineStripped) << c.value;
        EXPECT_EQ(render(c.value, HZ, four), c.four) << c.value;
        // With one digit no decimals remain, and the point goes too, so 1234.5 gives 1k.
        EXPECT_EQ(render(c.value, QString(), one), c.oneNoUnit) << c.value;
    }
}

TEST(SITools, RenderingRulesInDetail)
{
    // Zero offsets allow no prefix; with 3 digits the leading 0 of 0.125 counts as an integer
    // digit, leaving two decimals, and the exact half rounds to the even 0.12.
    const Format noPrefix3{.max_nr_digits = 3, .min_offset = 0, .max_offset = 0};
    // The sign costs no digit: +12.5000 still shows six.
    const Format signed6{.allways_signed = true};
    // With six digits, fixed decimals show three for 12.5, 1.25 and 1250 (as 1.250k) alike.
    const Format fixed6{.fix_decimals = true};
    const Format stripped6{.allow_strip = true};
    const Format spaced{.space_str = QStringLiteral(" ")};
    // A value below printable_min prints the placeholder followed directly by the unit, with no
    // number; the limit itself still prints.
    const Format belowZero{.printable_min = 0, .unprintable_under = QStringLiteral("- ")};
    // 10 equals printable_max and prints; only values above it get the placeholder.
    const Format aboveTen{.printable_max = 10, .unprintable_over = QStringLiteral("> ")};
    // Thirty digits expose the exact binary value of the double 0.1, rounded at the 29th decimal.
    const Format thirty{.max_nr_digits = 30, .min_offset = 0, .max_offset = 0};
    const QString s = QStringLiteral("s");
    const struct {
        double value;
        QString unit;
        Format fmt;
        const char *expected;
    } cases[] = {
        // The double nearest 1.2345 lies just below it; an exact half rounds to even.
        {1234.5, HZ, Format{.max_nr_digits = 4}, "1.234kHz"},
        {0.125, QString(), noPrefix3, "0.12"},
        {0.375, QString(), noPrefix3, "0.38"},
        {2.5, QString(), Format{.max_nr_digits = 1}, "2"},
        {3.5, QString(), Format{.max_nr_digits = 1}, "4"},
        // Sign and fixed decimals.
        {12.5, QString(), signed6, "+12.5000"},
        {-12.5, QString(), signed6, "-12.5000"},
        {0, QString(), signed6, "+0.00000"},
        {12.5, s, fixed6, "12.500s"},
        {1.25, s, fixed6, "1.250s"},
        {1250, s, fixed6, "1.250ks"},
        // Printable limits; the infinity test comes first.
        {-1, HZ, belowZero, "- Hz"},
        {-1e27, HZ, belowZero, "-\u221EHz"},
        {0, HZ, belowZero, "0.00000Hz"},
        {11, HZ, aboveTen, "> Hz"},
        {10, HZ, aboveTen, "10.0000Hz"},
        {1e27, HZ, aboveTen, "\u221EHz"},
        // Negative zero: the sign of the printed number stays, the prefix goes.
        {-1e-30, HZ, Format{}, "-0.00000Hz"},
        {-1e-30, HZ, stripped6, "-0Hz"},
        {-0.0, HZ, Format{}, "-0.00000Hz"},
        // No carry into the next prefix; stripping leaves numbers without a point alone.
        {999999.9, HZ, Format{}, "1000.000kHz"},
        {999999.9, HZ, Format{.max_nr_digits = 2, .allow_strip = true}, "1000kHz"},
        {100, HZ, Format{.max_nr_digits = 1, .allow_strip = true}, "100Hz"},
        // The space goes between the number and prefix + unit, also for infinity.
        {1500, HZ, spaced, "1.50000 kHz"},
        {1e30, HZ, spaced, "\u221E Hz"},
        {0, HZ, spaced, "0.00000 Hz"},
        // Prefix range limits: below y and above Y the number grows instead.
        {1e-27, HZ, Format{.max_nr_digits = 4, .assume_infinity = false}, "0.001yHz"},
        {1e27, HZ, Format{.max_nr_digits = 4, .assume_infinity = false}, "1000.0YHz"},
        {123456, HZ, Format{.max_nr_digits = 4, .min_offset = 0, .max_offset = 1}, "123.5kHz"},
        {0.001234, HZ, Format{.max_nr_digits = 4, .min_offset = 0, .max_offset = 1}, "0.001Hz"},
        // max_offset sets the infinity threshold.
        {1e3, HZ, Format{.max_offset = 0}, "\u221EHz"},
        {999.5, HZ, Format{.max_offset = 0}, "999.500Hz"},
        {1, HZ, Format{.min_offset = -1, .max_offset = -1}, "\u221EHz"},
        {0.5, HZ, Format{.min_offset = -1, .max_offset = -1}, "500.000mHz"},
        // 30 digits.
        {0.1, QString(), thirty, "0.10000000000000000555111512313"},
        // Not finite without the infinity sign.
        {INF, HZ, Format{.assume_infinity = false}, "infHz"},
        {-INF, HZ, Format{.space_str = QStringLiteral(" "), .assume_infinity = false}, "-inf Hz"},
        {std::nan(""), HZ, Format{}, "nanHz"},
        {std::nan(""), HZ, signed6, "nanHz"},
    };
    // The infinity threshold is 1000·10^(3·max_offset): max_offset 0 makes 1000 infinite while
    // 999.5 prints, and −1 makes 1 infinite while 0.5 prints as 500 m.
    for (const auto &c : cases)
        EXPECT_EQ(render(c.value, c.unit, c.fmt), c.expected) << c.value << " -> " << c.expected;
}

TEST(SITools, InfinityThresholdIsExact)
{
    // The double 1e24 lies below 10^24, the double 1e27 above 10^27.
    const Format toZetta{.max_offset = 7};
    // max_offset 7 stops at zetta, so the largest finite value stays under 1000 Z.
    EXPECT_EQ(render(1e24, HZ, toZetta), "1000.000ZHz");
    // Exactly 10^24 already counts as infinite: the threshold is inclusive.
    EXPECT_EQ(render(Decimal("1e24"), HZ, toZetta), "\u221EHz");
    EXPECT_EQ(render(std::nextafter(1e24, INF), HZ, toZetta), "\u221EHz");
    // A tenth below 10^27 rounds up to 1000.000 without changing the prefix.
    EXPECT_EQ(render(Decimal("999999999999999999999999999.9"), HZ, Format{}), "1000.000YHz");
    EXPECT_EQ(render(Decimal("1e27"), HZ, Format{}), "\u221EHz");
    EXPECT_EQ(render(std::nextafter(1e27, 0.0), HZ, Format{}), "1000.000YHz");
}

TEST(SITools, PrintableLimitsCompareExactly)
{
    const Format belowZero{.printable_min = 0, .unprintable_under = QStringLiteral("- ")};
    // Its nearest double is -0, equal to the limit, yet the value lies below it.
    EXPECT_EQ(render(Decimal("-1e-400"), HZ, belowZero), "- Hz");
    // Positive and so above the limit, it prints and rounds to zero.
    EXPECT_EQ(render(Decimal("1e-400"), HZ, belowZero), "0.00000Hz");
    const Format aboveTenth{.printable_max = 0.1, .unprintable_over = QStringLiteral("+")};
    // The double 0.1 equals printable_max and so is not over it.
    EXPECT_EQ(render(0.1, HZ, aboveTenth), "100.000mHz");
    // 0.1 exactly lies below the double 0.1.
    EXPECT_EQ(render(Decimal("0.1"), HZ, aboveTenth), "100.000mHz");
    // This differs from the exact value of the double 0.1 only in its last digit, 6 instead of 5,
    // so it lies just above the limit.
    EXPECT_EQ(render(Decimal("0.1000000000000000055511151231257827021181583404541015626"), HZ, aboveTenth),
              "+Hz");
}

TEST(SITools, ParsingExamples)
{
    // Results are read back through toInt64, so fractions round halves to even, and
    // parse_clamp_min = 0 turns −5M into 0.
    const struct {
        const char *text;
        std::int64_t expected;
    } cases[] = {
        {"10M", 10000000},
        {"10m", 10000000},
        {"10 mhz", 10000000},
        {"10MHZ", 10000000},
        {"10k", 10000},
        {"10K", 10000},
        {"10 k Hz", 10000},
        {"1g", 1000000000},
        {"1e3", 1000},
        {"1E", 1000000000000000000},
        {"123.456789MHz", 123456789},
        {"1.0000001G", 1000000100},
        {"-5M", 0},
        {"1.5", 2},
        {"2.5", 2},
        {"3.5", 4},
        {"0.5", 0},
        {" 1 2 3 ", 123},
        {"+7", 7},
        {".5k", 500},
        {"5.", 5},
        {"1e+3", 1000},
        {"1E-3k", 1},
        {"2.5e-3k", 2},
        {"007", 7},
        {"0.000001G", 1000},
        {"1uHz", -1},  // u is no prefix
    };
    // Sloppy parsing ignores case in prefix and unit and reads m as mega; E with no exponent
    // digits after it is exa, so 1E is 10^18, while 1E-3k is 10^−3·10^3 = 1.
    for (const auto &c : cases) {
        // A negative expected value marks text that must throw.
        if (c.expected < 0) {
            EXPECT_THROW(Value(text(c.text), HZ, SLOPPY_HZ), ValueError) << c.text;
            continue;
        }
        EXPECT_EQ(Value(text(c.text), HZ, SLOPPY_HZ).toInt64(), c.expected) << c.text;
    }
}

TEST(SITools, ParseErrorsForMalformedText)
{
    // Spaces inside a number are accepted, but tabs, newlines, commas, underscores, hexadecimal,
    // fullwidth digits, the words inf and nan, Greek mu, doubled prefixes and a plus sign before ∞
    // are not.
    const char *malformed[] = {
        "1,5M", "",       " ",       "Hz",           "m",       "k",      ".",         "-",     "+",
        "e3",   "1e",     "1e+",     "1e-",          "--1",     "+-1",    "1..2",      "1.2.3", "inf",
        "-inf", "nan",    "NaN",     "Infinity",     "1_000",   "0x10",   "\t1",       "1\n",   "\uFF15",
        "1kk",  "1Hz Hz", "+\u221E", "\u221E\u221E", "1\u221E", "\u03BC", "1\u03BCHz", "e",
    };
    // Each text is tried three ways: the constructor throws, tryParse returns false and parse
    // throws.
    for (const char *t : malformed) {
        EXPECT_THROW(Value(text(t), HZ, SLOPPY_HZ), ValueError) << t;
        // Starting from a known value shows that a failed parse leaves nothing partly overwritten.
        Value v(5.0, HZ, SLOPPY_HZ);
        EXPECT_FALSE(v.tryParse(text(t))) << t;
        EXPECT_EQ(v.toDouble(), 5.0) << "a failed parse leaves the value as it was: " << t;
        EXPECT_THROW(v.parse(text(t)), ValueError) << t;
        EXPECT_EQ(v.toDouble(), 5.0) << t;
    }
}

TEST(SITools, StrictParsing)
{
    // The default format: prefix case matters, so m is milli and M mega, and the unit must match
    // exactly, so ω is not Ω.
    const Format strict;
    const struct {
        const char *text;
        const char *unit;
        const char *exact;  // nullptr: parse error
    } cases[] = {
        {"10mHz", "Hz", "0.01"},
        {"10MHz", "Hz", "10000000"},
        {"10MHZ", "Hz", nullptr},  // no sloppy unit: "Z" is zetta, "10MH" no number
        {"10mhz", "Hz", nullptr},
        {"10K", "Hz", nullptr},  // no sloppy kilo
        {"1\u00B5s", "s", "0.000001"},
        {"4.7\u00B5F", "F", "0.0000047"},
        {"50\u2126", "\u2126", "50"},
        {"1.5k\u2126", "\u2126", "1500"},
        {"50\u03C9", "\u2126", nullptr},
        {"2.5Zm", "m", "2500000000000000000000"},
        {"1y", "", "1e-24"},
        {"3a", "", "3e-18"},
        {"0.1", "", "0.1"},
        {"-0.1", "", "-0.1"},
        {"1e-400", "", "1e-400"},
        {"\u221E", "", "inf"},
        {"-\u221E", "", "-inf"},
        {"\u221EHz", "Hz", "inf"},
        {"-\u221E Hz", "Hz", "-inf"},
        {"1e27", "", "1e27"},
    };
    for (const auto &c : cases) {
        const QString unit = text(c.unit);
        if (!c.exact) {
            EXPECT_THROW(Value(text(c.text), unit, strict), ValueError) << c.text;
            continue;
        }
        const Value v(text(c.text), unit, strict);
        const std::string exact = c.exact;
        // Infinities are compared as doubles; finite results must equal the exact decimal, so
        // 10mHz has to be exactly 0.01, not its nearest double.
        if (exact == "inf" || exact == "-inf")
            EXPECT_EQ(v.toDouble(), exact == "inf" ? INF : -INF) << c.text;
        else
            EXPECT_EQ(v.value(), Decimal(c.exact)) << c.text << " gave " << v.value().str();
    }
    // Without assume_infinity the sign is no number.
    EXPECT_THROW(Value(text("\u221E"), HZ, Format{.assume_infinity = false}), ValueError);
}

TEST(SITools, DecimalArithmeticIsExact)
{
    // The prefix scales the decimal digits exactly, giving exactly 1000000100.
    EXPECT_EQ(Value(text("1.0000001G"), HZ, SLOPPY_HZ).value(), Decimal(1000000100));
    EXPECT_EQ(Value(text("123.456789MHz"), HZ, SLOPPY_HZ).value(), Decimal(123456789));
    EXPECT_EQ(Value(text("0.1"), HZ).value(), Decimal("0.1"));
    // The parsed 0.3 equals 0.1 times 3 exactly, which does not hold for doubles.
    EXPECT_EQ(Value(text("0.3"), HZ).value(), Decimal("0.1") * 3);
    // 28 and more significant digits survive a prefix.
    EXPECT_EQ(Value(text("1.234567890123456789012345678901234567890k")).value(),
              Decimal("1234.567890123456789012345678901234567890"));
    // A double handed in is taken with its exact value.
    EXPECT_EQ(Value(0.1).value(), Decimal("0.1000000000000000055511151231257827021181583404541015625"));
    EXPECT_EQ(Value(1.1).value(), Decimal("1.100000000000000088817841970012523233890533447265625"));
    EXPECT_EQ(
        Value(1e-30).value(),
        Decimal("1.00000000000000008333642060758598535093133602686865450236450978354886251541020630861922"
                "3136702203191816806793212890625e-30"));
    EXPECT_EQ(Value(0.49999999999999994).value(),
              Decimal("0.499999999999999944488848768742172978818416595458984375"));
    // exactDecimal yields the exact value of a double, the same conversion the constructor
    // applies.
    EXPECT_EQ(Value(1e300).value(), exactDecimal(1e300));
    EXPECT_EQ(Value(1e23).value(), Decimal("99999999999999991611392"));
    // Whole numbers are exact beyond what a double holds.
    EXPECT_EQ(Value(std::int64_t{9007199254740993}).value(), Decimal("9007199254740993"));
    // 9007199254740993 is 2^53 + 1, which no double holds, so an integer goes in and comes out
    // without passing through double.
    EXPECT_EQ(Value(std::int64_t{9007199254740993}).toInt64(), 9007199254740993);
    EXPECT_EQ(Value(std::numeric_limits<std::uint64_t>::max()).value(), Decimal("18446744073709551615"));
    // The nearest double of a decimal, an exact half to even.
    EXPECT_EQ(Value(Decimal("9007199254740993")).toDouble(), 9007199254740992.0);
    EXPECT_EQ(Value(Decimal("9007199254740995")).toDouble(), 9007199254740996.0);
    EXPECT_EQ(Value(Decimal("9007199254740993.0000000000000000000000001")).toDouble(), 9007199254740994.0);
    // Past the double range the nearest double is ±∞ or 0; 4e-320 is subnormal and still lands on
    // the same double as the literal.
    EXPECT_EQ(Value(Decimal("1e400")).toDouble(), INF);
    EXPECT_EQ(Value(Decimal("-1e400")).toDouble(), -INF);
    EXPECT_EQ(Value(Decimal("1e-400")).toDouble(), 0.0);
    EXPECT_EQ(Value(Decimal("4e-320")).toDouble(), 4e-320);
    EXPECT_EQ(nearestDouble(Decimal("0.1")), 0.1);
    // NaN passes through both conversions.
    EXPECT_TRUE(std::isnan(nearestDouble(std::numeric_limits<Decimal>::quiet_NaN())));
    EXPECT_TRUE(boost::multiprecision::isnan(exactDecimal(std::nan(""))));
    EXPECT_EQ(exactDecimal(-INF), -std::numeric_limits<Decimal>::infinity());
}

TEST(SITools, ParsedValuesRender)
{
    // Parsed exactly, then rendered with six digits: 123.456789 rounds to 123.457.
    EXPECT_EQ(Value(text("123.456789MHz"), HZ, SLOPPY_HZ).toString().toStdString(), "123.457MHz");
    EXPECT_EQ(Value(text("10 mhz"), HZ,
                    Format{.max_nr_digits = 9,
                           .allow_strip = true,
                           .parse_sloppy_unit = true,
                           .parse_sloppy_kilo = true})
                  .toString()
                  .toStdString(),
              "10MHz");
    EXPECT_EQ(Value(text("\u221E"), HZ).toString().toStdString(), "\u221EHz");
    // −1e999 is a finite Decimal, but its magnitude is past the 10^27 threshold, so it renders as
    // −∞.
    EXPECT_EQ(Value(text("-1e999"), HZ).toString().toStdString(), "-\u221EHz");
}

TEST(SITools, ClampingAfterParsing)
{
    // Parsed text is limited to [100, 1e9], huge finite exponents included.
    const Format band{.parse_clamp_min = 100, .parse_clamp_max = 1e9};
    const struct {
        const char *text;
        double expected;
    } cases[] = {
        {"50", 100},
        {"100", 100},
        {"1k", 1000},
        {"1G", 1e9},
        {"2G", 1e9},
        {"-5", 100},
        {"1e999999999", 1e9},
        {"-1e999999999", 100},
        // Infinity signs are not clamped.
        {"\u221E", INF},
        {"-\u221E", -INF},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Value(text(c.text), HZ, band).toDouble(), c.expected) << c.text;
    // Clamped to a limit that is not a whole number: its exact value.
    const Value clamped(text("1"), HZ, Format{.parse_clamp_max = 0.1});
    EXPECT_EQ(clamped.value(), exactDecimal(0.1));
    // A number handed to parse is stored unchanged.
    Value v(0.0, HZ, band);
    v.parse(-5.0);
    EXPECT_EQ(v.toDouble(), -5.0);
    v.parse(Decimal("1e20"));
    EXPECT_EQ(v.value(), Decimal("1e20"));
}

TEST(SITools, ExtremeExponents)
{
    const struct {
        const char *text;
        double expected;
    } cases[] = {
        {"1e999999999", INF},
        {"-1e999999999", -INF},
        {"1e99999999999999999999999999999999", INF},
        {"1e-99999", 0},
        {"-1e-999999999999999999999", 0},
        {"0e999999999", 0},
        {"1e999", INF},
        {"1e998", INF},  // beyond the double range: infinite as a double, finite as a decimal
        {"1e-1000", 0},
        {"0.0000000000000000000000000000001e-970", 0},
    };
    for (const auto &c : cases) {
        const Value v(text(c.text));
        EXPECT_EQ(v.toDouble(), c.expected) << c.text;
    }
    EXPECT_TRUE(Value(text("1e999")).isFinite());
    EXPECT_FALSE(Value(text("1e1000")).isFinite());
    EXPECT_TRUE(Value(text("1e998")).isFinite());
    EXPECT_EQ(Value(text("1e998")).value(), Decimal("1e998"));
    EXPECT_EQ(Value(text("1e-1000")).value(), Decimal("1e-1000"));
    EXPECT_EQ(Value(text("1e-1001")).value(), Decimal(0));
    EXPECT_EQ(Value(text("9.9e999")).value(), Decimal("9.9e999"));
    EXPECT_FALSE(Value(text("10e999")).isFinite());
    // The prefix counts too: 10^997·10^3 is 10^1000, past the finite range.
    EXPECT_FALSE(Value(text("1e997k")).isFinite());
    // A long run of digits is read too, its first 128 significant ones kept.
    const QString many = QString(900, u'9');
    // 900 nines keep 128 digits with exponent 900 − 128 = 772; the rest are dropped, not rounded,
    // since rounding would carry up to 10^900.
    EXPECT_EQ(Value(many).value(), Decimal(std::string(128, '9') + "e772"));
}

TEST(SITools, IntegerConversionRoundsHalvesToEven)
{
    // Ties go to the even integer for both signs and at the int64 limits; any excess over a half,
    // even in the 34th decimal, rounds away from the tie.
    const struct {
        const char *text;
        std::int64_t expected;
    } cases[] = {
        {"0.5", 0},
        {"1.5", 2},
        {"2.5", 2},
        {"3.5", 4},
        {"-0.5", 0},
        {"-1.5", -2},
        {"-2.5", -2},
        {"2.5000000000000000000000000000000001", 3},
        {"2.4999999999999999999999999999999999", 2},
        {"-7.7", -8},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"9223372036854775806.5", 9223372036854775806},
        {"9223372036854775807.4", std::numeric_limits<std::int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
        {"-9223372036854775808.5", std::numeric_limits<std::int64_t>::min()},
        {"-9223372036854775807.5", std::numeric_limits<std::int64_t>::min()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Value(text(c.text)).toInt64(), c.expected) << c.text;

    // 0.49999999999999994, the largest double below 0.5, gives 0 although adding 0.5 in double
    // arithmetic reaches 1; the literal 4503599627370496.5 is already 2^52 as a double, since
    // doubles there lie one apart.
    const double doubles[][2] = {
        {0.5, 0},
        {1.5, 2},
        {2.5, 2},
        {-2.5, -2},
        {0.49999999999999994, 0},
        {2.5000000000000004, 3},
        {4503599627370495.5, 4503599627370496},
        {4503599627370496.5, 4503599627370496},
        {1e18, 1e18},
    };
    for (const auto &d : doubles)
        EXPECT_EQ(Value(d[0]).toInt64(), static_cast<std::int64_t>(d[1])) << d[0];

    // No integer form: a range error.
    const char *outOfRange[] = {"9223372036854775807.5",
                                "9223372036854775808",
                                "-9223372036854775808.6",
                                "-9223372036854775809",
                                "1e19",
                                "\u221E",
                                "-\u221E",
                                "1e999"};
    // 9223372036854775807.5 rounds to the even 2^63, one past the maximum, and
    // −9223372036854775808.6 rounds to −2^63 − 1, so both throw std::range_error and tryToInt64
    // yields false.
    for (const char *t : outOfRange) {
        EXPECT_THROW(Value(text(t)).toInt64(), std::range_error) << t;
        EXPECT_FALSE(Value(text(t)).tryToInt64()) << t;
    }
    EXPECT_THROW(Value(INF).toInt64(), std::range_error);
    EXPECT_THROW(Value(-INF).toInt64(), std::range_error);
    EXPECT_THROW(Value(std::nan("")).toInt64(), std::range_error);
    // 9.3e18 exceeds the int64 maximum of about 9.22e18.
    EXPECT_THROW(Value(9.3e18).toInt64(), std::range_error);
    // −2^63 is exactly a double and equals the int64 minimum.
    EXPECT_EQ(Value(-9223372036854775808.0).toInt64(), std::numeric_limits<std::int64_t>::min());
}

TEST(SITools, InconsistentFormatsAreProgrammingErrors)
{
    // Digits must lie in 1..30, offsets in −8..8 with min ≤ max, and both limit pairs must be
    // strictly ordered and not NaN; each entry breaks one rule, and every constructor overload
    // then throws.
    const Format broken[] = {
        {.max_nr_digits = 0},
        {.max_nr_digits = 31},
        {.min_offset = -9},
        {.max_offset = 9},
        {.min_offset = 1, .max_offset = 0},
        {.printable_min = 5, .printable_max = 5},
        {.printable_min = 6, .printable_max = 5},
        {.printable_min = std::nan("")},
        {.parse_clamp_min = 0, .parse_clamp_max = 0},
        {.parse_clamp_min = 1, .parse_clamp_max = 0},
        {.parse_clamp_max = std::nan("")},
    };
    for (const Format &f : broken) {
        EXPECT_FALSE(f.isConsistent());
        EXPECT_THROW(Value(1.0, HZ, f), std::logic_error);
        EXPECT_THROW(Value(Decimal(1), HZ, f), std::logic_error);
        EXPECT_THROW(Value(1, HZ, f), std::logic_error);
        EXPECT_THROW(Value(text("1"), HZ, f), std::logic_error);
    }
    // The inclusive ends of those ranges still pass and render.
    const Format edges[] = {
        {.max_nr_digits = 1},
        {.max_nr_digits = 30},
        {.min_offset = 8},
        {.min_offset = -8, .max_offset = -8},
        {.printable_min = 0, .printable_max = 1e-300},
    };
    for (const Format &f : edges) {
        EXPECT_TRUE(f.isConsistent());
        EXPECT_NO_THROW(Value(1.0, HZ, f).toString());
    }
}

TEST(SITools, ValueInterface)
{
    const Value zero;
    EXPECT_EQ(zero.value(), Decimal(0));
    EXPECT_TRUE(zero.unit().isEmpty());
    EXPECT_EQ(zero.fmt().max_nr_digits, 6);
    EXPECT_EQ(zero.toString().toStdString(), "0.00000");

    Value v(1.5, HZ, Format{.max_nr_digits = 4});
    EXPECT_EQ(v.unit(), HZ);
    EXPECT_EQ(v.fmt().max_nr_digits, 4);
    v.setValue(Decimal("2.25"));
    EXPECT_EQ(v.value(), Decimal("2.25"));
    EXPECT_EQ(v.toDouble(), 2.25);
    v.setValue(7);
    EXPECT_EQ(v.toInt64(), 7);
    // parse returns the Value itself, so it chains into toString, keeping the unit and the
    // four-digit format.
    EXPECT_EQ(v.parse(text("3k")).toString().toStdString(), "3.000kHz");

    // Constructed from text: not-a-number before the parse.
    EXPECT_TRUE(Value(std::nan("")).isNaN());
    EXPECT_THROW(Value(text("x")), ValueError);

    // Copies keep value, unit and format.
    Value copy = v;
    // Changing the copy leaves v as it was; the assignment after it brings v's value back.
    copy.setValue(1.0);
    EXPECT_EQ(copy.toString().toStdString(), "1.000Hz");
    EXPECT_EQ(v.toString().toStdString(), "3.000kHz");
    copy = v;
    EXPECT_EQ(copy.toString().toStdString(), "3.000kHz");

    QString out = QStringLiteral("f=");
    // appendTo adds the rendered text to the end of an existing string.
    v.appendTo(out);
    EXPECT_EQ(out.toStdString(), "f=3.000kHz");
}

TEST(SITools, ClampValue)
{
    // Both bounds are inclusive, and rmin may equal rmax.
    const struct {
        double value, rmin, rmax, expected;
    } cases[] = {
        {5, 0, 10, 5},   {-1, 0, 10, 0}, {11, 0, 10, 10},  {0, 0, 10, 0},
        {10, 0, 10, 10}, {3, 3, 3, 3},   {-INF, 0, 10, 0}, {INF, -INF, INF, INF},
    };
    for (const auto &c : cases)
        EXPECT_EQ(clamp_value(c.value, c.rmin, c.rmax), c.expected) << c.value;
    // The template also serves unsigned integers and Decimal.
    EXPECT_EQ(clamp_value<std::size_t>(7, 0, 4), 4u);
    EXPECT_EQ(clamp_value(Decimal("1.5"), Decimal(0), Decimal(1)), Decimal(1));
    // NaN passes through unchanged, and reversed bounds throw std::logic_error.
    EXPECT_TRUE(std::isnan(clamp_value(std::nan(""), 0.0, 1.0)));
    EXPECT_THROW(clamp_value(1, 2, 0), std::logic_error);
}
