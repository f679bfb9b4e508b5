// The chart set alone: its registry and lists, a sweep or reference fed as a pair (each
// chart takes its list), one appearance for every chart, SWR values on the S11 charts,
// copies and pop-outs that receive what their original receives.
#include "gui/Charts/ChartSet.h"
#include "gui/Charts/Chart.h"
#include "gui/Charts/CombinedLogMag.h"
#include "gui/Charts/GroupDelay.h"
#include "gui/Charts/TDR.h"
#include "gui/Marker/Widget.h"
#include "gui/Settings/BandsModel.h"
#include "support/TestEnvironment.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

using namespace wavelore;

namespace {
// Builds a list of `points` samples from 1 MHz upward in 1 kHz steps, each with real part `re` and
// imaginary part 0; for example, sweepOf(3, 0.1) gives samples at 1000000, 1001000 and 1002000 Hz.
// The list is wrapped by shareData so tests can check that a chart holds this very list by
// comparing addresses.
SharedData sweepOf(int points, double re)
{
    DataList list;
    for (int i = 0; i < points; ++i)
        list.push_back({1000000 + i * 1000, re, 0.0});
    return shareData(std::move(list));
}

// The members are built in declaration order before SetUp runs: the window, then the chart area as
// its child, then the ChartSet, which takes both. The set therefore exists before the settings are
// cleared.
class ChartSetTest : public ::testing::Test {
protected:
    void SetUp() override { test::mainSettings().clear(); }
    QWidget window;
    QWidget *area = new QWidget(&window);
    ChartSet charts{area, &window};
};
}  // namespace

// QList equality is ordered, so this also checks the order in which the set registers its
// selectable charts.
TEST_F(ChartSetTest, RegistryListsAndInputs)
{
    QStringList names;
    for (const Chart *chart : charts.selectable_charts())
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
    // Selectable charts are exactly the S11 list, then the S21 list, then the combined list, then
    // the main window's TDR chart, in that order.
    EXPECT_EQ(charts.selectable_charts(), charts.s11charts() + charts.s21charts() + charts.combinedCharts() +
                                              QList<Chart *>{charts.tdr_mainwindow_chart()});
    // The TDR window's chart gets everything the others get, but the grid does not offer it.
    EXPECT_EQ(charts.subscribing_charts(), charts.selectable_charts() + QList<Chart *>{charts.tdr_chart()});
    // The TDR window's chart is a separate object from the grid's TDR chart, even though both
    // carry the name "TDR".
    EXPECT_EQ(charts.tdr_chart()->name, "TDR");
    EXPECT_NE(charts.tdr_chart(), charts.tdr_mainwindow_chart());
    EXPECT_EQ(charts.chart("s11", "smith")->name, "S11 Smith Chart");
    EXPECT_EQ(charts.chart("s21", "log_mag")->name, "S21 Gain");
    // Lookup returns null both for a name missing from a known group and for a name in a group
    // that holds no such chart.
    EXPECT_EQ(charts.chart("s21", "smith"), nullptr);
    EXPECT_EQ(charts.chart("tdr", "smith"), nullptr);
    for (const Chart *chart : charts.s11charts()) {
        EXPECT_EQ(chart->input(), ChartInput::S11) << chart->name.toStdString();
        EXPECT_EQ(chart->parentWidget(), area);
        // Every S11 chart starts as a hidden child of the chart area.
        EXPECT_TRUE(chart->isHidden());  // until a grid places it
    }
    for (const Chart *chart : charts.s21charts())
        EXPECT_EQ(chart->input(), ChartInput::S21) << chart->name.toStdString();
    ASSERT_EQ(charts.combinedCharts().size(), 1);
    EXPECT_EQ(charts.combinedCharts()[0], charts.chart("combined", "log_mag"));
    EXPECT_EQ(charts.combinedCharts()[0]->input(), ChartInput::Both);
    // The S21 group delay is the transmissive one.
    EXPECT_TRUE(static_cast<GroupDelayChart *>(charts.chart("s11", "group_delay"))->reflective);
    EXPECT_FALSE(static_cast<GroupDelayChart *>(charts.chart("s21", "group_delay"))->reflective);
    EXPECT_EQ(charts.chart("s11", "permeability")->name, QString::fromUtf8("S11 R/\u03c9 & X/\u03c9"));
    // Counting from 0 in "S11 R/ω", index 6 is the ω, so this checks that the UTF-8 name was
    // decoded into one QChar.
    EXPECT_EQ(charts.chart("s11", "permeability")->name.at(6), QChar(0x03C9));
}

TEST_F(ChartSetTest, EachChartTakesItsListOfThePair)
{
    // The two lengths, 5 and 7, differ so that a list's size shows which half of the pair a chart
    // received.
    const SharedData s11 = sweepOf(5, 0.5), s21 = sweepOf(7, 0.25);
    // The copy is made before the sweep arrives and still receives it. Its 7 samples show that it
    // took the S21 list.
    Chart *copy = charts.copyChart(charts.chart("s21", "polar"));
    charts.setSweep({s11, s21});
    for (const Chart *chart : charts.s11charts())
        EXPECT_EQ(&chart->data(), s11.get()) << chart->name.toStdString();  // shared, not copied
    for (const Chart *chart : charts.s21charts())
        EXPECT_EQ(&chart->data(), s21.get()) << chart->name.toStdString();
    EXPECT_EQ(copy->data().size(), 7u);

    const SharedData r11 = sweepOf(3, 0.1), r21 = sweepOf(4, 0.2);
    charts.setReference({r11, r21});
    EXPECT_EQ(&charts.chart("s11", "vswr")->reference(), r11.get());
    EXPECT_EQ(&charts.chart("s21", "phase")->reference(), r21.get());
    // The S21 polar copy takes the 4-sample S21 reference, not the 3-sample S11 one.
    EXPECT_EQ(copy->reference().size(), 4u);
    // The combined chart (and a copy of it) takes both lists of each pair.
    auto *combined = static_cast<CombinedLogMagChart *>(charts.chart("combined", "log_mag"));
    auto *combinedCopy = static_cast<CombinedLogMagChart *>(charts.copyChart(combined));
    EXPECT_TRUE(charts.combinedCharts().contains(combinedCopy));
    for (const CombinedLogMagChart *chart : {combined, combinedCopy}) {
        EXPECT_EQ(&chart->data11(), s11.get());
        EXPECT_EQ(&chart->data21(), s21.get());
        EXPECT_EQ(&chart->reference11(), r11.get());
        EXPECT_EQ(&chart->reference21(), r21.get());
        // A combined chart keeps both inputs in its own lists, so the single-list data() seen
        // through Chart stays empty.
        EXPECT_TRUE(chart->data().empty());  // its Chart lists stay empty
    }

    // Only references are cleared. Every non-combined chart still holds its sweep, and the
    // combined charts are skipped because their Chart lists were empty from the start.
    charts.resetReference();
    for (const Chart *chart : charts.subscribing_charts()) {
        EXPECT_TRUE(chart->reference().empty()) << chart->name.toStdString();
        if (!charts.combinedCharts().contains(chart)) {
            EXPECT_FALSE(chart->data().empty()) << chart->name.toStdString();
        }
    }
    for (const CombinedLogMagChart *chart : {combined, combinedCopy}) {
        EXPECT_TRUE(chart->reference11().empty() && chart->reference21().empty());
        EXPECT_EQ(&chart->data11(), s11.get());
        EXPECT_EQ(&chart->data21(), s21.get());
    }
    // A pop-out of the combined chart is registered as a combined chart and keeps receiving both.
    Chart *popout = charts.popoutChart(combined);
    EXPECT_TRUE(charts.combinedCharts().contains(popout));
    charts.setSweep({sweepOf(3, 0.5), sweepOf(4, 0.5)});
    EXPECT_EQ(static_cast<CombinedLogMagChart *>(popout)->data21().size(), 4u);
}

TEST_F(ChartSetTest, OneStyleForEveryChartCopiesAndPopoutsIncluded)
{
    // A copy and a pop-out made before setStyle must also receive the style, so both are created
    // first.
    Chart *early = charts.copyChart(charts.chart("s11", "smith"));
    Chart *popout = charts.popoutChart(charts.chart("s11", "log_mag"));
    ChartStyle style;
    style.sweepColor = QColor(1, 2, 3);
    style.backgroundColor = QColor(20, 20, 40);
    style.pointSize = 5;
    style.filledMarkers = true;
    charts.setStyle(style);
    EXPECT_EQ(charts.style(), style);
    for (const Chart *chart : charts.subscribing_charts()) {
        EXPECT_EQ(chart->chartStyle(), style) << chart->name.toStdString();
        // The style's background colour also reaches each widget's palette, not only the chart's
        // drawing.
        EXPECT_EQ(chart->palette().color(chart->backgroundRole()), style.backgroundColor);
    }
    EXPECT_TRUE(charts.subscribing_charts().contains(early));
    EXPECT_TRUE(charts.subscribing_charts().contains(popout));
    // A pop-out made after setStyle starts with the current style.
    EXPECT_EQ(charts.popoutChart(charts.chart("s21", "phase"))->chartStyle(), style);
}

TEST_F(ChartSetTest, TitleMarkersBandsAndSwrValues)
{
    Chart *s11copy = charts.copyChart(charts.chart("s11", "vswr"));
    QList<Marker *> markers;
    Marker marker(QStringLiteral("Marker 1"));
    markers.append(&marker);
    BandsModel bands;
    // The set passes the marker list to every chart, so each chart's marker list compares equal to
    // it.
    charts.setMarkers(&markers);
    charts.setBands(&bands);
    charts.setSweepTitle(QStringLiteral("DUT"));
    // After adding 2.0 and 3.0 and then removing 2.0, the set is {3.0}. Only S11 charts receive
    // SWR values, including the copy made earlier.
    charts.addSWRMarker(2.0);
    charts.addSWRMarker(3.0);
    charts.removeSWRMarker(2.0);
    for (const Chart *chart : charts.subscribing_charts()) {
        EXPECT_EQ(chart->markerList(), markers) << chart->name.toStdString();
        EXPECT_EQ(chart->bands, &bands);
        EXPECT_EQ(chart->sweepTitle, "DUT");
        const bool s11 = charts.s11charts().contains(chart);
        EXPECT_EQ(chart->swrMarkers, s11 ? std::set<double>{3.0} : std::set<double>{})
            << chart->name.toStdString();
    }
    EXPECT_EQ(s11copy->swrMarkers, std::set<double>{3.0});
    // Clearing empties the SWR values on every subscribing chart, whether or not it held any.
    charts.clearSWRMarkers();
    for (const Chart *chart : charts.subscribing_charts())
        EXPECT_TRUE(chart->swrMarkers.empty()) << chart->name.toStdString();
}

TEST_F(ChartSetTest, PopoutsAreWindowsOfTheOwnerThatKeepReceiving)
{
    Chart *smith = charts.chart("s11", "smith");
    // The reference is set before the pop-out exists, so the 2 samples it shows are handed over
    // when the pop-out is made.
    charts.setReference({sweepOf(2, 0.1), emptyData()});
    test::LogCapture log;
    Chart *popout = charts.popoutChart(smith);
    // The request is logged at debug level under the source chart's name.
    EXPECT_TRUE(log.contains(log::Level::Debug, "Requested popout for chart: S11 Smith Chart"));
    EXPECT_TRUE(popout->isPopout);
    EXPECT_TRUE(popout->isWindow());
    EXPECT_EQ(popout->parentWidget(), &window);
    EXPECT_TRUE(popout->isVisible());
    EXPECT_EQ(popout->windowTitle(), "S11 Smith Chart");
    EXPECT_EQ(popout->reference().size(), 2u);
    EXPECT_TRUE(charts.s11charts().contains(popout));
    EXPECT_FALSE(charts.s21charts().contains(popout));
    // A pop-out joins the S11 list and keeps receiving data, but the grid is never offered it as a
    // choice.
    EXPECT_FALSE(charts.selectable_charts().contains(popout));
    EXPECT_FALSE(smith->isPopout);

    // Its own "Popout chart" request makes one more; closed, it only hides and stays fed.
    emit popout->popoutRequested(popout);
    EXPECT_EQ(charts.subscribing_charts().size(), charts.selectable_charts().size() + 3);  // with tdr_chart
    // Closing only hides the window. The pop-out stays registered and still gets the 9-sample
    // sweep.
    popout->close();
    EXPECT_TRUE(popout->isHidden());
    charts.setSweep({sweepOf(9, 0.3), sweepOf(9, 0.3)});
    EXPECT_EQ(popout->data().size(), 9u);
}
