/*
 * Tests the Version value type: reading three numbers and a trailing note from free text, the zero
 * result and error log for unreadable text, and how comparisons treat the note.
 */
#include "core/Version.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace wavelore;

TEST(Version, ParsesNumbersAndNote)
{
    // Text before the first number is skipped. Text after the third number is kept as the note,
    // leading space included. A single final line break is dropped.
    const struct {
        const char *text;
        int major, minor, revision;
        const char *note;
    } cases[] = {
        {"v0.7.1", 0, 7, 1, ""},      {"ch1.2.3 beta", 1, 2, 3, " beta"},    {"0.3.9\n", 0, 3, 9, ""},
        {"0.7.1-rc", 0, 7, 1, "-rc"}, {"Version: 12.34.56", 12, 34, 56, ""},
    };
    for (const auto &c : cases) {
        const Version v(QString::fromUtf8(c.text));
        EXPECT_EQ(v.major(), c.major) << c.text;
        EXPECT_EQ(v.minor(), c.minor) << c.text;
        EXPECT_EQ(v.revision(), c.revision) << c.text;
        EXPECT_EQ(v.note(), QString::fromUtf8(c.note)) << c.text;
    }
    EXPECT_EQ(Version("0.7.1-rc").toString(), "0.7.1-rc");
}

TEST(Version, UnparsableTextLogsAndGivesZero)
{
    // Too few numbers, non-digits, anything after a line break, a doubled dot and a number too
    // large all give 0.0.0 and log the text they failed on.
    for (const char *text : {"1.2", "", "a.b.c", "1.2.3\nx", "1.2.3\n\n", "1..2.3", "99999999999.1.1"}) {
        test::LogCapture capture;
        const Version v(QString::fromUtf8(text));
        EXPECT_TRUE(v == Version("0.0.0")) << text;
        EXPECT_TRUE(capture.contains(log::Level::Error, std::string("Unable to parse version: ") + text))
            << text;
    }
}

TEST(Version, OrderingIgnoresNoteButEqualityDoesNot)
{
    // < and > compare only the three numbers, numerically, so 10 beats 9. But "0.7.1x" is neither
    // >= nor <= "0.7.1": those also need equality, and equality includes the note. A leading "v"
    // does not become a note.
    EXPECT_TRUE(Version("0.7.1") >= Version("0.7.1"));
    EXPECT_FALSE(Version("0.7.1x") >= Version("0.7.1"));
    EXPECT_FALSE(Version("0.7.1x") <= Version("0.7.1"));
    EXPECT_TRUE(Version("0.8.0") > Version("0.7.9"));
    EXPECT_TRUE(Version("0.7.9") < Version("0.8.0"));
    EXPECT_TRUE(Version("1.0.0") > Version("0.99.99"));
    EXPECT_TRUE(Version("0.7.10") > Version("0.7.9"));
    EXPECT_FALSE(Version("0.7.1") > Version("0.7.1-rc"));
    EXPECT_FALSE(Version("0.7.1") < Version("0.7.1-rc"));
    EXPECT_TRUE(Version("v1.2.3") == Version("1.2.3"));
}
