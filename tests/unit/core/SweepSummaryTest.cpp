/*
 * Checks the text readouts of summarizeSweep: the lowest VSWR found in S11 with its frequency, the
 * return loss, and the lowest and highest S21 gain with their frequencies.
 */
#include "core/SweepSummary.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace wavelore;

TEST(SweepSummary, TiesPickTheEarlierSampleAndGainsTakeBothEnds)
{
    // The S11 magnitudes are 0.5, 0.2, 0.2 and 0.9. The tie at 0.2 goes to 2 MHz, giving
    // (1+0.2)/(1-0.2) = 1.5 and 20·log10(0.2) = -13.979 dB. The S21 magnitudes 1 and 0.1 each tie
    // too, and the earlier frequency wins both ties.
    const DataList s11 = {{1000000, 0.5, 0}, {2000000, 0.2, 0}, {3000000, -0.2, 0}, {4000000, 0, 0.9}};
    const DataList s21 = {
        {1000000, 0.5, 0}, {2000000, 1, 0}, {3000000, -1, 0}, {4000000, 0.1, 0}, {5000000, 0, 0.1}};
    const SweepSummary summary = summarizeSweep(s11, s21);
    EXPECT_EQ(summary.minVswr.toStdString(), "1.500 @ 2.00000MHz");
    EXPECT_EQ(summary.returnLoss.toStdString(), "-13.979 dB");
    EXPECT_EQ(summary.minGain.toStdString(), "-20.000 dB @ 4.00000MHz");
    EXPECT_EQ(summary.maxGain.toStdString(), "0.000 dB @ 2.00000MHz");
}

TEST(SweepSummary, EmptyListsLeaveTheirReadoutsEmpty)
{
    const DataList one = {{1500000, 0.2, 0}};
    const SweepSummary s11Only = summarizeSweep(one, {});
    EXPECT_EQ(s11Only.minVswr.toStdString(), "1.500 @ 1.50000MHz");
    EXPECT_TRUE(s11Only.minGain.isEmpty());
    EXPECT_TRUE(s11Only.maxGain.isEmpty());

    const SweepSummary s21Only = summarizeSweep({}, one);
    EXPECT_TRUE(s21Only.minVswr.isEmpty());
    EXPECT_TRUE(s21Only.returnLoss.isEmpty());
    // With a single S21 sample, the minimum and maximum gain are the same readout.
    EXPECT_EQ(s21Only.minGain, s21Only.maxGain);
}

TEST(SweepSummary, SamplesThatAreNotNumbersNeverWin)
{
    const double nan = std::nan("");
    // The NaN sample at 1 MHz is passed over, and 0.2 at 3 MHz gives the minimum.
    const DataList s11 = {{1000000, nan, 0}, {2000000, 0.5, 0}, {3000000, 0.2, 0}};
    EXPECT_EQ(summarizeSweep(s11, {}).minVswr.toStdString(), "1.500 @ 3.00000MHz");

    const DataList allNan = {{1000000, nan, 0}};
    // When no sample is a number, the first sample is reported, showing nan.
    EXPECT_EQ(summarizeSweep(allNan, {}).minVswr.toStdString(), "nan @ 1.00000MHz");
}

TEST(SweepSummary, ReflectionsOfOneOrMoreNeverGiveANegativeMinimum)
{
    // An uncalibrated wide sweep: most of the band reads above 1.
    const DataList s11 = {{1000000, 1.2, 0}, {2000000, -30.0, 0}, {3000000, 0.2, 0}, {4000000, 0, 1}};
    // By (1+|Γ|)/(1-|Γ|) a magnitude of 1.2 would give -11 and 30 would be negative too, yet the
    // reported minimum is 1.5 from 0.2 at 3 MHz.
    EXPECT_EQ(summarizeSweep(s11, {}).minVswr.toStdString(), "1.500 @ 3.00000MHz");

    const DataList allAbove = {{1000000, 1.2, 0}, {2000000, 0, -1.5}};
    // When no sample lies below 1, the readout is infinity at the first frequency.
    EXPECT_EQ(summarizeSweep(allAbove, {}).minVswr.toStdString(), "\u221E @ 1.00000MHz");
}
