/*
 * Checks three text helpers: the one-line calibration state, the warning for sweep parts outside
 * the calibrated span, and the frequency range text that shares a unit where it can. Each
 * calibration comes from test::idealStandards readings and is applied with calc_corrections before
 * its source is set. Only an applied calibration counts: a null pointer, a default Calibration and
 * one whose isCalculated was cleared all read as none, and none of them warns.
 */
#include "core/CalibrationRange.h"

#include "support/IdealStandards.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace wavelore;

namespace {

// An applied one-port calibration from ideal readings.
Calibration calibratedAt(std::int64_t from, std::int64_t to, std::int64_t step, const QString &source)
{
    // calc_corrections has to run here, or the state text would read "none", as the pending case
    // below shows.
    Calibration cal = test::idealStandards(from, to, step);
    cal.calc_corrections();
    cal.source = source;
    return cal;
}

}  // namespace

TEST(CalibrationRange, StateNamesSourceRangeAndPoints)
{
    EXPECT_EQ(calibrationStateText(nullptr), "Calibration: none");
    EXPECT_EQ(calibrationStateText(std::make_unique<Calibration>().get()), "Calibration: none");

    // 1 MHz to 60 MHz in 29.5 MHz steps gives 1, 30.5 and 60 MHz, so 3 points; the source
    // "Calibration assistant" is shown only as "assistant".
    const Calibration assistant = calibratedAt(1000000, 60000000, 29500000, "Calibration assistant");
    EXPECT_EQ(calibrationStateText(&assistant), "Calibration: assistant, 1\u201360 MHz, 3 points");
    // 1.5 GHz to 2.5 GHz in one 1 GHz step gives 2 points, and both ends share GHz, so the unit is
    // written once.
    const Calibration file = calibratedAt(1500000000, 2500000000, 1000000000, "bench.cal");
    EXPECT_EQ(calibrationStateText(&file), "Calibration: bench.cal, 1.5\u20132.5 GHz, 2 points");

    // Measured standards that were never applied correct nothing.
    Calibration pending = assistant;
    // The standards stay in place, yet both the state text and the range warning treat this copy
    // as having no calibration.
    pending.isCalculated = false;
    EXPECT_EQ(calibrationStateText(&pending), "Calibration: none");
    EXPECT_EQ(calibrationRangeWarning(&pending, 1, 900000000), "");
}

TEST(CalibrationRange, WarningNamesThePartsOutside)
{
    const Calibration cal = calibratedAt(1000000, 60000000, 29500000, "Manual");
    struct Case {
        std::int64_t start, stop;
        const char *warning;
    };
    // A sweep inside or equal to the span gives no warning. Each part outside is named, joined by
    // "and" when both ends overshoot. A start above stop is warned about as if the two were given
    // in order.
    const Case cases[] = {
        {1000000, 60000000, ""},
        {5000000, 20000000, ""},
        {1000000, 300000000, "Calibrated 1\u201360 MHz: 60\u2013300 MHz is not corrected accurately"},
        {500000, 60000000, "Calibrated 1\u201360 MHz: 500 kHz\u20131 MHz is not corrected accurately"},
        {100000, 900000000,
         "Calibrated 1\u201360 MHz: 100 kHz\u20131 MHz and 60\u2013900 MHz are not corrected accurately"},
        {100000000, 200000000, "Calibrated 1\u201360 MHz: 100\u2013200 MHz is not corrected accurately"},
        {300000000, 1000000, "Calibrated 1\u201360 MHz: 60\u2013300 MHz is not corrected accurately"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(calibrationRangeWarning(&cal, c.start, c.stop), QString::fromUtf8(c.warning))
            << c.start << " " << c.stop;
    EXPECT_EQ(calibrationRangeWarning(nullptr, 1, 900000000), "");
}

TEST(CalibrationRange, RangeTextSharesAUnitWhereItCan)
{
    // Both ends share a unit only when both fall in it: 50 kHz and 2.7 GHz don't, while 1 and
    // 999.999 kHz do. Equal ends give a single value.
    EXPECT_EQ(frequencyRangeText(50000, 2700000000), "50 kHz\u20132.7 GHz");
    EXPECT_EQ(frequencyRangeText(1000, 999999), "1\u2013999.999 kHz");
    EXPECT_EQ(frequencyRangeText(144000000, 146000000), "144\u2013146 MHz");
    EXPECT_EQ(frequencyRangeText(0, 500), "0\u2013500 Hz");
    EXPECT_EQ(frequencyRangeText(28500000, 28500000), "28.5 MHz");
}
