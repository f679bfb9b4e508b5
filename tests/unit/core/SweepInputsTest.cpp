// The rules behind the sweep settings window's fields and its band padding.
#include "core/Settings/SweepInputs.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace wavelore;

// The cases show that the count must be a whole number from 1 to 100 and above the discard, that
// the discard may be 0 but not negative, that spaces around a number are allowed, and that empty
// or out-of-range text gives nullopt.
TEST(SweepInputs, AveragesNeedMoreMeasurementsThanDiscards)
{
    const struct {
        const char *count;
        const char *discard;
        std::optional<Averages> expected;
    } cases[] = {
        {"9", "4", Averages{9, 4}},         {"3", "0", Averages{3, 0}}, {" 25 ", "6", Averages{25, 6}},
        {"5", "5", std::nullopt},           {"4", "5", std::nullopt},   {"0", "0", std::nullopt},
        {"-3", "0", std::nullopt},          {"5", "-1", std::nullopt},  {"5.0", "2", std::nullopt},
        {"five", "2", std::nullopt},        {"", "0", std::nullopt},    {"5", "", std::nullopt},
        {"99999999999", "1", std::nullopt}, {"100", "0", Averages{100, 0}}, {"101", "0", std::nullopt},
        {"1000000", "1", std::nullopt},
    };
    // Both fields are passed as text, just as they come from the window.
    for (const auto &c : cases)
        EXPECT_EQ(readAverages(QString::fromLatin1(c.count), QString::fromLatin1(c.discard)), c.expected)
            << c.count << "/" << c.discard;
}

// Spaces and exponent notation are accepted; a negative value, NaN, infinity or a trailing unit is
// not.
TEST(SweepInputs, AttenuatorIsAFiniteNonNegativeNumber)
{
    const struct {
        const char *text;
        std::optional<double> expected;
    } cases[] = {
        {"20", 20.0},
        {"0", 0.0},
        {"3.5", 3.5},
        {" 1e1 ", 10.0},
        {"-6", std::nullopt},
        {"-0.1", std::nullopt},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"20 dB", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(readAttenuator(QString::fromLatin1(c.text)), c.expected) << c.text;
}

TEST(SweepInputs, PaddingWidensBothSidesAndNeverStartsBelowOneHertz)
{
    using Range = std::pair<std::int64_t, std::int64_t>;
    // Each side grows by the percentage of the band's width. For example, 1.8 to 2.0 MHz at 10%
    // widens by 20 kHz on each side, and 1000 to 11000 Hz at 25% would start at -1500, so it is
    // held at 1 Hz.
    const struct {
        Range band;
        int percent;
        Range expected;
    } cases[] = {
        {{1800000, 2000000}, 0, {1800000, 2000000}},
        {{1800000, 2000000}, 10, {1780000, 2020000}},
        {{1800000, 2000000}, 100, {1600000, 2200000}},
        {{135700, 137800}, 100, {133600, 139900}},
        {{1000, 11000}, 25, {1, 13500}},
        // A pad of exactly half a hertz goes to the even neighbour: 0 here, 2 below.
        {{100, 105}, 10, {100, 105}},
        {{100, 115}, 10, {98, 117}},
    };
    // The pair compares start and stop together.
    for (const auto &c : cases)
        EXPECT_EQ(padBand(c.band.first, c.band.second, c.percent), c.expected)
            << c.band.first << "-" << c.band.second << " " << c.percent << "%";
}

TEST(SweepInputs, AnImpossibleSweepIsSaidInWords)
{
    // The check counts points times segments, as the 303-point message for 101 points in 3
    // segments shows.
    const struct {
        std::int64_t start, stop;
        int points, segments;
        const char *expected;  // none: the sweep can be made
    } cases[] = {
        {1000000, 30000000, 101, 1, nullptr},
        {1, 200, 101, 1, nullptr},  // 2 Hz apart
        {1, 2, 101, 1,
         "the range from 1 Hz to 2 Hz is too narrow for 101 points: neighbouring points would lie less than 1 Hz "
         "apart; widen the range or measure fewer points"},
        {1000, 1100, 101, 3,
         "the range from 1000 Hz to 1100 Hz is too narrow for 303 points: neighbouring points would lie less "
         "than 1 Hz apart; widen the range or measure fewer points"},
        {1, 2, 1, 1, "a sweep needs at least 2 points in all"},
        {5, 5, 101, 1, "the stop frequency must lie above the start frequency"},
        {0, 5, 101, 1, "frequencies must lie above 0 Hz"},
    };
    // Each problem is reported as one full sentence; nullopt means the sweep can be made.
    for (const auto &c : cases) {
        const std::optional<QString> problem = sweepProblem(c.start, c.stop, c.points, c.segments);
        if (!c.expected)
            EXPECT_EQ(problem, std::nullopt) << c.start << " " << c.stop;
        else
            EXPECT_EQ(problem, QString::fromLatin1(c.expected)) << c.start << " " << c.stop;
    }
}
