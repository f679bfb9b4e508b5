/*
 * Tests the update check's helpers with fixed inputs and exact expected outputs, without any
 * network or clock. parseVersionFile turns a version file's bytes into a VersionFile or a problem
 * text, and cleanValue strips a raw value. refusal decides whether an address may be fetched, and
 * judge and newVersionStatus turn a parsed file into the texts shown. Any change to the wording of
 * these texts has to be made in these expectations too.
 */
#include "core/UpdateCheck.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace wavelore;
using namespace wavelore::update;

TEST(UpdateCheck, ReadsTheLastVersionAndReleaseLines)
{
    // Each case gives the file text, the expected latest version and the expected release address.
    // A key counts only at the start of a line, in upper case and followed by a space and "=". The
    // indented, unspaced and lower-case lines all leave 0.0.0. CRLF endings, stray blanks inside
    // the quotes and unknown lines are tolerated. Of two RELEASE_URL lines the later one wins. An
    // empty file still parses, to 0.0.0 and an empty address.
    const struct {
        const char *file;
        const char *latest;
        const char *releaseUrl;
    } cases[] = {
        {"VERSION = '0.3.9'\n", "0.3.9", ""},
        {"VERSION = \"0.3.9\"\r\nRELEASE_URL = 'https://example.org/r/0.3.9'\r\n", "0.3.9",
         "https://example.org/r/0.3.9"},
        {"RELEASE_URL = 'https://example.org/r'\n", "0.0.0", "https://example.org/r"},
        {"# latest\nVERSION = '0.1.0'\nVERSION = '0.4.2-beta'\nother = 1\n", "0.4.2-beta", ""},
        {"  VERSION = '9.9.9'\nVERSION='9.9.9'\nversion = '9.9.9'\n", "0.0.0", ""},
        {"VERSION =\t ' 1.2.3 ' \t\nRELEASE_URL = \"a\"\nRELEASE_URL = \"b\"", "1.2.3", "b"},
        {"", "0.0.0", ""},
    };
    for (const auto &c : cases) {
        QString problem;
        const auto file = parseVersionFile(QByteArray(c.file), &problem);
        // ASSERT rather than EXPECT, because file is dereferenced below; the problem text is
        // printed to show why the parse failed.
        ASSERT_TRUE(file) << c.file << problem.toStdString();
        // Compared with == rather than EXPECT_EQ; equality also compares the note, so stray quotes
        // left in the value would fail here.
        EXPECT_TRUE(file->latest == Version(c.latest))
            << c.file << " gave " << file->latest.toString().toStdString();
        EXPECT_EQ(file->releaseUrl, QString::fromUtf8(c.releaseUrl)) << c.file;
    }
}

TEST(UpdateCheck, NewerVersionWithEmptyNoteFromAQuotedLine)
{
    const auto file = parseVersionFile("VERSION = '0.3.9'\n");
    ASSERT_TRUE(file);
    // Ordering ignores the note (see VersionTest), so the empty note is checked on its own to
    // catch quotes or a line break left in it.
    EXPECT_EQ(file->latest.note(), QString());
    EXPECT_TRUE(file->latest > Version("0.3.8"));
}

TEST(UpdateCheck, RefusesFilesItCannotInterpret)
{
    // Bad UTF-8 anywhere rejects the whole file, even after a valid VERSION line. A value that
    // does not hold three numbers is rejected too, and its text is quoted in the problem.
    const struct {
        QByteArray file;
        const char *problem;
    } cases[] = {
        {QByteArray("VERSION = '0.3.9'\n\xff\xfe\n"), "not UTF-8"},
        {QByteArray("VERSION = '\xc3\x28'\n"), "not UTF-8"},
        {QByteArray("VERSION = 'latest'\n"), "no version in \"latest\""},
        {QByteArray("VERSION = '1.2'\n"), "no version in \"1.2\""},
    };
    for (const auto &c : cases) {
        test::LogCapture capture;
        QString problem;
        EXPECT_FALSE(parseVersionFile(c.file, &problem)) << c.file.toStdString();
        EXPECT_TRUE(problem.contains(QString::fromUtf8(c.problem))) << problem.toStdString();
        // The caller logs the one message; the parse itself stays quiet.
        EXPECT_TRUE(capture.records().empty());
    }
}

TEST(UpdateCheck, CleanValueTrimsBlanksQuotesAndLineBreakOnly)
{
    // Blanks, line breaks and quote marks of either kind come off both ends, as many as there are;
    // the third case leaves nothing. Characters inside, spaces and quotes included, stay.
    EXPECT_EQ(cleanValue(u" 'https://example.org/a b'\n"), "https://example.org/a b");
    EXPECT_EQ(cleanValue(u"\"0.3.9\"\r\n"), "0.3.9");
    EXPECT_EQ(cleanValue(u" '\"' "), "");
    EXPECT_EQ(cleanValue(u"x'y"), "x'y");
}

TEST(UpdateCheck, OnlyHttpsOrLoopbackHttpIsFetched)
{
    const struct {
        const char *url;
        bool allowed;
    } cases[] = {
        {"https://wavelore.org/download/latest-version.txt", true},
        {"HTTPS://example.org/v.txt", true},
        {"http://127.0.0.1:8080/v.txt", true},
        {"http://127.1.2.3/v.txt", true},
        {"http://localhost/v.txt", true},
        {"http://[::1]:9000/v.txt", true},
        {"http://example.org/v.txt", false},
        {"http://127.0.0.1.example.org/v.txt", false},
        {"http://128.0.0.1/v.txt", false},
        {"http://10.0.0.1/v.txt", false},
        {"ftp://127.0.0.1/v.txt", false},
        {"file:///etc/passwd", false},
        {"not an address", false},
        {"", false},
    };
    for (const auto &c : cases) {
        const auto why = refusal(QUrl(QString::fromUtf8(c.url)));
        EXPECT_EQ(!why.has_value(), c.allowed) << c.url;
        // Every refusal shares this prefix; only the HTTP case's full wording is pinned below.
        if (why)
            EXPECT_TRUE(why->startsWith("Update check refused: ")) << why->toStdString();
    }
    EXPECT_EQ(*refusal(QUrl("http://example.org/")),
              "Update check refused: the version file address must use HTTPS.");
}

TEST(UpdateCheck, VerdictTextsForNewerAndCurrent)
{
    // A fixed time makes the "Last checked" status predictable.
    const QDateTime now(QDate(2026, 3, 4), QTime(5, 6, 7));
    const Version current("0.3.8");

    VersionFile newer{Version("0.3.9"), QStringLiteral("https://example.org/r?a=1&b=2")};
    Verdict manual = judge(newer, current, false, now);
    EXPECT_TRUE(manual.newer);
    EXPECT_TRUE(manual.richText);
    EXPECT_EQ(manual.boxText, "There is a new update for Wavelore available!");
    // The release address goes into an href with & escaped as &amp;.
    EXPECT_EQ(manual.status, "<a href=\"https://example.org/r?a=1&amp;b=2\">New version available</a>.");
    // The true argument only lengthens the box text, adding the version and a hint to press
    // "About".
    Verdict automatic = judge(newer, current, true, now);
    EXPECT_EQ(automatic.boxText, "There is a new update for Wavelore available!\nVersion 0.3.9\n\n"
                                 "Press \"About\" to find the update.");

    // Equal, equal-but-noted, older and zero versions are all not newer. "0.3.8-rc" counts as the
    // same version because ordering ignores the note.
    for (const char *same : {"0.3.8", "0.3.8-rc", "0.3.7", "0.0.0"}) {
        const Verdict verdict = judge(VersionFile{Version(same), {}}, current, false, now);
        EXPECT_FALSE(verdict.newer) << same;
        EXPECT_FALSE(verdict.richText) << same;
        // Shown as yyyy-MM-dd hh:mm:ss, as plain text with no link.
        EXPECT_EQ(verdict.status, "Last checked: 2026-03-04 05:06:07") << same;
        EXPECT_TRUE(verdict.boxText.isEmpty()) << same;
    }
}

TEST(UpdateCheck, ReleaseLinkOnlyForWebAddresses)
{
    // Only http and https addresses become a link; other schemes or an empty address give plain
    // text. Quotes and angle brackets in the address are escaped, so it stays inside the href
    // attribute.
    EXPECT_EQ(newVersionStatus("javascript:alert(1)"), "New version available.");
    EXPECT_EQ(newVersionStatus("file:///tmp/x"), "New version available.");
    EXPECT_EQ(newVersionStatus(""), "New version available.");
    EXPECT_EQ(newVersionStatus("http://example.org/\"><b>x</b>"),
              "<a href=\"http://example.org/&quot;&gt;&lt;b&gt;x&lt;/b&gt;\">New version available</a>.");
}
