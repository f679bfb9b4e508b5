// A settings file Qt cannot parse in full: a copy of it is kept before anything can
// overwrite it, the user is told once where it is, and the messages about reading and
// writing are true.
#include "core/Settings/Store.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace wavelore;
using log::Level;

namespace {

QString storePath(const QString &application)
{
    return test::settingsDir() + "/Wavelore/" + application + ".ini";
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList damagedCopies(const QString &application)
{
    return QDir(test::settingsDir() + "/Wavelore").entryList({application + ".ini.damaged-*"}, QDir::Files);
}

// A section header without its closing bracket in the middle: Qt reads on, but files the
// keys after it under the wrong group, and would write them back that way.
const QByteArray DAMAGED = "[General]\nSweepCount=7\n[Broken\nSerialInputValidation=false\n";

}  // namespace

TEST(SettingsStore, DamagedFileIsKeptBesideItAndTheUserToldOnce)
{
    const QString app = "DamagedStore";
    writeFile(storePath(app), DAMAGED);
    {
        test::LogCapture capture;
        QSettings store(QSettings::IniFormat, QSettings::UserScope, SETTINGS_ORGANIZATION,
                        checkedSettingsStore(app));
        const QStringList copies = damagedCopies(app);
        ASSERT_EQ(copies.size(), 1);
        const QString copy = test::settingsDir() + "/Wavelore/" + copies.front();
        EXPECT_EQ(readFile(copy), DAMAGED);
        EXPECT_TRUE(capture.contains(Level::Warning,
                                     "Settings store " + storePath(app).toStdString() +
                                         " could not be read in full; the file as it was is kept as " +
                                         copy.toStdString()));
        EXPECT_FALSE(capture.contains(Level::Warning, "using defaults"));
        // The user hears of it once, with the same two paths.
        const QStringList notices = takeSettingsNotices();
        ASSERT_EQ(notices.size(), 1);
        EXPECT_TRUE(notices[0].contains(storePath(app))) << notices[0].toStdString();
        EXPECT_TRUE(notices[0].contains(copy)) << notices[0].toStdString();
        EXPECT_TRUE(takeSettingsNotices().isEmpty());

        // What Qt could read is still there, and the store now opens cleanly.
        EXPECT_EQ(store.status(), QSettings::NoError);
        EXPECT_EQ(store.value("SweepCount").toInt(), 7);
        store.setValue("WindowHeight", 600);
        EXPECT_TRUE(writeSettingsStore(store));
        EXPECT_FALSE(capture.contains(Level::Error, "Could not write settings"));
    }
    // The next start has nothing more to say and keeps no second copy.
    test::LogCapture capture;
    QSettings store(QSettings::IniFormat, QSettings::UserScope, SETTINGS_ORGANIZATION,
                    checkedSettingsStore(app));
    EXPECT_EQ(store.value("WindowHeight").toInt(), 600);
    EXPECT_TRUE(capture.records().empty());
    EXPECT_TRUE(takeSettingsNotices().isEmpty());
    EXPECT_EQ(damagedCopies(app).size(), 1);
}

TEST(SettingsStore, FailedWriteIsReportedAndGoodOnesAreNot)
{
    const QString app = "UnwritableStore";
    QFile::remove(storePath(app));
    QSettings store(QSettings::IniFormat, QSettings::UserScope, SETTINGS_ORGANIZATION,
                    checkedSettingsStore(app));
    store.setValue("Key", 1);
    {
        test::LogCapture capture;
        EXPECT_TRUE(writeSettingsStore(store));
        EXPECT_TRUE(capture.records().empty());
    }
    // A folder where the file should be: no write can succeed, not even as root.
    ASSERT_TRUE(QFile::remove(storePath(app)));
    ASSERT_TRUE(QDir().mkpath(storePath(app)));
    store.setValue("Key", 2);
    test::LogCapture capture;
    EXPECT_FALSE(writeSettingsStore(store));
    EXPECT_TRUE(
        capture.contains(Level::Error, "Could not write settings to " + storePath(app).toStdString()));
    QDir(storePath(app)).removeRecursively();
}

// Damage Qt reads past without a word: lines that are no setting, bytes that are no text,
// an unterminated quote, an empty file. Each is kept as it was and told like a parse error.
TEST(SettingsStore, DamageQtWouldDropSilentlyIsKeptAndTold)
{
    const struct {
        const char *name;
        QByteArray text;
        const char *why;
    } cases[] = {
        {"garbage line", "[General]\nSweepCount=7\nx7f#kq lmz\nChart01=S21 Gain\n", "line 3 is not a setting"},
        {"binary", QByteArray("[General]\nSweepCount=7\n") + QByteArray("\x01\x02\x00\x03\n", 5),
         "line 3 holds bytes that are not text"},
        {"not UTF-8", "[General]\nChart01=S21 G\xe1in\n", "it holds bytes that are not text"},
        {"unterminated quote", "[General]\nSweepCount=7\nName=\"half a name\n", "line 3 is not a setting"},
        {"empty", "", "it is empty"},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString app = QStringLiteral("SilentDamage%1").arg(++n);
        writeFile(storePath(app), c.text);
        EXPECT_EQ(iniDamage(c.text), QString::fromLatin1(c.why));
        QSettings store(QSettings::IniFormat, QSettings::UserScope, SETTINGS_ORGANIZATION,
                        checkedSettingsStore(app));
        const QStringList copies = damagedCopies(app);
        ASSERT_EQ(copies.size(), 1);
        EXPECT_EQ(readFile(test::settingsDir() + "/Wavelore/" + copies.front()), c.text);
        const QStringList notices = takeSettingsNotices();
        ASSERT_EQ(notices.size(), 1);
        EXPECT_TRUE(notices[0].contains(QStringLiteral("could not be read in full"))) << notices[0].toStdString();
        EXPECT_TRUE(notices[0].contains(copies.front())) << notices[0].toStdString();
    }

    // What Qt writes itself is whole.
    for (const QByteArray &whole :
         {QByteArray("[General]\nName=\"a, b\"\nEscaped=\"say \\\"hi\\\"\"\n; note\n\n[Other]\nList=1, 2\n"),
          QByteArray("[General]\r\nSplitter=@ByteArray(\\0\\0\\0\\xff)\r\nText=\xc2\xb5V\r\n")})
        EXPECT_EQ(iniDamage(whole), std::nullopt) << whole.toStdString();
}

// A reader that must ignore a value: the store is copied as it was, once per run, before
// anything is written back, and one notice names every such value.
TEST(SettingsStore, AValueItsReaderIgnoresKeepsACopyOnceAndIsTold)
{
    const QString app = "DamagedValues";
    const QByteArray text = "[General]\nChart01=S21 Gail\nMarkerCount=x\n";
    writeFile(storePath(app), text);
    QSettings store(QSettings::IniFormat, QSettings::UserScope, SETTINGS_ORGANIZATION, checkedSettingsStore(app));
    EXPECT_TRUE(takeSettingsNotices().isEmpty());  // the file itself is whole
    test::LogCapture capture;
    reportDamagedSetting(store, "Chart01");
    reportDamagedSetting(store, "MarkerCount");
    reportDamagedSetting(store, "Chart01");
    EXPECT_TRUE(capture.contains(Level::Warning, "Ignoring damaged setting Chart01"));
    ASSERT_EQ(damagedCopies(app).size(), 1);
    const QString copy = test::settingsDir() + "/Wavelore/" + damagedCopies(app).front();
    EXPECT_EQ(readFile(copy), text);
    EXPECT_EQ(takeSettingsNotices(),
              QStringList{"The settings file " + storePath(app) +
                          " holds damaged values (Chart01, MarkerCount), which are at their defaults now. The "
                          "file as it was is kept as " + copy + "."});

    // Later in the same run: told again, but no second copy of a file the program may have
    // written meanwhile.
    store.setValue("Chart01", "S11 Return Loss");
    writeSettingsStore(store);
    reportDamagedSetting(store, "Bands");
    EXPECT_EQ(damagedCopies(app).size(), 1);
    EXPECT_EQ(takeSettingsNotices(),
              QStringList{"The settings file " + storePath(app) +
                          " holds a damaged value (Bands), which is at its default now. The file as it was "
                          "is kept as " + copy + "."});
}
