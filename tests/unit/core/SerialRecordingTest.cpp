// The recording file: every byte survives the text form, a damaged file is refused with the
// line and the reason, and the writer keeps lines in memory until a flush or a close.
#include "core/Errors.h"
#include "core/SerialRecording.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>

using namespace wavelore;
using namespace wavelore::recording;

namespace {

// Reads the whole file, or gives an empty array when it cannot be opened.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns the ValueError message, or a fixed text when parsing succeeds, so every case compares a
// string.
std::string parseError(QByteArrayView text)
{
    try {
        parse(text);
    } catch (const ValueError &error) {
        return error.what();
    }
    return "parsed without an error";
}

}  // namespace

TEST(SerialRecording, EveryByteAndEveryEventSurvivesTheTextForm)
{
    // All 256 byte values go into one read event, so escaping is tested on every byte.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    const std::vector<Event> events{
        {0, Kind::version, programVersion()},  {5, Kind::open, "/dev/ttyACM0"},
        {17, Kind::written, "info\r"},         {4000, Kind::read, all},
        {4000, Kind::discardInput, {}},        {4100, Kind::discardOutput, {}},
        {9000, Kind::written, "\x12\xf0\x01"}, {123456789012, Kind::close, {}},
    };
    const QByteArray text = fileText(events);
    // Printable and one event per line: the 256 bytes have not broken a line.
    for (const char c : text)
        EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << int(c);
    // Only real line ends are newlines: one per event plus four more lines.
    EXPECT_EQ(text.count('\n'), 1 + 3 + qsizetype(events.size()));
    EXPECT_EQ(parse(text), events);
    // An event line is the time, the sign of its kind and the escaped text in double quotes, with
    // a carriage return written as \r.
    EXPECT_EQ(eventLine(events[2]), "17 > \"info\\r\"");
    // Quote and backslash get a backslash, and a non-printable byte becomes \x with two lower-case
    // hex digits.
    EXPECT_EQ(escape("a\"b\\c\x7f"), "a\\\"b\\\\c\\x7f");
}

TEST(SerialRecording, HandEditedFilesWithCommentsBlankLinesAndTwoByteLineEndsParse)
{
    const auto events = parse("wavelore-recording 1\r\n# note\r\n\r\n3 > \"SN\\r\"\r\n9 < \"AB\\x0a\"\r\n");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].data, "SN\r");
    EXPECT_EQ(events[0].line, 4);
    EXPECT_EQ(events[1].data, "AB\n");
    EXPECT_EQ(events[1].line, 5);
}

TEST(SerialRecording, DamagedFilesAreRefusedNamingTheLineAndTheReason)
{
    const QByteArray head = "wavelore-recording 1\n0 version \"Wavelore 1\"\n";
    const struct {
        QByteArray text;
        const char *message;
    } cases[] = {
        {"", "line 1: the recording is empty"},
        {"something else\n", "line 1: not a Wavelore recording"},
        {head + "10 > \"scan 1 2 3\\r\"\n20 < \"1 2\\r\\n3 4", "line 4: the line is cut off"},
        {head + "10 > \"scan 1 2 3\\r\"\n20 < \"1 2\\r\\n3 4\n", "line 4: the text has no closing quote"},
        {head + "ten > \"x\"\n", "line 3: \"ten\" is not a time in microseconds"},
        {head + "10 >> \"x\"\n", "line 3: unknown event \">>\""},
        {head + "10 >\n", "line 3: the event > needs a text in double quotes"},
        {head + "10 close \"x\"\n", "line 3: the event close takes no text"},
        {head + "10 < \"x\" y\n", "line 3: unexpected characters after the closing quote"},
        {head + "10 < \"\\q\"\n", "line 3: unknown escape \\q"},
        {head + "10 < \"\\x4\"\n", "line 3: \\x needs two hexadecimal digits"},
        {head + "10 < \"a\tb\"\n", "line 3: byte 0x9 must be written escaped"},
        {head + "10 close\n\n# fine\n9 open \"p\"\n", "line 6: the time 9 goes back from 10"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // rfind(message, 0) == 0 checks only that the error starts with the line and the reason.
        EXPECT_EQ(parseError(c.text).rfind(c.message, 0), 0u) << parseError(c.text);
    }
}

TEST(SerialRecording, WriterKeepsLinesInMemoryUntilFlushedAndTimesThemByItsClock)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("r.txt");
    // The injected clock gives seconds; event times are microseconds since its first reading,
    // 100.0.
    double now = 100.0;
    {
        Writer writer(path, [&now] { return now; });
        // The first line and the version are there at once, so even an empty recording tells what it is.
        const auto start = parse(contentOf(path));
        ASSERT_EQ(start.size(), 1u);
        EXPECT_EQ(start[0].kind, Kind::version);
        EXPECT_EQ(start[0].data, programVersion());

        now = 100.25;
        writer.record(Kind::open, "/dev/x");
        now = 100.250002;
        writer.record(Kind::written, "info\r");
        EXPECT_EQ(parse(contentOf(path)).size(), 1u) << "written to disk before a flush";
        writer.flush();
        const auto flushed = parse(contentOf(path));
        ASSERT_EQ(flushed.size(), 3u);
        // 100.25 − 100 = 0.25 s = 250000 µs, and 100.250002 gives 250002.
        EXPECT_EQ(flushed[1].micros, 250000);
        EXPECT_EQ(flushed[2].micros, 250002);

        // A clock that steps back (another device's) never makes the file go back in time.
        now = 99.0;
        // At 99 s the clock lies before the last time, so this event keeps 250002.
        writer.record(Kind::read, "x");
        // Enough bytes go to the file without a flush.
        writer.record(Kind::read, QByteArray(Writer::FLUSH_BYTES, 'a'));
        const auto bulk = parse(contentOf(path));
        ASSERT_EQ(bulk.size(), 5u);
        EXPECT_EQ(bulk[3].micros, 250002);
        // Each line of a note becomes a # comment line of its own.
        writer.note("ended\nby a test");
        writer.record(Kind::close);
    }
    // Leaving the block destroys the writer, which writes out the lines still in memory.
    const QByteArray text = contentOf(path);
    EXPECT_TRUE(text.endsWith("# ended\n# by a test\n250002 close\n")) << text.right(60).toStdString();
}

TEST(SerialRecording, WriterNamesAFileItCannotWrite)
{
    QTemporaryDir dir;
    try {
        // The directory does not exist, so construction fails and the error names the path.
        Writer writer(dir.filePath("missing/r.txt"));
        FAIL() << "no error";
    } catch (const IoError &error) {
        EXPECT_NE(std::string(error.what()).find("missing/r.txt"), std::string::npos) << error.what();
    }
}

TEST(SerialRecording, AFullDiskIsLoggedOnceAndTheRecordingGoesOnQuietly)
{
    // LogCapture collects the log records so the test can count them.
    test::LogCapture log;
    // Every write to this device fails for lack of space.
    Writer writer(QStringLiteral("/dev/full"));
    writer.record(Kind::written, "info\r");
    writer.flush();
    const auto records = log.records();
    const auto failures = std::count_if(records.begin(), records.end(), [](const log::Record &r) {
        return r.level == log::Level::Error && r.message.find("Writing the recording /dev/full failed") == 0;
    });
    // Neither record nor flush throws; the failure shows up exactly once in the log, at Error
    // level.
    EXPECT_EQ(failures, 1) << log.text();
}
