// What the user is told about the settings files themselves: a damaged file kept aside is
// named in one box once the window is up, and a store that cannot be written at close says
// so in a box, not only in the log.
#include "gui/Wavelore.h"
#include "support/TestEnvironment.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace wavelore;

namespace {

QString storePath()
{
    return test::settingsDir() + "/Wavelore/Wavelore.ini";
}

void close(Wavelore &w)
{
    w.exitProcess = [](int) {};
    QCloseEvent event;
    QCoreApplication::sendEvent(&w, &event);
}

}  // namespace

TEST(SettingsNotice, DamagedFileIsNamedOnceInABox)
{
    QFile::remove(storePath());
    QDir().mkpath(QFileInfo(storePath()).path());
    {
        QFile file(storePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[General]\nSweepCount=7\n[Broken\nSerialInputValidation=false\n");
    }
    Wavelore w;
    QStringList boxes;
    w.fileDialogs.warning = [&](QWidget *, const QString &title, const QString &text) {
        boxes << title + " | " + text;
    };
    ASSERT_TRUE(test::waitFor([&] { return !boxes.isEmpty(); }, 2000));
    const QStringList copies =
        QDir(QFileInfo(storePath()).path()).entryList({"Wavelore.ini.damaged-*"}, QDir::Files);
    ASSERT_EQ(copies.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith("Settings | The settings file " + storePath() +
                                    " could not be read in full. The file as it was is kept as " +
                                    QFileInfo(storePath()).path() + "/" + copies[0]))
        << boxes[0].toStdString();
    test::waitFor([] { return false; }, 100);
    EXPECT_EQ(boxes.size(), 1);
    close(w);
    EXPECT_EQ(boxes.size(), 1);
}

TEST(SettingsNotice, UnwritableStoreAtCloseIsToldToTheUser)
{
    test::mainSettings().clear();
    Wavelore w;
    QStringList boxes;
    w.fileDialogs.warning = [&](QWidget *, const QString &title, const QString &text) {
        boxes << title + " | " + text;
    };
    test::waitFor([] { return false; }, 50);
    ASSERT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
    // A folder where the file should be: no write can succeed, not even as root.
    QFile::remove(storePath());
    ASSERT_TRUE(QDir().mkpath(storePath()));
    close(w);
    QDir(storePath()).removeRecursively();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0], "Error | Could not write settings to " + QDir::toNativeSeparators(storePath()));
}
