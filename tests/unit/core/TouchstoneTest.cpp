/*
 * Tests the Touchstone reader and writer and its option-line parser through their public calls.
 * Most reading tests build an object from text with parsed, then compare the S-parameter lists and
 * the records a test::LogCapture collects. Writing tests work in a QTemporaryDir and read files
 * back with readFile, so file bytes can be compared with the text saves produces. The
 * interpolation tests need gen_interpolation before s_freq, since s_freq throws ValueError until
 * it has run.
 */
#include "core/Touchstone.h"
#include "core/Errors.h"
#include "core/NumberText.h"
#include "support/ErrorText.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <limits>
#include <malloc.h>
#include <random>
#include <sys/resource.h>

using namespace wavelore;
using log::Level;

namespace {

// The name test.s2p shows up in every parse error as "Failed to parse test.s2p: ...", which
// ParseErrorsAreLoggedAndKeepEarlierLines matches on; loads reports bad text through the log
// rather than to the caller.
Touchstone parsed(std::string_view text)
{
    Touchstone t(QStringLiteral("test.s2p"));
    t.loads(text);
    return t;
}

// Keeps N - 1 characters, dropping only the terminating NUL, so zero bytes inside a binary test
// input survive: bytes("a\0b") is three bytes, where a string built from a plain pointer would end
// at the first zero.
template <std::size_t N>
std::string bytes(const char (&literal)[N])
{
    return std::string(literal, N - 1);
}

// Gathers the frequencies in list order so sorting and rounding can be checked as one vector
// comparison.
std::vector<std::int64_t> freqsOf(const DataList &list)
{
    std::vector<std::int64_t> out;
    for (const auto &dp : list)
        out.push_back(dp.freq);
    return out;
}

// The ASSERT macros return from this void helper only, not from the calling test, but the failure
// is still recorded against the test.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// An unreadable or missing file gives an empty array, so a lost file fails the comparison instead
// of throwing.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// ---- Option line ------------------------------------------------------------------

TEST(TouchstoneOptions, ParsesEveryFieldInAnyOrderAndCase)
{
    // A bare "#" yields the defaults GHZ, S, MA and R 50; tokens may come in any order and case,
    // "R" takes the next token as the resistance, and "!" ends the line.
    const struct {
        const char *line;
        const char *unit, *parameter, *format;
        int resistance;
    } cases[] = {
        {"#", "ghz", "s", "ma", 50},
        {"# HZ S RI R 50", "hz", "s", "ri", 50},
        {"# MHz S DB R 50", "mhz", "s", "db", 50},
        {"#khz y ma r 75", "khz", "y", "ma", 75},
        {"# R 75 RI Z GHZ", "ghz", "z", "ri", 75},
        {"#\tH\tdb", "ghz", "h", "db", 50},
        {"# G", "ghz", "g", "ma", 50},
        {"# hz s ri r +25", "hz", "s", "ri", 25},
        {"# HZ S RI R 50 ! written by a tool", "hz", "s", "ri", 50},
    };
    // A fresh Options per case, so any field a line leaves out shows its default value.
    for (const auto &c : cases) {
        Options o;
        o.parse(c.line);
        EXPECT_EQ(o.unit, c.unit) << c.line;
        EXPECT_EQ(o.parameter, c.parameter) << c.line;
        EXPECT_EQ(o.format, c.format) << c.line;
        EXPECT_EQ(o.resistance, c.resistance) << c.line;
    }
}

TEST(TouchstoneOptions, RejectsMalformedLinesWithoutChangingAnything)
{
    const struct {
        const char *line;
        const char *message;
    } cases[] = {
        {"", "Not an option line: "},
        {"HZ S RI R 50", "Not an option line: HZ S RI R 50"},
        {"# HZ S RI R 50 R 75", "Illegal option line: # HZ S RI R 50 R 75"},
        {"# GHZ SY MA", "Illegal option line: # GHZ SY MA"},
        {"# HZ MHZ", "Illegal option line: # HZ MHZ"},
        {"# S Y", "Illegal option line: # S Y"},
        {"# RI MA", "Illegal option line: # RI MA"},
        {"# HZ S RI X", "Illegal option line: # HZ S RI X"},
        {"# HZ S RI R", "Missing resistance: # HZ S RI R"},
        {"# HZ S RI R fifty", "Illegal resistance: # HZ S RI R fifty"},
        {"# HZ S RI R nan", "Illegal resistance: # HZ S RI R nan"},
        {"# HZ S RI R 0", "Resistance must be a positive integer: # HZ S RI R 0"},
        {"# HZ S RI R -50", "Resistance must be a positive integer: # HZ S RI R -50"},
    };
    for (const auto &c : cases) {
        // Starting from values that are not the defaults shows that a refused line changes
        // nothing, even fields parsed before the bad token, such as HZ S RI in "# HZ S RI R X".
        Options o("mhz", "z", "db", 75);
        // Each message is compared with the text test::errorText gives for a ValueError raised by
        // parse.
        EXPECT_EQ(test::errorText<ValueError>([&] { o.parse(c.line); }), c.message);
        EXPECT_EQ(o.text(), "# MHZ Z DB R 75") << c.line;
    }
}

// 50.7 is cut to 50, not rounded to 51, and the first log record carries the logger name checked
// below.
TEST(TouchstoneOptions, NonIntegerResistanceIsTruncatedWithAWarning)
{
    test::LogCapture capture;
    Options o;
    o.parse("# HZ S RI R 50.7");
    EXPECT_EQ(o.resistance, 50);
    EXPECT_TRUE(capture.contains(Level::Warning, "Non integer resistance value: 50.7"));
    EXPECT_EQ(capture.records().at(0).name, "Wavelore.Touchstone");
}

// The second parse names only Z and R 75, so HZ and RI from the first stay; text() prints unit,
// parameter, format and resistance in that fixed order whatever the input order was.
TEST(TouchstoneOptions, UnmentionedFieldsKeepTheirValues)
{
    Options o;
    o.parse("# HZ RI");
    o.parse("# Z R 75");
    EXPECT_EQ(o.text(), "# HZ Z RI R 75");
    EXPECT_EQ(o.factor(), 1);
    EXPECT_EQ(Options().text(), "# GHZ S MA R 50");
    EXPECT_EQ(Options().factor(), 1000000000);
    EXPECT_EQ(Options("khz").factor(), 1000);
}

// The constructor refuses bad values with std::invalid_argument, a different type from the
// ValueError that parse raises for file text.
TEST(TouchstoneOptions, ConstructingWithIllegalValuesIsAProgrammingError)
{
    EXPECT_THROW(Options("thz"), std::invalid_argument);
    EXPECT_THROW(Options("hz", "x"), std::invalid_argument);
    EXPECT_THROW(Options("hz", "s", "re"), std::invalid_argument);
    EXPECT_THROW(Options("hz", "s", "ri", 0), std::invalid_argument);
}

// ---- Reading ----------------------------------------------------------------------

TEST(TouchstoneRead, DocumentedExamples)
{
    // MA is magnitude and angle in degrees: 0.5 at 90 gives 0 + 0.5i, and 1.5 GHz becomes
    // 1500000000 Hz; one pair per line fills only S11.
    const Touchstone ma = parsed("# GHZ S MA R 50\n1.5 0.5 90\n");
    ASSERT_EQ(ma.s11data().size(), 1u);
    EXPECT_EQ(ma.s11data()[0].freq, 1500000000);
    EXPECT_NEAR(ma.s11data()[0].re, 0.0, 1e-15);
    EXPECT_NEAR(ma.s11data()[0].im, 0.5, 1e-15);
    EXPECT_TRUE(ma.s21data().empty());

    // DB gives the magnitude as 10^(dB/20): -6.0206 dB is close to 0.5, and at 180 degrees that is
    // -0.5, hence the 1e-5 tolerance on the real part.
    const Touchstone db = parsed("# MHz S DB R 50\n1 -6.0206 180\n");
    ASSERT_EQ(db.s11data().size(), 1u);
    EXPECT_EQ(db.s11data()[0].freq, 1000000);
    EXPECT_NEAR(db.s11data()[0].re, -0.5, 1e-5);
    EXPECT_NEAR(db.s11data()[0].im, 0.0, 1e-15);
}

// The same 2-port sweep as other writers would store it: every unit and format, with
// comments, CRLF line ends, blank lines and stray blanks.
TEST(TouchstoneRead, EveryUnitAndFormatGivesTheSameValues)
{
    const struct {
        const char *name;
        const char *text;
    } files[] = {
        {"HZ RI", "! from a bench tool\r\n# HZ S RI R 50\r\n"
                  "1500000 0.3 -0.4 0.5 0 0 0.5 -0.1 0\r\n"
                  "2500000 -0.6 0.8 0 -0.25 0 -0.25 0 1\r\n"},
        {"KHZ MA", "!a\n!b\n#khz ma\n"
                   "1500 0.5 -53.13010235415598 0.5 0 0.5 90 0.1 180 ! inline note\n"
                   "\n"
                   "  2500\t1.0 126.86989764584402 0.25 -90 0.25 -90 1 90  \n"},
        {"MHZ DB",
         "# MHZ S DB R 50\n! comment after the header\n"
         "1.5 -6.020599913279624 -53.13010235415598 -6.020599913279624 0 -6.020599913279624 90 -20 180\n"
         "2.5 0 126.86989764584402 -12.041199826559248 -90 -12.041199826559248 -90 0 90\n"},
        {"GHZ RI", "# GHZ RI\n0.0015 0.3 -0.4 0.5 0 0 0.5 -0.1 0\n0.0025 -0.6 0.8 0 -0.25 0 -0.25 0 1"},
    };
    // Rows are the two frequencies, columns follow Touchstone::FIELD_ORDER as the loop below uses
    // it; for example MA 0.5 at -53.13 degrees gives 0.3 - 0.4i, and -20 dB at 180 degrees gives
    // -0.1.
    const Complex expected[2][4] = {{{0.3, -0.4}, {0.5, 0}, {0, 0.5}, {-0.1, 0}},
                                    {{-0.6, 0.8}, {0, -0.25}, {0, -0.25}, {0, 1}}};
    // The GHZ RI text has no final newline, yet its last line must still be read.
    for (const auto &file : files) {
        const Touchstone t = parsed(file.text);
        for (std::size_t k = 0; k < 4; ++k) {
            const DataList &list = t.s(Touchstone::FIELD_ORDER[k]);
            ASSERT_EQ(list.size(), 2u) << file.name << " list " << k;
            EXPECT_EQ(list[0].freq, 1500000) << file.name;
            EXPECT_EQ(list[1].freq, 2500000) << file.name;
            for (std::size_t i = 0; i < 2; ++i) {
                EXPECT_NEAR(list[i].re, expected[i][k].real(), 1e-12) << file.name << " S" << k << " #" << i;
                EXPECT_NEAR(list[i].im, expected[i][k].imag(), 1e-12) << file.name << " S" << k << " #" << i;
            }
        }
    }
}

// Leading and trailing blanks are trimmed from kept comments, the inline "! note" after data is
// not kept, and a comment after the header is kept but also logged as a warning.
TEST(TouchstoneRead, CommentsAreKeptAndLogged)
{
    test::LogCapture capture;
    const Touchstone t = parsed("  ! first  \n!second\n# HZ S RI R 50\n1 0.1 0.2 ! note\n! later\n2 0 0\n");
    EXPECT_EQ(t.comments.toStringList(), QStringList({"! first", "!second", "! later"}));
    EXPECT_EQ(t.s11data().size(), 2u);
    EXPECT_TRUE(capture.contains(Level::Info, "! first"));
    EXPECT_TRUE(capture.contains(Level::Warning, "Comment after header: ! later"));
    EXPECT_FALSE(capture.contains(Level::Error, "Failed"));
}

// Bytes the C heap hands out at the moment (Qt's strings come from it too).
std::size_t heapInUse()
{
    // uordblks counts bytes in chunks malloc handed out, hblkhd the bytes in separately mapped
    // blocks, so the sum covers small and large allocations alike.
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// A file of many short comment lines costs a few times its size, not a string object
// per line (that was about twenty times the file).
TEST(TouchstoneRead, ManyCommentLinesCostAFewTimesTheFileSize)
{
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's own allocator leaves mallinfo2 without the numbers this test measures.
    GTEST_SKIP() << "the address sanitizer keeps its own heap";
#endif
    constexpr int LINES = 200000;
    std::string text;
    for (int i = 0; i < LINES; ++i)
        text += "! c" + std::to_string(i % 10) + "\n";
    text += "# HZ S RI R 50\n1 0.5 0\n! after\n";
    const std::size_t before = heapInUse();
    Touchstone t;
    t.loads(text);
    const std::size_t kept = heapInUse() - before;
    ASSERT_EQ(t.comments.size(), std::size_t{LINES + 1});
    EXPECT_EQ(t.comments.view(7), "! c7");
    EXPECT_EQ(t.comments[LINES], "! after");
    EXPECT_EQ(t.s11data().size(), 1u);
    EXPECT_LT(kept, 3 * text.size());
}

TEST(TouchstoneRead, FrequencyIsRoundedToWholeHertzHalfToEven)
{
    // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4, 4.4999 gives 4, and "+5" and
    // "6e0" are read as 5 and 6.
    const Touchstone t = parsed("# HZ RI\n2.5 1 0\n3.5 2 0\n4.4999 3 0\n+5 4 0\n6e0 5 0\n");
    EXPECT_EQ(freqsOf(t.s11data()), (std::vector<std::int64_t>{2, 4, 4, 5, 6}));
}

TEST(TouchstoneRead, LineWithOnlyAFrequencyAddsNothing)
{
    // The lines holding a frequency alone add no row, and the lines after them are still read.
    const Touchstone t = parsed("# HZ RI\n1\n2 0.5 0.5\n3\n4 0.25 0.25\n");
    EXPECT_EQ(freqsOf(t.s11data()), (std::vector<std::int64_t>{2, 4}));
}

TEST(TouchstoneRead, UnsortedInputIsReorderedStably)
{
    test::LogCapture capture;
    // Only the line that goes backwards is named in a warning; the first line, 2, is not.
    const Touchstone t = parsed("# HZ S RI R 50\n2 0 0\n1 0 0\n");
    EXPECT_EQ(freqsOf(t.s11data()), (std::vector<std::int64_t>{1, 2}));
    EXPECT_TRUE(capture.contains(Level::Warning, "Frequency not ascending: 1 0 0"));
    EXPECT_FALSE(capture.contains(Level::Warning, "Frequency not ascending: 2 0 0"));
    EXPECT_TRUE(capture.contains(Level::Warning, "Reordering data"));

    // Equal frequencies keep their file order; S21 moves along with S11.
    const Touchstone s = parsed("# HZ RI\n5 1 0 10 0\n3 2 0 20 0\n5 3 0 30 0\n3 4 0 40 0\n");
    EXPECT_EQ(freqsOf(s.s11data()), (std::vector<std::int64_t>{3, 3, 5, 5}));
    const double s11[] = {2, 4, 1, 3};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(s.s11data()[i].re, s11[i]);
        EXPECT_EQ(s.s21data()[i].re, 10 * s11[i]);
    }
}

TEST(TouchstoneRead, ParseErrorsAreLoggedAndKeepEarlierLines)
{
    // kept11 and kept21 count the rows read before the failing line; for example in "inconsistent"
    // the one-pair first line leaves one S11 row and no S21 row, and 1e300 GHz lies beyond the
    // 64-bit frequency range.
    const struct {
        const char *name;
        std::string text;
        std::size_t kept11, kept21;
        const char *error;
    } cases[] = {
        {"odd count", "# HZ RI\n1 0.1 0.2 0.3\n", 0, 0, "Data values aren't pairs: 1 0.1 0.2 0.3"},
        {"inconsistent", "# HZ RI\n1 0.1 0.2\n2 0.1 0.2 0.3 0.4\n3 0 0\n", 1, 0,
         "Inconsistent number of pairs: 2 0.1 0.2 0.3 0.4"},
        {"3-port line", "# HZ RI\n1 1 2 3 4 5 6 7 8\n2 1 2 3 4 5 6 7 8 9 10 11 12\n", 1, 1,
         "Inconsistent number of pairs: 2 1 2 3 4 5 6 7 8 9 10 11 12"},
        {"3-port file", "# HZ RI\n1 1 2 3 4 5 6 7 8 9 10\n", 0, 0, "More than four pairs of values: 1 1 2"},
        {"junk value", "# HZ RI\n1 0.1 0.2 0.3 0.4\n2 0.1 0.2 0.3 x0.4\n3 0 0 0 0\n", 1, 1,
         "Illegal number in line: 2 0.1 0.2 0.3 x0.4"},
        {"junk frequency", "# HZ RI\n1 0.1 0.2\nabc 0.1 0.2\n", 1, 0,
         "Illegal frequency in line: abc 0.1 0.2"},
        {"frequency overflow", "# GHZ RI\n1e300 0 0\n", 0, 0, "Illegal frequency in line: 1e300 0 0"},
        {"blank before options", "\n# HZ S RI R 50\n1 0 0\n", 0, 0, "Not an option line: "},
        {"no option line", "! only a comment\n", 0, 0, "Not an option line: "},
        {"empty", "", 0, 0, "Not an option line: "},
        {"data first", "1 0.1 0.2\n", 0, 0, "Not an option line: 1 0.1 0.2"},
        {"binary", bytes("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe"), 0, 0, "Not an option line: \x89PNG"},
        {"binary after header", bytes("# HZ RI\n1 0 0\n\x01\x02\0\xff 3\n"), 1, 0,
         "Illegal frequency in line: \x01\x02"},
    };
    for (const auto &c : cases) {
        // A capture per case, so a record from an earlier case cannot satisfy this one.
        test::LogCapture capture;
        const Touchstone t = parsed(c.text);
        EXPECT_EQ(t.s11data().size(), c.kept11) << c.name;
        EXPECT_EQ(t.s21data().size(), c.kept21) << c.name;
        EXPECT_TRUE(capture.contains(Level::Error, std::string("Failed to parse test.s2p: ") + c.error))
            << c.name << "\n"
            << capture.text();
    }
}

TEST(TouchstoneRead, PartialLinesNeverReachTheLists)
{
    // The bad second pair of line 2 must not leave S11 one sample longer than S21.
    const Touchstone t = parsed("# HZ RI\n1 1 0 2 0\n2 1 0 bad 0\n");
    // The whole second line is dropped, so both lists keep only the first row.
    EXPECT_EQ(t.s11data().size(), 1u);
    EXPECT_EQ(t.s21data().size(), 1u);
}

TEST(TouchstoneRead, ReorderingHappensAlsoWhenParsingStops)
{
    // Reading stops at "2 0", whose values are not pairs, yet the rows 3 and 1 read before it
    // still come out sorted.
    const Touchstone t = parsed("# HZ RI\n3 0 0\n1 0 0\n2 0\n");
    EXPECT_EQ(freqsOf(t.s11data()), (std::vector<std::int64_t>{1, 3}));
}

TEST(TouchstoneRead, LongGarbageLinesAreShortenedInTheLog)
{
    test::LogCapture capture;
    // A 100000-character line fails as an option line; the logged message must be cut short so its
    // "\nStack trace" part starts within 300 characters, and a missing trace gives npos and fails
    // too.
    const std::string garbage(100000, 'x');
    parsed(garbage);
    const auto records = capture.records();
    ASSERT_FALSE(records.empty());
    EXPECT_LT(records.back().message.find("\nStack trace"), 300u);
    EXPECT_TRUE(capture.contains(Level::Error, "Not an option line: xxxx"));
}

TEST(TouchstoneRead, LoadReadsFilesAndLogsFilesItCannotOpen)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("sweep.s1p");
    // The file starts with a UTF-8 byte order mark and uses CRLF line ends, and load must still
    // find the option line.
    writeFile(path, "\xEF\xBB\xBF# MHZ S RI R 50\r\n1 0.5 0.5\r\n2 0.25 0.25\r\n");
    {
        test::LogCapture capture;
        Touchstone t(path);
        t.load();
        EXPECT_EQ(freqsOf(t.s11data()), (std::vector<std::int64_t>{1000000, 2000000}));
        EXPECT_TRUE(capture.contains(Level::Info, "Attempting to open file " + path.toStdString()));
    }
    // A missing file and a directory path both give a logged open error and empty lists.
    for (const QString &bad : {dir.filePath("missing.s1p"), dir.path()}) {
        test::LogCapture capture;
        Touchstone t(bad);
        t.load();
        EXPECT_TRUE(t.s11data().empty());
        EXPECT_TRUE(capture.contains(Level::Error, "Failed to open " + bad.toStdString() + ": "))
            << capture.text();
    }
}

// ---- Writing ----------------------------------------------------------------------

TEST(TouchstoneWrite, FixedLayoutWithPlaceholderZeros)
{
    Touchstone t;
    // saves(1) writes S11 alone; with four parameters, fillPlaceholders fills the empty S12 and
    // S22, which print as bare "0 0", while the caller's 0.0 in S21 prints as "0.0".
    t.setS11data({{1000, 0.5, -0.25}});
    EXPECT_EQ(t.saves(1), "# HZ S RI R 50\n1000 0.5 -0.25\n");

    t.setS21data({{1000, 0.1, 0.0}});
    t.fillPlaceholders();
    EXPECT_EQ(t.saves(4), "# HZ S RI R 50\n1000 0.5 -0.25 0.1 0.0 0 0 0 0\n");

    // Real zeros of a list given by the caller are numbers like any other.
    t.setS12data({{1000, 0.0, -0.0}});
    EXPECT_EQ(t.saves(4), "# HZ S RI R 50\n1000 0.5 -0.25 0.1 0.0 0.0 -0.0 0 0\n");
}

TEST(TouchstoneWrite, NumbersUseTheShortestRoundTripText)
{
    // Numbers use the shortest text that reads back to the same double: 0.00001 gives "1e-05",
    // 0.0001 stays decimal, whole values keep ".0" and -0.0 keeps its sign; even an empty object
    // writes the "# HZ S RI R 50" header.
    Touchstone t;
    t.setS11data({{1, 0.00001, 1e16}, {2, 0.0001, 123.456}, {3, -2.5e-07, 1.0}, {12345678901, 0.1, -0.0}});
    EXPECT_EQ(t.saves(),
              "# HZ S RI R 50\n1 1e-05 1e+16\n2 0.0001 123.456\n3 -2.5e-07 1.0\n12345678901 0.1 -0.0\n");
    EXPECT_EQ(Touchstone().saves(), "# HZ S RI R 50\n");
}

TEST(TouchstoneWrite, MismatchedFrequenciesAreRefusedBeforeAnythingIsWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("old.s2p");
    writeFile(path, "previous content\n");

    // shorter has S21 shorter than S11, shifted has an S12 whose second frequency is 3 instead of
    // 2; both must throw before the old file is touched.
    Touchstone shorter(path);
    shorter.setS11data({{1, 0, 0}, {2, 0, 0}});
    shorter.setS21data({{1, 0, 0}});
    shorter.fillPlaceholders();
    Touchstone shifted(path);
    shifted.setS11data({{1, 0, 0}, {2, 0, 0}});
    shifted.setS21data({{1, 0, 0}, {2, 0, 0}});
    shifted.setS12data({{1, 0, 0}, {3, 0, 0}});
    shifted.setS22data({{1, 0, 0}, {2, 0, 0}});
    for (const Touchstone *t : {&shorter, &shifted}) {
        EXPECT_EQ(test::errorText<ValueError>([&] { t->save(4); }), "Frequencies of sdata not correlated");
        EXPECT_EQ(readFile(path), "previous content\n");
    }
    // One port needs no other list; a longer S21 is cut to the S11 frequencies.
    shorter.setS21data({{1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    EXPECT_NO_THROW(shorter.save(1));
    EXPECT_NO_THROW(shorter.saves(4));
    // A parameter count of 2 is refused with std::invalid_argument.
    EXPECT_THROW(shorter.saves(2), std::invalid_argument);
}

TEST(TouchstoneWrite, WrittenFilesReadBackExactly)
{
    // The fixed seed makes the data repeatable; S11 real parts are scaled by 10^(-3x) with x
    // exponential, so they span many magnitudes, and S21 imaginary parts are near 1e-9; 100
    // frequencies from 50000 Hz, 9000017 Hz apart.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    std::exponential_distribution<double> scale(1.0);
    DataList s11, s21;
    for (std::int64_t f = 50000; f < 900000000; f += 9000017) {
        s11.push_back({f, value(random) * std::pow(10.0, -scale(random) * 3), value(random)});
        s21.push_back({f, value(random), value(random) * 1e-9});
    }
    QTemporaryDir dir;
    for (int params : {1, 4}) {
        Touchstone out(dir.filePath(params == 1 ? "round.s1p" : "round.s2p"));
        out.setS11data(s11);
        out.setS21data(s21);
        out.fillPlaceholders();
        out.save(params);

        Touchstone in(out.filename);
        in.load();
        // Exact equality holds only if each written number reads back to the very same double.
        EXPECT_EQ(in.s11data(), s11);
        EXPECT_EQ(in.opts.text(), "# HZ S RI R 50");
        if (params == 1) {
            EXPECT_TRUE(in.s21data().empty());
            continue;
        }
        EXPECT_EQ(in.s21data(), s21);
        ASSERT_EQ(in.s12data().size(), s11.size());
        for (std::size_t i = 0; i < s11.size(); ++i) {
            // The placeholders read back as zeros at the S11 frequencies.
            EXPECT_EQ(in.s12data()[i], (Datapoint{s11[i].freq, 0.0, 0.0}));
            EXPECT_EQ(in.s22data()[i], (Datapoint{s11[i].freq, 0.0, 0.0}));
        }
    }
}

// The file goes out in blocks; lines must come through whole and in order across the
// block bounds, byte for byte the text saves() makes and the lines the numbers' texts make.
TEST(TouchstoneWrite, StreamedFileEqualsTheTextLineForLine)
{
    std::mt19937_64 random(3);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    // Every seventh row takes one of these values: neighbours where the text switches between
    // decimal and exponent form, the smallest subnormal and the most negative finite double.
    const std::array<double, 8> awkward{-0.0,
                                        1e-05,
                                        9.999999999999999e-05,
                                        0.0001,
                                        1e16,
                                        9999999999999998.0,
                                        5e-324,
                                        -1.7976931348623157e308};
    std::array<DataList, 4> lists;
    for (std::int64_t i = 0; i < 12000; ++i)
        for (std::size_t k = 0; k < 4; ++k) {
            const double re = i % 7 == 0 ? awkward[static_cast<std::size_t>(i / 7) % awkward.size()]
                                         : unit(random) * std::pow(10.0, static_cast<double>(i % 23 - 10));
            lists[k].push_back({1000 + i * 997, re, unit(random)});
        }
    QTemporaryDir dir;
    Touchstone t(dir.filePath("big.s2p"));
    t.setS11data(lists[0]);
    t.setS21data(lists[1]);
    t.setS12data(lists[2]);
    t.setS22data(lists[3]);
    std::string expected = "# HZ S RI R 50\n";
    for (std::size_t i = 0; i < lists[0].size(); ++i) {
        expected += wholeText(lists[0][i].freq);
        for (const DataList &list : lists)
            expected += " " + decimalText(list[i].re) + " " + decimalText(list[i].im);
        expected += "\n";
    }
    // 4u << 16 is 262144 bytes, which the expected text must exceed.
    ASSERT_GT(expected.size(), 4u << 16);  // several blocks
    EXPECT_EQ(t.saves(4), expected);
    t.save(4);
    EXPECT_EQ(readFile(t.filename).toStdString(), expected);
}

// A write that fails half-way (here: the file size limit) must leave the old file.
TEST(TouchstoneWrite, FailedWriteKeepsThePreviousFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("keep.s1p");
    writeFile(path, "# HZ S RI R 50\n1 0.5 0.5\n");
    Touchstone t(path);
    DataList many;
    for (int i = 1; i <= 20000; ++i)
        many.push_back({i, 0.123456789, -0.987654321});
    t.setS11data(many);

    // With SIGXFSZ ignored, writing past RLIMIT_FSIZE makes the write fail instead of ending the
    // process; 20000 lines of about 31 bytes need far more than the 64 KiB allowed.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit limited = old;
    limited.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    // The system's reason, not "Unknown error": a full disk gives "No space left on device".
    const std::string message = test::errorText<IoError>([&] { t.save(); });
    // The old limit is restored before any check, so a failing expectation cannot leave later
    // tests limited.
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(message, "Cannot write " + path.toStdString() + ": File too large");
    std::signal(SIGXFSZ, SIG_DFL);

    EXPECT_EQ(readFile(path), "# HZ S RI R 50\n1 0.5 0.5\n");
    // Only keep.s1p remains, with its earlier content.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"keep.s1p"});  // no temporary left behind
    // A path in a directory that does not exist also ends in IoError.
    EXPECT_THROW(Touchstone(dir.filePath("no/such/dir/x.s1p")).save(), IoError);
}

// ---- Interpolation ----------------------------------------------------------------

TEST(TouchstoneInterpolation, LinearInsideHeldOutside)
{
    Touchstone t;
    // Between samples values are linear: 150 lies halfway from 0 + 1i to 1 + 0i, giving 0.5 +
    // 0.5i; outside the range the end values hold, so 50 reads 0 + 1i and 1000 reads 1 - 1i.
    t.setS11data({{100, 0.0, 1.0}, {200, 1.0, 0.0}, {400, 1.0, -1.0}});
    t.setS21data({{100, 0.5, 0.5}});
    EXPECT_EQ(t.min_freq(), 100);
    EXPECT_EQ(t.max_freq(), 400);
    EXPECT_THROW(t.s_freq("11", 150), ValueError);  // not built yet
    t.gen_interpolation();

    const struct {
        std::int64_t freq;
        double re, im;
    } cases[] = {{150, 0.5, 0.5}, {300, 1.0, -0.5}, {200, 1.0, 0.0}, {50, 0.0, 1.0}, {1000, 1.0, -1.0}};
    for (const auto &c : cases) {
        const Datapoint dp = t.s_freq("11", c.freq);
        EXPECT_EQ(dp.freq, c.freq);
        EXPECT_DOUBLE_EQ(dp.re, c.re) << c.freq;
        EXPECT_DOUBLE_EQ(dp.im, c.im) << c.freq;
    }
    EXPECT_THROW(t.s_freq("21", 100), ValueError);  // one sample: nothing to interpolate
    EXPECT_THROW(t.s("31"), std::invalid_argument);
    EXPECT_THROW(Touchstone().min_freq(), IndexError);
}

// Neighbouring frequencies further apart than the signed 64-bit range: the reader
// accepts negative frequencies, so the span between two samples can reach 2^64 - 1.
TEST(TouchstoneInterpolation, SpansBeyondTheSignedRange)
{
    // The lambda lets t stay const while gen_interpolation still runs on it first.
    const Touchstone t = [] {
        Touchstone f = parsed("# HZ S RI R 50\n"
                              "-9223372036854775807 0 0\n"
                              "9223372036854775807 1 -1\n");
        f.gen_interpolation();
        return f;
    }();
    ASSERT_EQ(t.s11data().size(), 2u);
    // The two samples lie 2^64 - 2 apart; 0 sits midway, reading 0.5, and -2^62 about a quarter of
    // the way, reading 0.25; the int64 minimum lies below the first sample and holds 0, and the
    // maximum equals the last sample, reading 1.
    const struct {
        std::int64_t freq;
        double re;
    } cases[] = {{0, 0.5},
                 {-4611686018427387904, 0.25},
                 {4611686018427387904, 0.75},
                 {std::numeric_limits<std::int64_t>::min(), 0.0},
                 {std::numeric_limits<std::int64_t>::max(), 1.0}};
    for (const auto &c : cases) {
        const Datapoint dp = t.s_freq("11", c.freq);
        EXPECT_NEAR(dp.re, c.re, 1e-12) << c.freq;
        // The imaginary part runs from 0 to -1 along the same line, so it is always minus the real
        // part.
        EXPECT_NEAR(dp.im, -c.re, 1e-12) << c.freq;
    }
}
