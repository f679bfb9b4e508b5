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
