/*
 * Checks that a Session written as text and parsed back comes out unchanged, bit for bit, and that
 * files on disk, damaged files and files from a newer version are each handled as the reader
 * promises. fullSession fills every item. awkwardList supplies the doubles that are hard to print.
 * sameBits compares samples by bit pattern. withItem turns the good file into a bad one by
 * replacing a single top-level key. Every parse yields a SessionReading: the session plus lists of
 * skipped keys and warnings, and the tests inspect both lists as well as the restored items.
 */
#include "core/Session/SessionFile.h"

#include "core/CalibrationRange.h"
#include "core/Errors.h"
#include "support/IdealStandards.h"
#include "support/QtPrinters.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>

using namespace wavelore;

namespace {

// Values whose text is easy to get wrong: negative zero, the smallest subnormal, values
// without a short decimal form, the extremes of a double and of a frequency.
DataList awkwardList(double offset)
{
    // The offset only shifts the first and fourth real parts, so each call gives a different list.
    // With offset 1 or more the fourth real part is exactly the offset, because 1e-300 is lost
    // when added to it.
    return {{0, -0.0, 0.1 + offset},
            {1, std::numeric_limits<double>::denorm_min(), -1.0 / 3.0},
            {1000000, std::numeric_limits<double>::max(), -std::numeric_limits<double>::min()},
            {2999999999, 1e-300 + offset, 123456789.123456789},
            {std::numeric_limits<std::int64_t>::max(), std::nextafter(1.0, 2.0), -std::nextafter(0.5, 0.0)}};
}

// Bit patterns are compared because == would accept 0.0 for -0.0 and would never match a NaN, so a
// round trip that lost the sign of zero would pass unnoticed.
bool sameBits(const DataList &a, const DataList &b)
{
    // Two empty lists count as equal, which the second memory trace relies on, since its s21 is
    // written empty.
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].freq != b[i].freq || std::bit_cast<std::uint64_t>(a[i].re) != std::bit_cast<std::uint64_t>(b[i].re) ||
            std::bit_cast<std::uint64_t>(a[i].im) != std::bit_cast<std::uint64_t>(b[i].im))
            return false;
    return true;
}

std::string calibrationText(std::int64_t from, std::int64_t to)
{
    // The third argument is a tenth of the span, for example 6000000 for 1 to 61 MHz.
    Calibration cal = test::idealStandards(from, to, (to - from) / 10);
    // A note is set so the round-trip test can show that notes survive inside the calibration text
    // (see the last check of the range test).
    cal.notes = {"bench A"};
    return cal.text();
}

Session fullSession()
{
    Session s;
    // The sweep runs from 1 to 60 MHz, inside the 1 to 61 MHz calibration, so reading it back
    // raises no range warning; the round-trip test requires none.
    s.sweep = SessionSweep{1000000, 60000000, 201, 3, "antenna", SweepMode::AVERAGE, {5, 1}, true};
    s.calibration = SessionCalibration{calibrationText(1000000, 61000000), "bench.cal"};
    s.offsetDelay = 12.5e-12;
    // The marker at -1 must come back with that frequency as written, not dropped.
    s.markers = std::vector<SessionMarker>{{14200000, "Marker 1"}, {-1, "unplaced"}, {7100000, "40 m"}};
    // The names carry a non-ASCII sign and quotes, both colours have their top bit set, and the
    // second trace has no s21 samples at all.
    s.memory = std::vector<SessionMemoryTrace>{
        {"before", 0xffd55e00, true, awkwardList(0), awkwardList(1)},
        {"after \u2126 \"tuned\"", 0x800072b2, false, awkwardList(2), {}},
    };
    s.reference = SessionReference{awkwardList(3), awkwardList(4), "/tmp/ref.s2p"};
    // Limits are arbitrary JSON, and the round trip compares them as a whole value.
    s.limits = QJsonValue(QJsonArray{QJsonObject{{"kind", "upper"}, {"dB", -10}}});
    s.display = SessionDisplay{{{"Chart00", "S11 Smith Chart"}, {"Chart12", "None"}}, TraceView::dataMinusMemory, 1};
    s.note = "Line one\nline two, \u00b5H";
    return s;
}

SessionReading roundTrip(const Session &s)
{
    // Nothing touches disk here; the text goes straight into the parser.
    return parseSession(sessionText(s));
}

QByteArray withItem(const char *key, const QJsonValue &value)
{
    // Starting from the full good file and replacing one key means any refusal can only come from
    // that item.
    QJsonObject file = QJsonDocument::fromJson(sessionText(fullSession())).object();
    file.insert(QLatin1String(key), value);
    return QJsonDocument(file).toJson();
}

}  // namespace

TEST(SessionFile, RoundTripRestoresEveryItem)
{
    const Session written = fullSession();
    const SessionReading reading = roundTrip(written);
    const Session &read = reading.session;
    EXPECT_TRUE(reading.skipped.isEmpty());
    EXPECT_TRUE(reading.warnings.isEmpty()) << reading.warnings.join("; ").toStdString();

    struct Item {
        const char *name;
        std::function<bool()> restored;
    };
    // Both optionals must be present, so an item lost in reading fails, instead of two empty
    // optionals comparing equal.
    const auto listsEqual = [](const auto &a, const auto &b) { return a && b && *a == *b; };
    const Item items[] = {
        {"sweep", [&] { return listsEqual(read.sweep, written.sweep); }},
        {"calibration", [&] { return listsEqual(read.calibration, written.calibration); }},
        {"offset delay", [&] { return read.offsetDelay == written.offsetDelay; }},
        {"markers", [&] { return listsEqual(read.markers, written.markers); }},
        {"memory traces",
         [&] {
             // Traces are compared field by field so their sample lists go through sameBits rather
             // than ==.
             if (!read.memory || read.memory->size() != written.memory->size())
                 return false;
             for (std::size_t i = 0; i < read.memory->size(); ++i) {
                 const SessionMemoryTrace &a = (*read.memory)[i];
                 const SessionMemoryTrace &b = (*written.memory)[i];
                 if (a.name != b.name || a.color != b.color || a.shown != b.shown || !sameBits(a.s11, b.s11) ||
                     !sameBits(a.s21, b.s21))
                     return false;
             }
             return true;
         }},
        {"reference",
         [&] {
             return read.reference && read.reference->source == written.reference->source &&
                    sameBits(read.reference->s11, written.reference->s11) &&
                    sameBits(read.reference->s21, written.reference->s21);
         }},
        {"limits", [&] { return read.limits == written.limits; }},
        {"display", [&] { return listsEqual(read.display, written.display); }},
        {"note", [&] { return read.note == written.note; }},
    };
    // A failure names the item, so one broken item does not hide the others.
    for (const Item &item : items)
        EXPECT_TRUE(item.restored()) << item.name;

    // Absent items stay absent: an empty session restores nothing.
    const Session empty = roundTrip(Session{}).session;
    // Every optional must be empty after an empty session makes the round trip.
    EXPECT_FALSE(empty.sweep || empty.calibration || empty.offsetDelay || empty.markers || empty.memory ||
                 empty.reference || empty.limits || empty.display || empty.note);
}

TEST(SessionFile, SavedThroughTheSafeSaveAndLoadedAgain)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("bench.wls");
    // This goes through a real file in a temporary folder, unlike roundTrip.
    saveSession(path, fullSession());
    const SessionReading reading = loadSession(path);
    ASSERT_TRUE(reading.session.memory);
    // The first trace's s11 was built by awkwardList(0), so the awkward doubles must survive the
    // file as well.
    EXPECT_TRUE(sameBits(reading.session.memory->front().s11, awkwardList(0)));
    // A file that does not exist is an IoError, not a SessionError.
    EXPECT_THROW(loadSession(dir.filePath("missing.wls")), IoError);
    // A folder that does not exist: nothing written, the reason given.
    EXPECT_THROW(saveSession(dir.filePath("no/such/folder/x.wls"), fullSession()), IoError);
}

TEST(SessionFile, DamagedFilesAreRefusedWithTheReason)
{
    const QByteArray good = sessionText(fullSession());
    struct Case {
        const char *what;
        QByteArray text;
        const char *reason;
    };
    // The version cases show that 0, a number written as text and a fraction are each refused,
    // with the offending value quoted in the message.
    const Case cases[] = {
        {"truncated", good.left(good.size() / 2), "not readable JSON"},
        {"empty", "", "not readable JSON"},
        {"another JSON file", R"({"name": "x"})", "not a Wavelore session"},
        {"a list", "[1, 2]", "not a Wavelore session"},
        {"no version", R"({"format": "wavelore-session"})", "version"},
        {"version zero", R"({"format": "wavelore-session", "version": 0})", "\"0\" is not one"},
        {"version as text", R"({"format": "wavelore-session", "version": "1"})", "\"1\" is not one"},
        {"version with a fraction", R"({"format": "wavelore-session", "version": 1.5})", "\"1.5\" is not one"},
        {"a sample that is not one", withItem("reference", QJsonObject{{"s11", QJsonArray{"1 2"}}}),
         "\"reference\" is damaged: sample 1"},
        {"samples out of order", withItem("reference", QJsonObject{{"s11", QJsonArray{"5 0 0", "4 0 0"}}}),
         "sample 2 lies below"},
        {"a sweep the instrument cannot make", withItem("sweep", QJsonObject{{"start", 10}, {"end", 5}}),
         "\"sweep\" is damaged"},
        {"a frequency with a fraction", withItem("markers", QJsonArray{QJsonObject{{"frequency", 1.5}}}),
         "\"frequency\" is not a whole number"},
        {"a colour that is not one", withItem("memory", QJsonArray{QJsonObject{{"color", "red"}, {"s11", QJsonArray{}}}}),
         "not a colour"},
        {"nine memory traces",
         withItem("memory", QJsonArray{QJsonObject{{"s11", QJsonArray{}}}, QJsonObject{{"s11", QJsonArray{}}},
                                       QJsonObject{{"s11", QJsonArray{}}}, QJsonObject{{"s11", QJsonArray{}}},
                                       QJsonObject{{"s11", QJsonArray{}}}, QJsonObject{{"s11", QJsonArray{}}},
                                       QJsonObject{{"s11", QJsonArray{}}}, QJsonObject{{"s11", QJsonArray{}}},
                                       QJsonObject{{"s11", QJsonArray{}}}}),
         "at most 8"},
        {"an unknown view", withItem("display", QJsonObject{{"show", "data - memory"}}), "no view"},
        {"an incomplete calibration",
         withItem("calibration", QJsonObject{{"file", "# Hz ShortR ShortI OpenR OpenI LoadR LoadI\n"}}),
         "\"calibration\" is damaged"},
        {"a note that is not a text", withItem("note", 5), "\"note\" is damaged"},
    };
    // Only a SessionError counts as a refusal; a parse that returns fails the case, and any other
    // exception escapes and fails the test.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        try {
            parseSession(c.text);
            ADD_FAILURE() << "read";
        } catch (const SessionError &e) {
            // The reason only has to appear somewhere in the message, so the message may carry
            // more context around it.
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
}

TEST(SessionFile, NewerVersionOpensWhatItUnderstandsAndSaysWhatItSkipped)
{
    QJsonObject file = QJsonDocument::fromJson(sessionText(fullSession())).object();
    // One above the version the reader knows, plus two keys it has never heard of.
    file.insert("version", SESSION_VERSION + 1);
    file.insert("eyeDiagram", QJsonObject{{"on", true}});
    file.insert("smithZoom", 2);
    const SessionReading reading = parseSession(QJsonDocument(file).toJson());
    // Unknown keys are not errors; they are listed in skipped.
    EXPECT_EQ(reading.skipped, QStringList({"eyeDiagram", "smithZoom"}));
    // The only warning allowed is the one about the newer version.
    ASSERT_EQ(reading.warnings.size(), 1);
    EXPECT_TRUE(reading.warnings.front().contains("newer version")) << reading.warnings.front().toStdString();
    ASSERT_TRUE(reading.session.note);
    EXPECT_EQ(*reading.session.note, *fullSession().note);
    // Items the reader does understand are still restored from the newer file.
    EXPECT_TRUE(reading.session.memory && reading.session.memory->size() == 2);
}

TEST(SessionFile, CalibrationOfAnotherRangeIsWarnedAsTheCalibrationWindowDoes)
{
    Session s = fullSession();
    // The calibration covers 1 to 30 MHz while the sweep is moved to 10 to 60 MHz, so 30 to 60 MHz
    // lies outside it.
    s.calibration = SessionCalibration{calibrationText(1000000, 30000000), "short.cal"};
    s.sweep->start = 10000000;
    s.sweep->end = 60000000;
    const SessionReading reading = roundTrip(s);
    Calibration expected = calibrationOf(*s.calibration);
    ASSERT_EQ(reading.warnings.size(), 1);
    // The warning must be exactly the text calibrationRangeWarning gives for the same calibration
    // and range.
    EXPECT_EQ(reading.warnings.front(), calibrationRangeWarning(&expected, 10000000, 60000000));
    EXPECT_EQ(reading.warnings.front(), "Calibrated 1\u201330 MHz: 30\u201360 MHz is not corrected accurately");
    // The calibration itself is kept as its file's text, source and notes included.
    ASSERT_TRUE(reading.session.calibration);
    EXPECT_EQ(reading.session.calibration->text, s.calibration->text);
    EXPECT_EQ(calibrationOf(*reading.session.calibration).notes, QStringList{"bench A"});
}

TEST(SessionFile, LimitsPassThroughOneFunctionPair)
{
    QJsonObject file;
    // Writing nullopt must add no key, and reading that object back gives an empty result.
    writeLimits(file, std::nullopt);
    EXPECT_FALSE(file.contains("limits"));
    EXPECT_FALSE(readLimits(file));
    const QJsonValue limits(QJsonObject{{"lines", QJsonArray{1, 2}}});
    writeLimits(file, limits);
    EXPECT_EQ(readLimits(file), limits);
}

TEST(SessionFile, RecentSessionsNewestFirstAtMostEight)
{
    QStringList recent;
    for (int i = 0; i < 10; ++i)
        recent = withRecentSession(recent, QString::number(i));
    // Ten additions from 0 to 9 keep only the newest eight, so 0 and 1 fall off the end.
    EXPECT_EQ(recent, QStringList({"9", "8", "7", "6", "5", "4", "3", "2"}));
    // Adding a path already in the list moves it to the front without a duplicate, and the length
    // stays eight.
    recent = withRecentSession(recent, "5");
    EXPECT_EQ(recent, QStringList({"5", "9", "8", "7", "6", "4", "3", "2"}));
}
