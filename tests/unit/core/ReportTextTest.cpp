/*
 * Checks the one-line English summaries for a report. The sweep summary joins frequency span,
 * point and segment counts and averaging, and the instrument summary drops an empty serial number
 * or says not connected. The calibration summary says none until short, open and load are all
 * present. The reference summary ends in the point count of the reference data.
 */
#include "core/Calibration.h"
#include "core/ReportText.h"

#include <gtest/gtest.h>

using namespace wavelore;

TEST(ReportText, SweepInstrumentCalibrationAndReferenceInWords)
{
    const DataList two{{1000000, 0, 0}, {30000000, 0, 0}};
    EXPECT_EQ(sweepFact(two, 1, 1, 0), QString::fromUtf8("1.00000 MHz \u2013 30.0000 MHz, 2 points in 1 segment, no averaging"));
    // section(", ", 1) drops the frequency span and compares only the counts and averaging.
    EXPECT_EQ(sweepFact(two, 2, 3, 1).section(", ", 1),
              QStringLiteral("2 points in 2 segments, averaging 3 sweeps (1 discarded)"));
    EXPECT_EQ(sweepFact({}, 1, 1, 0), QStringLiteral("no sweep"));

    EXPECT_EQ(instrumentFact("Tavrin-H4", "1.2.3", "X17"), QStringLiteral("Tavrin-H4, firmware 1.2.3, serial number X17"));
    EXPECT_EQ(instrumentFact("Tavrin-H4", "1.2.3", ""), QStringLiteral("Tavrin-H4, firmware 1.2.3"));
    EXPECT_EQ(instrumentFact("", "", ""), QStringLiteral("not connected"));

    EXPECT_EQ(calibrationFact(nullptr, std::nullopt), QStringLiteral("none"));
    Calibration calibration;
    calibration.insert("short", two);
    EXPECT_EQ(calibrationFact(&calibration, std::nullopt), QStringLiteral("none"));  // incomplete
    calibration.insert("open", two);
    calibration.insert("load", two);
    calibration.source = QStringLiteral("bench.cal");
    EXPECT_EQ(calibrationFact(&calibration, QDateTime(QDate(2026, 12, 1), QTime(9, 30))),
              QStringLiteral("bench.cal, made 2026-12-01 09:30, standards: short, open, load"));

    EXPECT_EQ(referenceFact({}), QStringLiteral("none"));
    EXPECT_TRUE(referenceFact(two).endsWith(QStringLiteral(", 2 points")));
}
