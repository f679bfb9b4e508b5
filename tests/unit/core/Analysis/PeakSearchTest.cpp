/*
 * Tests peakSearch, which picks the highest or lowest sample of one quantity taken from S11 or S21
 * and returns its index with formatted value and frequency texts. One four-point sweep of each
 * kind covers every source. The second test shows that each source reads only its own list.
 */
#include "core/Analysis/PeakSearch.h"

#include "support/QtPrinters.h"
#include "SyntheticSweeps.h"
#include "core/Formatting.h"

#include <gtest/gtest.h>

using namespace wavelore;
using namespace wavelore::analysis;

TEST(PeakSearch, EachSourceAndKind)
{
    // S11: 25 Ω, 50+j50 Ω, 100-j80 Ω, 50 Ω; S21 gains -3, -0.215, -0.215, -20 dB.
    DataList s11;
    // The VSWRs at 1 to 4 MHz are 2, about 2.618, about 3.494 and 1, so 3 MHz is the highest and 4
    // MHz the lowest.
    const Complex zs[] = {{25, 0}, {50, 50}, {100, -80}, {50, 0}};
    std::int64_t freq = 1000000;
    for (Complex z : zs) {
        const Complex g = reflection_coefficient(z);
        s11.push_back({freq, g.real(), g.imag()});
        freq += 1000000;
    }
    // The gains fall at 1, 2, 3 and 4 MHz, the same frequencies as the S11 samples.
    const DataList s21 = test::fromGains({-3, -0.215, -0.215, -20}, 1000000, 1000000);

    struct Case {
        PeakSource source;
        bool highest;
        std::size_t index;
        QString value;
    };
    const Case cases[] = {
        {PeakSource::s21Gain, true, 1, "-0.215 dB"},  // two equal highest: the lower frequency
        {PeakSource::s21Gain, false, 3, "-20.0 dB"},
        {PeakSource::vswr, false, 3, "1.0"},
        {PeakSource::vswr, true, 2, "3.494"},  // |Γ| = √(8900 / 28900)
        {PeakSource::resistance, true, 2, "100.0 \u2126"},
        {PeakSource::reactance, false, 2, "-80.0 \u2126"},  // the most capacitive point
        {PeakSource::reactance, true, 1, "50.0 \u2126"},
    };
    for (const Case &c : cases) {
        const auto peak = peakSearch(c.source, c.highest, s11, s21);
        ASSERT_TRUE(peak);
        EXPECT_EQ(peak->index, c.index) << static_cast<int>(c.source) << c.highest;
        EXPECT_EQ(peak->valueText, c.value) << static_cast<int>(c.source) << c.highest;
        // Sample i sits at (i + 1) MHz in both lists.
        EXPECT_EQ(peak->frequencyText, format_frequency(1e6 * (c.index + 1)));
    }
}

TEST(PeakSearch, NoSamplesOfTheChosenKindFindsNothing)
{
    const DataList s11 = test::fromVswr({1.5, 2});
    EXPECT_FALSE(peakSearch(PeakSource::s21Gain, true, s11, {}));
    EXPECT_TRUE(peakSearch(PeakSource::vswr, true, s11, {}));
    // S11 data passed as S21 gives no VSWR, so a search reads only the list of its source.
    EXPECT_FALSE(peakSearch(PeakSource::vswr, true, {}, s11));
}
