/*
 * Checks the limit set in three ways: per-chart segments are written to JSON and read back
 * unchanged, any flawed file is refused whole with an error naming the flaw, and a segment's value
 * runs straight between its two ends. A LimitSet maps a chart kind to its segments through
 * setSegments. toJson and fromJson convert it, and fromJson returns a ReadResult that holds either
 * the limits or an error text. Each Segment has a side, a start and stop frequency in whole hertz
 * and a start and stop value, and segmentProblem gives an empty text for a usable one.
 */
#include "core/Limits/LimitSet.h"

#include <gtest/gtest.h>

using namespace wavelore::limits;

TEST(LimitSet, JsonReadsBackWhatItWrote)
{
    LimitSet set;
    // The segments carry a 10 GHz stop frequency beyond 32 bits and fractional values such as
    // -80.125 and 2.5e-9, which the JSON round trip must keep exactly.
    set.setSegments(QStringLiteral("s11_return_loss"),
                    {{Side::Upper, 28000000, 29700000, -15, -15}, {Side::Lower, 1, 2, -80.125, -0.1}});
    set.setSegments(QStringLiteral("s11_inductance"), {{Side::Upper, 100000, 10000000000, 1e-8, 2.5e-9}});
    const ReadResult read = fromJson(toJson(set));
    ASSERT_TRUE(read.limits) << read.error.toStdString();
    EXPECT_EQ(*read.limits, set);

    // Setting no segments removes a kind.
    set.setSegments(QStringLiteral("s11_inductance"), {});
    EXPECT_EQ(set.byKind().size(), 1u);
    // An empty set still reads back as limits, present but empty, rather than as an error.
    const ReadResult empty = fromJson(toJson(LimitSet{}));
    ASSERT_TRUE(empty.limits);
    EXPECT_TRUE(empty.limits->empty());
}

TEST(LimitSet, AnythingButALimitsFileIsRefusedWhole)
{
    // Builds a limits document around a raw charts fragment. The version is pasted in unquoted, so
    // passing a quoted 1 makes it a JSON string.
    const auto file = [](const char *charts, const char *version = "1") {
        return QByteArray(R"({"format": "Wavelore limits", "version": )") + version + R"(, "charts": )" + charts + "}";
    };
    const auto chart = [&](const char *segment) {
        return file((QByteArray(R"([{"chart": "s11_vswr", "segments": [)") + segment + "]}]").constData());
    };
    const struct {
        const char *what;
        QByteArray text;
        const char *errorPart;
    } cases[] = {
        {"empty", "", "not JSON"},
        {"a touchstone file", "# Hz S RI R 50\n1000000 0.5 0\n", "not JSON"},
        {"a JSON list", "[1, 2]", "not a limits file"},
        {"another format", R"({"format": "other", "version": 1, "charts": []})", "not a limits file"},
        {"no version", R"({"format": "Wavelore limits", "charts": []})", "no format version"},
        {"version as text", file("[]", "\"1\""), "no format version"},
        {"a newer version", file("[]", "2"), "newer"},
        {"charts not a list", file("{}"), "no list of charts"},
        {"unknown chart", file(R"([{"chart": "s11_smith", "segments": []}])"), "unknown chart"},
        {"a chart twice",
         file(R"([{"chart": "s11_vswr", "segments": [{"limit": "upper", "startFrequency": 1, "stopFrequency": 2, "startValue": 2, "stopValue": 2}]},
                  {"chart": "s11_vswr", "segments": [{"limit": "upper", "startFrequency": 1, "stopFrequency": 2, "startValue": 2, "stopValue": 2}]}])"),
         "twice"},
        {"segments not a list", file(R"([{"chart": "s11_vswr"}])"), "no list of segments"},
        {"neither upper nor lower",
         chart(R"({"limit": "middle", "startFrequency": 1, "stopFrequency": 2, "startValue": 2, "stopValue": 2})"),
         "neither"},
        {"fractional hertz",
         chart(R"({"limit": "upper", "startFrequency": 1.5, "stopFrequency": 2, "startValue": 2, "stopValue": 2})"),
         "whole hertz"},
        {"negative frequency",
         chart(R"({"limit": "upper", "startFrequency": -1, "stopFrequency": 2, "startValue": 2, "stopValue": 2})"),
         "whole hertz"},
        {"start not below stop",
         chart(R"({"limit": "upper", "startFrequency": 2, "stopFrequency": 2, "startValue": 2, "stopValue": 2})"),
         "not below"},
        {"value as text",
         chart(R"({"limit": "upper", "startFrequency": 1, "stopFrequency": 2, "startValue": "2", "stopValue": 2})"),
         "not numbers"},
        {"value missing", chart(R"({"limit": "upper", "startFrequency": 1, "stopFrequency": 2, "startValue": 2})"),
         "not numbers"},
        {"segment not an object", chart("3"), "not an object"},
    };
    // SCOPED_TRACE names the case in any failure. Each flaw must leave read.limits empty, with the
    // error text containing the expected part.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const ReadResult read = fromJson(c.text);
        EXPECT_FALSE(read.limits);
        EXPECT_TRUE(read.error.contains(QLatin1String(c.errorPart))) << read.error.toStdString();
    }
}

TEST(LimitSet, SlopedLinesRunStraightBetweenTheirEnds)
{
    // The line runs from -10 at 10 Hz to -20 at 20 Hz, so 15 Hz lies halfway and gives -15.
    const Segment sloped{Side::Upper, 10, 20, -10, -20};
    EXPECT_EQ(sloped.valueAt(10), -10);
    EXPECT_EQ(sloped.valueAt(15), -15);
    EXPECT_EQ(sloped.valueAt(20), -20);
    EXPECT_TRUE(segmentProblem(sloped).isEmpty());
    // A NaN start value makes segmentProblem non-empty even though the frequencies are in order.
    EXPECT_FALSE(segmentProblem({Side::Upper, 10, 20, std::nan(""), 0}).isEmpty());
}
