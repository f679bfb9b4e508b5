// Value lines as the text shells send them, read into values and flaws: what counts as
// a number, as one blank between two fields, and what a message quotes.
#include "hardware/ValueLines.h"
#include "core/Errors.h"
#include "support/ErrorText.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

using namespace wavelore;

namespace {

using Kind = ValueFlaw::Kind;

// Comparing bit patterns makes a NaN equal a NaN. It also keeps -0.0 distinct from +0.0, which
// operator== on doubles would not.
std::uint64_t bits(double value)
{
    return std::bit_cast<std::uint64_t>(value);
}

}  // namespace

// Every line yields exactly one value slot. A flawed line's slot holds 0. Its flaw records line
// index 0, a kind and the exact message. Conversion accepts at most one leading sign and rejects
// hexadecimal, decimal commas, trailing letters and values beyond double range such as 1e400. NaN
// and infinity pass through unjudged. Only the first bad field of a line is named.
TEST(ValueLines, OneLineGivesAValueOrTheFlawTheSweepTaskReports)
{
    const double inf = std::numeric_limits<double>::infinity();
    // A 300-character field is quoted as its first 200 characters followed by "...".
    const std::string longField(300, 'x');
    const struct {
        const char *name;
        std::string line;
        std::optional<Complex> value;  // none: a flaw
        Kind kind;
        std::string description;
    } cases[] = {
        {"plain", "0.25 -0.5", Complex(0.25, -0.5), {}, {}},
        {"exponents", "1e-3 -2.5E+2", Complex(1e-3, -250.0), {}, {}},
        {"plus signs", "+0.5 +1", Complex(0.5, 1.0), {}, {}},
        // Range and plausibility are the sweep task's to judge.
        {"not-a-number and infinity", "nan -inf", Complex(std::nan(""), -inf), {}, {}},
        {"plus before minus", "+-1 0", {}, Kind::unconvertible, R"(could not convert "+-1" to a number)"},
        {"plus before minus, second",
         "0 +-1",
         {},
         Kind::unconvertible,
         R"(could not convert "+-1" to a number)"},
        {"a lone plus", "+ 1", {}, Kind::unconvertible, R"(could not convert "+" to a number)"},
        {"two plus signs", "++1 1", {}, Kind::unconvertible, R"(could not convert "++1" to a number)"},
        {"the first bad field is named",
         "abc 1e400",
         {},
         Kind::unconvertible,
         R"(could not convert "abc" to a number)"},
        {"out of range", "1 1e400", {}, Kind::unconvertible, R"(could not convert "1e400" to a number)"},
        {"trailing letter",
         "1e400x 0.1",
         {},
         Kind::unconvertible,
         R"(could not convert "1e400x" to a number)"},
        {"hexadecimal", "0x10 1", {}, Kind::unconvertible, R"(could not convert "0x10" to a number)"},
        {"decimal comma", "0,5 1", {}, Kind::unconvertible, R"(could not convert "0,5" to a number)"},
        {"empty second field", "1 ", {}, Kind::unconvertible, R"(could not convert "" to a number)"},
        {"long field, quoted in part",
         longField + " 1",
         {},
         Kind::unconvertible,
         "could not convert \"" + std::string(200, 'x') + "...\" to a number"},
        {"two blanks",
         "0.1  0.2",
         {},
         Kind::malformed,
         R"(value line "0.1  0.2" is not two numbers separated by one blank)"},
        {"one field",
         "0.1",
         {},
         Kind::malformed,
         R"(value line "0.1" is not two numbers separated by one blank)"},
        {"three fields",
         "0.1 0.2 0.3",
         {},
         Kind::malformed,
         R"(value line "0.1 0.2 0.3" is not two numbers separated by one blank)"},
        {"a tab is no blank",
         "0.1\t0.2",
         {},
         Kind::malformed,
         "value line \"0.1\t0.2\" is not two numbers separated by one blank"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // QByteArray::fromStdString takes the line without a newline, so each case is a single
        // line.
        const ValueRead read = ValueRead::fromLines(QByteArray::fromStdString(c.line));
        ASSERT_EQ(read.values.size(), 1u);
        if (c.value) {
            EXPECT_TRUE(read.flaws.empty());
            EXPECT_EQ(bits(read.values[0].real()), bits(c.value->real()));
            EXPECT_EQ(bits(read.values[0].imag()), bits(c.value->imag()));
            // For a good line, lineText returns the received text unchanged, blank and signs
            // included.
            EXPECT_EQ(read.lineText(0), c.line);
        } else {
            // "1 " splits on its one blank into "1" and an empty field. It is therefore
            // unconvertible, not malformed. Two blanks, a tab, one field or three fields make it
            // malformed.
            EXPECT_EQ(read.flaws, (std::vector<ValueFlaw>{{0, c.kind, c.description}}));
            EXPECT_EQ(read.values[0], Complex(0.0));
        }
    }
}

TEST(ValueLines, LinesKeepTheirPlacesAroundFlaws)
{
    const ValueRead read = ValueRead::fromLines("-0 0\nbad\n3 4\n5 x");
    ASSERT_EQ(read.values.size(), 4u);
    EXPECT_EQ(bits(read.values[0].real()), bits(-0.0));  // the sign of zero is kept
    EXPECT_EQ(read.values[2], Complex(3.0, 4.0));
    EXPECT_EQ(read.flaws,
              (std::vector<ValueFlaw>{
                  {1, Kind::malformed, R"(value line "bad" is not two numbers separated by one blank)"},
                  {3, Kind::unconvertible, R"(could not convert "x" to a number)"}}));
    EXPECT_EQ(read.lineText(2), "3 4");
    EXPECT_EQ(read.lineText(0), "-0 0");

    // Empty input gives no lines at all, not one empty line.
    EXPECT_TRUE(ValueRead::fromLines({}).values.empty());
}

TEST(ValueLines, MaskedScanLinesGiveS11AndS21)
{
    // The middle line has leading white space, a tab and a double blank between fields, and still
    // splits into 5, 6, +7, x. Its fifth field, 9, is ignored, as is "extra" on the last line.
    const auto [s11, s21] = ValueRead::fromScanLines("1 2 3 4\n 5\t6  +7 x 9\n-1 -2 -3 -4 extra");
    EXPECT_EQ(s11.values, (std::vector<Complex>{{1, 2}, {5, 6}, {-1, -2}}));
    // The bad "x" flags only S21's second slot, which holds 0. S11 still gets 5 and 6 from the
    // same line.
    EXPECT_EQ(s21.values, (std::vector<Complex>{{3, 4}, {0, 0}, {-3, -4}}));
    EXPECT_TRUE(s11.flaws.empty());
    EXPECT_EQ(s21.flaws,
              (std::vector<ValueFlaw>{{1, Kind::unconvertible, R"(could not convert "x" to a number)"}}));
    // Each list's own two fields, joined by one blank.
    EXPECT_EQ(s11.lineText(1), "5 6");
    EXPECT_EQ(s21.lineText(2), "-3 -4");

    // A scan line with three fields fails the whole read with a ValueError. The message quotes the
    // raw line, tab and trailing blank included.
    EXPECT_EQ(test::errorText<ValueError>([] { ValueRead::fromScanLines("1 2 3 4\n5 6\t7 "); }),
              "masked scan line has fewer than four values: \"5 6\t7 \"");
}

TEST(ValueLines, ValuesThatCameAsNumbersAreQuotedInTheirShortestText)
{
    // Built from numbers rather than text, so lineText renders each value in its shortest text.
    // Integral values keep ".0" and small ones use a two-digit exponent, as in 1e-07.
    const ValueRead read(std::vector<Complex>{{0.1, -2.0}, {12.5, 1e-7}});
    EXPECT_TRUE(read.flaws.empty());
    EXPECT_EQ(read.lineText(0), "0.1 -2.0");
    EXPECT_EQ(read.lineText(1), "12.5 1e-07");
}
