/*
 * Tests segmentFrom, which reads the typed texts of one limit-table row into a Segment. It returns
 * a std::variant holding the Segment, or a QString naming what is wrong. textsOf writes a Segment
 * back as texts, and the round trip must give an equal Segment. The cases show frequencies typed
 * with k or M suffixes, with "MHz" or as plain hertz. Values may carry an SI prefix or a unit. An
 * empty stop value takes the start value.
 */
#include "core/Limits/SegmentText.h"

#include <gtest/gtest.h>

using namespace wavelore::limits;

namespace {
const Kind &kind(const char *id)
{
    // The pointer from findKind is dereferenced unchecked, so the id must exist.
    return *findKind(QString::fromLatin1(id));
}
}  // namespace

TEST(SegmentText, TypedTextsBecomeSegmentsAndBack)
{
    const struct {
        const char *kind;
        SegmentTexts typed;
        Segment expected;
    } cases[] = {
        {"s11_return_loss", {Side::Upper, "28M", "29.7 MHz", "-20", ""}, {Side::Upper, 28000000, 29700000, -20, -20}},
        {"s11_vswr", {Side::Upper, "1k", "2k", "1.5", "3"}, {Side::Upper, 1000, 2000, 1.5, 3}},
        {"s11_inductance", {Side::Lower, "1M", "10M", "10n", "2.2 nH"}, {Side::Lower, 1000000, 10000000, 10e-9, 2.2e-9}},
        {"s21_gain", {Side::Lower, "100000", "200000", "-0.5dB", "-1.25"}, {Side::Lower, 100000, 200000, -0.5, -1.25}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        const auto read = segmentFrom(kind(c.kind), c.typed);
        // On failure the message from the variant is printed, showing why the texts were refused.
        ASSERT_TRUE(std::holds_alternative<Segment>(read)) << std::get<QString>(read).toStdString();
        const Segment segment = std::get<Segment>(read);
        EXPECT_EQ(segment.side, c.expected.side);
        EXPECT_EQ(segment.startFrequency, c.expected.startFrequency);
        EXPECT_EQ(segment.stopFrequency, c.expected.stopFrequency);
        EXPECT_DOUBLE_EQ(segment.startValue, c.expected.startValue);
        EXPECT_DOUBLE_EQ(segment.stopValue, c.expected.stopValue);
        // What the table shows reads back as the same segment.
        const auto again = segmentFrom(kind(c.kind), textsOf(kind(c.kind), segment));
        ASSERT_TRUE(std::holds_alternative<Segment>(again));
        EXPECT_EQ(std::get<Segment>(again), segment);
    }
    // Inductance is written with its SI prefix letter and no unit, and a dB value as a bare
    // number.
    EXPECT_EQ(textsOf(kind("s11_inductance"), {Side::Upper, 1000000, 2000000, 10e-9, 10e-9}).startValue.toStdString(),
              "10n");
    EXPECT_EQ(textsOf(kind("s11_return_loss"), {Side::Upper, 28000000, 29000000, -15, -15}).startValue.toStdString(),
              "-15");
}

TEST(SegmentText, MistypedTextsSayWhatIsWrong)
{
    const Kind &db = kind("s11_return_loss");
    const struct {
        SegmentTexts typed;
        const char *errorPart;
    } cases[] = {
        {{Side::Upper, "abc", "2M", "-20", ""}, "\"abc\" is not a frequency"},
        {{Side::Upper, "1M", "", "-20", ""}, "\"\" is not a frequency"},
        {{Side::Upper, "1M", "2M", "minus ten", ""}, "\"minus ten\" is not a value"},
        {{Side::Upper, "1M", "2M", "-20", "x"}, "\"x\" is not a value"},
        {{Side::Upper, "2M", "1M", "-20", ""}, "not below its stop"},
    };
    for (const auto &c : cases) {
        const auto read = segmentFrom(db, c.typed);
        ASSERT_TRUE(std::holds_alternative<QString>(read)) << c.errorPart;
        // Only a part of the message is checked, so it may carry more text around it.
        EXPECT_TRUE(std::get<QString>(read).contains(QLatin1String(c.errorPart))) << std::get<QString>(read).toStdString();
    }
}
