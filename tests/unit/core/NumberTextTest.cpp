/*
 * Tests the number-to-text functions: decimalText and writeDecimalText, wholeText, roundTo and
 * fixedText. decimalText writes the shortest digits that read back to the same double. It uses the
 * plain form for decimal exponents from −4 up to 15 and scientific form otherwise, with a signed
 * exponent of at least two digits. referenceDecimalText rebuilds that layout from std::to_chars,
 * and writeDecimalText is compared with it over edge values, the neighbours of every power of ten
 * and a few hundred thousand random values, in both signs. Each written text must also fit within
 * TEXT_MAX. The rounding tests check ties to even, which apply only where the stored binary value
 * is exactly a half.
 */
#include "core/NumberText.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace wavelore;

TEST(NumberText, DecimalTextIsShortestRoundTripWithSignedTwoDigitExponents)
{
    const struct {
        double value;
        const char *text;
    } cases[] = {
        {2.0, "2.0"},
        {12.345, "12.345"},
        {0.1, "0.1"},
        {1e-05, "1e-05"},
        {0.0001, "0.0001"},
        {1.5e-05, "1.5e-05"},
        {1e16, "1e+16"},
        {1e15, "1000000000000000.0"},
        {123456789012345678.0, "1.2345678901234568e+17"},
        {-0.25, "-0.25"},
        {0.0, "0.0"},
        {-2.5e-7, "-2.5e-07"},
        {1e100, "1e+100"},
        {5e-324, "5e-324"},
        {1000000.0, "1000000.0"},
        {0.30000000000000004, "0.30000000000000004"},
        {-2.2250738585072014e-308, "-2.2250738585072014e-308"},  // the longest text
        {-1.2345678901234568e-5, "-1.2345678901234568e-05"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
    };
    // The expected text is streamed on failure, so a failing case can be found by its text.
    for (const auto &c : cases)
        EXPECT_EQ(decimalText(c.value), c.text) << c.text;
    EXPECT_EQ(decimalText(std::nan("")), "nan");
}

namespace {
// The decimal text laid out digit by digit from std::to_chars's scientific form, the
// way the writers made it before: the reference every file written since must match.
std::string referenceDecimalText(double value)
{
    // NaN, the infinities and zero are answered before std::to_chars, because the digit extraction
    // below assumes a finite, non-zero "d.ddde±x" form. Zero keeps its sign, so -0.0 gives "-0.0".
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    if (value == 0.0)
        return std::signbit(value) ? "-0.0" : "0.0";
    char sci[40];
    // Scientific form with no precision gives the shortest round-trip digits. The longest case
    // here, "-2.2250738585072014e-308", needs 24 characters, well within the 40-character buffer.
    const auto res = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific);
    const std::string text(sci, res.ptr);
    const std::size_t e = text.find('e');
    std::string digits;
    // Dropping the point and the sign leaves only the significant digits. For example, "-1.5e-05"
    // gives the digits "15" and the exponent −5.
    for (char c : text.substr(0, e))
        if (c != '.' && c != '-')
            digits += c;
    const int exponent = std::stoi(text.substr(e + 1));
    const std::string sign = value < 0 ? "-" : "";
    const int count = static_cast<int>(digits.size());
    // 1e16 has exponent 16 and so becomes "1e+16", while 1e15 stays plain. A one-digit exponent is
    // padded with a zero, as in "e-05", and "e+100" keeps all three digits.
    if (exponent < -4 || exponent >= 16) {
        std::string magnitude = std::to_string(std::abs(exponent));
        if (magnitude.size() < 2)
            magnitude.insert(0, "0");
        return sign + digits.substr(0, 1) + (count > 1 ? "." + digits.substr(1) : "") + "e" +
               (exponent < 0 ? "-" : "+") + magnitude;
    }
    // point is the number of digits before the decimal point. 12.345 has exponent 1, so point is 2
    // and the text is "12.345". 0.0001 has exponent −4, so point is −3 and the text is "0." +
    // "000" + "1". 1e15 has the single digit "1" with point 16, so it gets 15 zeros and ".0".
    const int point = exponent + 1;
    if (point <= 0)
        return sign + "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
    if (point >= count)
        return sign + digits + std::string(static_cast<std::size_t>(point - count), '0') + ".0";
    return sign + digits.substr(0, static_cast<std::size_t>(point)) + "." +
           digits.substr(static_cast<std::size_t>(point));
}
}  // namespace

// The writers make these texts in one pass now; every byte must stay as it was, above
// all around the bounds of the plain form, at 2^53 and in the subnormal range.
TEST(NumberText, DecimalTextMatchesTheDigitByDigitLayout)
{
    // The hand-picked values sit on each side of 1e-4 and 1e16, where the form switches, and
    // around 2^53, where consecutive doubles are 2 apart. They also include the smallest
    // subnormal, the smallest normal and the largest finite double.
    std::vector<double> values{0.0001,
                               9.999999999999999e-05,
                               1e16,
                               9999999999999998.0,
                               9007199254740992.0,
                               9007199254740993.0,
                               9007199254740994.0,
                               1e15 + 0.5,
                               123456789.125,
                               0.1 + 0.2,
                               5e-324,
                               2.2250738585072014e-308,
                               1.7976931348623157e308,
                               4.35e-5,
                               0.00012345678901234567,
                               1e-4 + 1e-20};
    // Each power of ten, from the subnormal range up to 1e308, is tested with its next two doubles
    // above it. Each of these three also brings its neighbours on both sides, to catch
    // off-by-one-digit errors at the form bounds.
    for (int e = -325; e <= 308; ++e) {
        double near = std::pow(10.0, e);
        for (int step = 0; step < 3; ++step) {
            values.push_back(near);
            values.push_back(std::nextafter(near, 0.0));
            values.push_back(std::nextafter(near, std::numeric_limits<double>::infinity()));
            near = std::nextafter(near, std::numeric_limits<double>::infinity());
        }
    }
    std::mt19937_64 random(11);
    // Random bit patterns include NaNs and infinities as well, and the reference handles both.
    for (int i = 0; i < 200000; ++i) {
        const std::uint64_t bits = random();
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        values.push_back(value);
    }
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    // The scale 10^(i % 26 − 8) runs from 1e-8 to 1e17, so these values cross both bounds of the
    // plain form.
    for (int i = 0; i < 100000; ++i)
        values.push_back(unit(random) * std::pow(10.0, static_cast<double>(i % 26 - 8)));
    int mismatches = 0;
    for (double value : {1.0, -1.0})
        for (double v : values) {
            const std::string expected = referenceDecimalText(value * v);
            char buffer[TEXT_MAX];
            const std::string written(buffer, writeDecimalText(buffer, value * v));
            // Only the first ten mismatches are reported, which keeps the output readable when a
            // change breaks many values.
            if (written != expected && ++mismatches <= 10)
                ADD_FAILURE() << std::hexfloat << value * v << ": " << written << " instead of " << expected;
            // TEXT_MAX is the buffer size that writeDecimalText's callers allocate, so no value
            // may need more.
            EXPECT_LE(written.size(), TEXT_MAX);
        }
}

TEST(NumberText, WholeText)
{
    EXPECT_EQ(wholeText(0), "0");
    EXPECT_EQ(wholeText(-42), "-42");
    EXPECT_EQ(wholeText(12345678901LL), "12345678901");
}

TEST(NumberText, RoundingGoesToEvenOnlyOnExactHalves)
{
    // 2.5 and 3.5 are exact halves and go to the even neighbour. 0.125 is an exact binary half, so
    // it gives 0.12, while 0.375 gives 0.38.
    EXPECT_EQ(roundTo(2.5, 0), 2.0);
    EXPECT_EQ(roundTo(3.5, 0), 4.0);
    EXPECT_EQ(roundTo(0.125, 2), 0.12);
    EXPECT_EQ(roundTo(0.375, 2), 0.38);
    // 2.675 is stored just below the half, so it rounds down.
    EXPECT_EQ(roundTo(2.675, 2), 2.67);
    // The double nearest −1.005 lies just inside it, toward zero, so it rounds to −1.0 and not to
    // −1.01.
    EXPECT_EQ(roundTo(-1.005, 2), -1.0);
    EXPECT_EQ(decimalText(roundTo(1.23456, 3)), "1.235");
    EXPECT_TRUE(std::isinf(roundTo(std::numeric_limits<double>::infinity(), 3)));
}

TEST(NumberText, FixedTextRoundsTheExactBinaryValue)
{
    EXPECT_EQ(fixedText(1.2345, 3), "1.234");  // the double lies below 1.2345
    // 0.125 is an exact half, so fixedText rounds to the even digit here, the same way roundTo
    // does.
    EXPECT_EQ(fixedText(0.125, 2), "0.12");
    EXPECT_EQ(fixedText(-6.0206, 3), "-6.021");
    EXPECT_EQ(fixedText(-std::numeric_limits<double>::infinity(), 3), "-inf");
    EXPECT_EQ(fixedText(std::numeric_limits<double>::infinity(), 2), "inf");
}
