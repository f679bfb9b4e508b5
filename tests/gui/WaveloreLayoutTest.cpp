// The main window as a user meets it: size and panels, the chart grid from the stored
// cells, the charts following sweeps and references, pop-outs, the summary read-outs.
#include "gui/ChartGrid.h"
#include "gui/Charts/Chart.h"
#include "gui/Charts/ChartSet.h"
#include "gui/Charts/TDR.h"
#include "core/Calibration.h"
#include "core/Settings/Sweep.h"
#include "gui/Controls/CalibrationStatus.h"
#include "gui/Controls/MarkerControl.h"
#include "gui/Controls/SimulatedBench.h"
#include "gui/Controls/SweepControl.h"
#include "gui/Wavelore.h"
#include "support/IdealStandards.h"
#include "support/TestEnvironment.h"
#include "support/Widgets.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace wavelore;

namespace {

// Builds equally spaced samples 1 kHz apart from 1 MHz, all with real part re and imaginary part
// 0. For 3 points the frequencies are 1000000, 1001000 and 1002000.
DataList sweepOf(int points, double re)
{
    DataList list;
    for (int i = 0; i < points; ++i)
        list.push_back({1000000 + i * 1000, re, 0.0});
    return list;
}

// Each test builds its own window after the stored settings are cleared, so constructors see a
// fresh store.
class WaveloreLayout : public ::testing::Test {
protected:
    void SetUp() override { test::mainSettings().clear(); }

    // Returns one entry per cell, in the order of ChartGrid::CELLS, with "-" for an empty cell.
    static QStringList gridNames(const Wavelore &w)
    {
        QStringList names;
        for (const auto &cell : ChartGrid::CELLS) {
            const Chart *chart = w.chartGrid()->chartAt(cell.row, cell.column);
            names << (chart ? chart->name : "-");
        }
        return names;
    }

    // What the chart's "Popout chart" menu entry does.
    static void popoutAction(Chart *chart)
    {
        // Finds the entry by its visible text and triggers every action that carries it.
        for (QAction *action : chart->actions())
            if (action->text() == "Popout chart")
                action->trigger();
    }

    // Pop-out copies are searched among the subscribing charts, because
    // PopoutsAreRegisteredCopiesThatFollowEverySweep shows they are absent from the selectable
    // ones.
    static QList<Chart *> popouts(const Wavelore &w)
    {
        QList<Chart *> found;
        for (Chart *chart : w.charts().subscribing_charts())
            if (chart->isPopout)
                found << chart;
        return found;
    }
};

}  // namespace

// A cleared store gives the default size, a narrower size hint, a visible marker frame and the
// default grid. The window also writes its cells back to the store, with an empty cell stored as
// None rather than left out.
TEST_F(WaveloreLayout, FreshStoreOpensAtTheDefaultSizeWithTheDefaultGrid)
{
    Wavelore w;
    EXPECT_EQ(w.size(), QSize(1350, 950));
    EXPECT_EQ(w.sizeHint(), QSize(1100, 950));
    EXPECT_FALSE(w.marker_frame()->isHidden());
    EXPECT_EQ(gridNames(w),
              QStringList({"S11 Smith Chart", "S11 Return Loss", "-", "S21 Polar Plot", "S21 Gain", "-"}));
    const QSettings stored = test::mainSettings();
    EXPECT_EQ(stored.value("Chart00").toString(), "S11 Smith Chart");
    EXPECT_EQ(stored.value("Chart12").toString(), "None");

    // The left column from the top: sweep panel, marker panel, TDR, spare space, serial
    // port; the buttons of the secondary windows and of the reference stand in a row
    // above it all.
    QStringList column;
    // Each item of the left column is classified by widget identity, group title, spacer or nested
    // layout. An item matching none of these adds nothing to the list.
    for (int i = 0; i < w.left_column()->count(); ++i) {
        QLayoutItem *item = w.left_column()->itemAt(i);
        if (item->widget() == w.sweepControl())
            column << "sweep";
        else if (item->widget() == w.marker_control())
            column << "markers";
        else if (auto *box = qobject_cast<QGroupBox *>(item->widget()))
            column << box->title();
        else if (item->spacerItem())
            column << "spacer";
        else if (item->layout())
            column << "buttons";
    }
    EXPECT_EQ(column, QStringList({"sweep", "markers", "TDR", "spacer", "Serial port control"}));
}

// w.windows must hold exactly these keys in this order, and each button found by its text must
// show the window stored under its key.
TEST_F(WaveloreLayout, OnlyWindowsThatExistGetAButton)
{
    Wavelore w;
    EXPECT_EQ(w.windows.keys(), QStringList({"about", "analysis", "calibration", "device_settings", "file",
                                             "memory", "setup", "sweep_settings", "tdr"}));
    // The sweep panel's settings button and the serial group's "Manage" open their windows.
    QPushButton *sweepSettings = test::findButton(w.sweepControl(), "Sweep settings ...");
    ASSERT_NE(sweepSettings, nullptr);
    sweepSettings->click();
    EXPECT_TRUE(w.windows["sweep_settings"]->isVisible());
    EXPECT_EQ(w.windows["sweep_settings"]->windowTitle(), "Sweep settings");
    QPushButton *manage = test::findButton(&w, "Manage");
    ASSERT_NE(manage, nullptr);
    // The Manage button keeps a fixed width of 65 pixels.
    EXPECT_EQ(manage->width(), 65);
    manage->click();
    EXPECT_TRUE(w.windows["device_settings"]->isVisible());
    EXPECT_EQ(w.windows["device_settings"]->windowTitle(), "Device settings");
    QPushButton *files = test::findButton(&w, "Files ...");
    ASSERT_NE(files, nullptr);
    files->click();
    EXPECT_TRUE(w.windows["file"]->isVisible());
    QPushButton *about = test::findButton(&w, "About ...");
    ASSERT_NE(about, nullptr);
    EXPECT_LE(about->maximumWidth(), 250);
    about->click();
    EXPECT_TRUE(w.windows["about"]->isVisible());
    EXPECT_EQ(w.windows["about"]->windowTitle(), "About Wavelore");
    QPushButton *setup = test::findButton(&w, "Display setup ...");
    ASSERT_NE(setup, nullptr);
    EXPECT_LE(setup->maximumWidth(), 250);
    setup->click();
    EXPECT_TRUE(w.windows["setup"]->isVisible());
    EXPECT_EQ(w.windows["setup"]->windowTitle(), "Display settings");
    w.display_window("no such window");  // nothing to show, nothing happens
}

// The selectable charts follow a fixed registry order, and the grid offers the same list followed
// by None.
TEST_F(WaveloreLayout, RegistryOrderAndSubscriptions)
{
    Wavelore w;
    QStringList names;
    for (const Chart *chart : w.charts().selectable_charts())
        names << chart->name;
    EXPECT_EQ(names, QStringList({"S11 Serial C",
                                  "S11 Group Delay",
                                  "S11 Serial L",
                                  "S11 Return Loss",
                                  "|S11|",
                                  "S11 |Z|",
                                  QString::fromUtf8("S11 R/\u03c9 & X/\u03c9"),
                                  "S11 Phase",
                                  "S11 Quality Factor",
                                  "S11 R+jX",
                                  "S11 Smith Chart",
                                  "S11 Real/Imaginary",
                                  "S11 VSWR",
                                  "S21 Group Delay",
                                  "S21 Gain",
                                  "|S21|",
                                  "S21 Phase",
                                  "S21 Polar Plot",
                                  "S21 Real/Imaginary",
                                  "S11 & S21 LogMag",
                                  "TDR"}));
    EXPECT_EQ(w.chartGrid()->choices(), names + QStringList{"None"});
    EXPECT_EQ(w.charts().chart("s11", "smith")->name, "S11 Smith Chart");
    EXPECT_EQ(w.charts().chart("s21", "log_mag")->name, "S21 Gain");
    // A lookup for a pair that is not registered, such as an S21 Smith chart, gives null.
    EXPECT_EQ(w.charts().chart("s21", "smith"), nullptr);
    // The subscribers are the selectable charts followed by the chart that tdr_chart returns.
    EXPECT_EQ(w.charts().subscribing_charts(),
              w.charts().selectable_charts() + QList<Chart *>{w.charts().tdr_chart()});
    // Every subscriber shares the marker set's markers and points at the window's own bands
    // object.
    for (const Chart *chart : w.charts().subscribing_charts()) {
        EXPECT_EQ(chart->markerList(), w.markerSet().markers()) << chart->name.toStdString();
        EXPECT_EQ(chart->bands, &w.bands) << chart->name.toStdString();
    }
}

// Every registered chart is fed, not only those in the grid: the VSWR chart is outside the default
// grid yet gets the five S11 points.
TEST_F(WaveloreLayout, ChartsFollowSweepsAndReferences)
{
    Wavelore w;
    Chart *smith = w.charts().chart("s11", "smith");
    Chart *gain = w.charts().chart("s21", "log_mag");
    Chart *hidden = w.charts().chart("s11", "vswr");  // not in the grid: still fed
    w.saveData(sweepOf(5, 0.5), sweepOf(7, 0.25), QString("s"));
    w.session().announceLists();
    // S11 charts hold the 5-point list and S21 charts the 7-point list, whose first real part is
    // 0.25.
    EXPECT_EQ(smith->data().size(), 5u);
    EXPECT_EQ(hidden->data().size(), 5u);
    EXPECT_EQ(gain->data().size(), 7u);
    EXPECT_EQ(gain->data()[0].re, 0.25);

    // References reach the charts as soon as they are set, with no announcement call.
    w.setReference(sweepOf(3, 0.1), sweepOf(4, 0.2), QString("r"));
    EXPECT_EQ(smith->reference().size(), 3u);
    EXPECT_EQ(gain->reference().size(), 4u);
    // A reset must empty the reference of every subscriber, not only those in the grid.
    w.resetReference();
    for (const Chart *chart : w.charts().subscribing_charts())
        EXPECT_TRUE(chart->reference().empty()) << chart->name.toStdString();
}

// Each trigger of the menu entry makes a new visible top-level copy. The copy is registered among
// the S11 charts and the subscribers, but not among the selectable ones.
TEST_F(WaveloreLayout, PopoutsAreRegisteredCopiesThatFollowEverySweep)
{
    Wavelore w;
    Chart *smith = w.charts().chart("s11", "smith");
    w.setReference(sweepOf(2, 0.1), {}, QString("r"));
    popoutAction(smith);
    popoutAction(smith);
    const QList<Chart *> windows = popouts(w);
    ASSERT_EQ(windows.size(), 2);
    EXPECT_NE(windows[0], windows[1]);
    for (Chart *copy : windows) {
        EXPECT_TRUE(copy->isWindow());
        EXPECT_TRUE(copy->isVisible());
        EXPECT_EQ(copy->windowTitle(), "S11 Smith Chart");
        EXPECT_EQ(copy->reference().size(), 2u);  // what the chart showed when copied
        EXPECT_TRUE(w.charts().s11charts().contains(copy));
        EXPECT_FALSE(w.charts().s21charts().contains(copy));
        EXPECT_FALSE(w.charts().selectable_charts().contains(copy));
        EXPECT_EQ(copy->markerList(), w.markerSet().markers());
    }
    // A pop-out of a pop-out is one more copy; a closed pop-out goes on receiving data.
    popoutAction(windows[0]);
    windows[0]->close();
    ASSERT_EQ(popouts(w).size(), 3);
    // Copies stay out of the grid's choices, so the Smith chart is still offered once.
    EXPECT_EQ(w.chartGrid()->choices().count("S11 Smith Chart"), 1);

    // A 9-point sweep and a reference reset, made after the copies exist, must reach all three
    // copies, the closed one included.
    w.saveData(sweepOf(9, 0.3), sweepOf(9, 0.3), QString("s"));
    w.session().announceLists();
    w.resetReference();
    for (const Chart *copy : popouts(w)) {
        EXPECT_EQ(copy->data().size(), 9u);
        EXPECT_TRUE(copy->reference().empty());
    }
}

TEST_F(WaveloreLayout, SummaryReadoutsFollowTheData)
{
    Wavelore w;
    // Two S11 samples share the smallest VSWR (|Γ| = 0.2): the first one is shown.
    const DataList s11 = {{1000000, 0.5, 0}, {2000000, 0.2, 0}, {3000000, 0, -0.2}};
    const DataList s21 = {{1000000, 0.1, 0}, {2000000, 1, 0}, {3000000, 0.5, 0}};
    w.saveData(s11, s21, QString("s"));
    w.session().announceLists();
    // VSWR is (1+|Γ|)/(1−|Γ|): 1.5 for |Γ| 0.2 against 3 for 0.5. The tie between 2 MHz and 3 MHz
    // goes to 2 MHz.
    EXPECT_EQ(w.s11_min_swr_label()->text(), "1.500 @ 2.00000MHz");
    // 20·log10(0.2) = −13.979 dB, shown with three decimals.
    EXPECT_EQ(w.s11_min_rl_label()->text(), "-13.979 dB");
    // 20·log10(0.1) = −20 dB at 1 MHz, and 20·log10(1) = 0 dB at 2 MHz. Frequencies are shown in
    // MHz with five decimals.
    EXPECT_EQ(w.s21_min_gain_label()->text(), "-20.000 dB @ 1.00000MHz");
    EXPECT_EQ(w.s21_max_gain_label()->text(), "0.000 dB @ 2.00000MHz");

    // The return loss takes the sign the markers show, at once and for later sweeps.
    w.markerSet().setReturnLossPositive(true);
    EXPECT_EQ(w.s11_min_rl_label()->text(), "13.979 dB");
    w.saveData(s11, s21, QString("again"));
    w.session().announceLists();
    EXPECT_EQ(w.s11_min_rl_label()->text(), "13.979 dB");
    w.markerSet().setReturnLossPositive(false);
    EXPECT_EQ(w.s11_min_rl_label()->text(), "-13.979 dB");

    // A sweep without S21 clears both gain read-outs, while the S11 read-out stays.
    w.saveData(s11, {}, QString("1-port"));
    w.session().announceLists();
    EXPECT_EQ(w.s11_min_swr_label()->text(), "1.500 @ 2.00000MHz");
    EXPECT_TRUE(w.s21_min_gain_label()->text().isEmpty());
    EXPECT_TRUE(w.s21_max_gain_label()->text().isEmpty());
}

// The status panel starts with no calibration and no warning text.
TEST_F(WaveloreLayout, CalibrationStateAndRangeWarningStayInSight)
{
    Wavelore w;
    const CalibrationStatus &status = *w.calibrationStatus();
    EXPECT_EQ(status.stateText(), "Calibration: none");
    EXPECT_EQ(status.warningText(), "");

    // A calibration over 1–60 MHz meets a sweep up to 300 MHz. The state line shows "assistant"
    // from the source text, and the warning names the uncorrected 60–300 MHz part.
    Calibration calibration = test::idealStandards(1000000, 60000000, 590000);
    // Corrections are computed before the calibration is handed to the session.
    calibration.calc_corrections();
    calibration.source = "Calibration assistant";
    w.session().setSweep(Sweep(1000000, 300000000, 101, 1, std::make_shared<Properties>()));
    w.session().setCalibration(calibration);
    EXPECT_EQ(status.stateText(), QString::fromUtf8("Calibration: assistant, 1\u201360 MHz, 101 points"));
    EXPECT_EQ(status.warningText(),
              QString::fromUtf8("Calibrated 1\u201360 MHz: 60\u2013300 MHz is not corrected accurately"));

    // Once the sweep lies within range and the calibration is reset, both lines return to their
    // empty texts.
    w.session().setSweep(Sweep(1000000, 60000000, 101, 1, std::make_shared<Properties>()));
    w.session().resetCalibration();
    EXPECT_EQ(status.stateText(), "Calibration: none");
    EXPECT_EQ(status.warningText(), "");
}

// The first window is resized and shown so the splitter has real sizes, and the marker column is
// widened by 100 pixels.
TEST_F(WaveloreLayout, StoredStateIsRestored)
{
    QList<int> moved;
    {
        Wavelore w;
        w.resize(1400, 900);
        w.show();
        QApplication::processEvents();
        moved = w.splitter()->sizes();
        moved[0] += 100;
        moved[1] -= 100;
        w.splitter()->setSizes(moved);
        // The sizes are read back because the splitter may adjust the requested ones; the
        // read-back sizes are what must be restored.
        moved = w.splitter()->sizes();
        // Closing stores the state, and the replaced exitProcess keeps the test process alive.
        w.exitProcess = [](int) {};
        w.close();
    }
    // The stored flag hides the marker frame in the second window. Showing the frame afterwards
    // must give back the stored column width.
    test::mainSettings().setValue("MarkersVisible", false);
    Wavelore w;
    w.show();
    QApplication::processEvents();
    EXPECT_EQ(w.size(), QSize(1400, 900));
    EXPECT_TRUE(w.marker_frame()->isHidden());
    w.marker_frame()->show();
    QApplication::processEvents();
    // The marker column comes back as wide as it was left; the charts take the rest.
    EXPECT_EQ(w.splitter()->sizes().value(0), moved.value(0));
}

// At three window sizes, with three markers, every visible non-empty label in the marker frame
// must fit its text and end inside the frame, with the delta marker on and off. Every grid chart
// must end inside the window.
TEST_F(WaveloreLayout, EveryReadoutFitsAndTheChartsStayInsideAtEachSize)
{
    test::mainSettings().setValue("MarkerCount", 3);
    for (const QSize size : {QSize(1350, 950), QSize(1280, 720), QSize(2560, 1440)}) {
        SCOPED_TRACE(size.width());
        Wavelore w;
        w.exitProcess = [](int) {};
        w.resize(size);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        // Long read-outs: gigahertz with six digits, impedances of four digits, negative reactances.
        DataList s11;
        DataList s21;
        for (int i = 0; i < 101; ++i) {
            // The cast comes before the multiplication because 100·22557000 = 2255700000 exceeds
            // the int range. The frequencies run from 144.3 MHz to 2.4 GHz.
            const std::int64_t f = 144300000 + static_cast<std::int64_t>(i) * 22557000;
            // Real parts run from −0.93 to −0.83, all with imaginary part −0.31.
            s11.push_back({f, -0.93 + 0.001 * i, -0.31});
            s21.push_back({f, 0.0004, -0.0002});
        }
        w.saveData(s11, s21, QString("long"));
        w.session().announceLists();
        QCheckBox *delta = nullptr;
        for (QCheckBox *box : w.findChildren<QCheckBox *>())
            if (box->text() == "Enable Delta Marker")
                delta = box;
        ASSERT_NE(delta, nullptr);
        for (const bool deltaOn : {false, true}) {
            SCOPED_TRACE(deltaOn ? "delta on" : "delta off");
            delta->setChecked(deltaOn);
            // at(1) needs a second marker, which the stored count of three provides. The target is
            // s11[60], at 144300000 + 60·22557000 = 1497720000 Hz.
            w.markerSet().markers().at(1)->moveTo(s11[60].freq);  // fills the delta read-outs
            // Several passes let relayouts that were queued by earlier passes run before anything
            // is measured.
            for (int i = 0; i < 5; ++i)
                QApplication::processEvents();
            int checked = 0;
            for (const QLabel *label : w.marker_frame()->findChildren<QLabel *>()) {
                // Hidden and empty labels have nothing to fit and are skipped.
                if (!label->isVisibleTo(&w) || label->text().isEmpty())
                    continue;
                ++checked;
                EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
                    << label->text().toStdString();
                EXPECT_LE(label->mapTo(w.marker_frame(), QPoint(label->width(), 0)).x(),
                          w.marker_frame()->width())
                    << label->text().toStdString();
            }
            EXPECT_GT(checked, 3 * 24);  // captions and values of three boxes at least
            for (const auto &cell : ChartGrid::CELLS)
                if (const Chart *chart = w.chartGrid()->chartAt(cell.row, cell.column)) {
                    EXPECT_LE(chart->mapTo(&w, QPoint(chart->width(), 0)).x(), w.width())
                        << chart->name.toStdString();
                }
        }
        w.close();
    }
}

// Three markers, a third chart column from Chart02 and Chart12, and an extra bench group make the
// fullest layout. At both sizes, every visible button, combo box and line edit must lie wholly
// inside the window.
TEST_F(WaveloreLayout, EveryControlIsInSightWithoutScrollingAndThreeColumnsFit)
{
    // The fullest window: three markers, three chart columns, the simulated bench's group.
    QSettings stored = test::mainSettings();
    stored.setValue("MarkerCount", 3);
    stored.setValue("Chart02", "S11 & S21 LogMag");
    stored.setValue("Chart12", "S11 VSWR");
    for (const QSize size : {QSize(1280, 720), QSize(1350, 950)}) {
        SCOPED_TRACE(size.width());
        Wavelore w;
        w.exitProcess = [](int) {};
        // The bench goes right after the serial port group's widget in the left column, and
        // inserting it into the layout reparents it into the window.
        auto *bench = new SimulatedBench({"Band-pass filter", "Short"}, [](int) {});
        w.left_column()->insertWidget(w.left_column()->indexOf(w.serialPortInput()->parentWidget()) + 1, bench);
        w.resize(size);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        const QRect window = w.rect();
        int controls = 0;
        for (QWidget *control : w.findChildren<QWidget *>()) {
            if (!control->isVisibleTo(&w) || !(qobject_cast<QAbstractButton *>(control) ||
                                               qobject_cast<QComboBox *>(control) ||
                                               qobject_cast<QLineEdit *>(control)))
                continue;
            if (qobject_cast<QLineEdit *>(control) && qobject_cast<QComboBox *>(control->parentWidget()))
                continue;  // the editable port list's own line, counted with the list
            ++controls;
            const QRect at(control->mapTo(&w, QPoint(0, 0)), control->size());
            EXPECT_TRUE(window.contains(at)) << control->metaObject()->className() << " "
                                             << control->property("text").toString().toStdString() << " at "
                                             << at.x() << "," << at.y() << " " << at.width() << "x"
                                             << at.height();
        }
        // The lower bound keeps the check from passing when the search finds almost nothing.
        EXPECT_GT(controls, 20);
        ASSERT_NE(test::findButton(&w, "Analysis ..."), nullptr);
        EXPECT_TRUE(bench->device_input->isVisibleTo(&w));
        // Nothing to scroll: the content fits the window in both directions.
        for (const QScrollArea *scroll : w.findChildren<QScrollArea *>())
            if (scroll->parentWidget() == &w) {
                EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0);
                EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
            }
        // Six charts side by side share the width, none cut at the right edge.
        int charts = 0;
        for (const auto &cell : ChartGrid::CELLS)
            if (const Chart *chart = w.chartGrid()->chartAt(cell.row, cell.column)) {
                ++charts;
                EXPECT_LE(chart->mapTo(&w, QPoint(chart->width(), chart->height())).x(), w.width())
                    << chart->name.toStdString();
                EXPECT_LE(chart->mapTo(&w, QPoint(chart->width(), chart->height())).y(), w.height())
                    << chart->name.toStdString();
            }
        // Six charts means the two stored cells filled the places that are empty by default.
        EXPECT_EQ(charts, 6);
        w.close();
    }
}

// The marker column is widened by 200 pixels and the window is then made taller. The splitter must
// keep exactly the sizes asked for.
TEST_F(WaveloreLayout, TheSplitterKeepsWhereTheUserPutsIt)
{
    Wavelore w;
    w.exitProcess = [](int) {};
    w.resize(1900, 950);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QList<int> before = w.splitter()->sizes();
    const QList<int> wanted = {before[0] + 200, before[1] - 200};
    w.splitter()->setSizes(wanted);
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    w.resize(1900, 1000);  // a taller window no longer takes width from the marker column
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    EXPECT_EQ(w.splitter()->sizes(), wanted);
    w.close();
}
