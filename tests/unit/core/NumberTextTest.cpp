#include "core/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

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
    for (const auto &c : cases)
        EXPECT_EQ(decimalText(c.value), c.text) << c.text;
    EXPECT_EQ(decimalText(std::nan("")), "nan");
}

TEST(NumberText, WholeText)
{
    EXPECT_EQ(wholeText(0), "0");
    EXPECT_EQ(wholeText(-42), "-42");
    EXPECT_EQ(wholeText(12345678901LL), "12345678901");
}

TEST(NumberText, RoundingGoesToEvenOnlyOnExactHalves)
{
    EXPECT_EQ(roundTo(2.5, 0), 2.0);
    EXPECT_EQ(roundTo(3.5, 0), 4.0);
    EXPECT_EQ(roundTo(0.125, 2), 0.12);
    EXPECT_EQ(roundTo(0.375, 2), 0.38);
    // 2.675 is stored just below the half, so it rounds down.
    EXPECT_EQ(roundTo(2.675, 2), 2.67);
    EXPECT_EQ(roundTo(-1.005, 2), -1.0);
    EXPECT_EQ(decimalText(roundTo(1.23456, 3)), "1.235");
    EXPECT_TRUE(std::isinf(roundTo(std::numeric_limits<double>::infinity(), 3)));
}

TEST(NumberText, FixedTextRoundsTheExactBinaryValue)
{
    EXPECT_EQ(fixedText(1.2345, 3), "1.234");  // the double lies below 1.2345
    EXPECT_EQ(fixedText(0.125, 2), "0.12");
    EXPECT_EQ(fixedText(-6.0206, 3), "-6.021");
    EXPECT_EQ(fixedText(-std::numeric_limits<double>::infinity(), 3), "-inf");
    EXPECT_EQ(fixedText(std::numeric_limits<double>::infinity(), 2), "inf");
}
