#include "core/Analysis/Search.h"

#include "SyntheticSweeps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace wavelore;
using namespace wavelore::analysis;

TEST(AnalysisSearch, ThresholdSearchIsStrictFindsIndexZeroAndStaysInsideTheList)
{
    const std::vector<double> g = {-10.0, -3.0, 0.0, -2.0, -3.0, -3.5};
    struct Case {
        std::size_t from;
        double drop;
        Direction direction;
        std::optional<std::size_t> expected;
    };
    const Case cases[] = {
        {2, 3.0, Direction::up, 5},    // -3.0 is exactly 3 below: not more
        {2, 2.5, Direction::up, 4},    //
        {2, 3.0, Direction::down, 0},  // index 0 counts as found
        {2, 10.0, Direction::down, std::nullopt},
        {5, 3.0, Direction::up, 5},               // the start point itself is looked at
        {6, 0.0, Direction::up, std::nullopt},    // outside the list
        {6, 0.0, Direction::down, std::nullopt},  //
    };
    for (const Case &c : cases)
        EXPECT_EQ(searchBelow(g, c.from, 0.0, c.drop, c.direction), c.expected)
            << "from " << c.from << " drop " << c.drop;
    EXPECT_FALSE(searchBelow({}, 0, 0.0, 1.0, Direction::down));
}

TEST(AnalysisSearch, HighestAboveKeepsTheFirstOfEqualsInTheSearchDirection)
{
    const std::vector<double> g = {1.0, 5.0, 2.0, 5.0, 3.0};
    EXPECT_EQ(highestAbove(g, 0, 5, 0.0, Direction::up), 1u);
    EXPECT_EQ(highestAbove(g, 0, 5, 0.0, Direction::down), 3u);
    EXPECT_EQ(highestAbove(g, 2, 3, 1.0, Direction::up), 2u);
    EXPECT_FALSE(highestAbove(g, 0, 5, 5.0, Direction::up));  // strictly greater than the floor

    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(extremeIndex({nan, 2.0, 1.0, 2.0}, true), 1u);
    EXPECT_EQ(extremeIndex({nan, 2.0, 1.0, 1.0}, false), 2u);
    EXPECT_FALSE(extremeIndex({}, true));
}

TEST(AnalysisSearch, RolloffOfAnOctaveAndADecade)
{
    // 6 dB over one octave is 6 dB / octave and 6 / log10(2) dB / decade, in either order.
    const DataList octave = test::fromGains({0.0, -6.0}, 1000000, 1000000);
    for (auto [a, b] : {std::pair{0, 1}, std::pair{1, 0}}) {
        const Rolloff r = calculateRolloff(octave, a, b);
        EXPECT_NEAR(r.perOctave, 6.0, 1e-9);
        EXPECT_NEAR(r.perDecade, 6.0 / std::log10(2.0), 1e-9);
    }
    const DataList decade = {{1000000, 1.0, 0.0}, {10000000, 0.1, 0.0}};
    EXPECT_NEAR(calculateRolloff(decade, 0, 1).perDecade, 20.0, 1e-9);
    EXPECT_NEAR(calculateRolloff(decade, 0, 1).perOctave, 20.0 * std::log10(2.0), 1e-9);

    const Rolloff same = calculateRolloff(octave, 1, 1);
    EXPECT_EQ(same.perOctave, 0.0);
    EXPECT_EQ(same.perDecade, 0.0);
    const DataList repeated = {{1000000, 1.0, 0.0}, {1000000, 0.1, 0.0}};
    const Rolloff flat = calculateRolloff(repeated, 0, 1);
    EXPECT_EQ(flat.perOctave, 0.0);
    EXPECT_EQ(flat.perDecade, 0.0);
}

TEST(AnalysisSearch, SixtyDbExtrapolationIsAStraightLineOnALogAxis)
{
    // 10 dB per decade from 1 MHz: 20 dB at 10 MHz, so 60 dB 5 decades on.
    EXPECT_NEAR(extrapolateSixty(1e6, 1e7), 1e11, 1e-3);
    // Falling frequencies (high-pass side) land below both.
    EXPECT_NEAR(extrapolateSixty(1e6, 5e5), 1e6 / 32.0, 1e-6);
}
