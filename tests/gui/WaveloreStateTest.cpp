/*
 * Tests the main window's state bookkeeping: the title built from the sweep and reference sources,
 * the reference and its reset button, and the stored S21 attenuation. It also covers which saves
 * are announced, how the TDR responds to a velocity change, and settings kept across windows,
 * including damaged geometry, splitter and settings files. Each test starts from a cleared main
 * store. Tests that build a second window rely on the first window's close having written the
 * store.
 */
#include "gui/Wavelore.h"

#include "core/TdrSource.h"
#include "gui/Charts/Chart.h"
#include "gui/Charts/ChartSet.h"
#include "gui/Marker/Marker.h"
#include "gui/Windows/TDRWindow.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

#include <thread>

using namespace wavelore;

namespace {
// Samples are 1 kHz apart from 1 MHz, so 101 points end at 1.1 MHz, all with the same complex
// value.
DataList sweepOf(int points, double re = 0.1, double im = -0.2)
{
    DataList list;
    for (int i = 0; i < points; ++i)
        list.push_back({1000000 + i * 1000, re, im});
    return list;
}

class WaveloreState : public ::testing::Test {
protected:
    void SetUp() override { test::mainSettings().clear(); }
};
}  // namespace

// The title is the fixed prefix plus a parenthesised part: empty with no data, then "Sweep: source
// @ count", then ", Reference: source @ count" once a reference is set.
TEST_F(WaveloreState, TitleFollowsSweepAndReference)
{
    Wavelore w;
    EXPECT_EQ(w.windowTitle(), "Wavelore 0.3.8 by Corvanta ()");

    w.saveData(sweepOf(101), sweepOf(101), QString("ant 2020-05-01 12:00:00"));
    w.updateTitle();
    EXPECT_EQ(w.windowTitle(), "Wavelore 0.3.8 by Corvanta (Sweep: ant 2020-05-01 12:00:00 @ 101 points)");

    w.setReference(sweepOf(101), sweepOf(101), QString("/path/file.s1p"));
    EXPECT_EQ(w.windowTitle(), "Wavelore 0.3.8 by Corvanta (Sweep: ant 2020-05-01 12:00:00 @ 101 points, "
                               "Reference: /path/file.s1p @ 101 points)");
    EXPECT_TRUE(w.btnResetReference()->isEnabled());

    // A reset disables its button, empties the reference and drops the reference part from the
    // title.
    w.resetReference();
    EXPECT_FALSE(w.btnResetReference()->isEnabled());
    EXPECT_TRUE(w.referenceS11data()->empty());
    EXPECT_EQ(w.windowTitle(), "Wavelore 0.3.8 by Corvanta (Sweep: ant 2020-05-01 12:00:00 @ 101 points)");
}

// With no sweep, the parentheses open directly with Reference, and a reference of 0 points is
// still named.
TEST_F(WaveloreState, ReferenceWithoutSweepHasNoLeadingComma)
{
    Wavelore w;
    w.setReference({}, {}, QString("/tmp/empty.s1p"));
    EXPECT_EQ(w.windowTitle(), "Wavelore 0.3.8 by Corvanta (Reference: /tmp/empty.s1p @ 0 points)");
}

// With no arguments, the current sweep is copied as the reference. Even an empty copy enables the
// reset button, and with its empty source the title keeps empty parentheses.
TEST_F(WaveloreState, SettingEmptyCurrentSweepAsReference)
{
    Wavelore w;
    w.setReference();
    EXPECT_TRUE(w.btnResetReference()->isEnabled());
    EXPECT_TRUE(w.referenceS11data()->empty());
    EXPECT_EQ(w.referenceSource(), "");
    EXPECT_EQ(w.windowTitle(), "Wavelore 0.3.8 by Corvanta ()");

    w.saveData(sweepOf(3), sweepOf(3), QString("s"));
    w.setReference();
    EXPECT_EQ(w.referenceSource(), "s");
    EXPECT_EQ(w.referenceS21data()->size(), 3u);
}

// Without a text, the source is a local time stamp, led by the sweep's name and a space when the
// sweep has a name.
TEST_F(WaveloreState, SaveDataSourceIsSweepNameAndLocalTime)
{
    Wavelore w;
    const QRegularExpression stamp("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$");
    w.saveData(sweepOf(2), sweepOf(2));
    EXPECT_TRUE(stamp.match(w.sweepSource()).hasMatch()) << w.sweepSource().toStdString();

    w.sweep().properties->setName("ant");
    w.saveData(sweepOf(2), sweepOf(2));
    w.sweep().properties->setName("");
    EXPECT_TRUE(w.sweepSource().startsWith("ant ")) << w.sweepSource().toStdString();
    // mid(4) skips the "ant " prefix, so the rest must be exactly the time stamp.
    EXPECT_TRUE(stamp.match(w.sweepSource().mid(4)).hasMatch());

    // A given empty string is kept as the source rather than replaced by a time stamp.
    w.saveData(sweepOf(2), sweepOf(2), QString());  // an empty text counts as given
    EXPECT_EQ(w.sweepSource(), "");
}

// A 20 dB attenuator multiplies the stored S21 values by 10^(20/20) = 10, so 0.01 becomes 0.1. S11
// is untouched.
TEST_F(WaveloreState, AttenuatorRaisesStoredS21Only)
{
    Wavelore w;
    const DataList measured = sweepOf(4, 0.01, -0.02);
    w.saveData(measured, measured, QString("x"));
    EXPECT_EQ(*w.currentData().second, measured);

    w.session().setS21att(20);
    w.saveData(measured, measured, QString("x"));
    const auto [s11, s21] = w.currentData();
    EXPECT_EQ(*s11, measured);
    for (std::size_t i = 0; i < measured.size(); ++i) {
        EXPECT_NEAR(s21->at(i).re, measured[i].re * 10, 1e-15);
        EXPECT_NEAR(s21->at(i).im, measured[i].im * 10, 1e-15);
    }
    // A negative attenuation is stored as 0.
    w.session().setS21att(-5);
    EXPECT_EQ(w.session().s21att(), 0.0);
}

// Each save stores a new list, so a pointer held from the first save still sees 5 points.
TEST_F(WaveloreState, StoredListsAreNeverChangedByLaterSaves)
{
    Wavelore w;
    w.saveData(sweepOf(5), sweepOf(5), QString("a"));
    const SharedData held = w.currentData().first;
    w.saveData(sweepOf(7), sweepOf(7), QString("b"));
    EXPECT_EQ(held->size(), 5u);
    EXPECT_EQ(w.currentData().first->size(), 7u);
}

// A save on the window's own thread emits listsChanged exactly once, and by the time it returns
// the title and the charts already reflect it.
TEST_F(WaveloreState, ListsSavedOnTheWindowsThreadAreAnnouncedOnceAndNameTheTitle)
{
    Wavelore w;
    int announced = 0;
    QObject::connect(&w.session(), &SweepSession::listsChanged, [&] { ++announced; });
    w.saveData(sweepOf(11), sweepOf(11), QString("run"));
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(w.windowTitle(), "Wavelore 0.3.8 by Corvanta (Sweep: run @ 11 points)");
    EXPECT_EQ(w.charts().s11charts().front()->data().size(), 11u);
}

TEST_F(WaveloreState, AVelocityChangeRefreshesTheTdrAlone)
{
    Wavelore w;
    Marker *marker = w.markerSet().markers().front();
    w.saveData(sweepOf(101), sweepOf(101), QString("shown"));  // 1 MHz + k kHz
    marker->moveTo(1050000);
    // (1050000 − 1000000) / 1000 = 50, the index of the sample at the marker's frequency.
    ASSERT_EQ(marker->location, 50);
    const QString markerText = marker->frequencyText();
    ASSERT_FALSE(markerText.isEmpty());
    Chart *s11chart = w.charts().s11charts().front();
    const SharedData shown = s11chart->sharedData();
    ASSERT_EQ(shown->size(), 101u);

    // Lists stored from another thread wait for the next announcement, which never comes
    // here: what the TDR computes from them shows what a velocity change refreshes.
    DataList coarse;
    // 51 samples, 2 kHz apart, from 1 MHz up to 1.1 MHz.
    for (int k = 0; k < 51; ++k)
        coarse.push_back({1000000 + k * 2000, 0.3, 0.1});
    // join waits for the save to finish before the counters are connected, so they see only what
    // the velocity change causes.
    std::thread([&] { w.session().saveData(coarse, coarse, QString("stored")); }).join();
    int announced = 0;
    QObject::connect(&w.session(), &SweepSession::listsChanged, [&] { ++announced; });
    int tdrUpdates = 0;
    QObject::connect(&w.tdr(), &TdrSource::updated, [&] { ++tdrUpdates; });

    TDRWindow *tdr = w.tdrWindow();
    // The custom entry is found by its data value, not by its position in the list.
    tdr->tdr_velocity_dropdown->setCurrentIndex(tdr->tdr_velocity_dropdown->findData(TDRWindow::CUSTOM));
    tdr->tdr_velocity_input->setText(QStringLiteral("0.8"));

    EXPECT_GE(tdrUpdates, 1);
    // The expected last distance, 0.8·c/2000, uses the 2 kHz spacing of the stored list.
    EXPECT_NEAR(w.tdr().distance_axis().back(), 0.8 * SPEED_OF_LIGHT / 2000.0, 1e-3)
        << "the TDR follows the stored lists";
    EXPECT_EQ(announced, 0);
    EXPECT_EQ(s11chart->sharedData(), shown) << "the frequency charts keep their lists";
    for (Chart *chart : w.charts().s21charts())
        EXPECT_EQ(chart->data().size(), 101u) << chart->name.toStdString();
    // Refreshed with the stored lists, the marker would show their 51st sample, 1.1 MHz.
    EXPECT_EQ(marker->frequencyText(), markerText) << "the markers keep their read-outs";
}

// With the pool idle, a close event is accepted without calling exitProcess. The width and height
// are stored, and a new window opens at the stored 800 pixels wide.
TEST_F(WaveloreState, GeometryIsReadAndStoredOnClose)
{
    {
        Wavelore w;
        EXPECT_EQ(w.width(), 1350);
        EXPECT_EQ(w.height(), 950);
        w.resize(800, 600);
        int exitStatus = -1;
        w.exitProcess = [&](int status) { exitStatus = status; };
        QCloseEvent event;
        QCoreApplication::sendEvent(&w, &event);
        EXPECT_TRUE(event.isAccepted());
        EXPECT_EQ(exitStatus, -1);  // the idle pool finished: a normal quit
    }
    QSettings stored = test::mainSettings();
    EXPECT_EQ(stored.value("WindowWidth").toInt(), 800);
    EXPECT_EQ(stored.value("WindowHeight").toInt(), 600);
    Wavelore again;
    EXPECT_EQ(again.width(), 800);
}

// A non-numeric width and a negative height each fall back to the default 1350 by 950.
TEST_F(WaveloreState, DamagedGeometryFallsBackToDefaults)
{
    {
        QSettings stored = test::mainSettings();
        stored.setValue("WindowWidth", "wide");
        stored.setValue("WindowHeight", -3);
    }
    Wavelore w;
    EXPECT_EQ(w.width(), 1350);
    EXPECT_EQ(w.height(), 950);
}

TEST_F(WaveloreState, IconIsFound)
{
    Wavelore w;
    EXPECT_FALSE(w.icon.isNull());
    EXPECT_FALSE(w.windowIcon().isNull());
}

// Splitter sizes stored on close come back within 20 pixels. An unreadable stored value gives the
// same sizes as no value at all and logs no warning.
TEST_F(WaveloreState, SplitterStateIsKeptAndADamagedOneIgnored)
{
    int wide = 0;
    {
        Wavelore w;
        w.exitProcess = [](int) {};
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        // A marker column 250 pixels wider than it starts (it never goes below one read-out box).
        QList<int> sizes = w.splitter()->sizes();
        w.splitter()->setSizes({sizes[0] + 250, sizes[1] - 250});
        QApplication::processEvents();
        wide = w.splitter()->sizes().value(0);
        w.close();
    }
    {
        QSettings stored = test::mainSettings();
        EXPECT_TRUE(stored.value("SplitterSizes").isValid());
    }
    {
        Wavelore w;
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        QApplication::processEvents();
        // The wide marker column came back (within a scroll bar's width: the window's own
        // scroll bar may come and go while it lays out).
        EXPECT_NEAR(w.splitter()->sizes().value(0), wide, 20);
    }
    // fresh is built with no stored sizes, as the baseline that damaged must match.
    test::mainSettings().remove("SplitterSizes");
    Wavelore fresh;
    fresh.show();
    // The garbage value is written after fresh exists, so only damaged reads it.
    test::mainSettings().setValue("SplitterSizes", "garbage");
    test::LogCapture capture(log::Level::Warning);
    Wavelore damaged;
    damaged.show();
    EXPECT_EQ(damaged.splitter()->sizes(), fresh.splitter()->sizes());
    EXPECT_TRUE(capture.records().empty()) << capture.text();
}

// One broken line in the middle of the main store: the file as it was is kept beside it
// and named in one warning; closing writes the store without claiming it could not.
TEST_F(WaveloreState, DamagedSettingsFileIsKeptAndTheMessagesAreTrue)
{
    // The store has an unclosed group header after one readable value. The value is still used,
    // the original bytes are copied once beside the store, one warning names the copy, and closing
    // writes the store without error.
    const QString path = test::mainSettings().fileName();
    const QByteArray damaged = "[General]\nWindowWidth=1111\n[Broken\nSerialInputValidation=false\n";
    // A fresh test process has not made the store's folder yet.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(damaged);
    }
    QDir folder = QFileInfo(path).dir();
    // Copies left by earlier runs are listed first and then removed from the count, so exactly one
    // new copy is expected.
    const QStringList before = folder.entryList({"Wavelore.ini.damaged-*"}, QDir::Files);
    test::LogCapture capture(log::Level::Warning);
    {
        Wavelore w;
        w.exitProcess = [](int) {};
        EXPECT_EQ(w.width(), 1111);  // what could be read is used
        w.show();
        w.close();
    }
    QStringList copies = folder.entryList({"Wavelore.ini.damaged-*"}, QDir::Files);
    for (const QString &old : before)
        copies.removeAll(old);
    ASSERT_EQ(copies.size(), 1);
    QFile copy(folder.filePath(copies.front()));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), damaged);
    EXPECT_TRUE(
        capture.contains(log::Level::Warning, "kept as " + folder.filePath(copies.front()).toStdString()));
    EXPECT_FALSE(capture.contains(log::Level::Warning, "using defaults")) << capture.text();
    EXPECT_FALSE(capture.contains(log::Level::Error, "Could not write settings")) << capture.text();
    EXPECT_EQ(test::mainSettings().status(), QSettings::NoError);
    // Removing the copy leaves the folder as this test found it.
    folder.remove(copies.front());
}
