// The analysis window and its panels with a fake program behind them: texts, switching,
// automatic runs, marker moves and the narrowing of the sweep range.
#include "gui/Windows/AnalysisWindow.h"
#include "gui/Analysis/BandPassAnalysis.h"
#include "gui/Analysis/LowPassAnalysis.h"
#include "gui/Analysis/MagLoopAnalysis.h"
#include "gui/Analysis/SimplePeakSearchAnalysis.h"
#include "gui/Analysis/VSWRAnalysis.h"
#include "support/QtPrinters.h"
#include "support/Widgets.h"

#include <QAction>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>

using namespace wavelore;

namespace {

DataList gains(std::initializer_list<double> dB, std::int64_t start = 1000000, std::int64_t step = 100000)
{
    DataList out;
    for (double g : dB) {
        out.push_back({start, std::pow(10.0, g / 20.0), 0.0});
        start += step;
    }
    return out;
}

// What the analyses reach of the program, recorded.
struct FakeProgram {
    // Both lists start empty, which is how the tests for the no-data case run.
    SharedData s11 = emptyData();
    SharedData s21 = emptyData();
    // Three markers to begin with, each at −1, meaning not placed. Tests shrink or overwrite this
    // list to change the marker count and positions.
    std::vector<int> locations = {-1, -1, -1};
    // Every marker move is recorded in order as (marker number, Hz); `starts` and `ends` collect
    // each sweep-range request the same way.
    std::vector<std::pair<int, std::int64_t>> moves;
    std::vector<std::int64_t> starts;
    std::vector<std::int64_t> ends;

    // The same list is shared as both S11 and S21. S11 takes a copy before the list is moved into
    // S21.
    void setSweep(DataList list)
    {
        s11 = shareData(list);
        s21 = shareData(std::move(list));
    }

    // Every callback captures `this`, so the fake program must outlive any analysis built from its
    // context. Markers are numbered from 1: marker n reads `locations[n-1]`, `at` throws for a
    // number out of range, and the count follows the vector's size.
    AnalysisContext context()
    {
        AnalysisContext c;
        c.data = [this] { return std::pair{s11, s21}; };
        c.markers.count = [this] { return static_cast<int>(locations.size()); };
        c.markers.location = [this](int n) { return locations.at(n - 1); };
        c.markers.name = [](int n) { return QStringLiteral("Marker %1").arg(n); };
        c.markers.moveTo = [this](int n, std::int64_t hz) {
            moves.emplace_back(n, hz);
            // A moved marker counts as placed from then on, at location 0.
            locations.at(n - 1) = 0;  // placed somewhere
        };
        c.setSweepStart = [this](std::int64_t hz) { starts.push_back(hz); };
        c.setSweepEnd = [this](std::int64_t hz) { ends.push_back(hz); };
        return c;
    }
};

// The texts of a form layout, row by row: "label|field" or the text of a spanning widget.
QStringList formRows(QWidget *panel)
{
    // A panel that is not laid out as a form yields no rows.
    auto *form = qobject_cast<QFormLayout *>(panel->layout());
    QStringList rows;
    if (!form)
        return rows;
    // Labels and buttons give their text, and other frames such as separator lines give "----".
    // The label check must come first because a QLabel is also a QFrame. Any other widget gives
    // its class name in brackets, for example "[QDoubleSpinBox]", and an empty slot gives an empty
    // string.
    const auto text = [](QLayoutItem *item) -> QString {
        if (!item || !item->widget())
            return {};
        if (auto *label = qobject_cast<QLabel *>(item->widget()))
            return label->text();
        if (auto *button = qobject_cast<QAbstractButton *>(item->widget()))
            return button->text();
        if (qobject_cast<QFrame *>(item->widget()))
            return QStringLiteral("----");
        return QStringLiteral("[%1]").arg(item->widget()->metaObject()->className());
    };
    // A spanning row gives one text. Any other row gives "label|field", with either side empty
    // when the slot is empty, as in "Result:|".
    for (int row = 0; row < form->rowCount(); ++row) {
        if (QLayoutItem *span = form->itemAt(row, QFormLayout::SpanningRole))
            rows << text(span);
        else
            rows << text(form->itemAt(row, QFormLayout::LabelRole)) + "|" +
                        text(form->itemAt(row, QFormLayout::FieldRole));
    }
    return rows;
}

}  // namespace

TEST(AnalysisWindow, EntriesFirstSelectedAndItsPanelShown)
{
    FakeProgram program;
    AnalysisWindow window(program.context());
    // The other tests reach panels by index in this order: 1 band-pass, 4 peak search, 5 VSWR, 6
    // MagLoop.
    EXPECT_EQ(window.windowTitle(), "Sweep analysis");
    QStringList entries;
    for (int i = 0; i < window.analysis_list->count(); ++i)
        entries << window.analysis_list->itemText(i);
    EXPECT_EQ(entries, (QStringList{"Low-pass filter", "Band-pass filter", "High-pass filter",
                                    "Band-stop filter", "Peak search", "VSWR analysis", "MagLoop analysis",
                                    "Matching network"}));
    EXPECT_EQ(window.analysis_list->currentIndex(), 0);
    ASSERT_TRUE(window.analysis);
    EXPECT_TRUE(dynamic_cast<LowPassAnalysis *>(window.analysis));
    // The layout holds exactly one widget, the current panel's.
    EXPECT_EQ(window.analysis_layout->count(), 1);
    EXPECT_EQ(window.analysis_layout->itemAt(0)->widget(), window.analysis->widget());
    EXPECT_TRUE(test::findButton(&window, "Run analysis"));
    EXPECT_FALSE(window.checkbox_run_automatically->isChecked());
    EXPECT_EQ(window.checkbox_run_automatically->text(), "Run automatically");

    window.show();
    window.activateWindow();
    // The window must be active before the key press, or Escape would not reach it; pressing
    // Escape hides the window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
}

TEST(AnalysisWindow, PanelsCarryTheirTexts)
{
    FakeProgram program;
    AnalysisWindow window(program.context());
    // The panels come in the same order as the list entries, so `all[i]` matches entry i.
    const auto &all = window.analyses();
    // The low-pass form ends in two rows that are both labelled "Roll-off:".
    EXPECT_EQ(
        formRows(all[0]->widget()),
        (QStringList{"Low pass filter analysis", "Please place Marker 1 in the filter passband.", "Result:|",
                     "Cutoff frequency:|", "-6 dB point:|", "-60 dB point:|", "Roll-off:|", "Roll-off:|"}));
    EXPECT_EQ(formRows(all[2]->widget()).first(), "High pass filter analysis");
    const QStringList bandPass = formRows(all[1]->widget());
    EXPECT_EQ(bandPass, (QStringList{"Band pass filter analysis",
                                     "Please place Marker 1 in the filter passband.",
                                     "Result:|",
                                     "",
                                     "Center frequency:|",
                                     "Bandwidth (-3 dB):|",
                                     "Quality factor:|",
                                     "Bandwidth (-6 dB):|",
                                     "",
                                     "Lower side:",
                                     "Cutoff frequency:|",
                                     "-6 dB point:|",
                                     "-60 dB point:|",
                                     "Roll-off:|",
                                     "Roll-off:|",
                                     "",
                                     "Upper side:",
                                     "Cutoff frequency:|",
                                     "-6 dB point:|",
                                     "-60 dB point:|",
                                     "Roll-off:|",
                                     "Roll-off:|"}));
    // The band-stop form is the band-pass form without the marker hint in row 1, and with its own
    // title.
    QStringList bandStop = bandPass;
    bandStop.removeAt(1);
    bandStop[0] = "Band stop filter analysis";
    EXPECT_EQ(formRows(all[3]->widget()), bandStop);
    // A radio button in a row without a label shows up as "|text", for example "|Resistance".
    EXPECT_EQ(formRows(all[4]->widget()),
              (QStringList{"<b>Settings</b>", "Data source|VSWR", "|Resistance", "|Reactance", "|S21 Gain",
                           "----", "Peak type|Highest value", "|Lowest value", "----", "Move marker to peak|",
                           "----", "<b>Results</b>", "Peak frequency:|", "Peak value:|"}));
    // Before any run the VSWR panel holds only its settings and headers; each run adds result rows
    // after "<b>Results</b>".
    EXPECT_EQ(formRows(all[5]->widget()),
              (QStringList{"<b>Settings</b>", "VSWR limit|[QDoubleSpinBox]", "----", "<b>Results</b>"}));

    auto *peak = dynamic_cast<SimplePeakSearchAnalysis *>(all[4].get());
    ASSERT_TRUE(peak);
    EXPECT_TRUE(peak->rbtn_data_s21_gain->isChecked());
    EXPECT_TRUE(peak->rbtn_peak_positive->isChecked());
    EXPECT_FALSE(peak->checkbox_move_marker->isChecked());
    peak->rbtn_data_vswr->setChecked(true);
    EXPECT_FALSE(peak->rbtn_data_s21_gain->isChecked());  // one exclusive group

    auto *vswr = dynamic_cast<VSWRAnalysis *>(all[5].get());
    auto *loop = dynamic_cast<MagLoopAnalysis *>(all[6].get());
    ASSERT_TRUE(vswr && loop);
    // VSWR starts at a limit of 1.5 and MagLoop at 2.56. The spin box allows 1 to 25 in steps of
    // 0.1, with two decimals.
    EXPECT_EQ(vswr->input_vswr_limit->value(), 1.5);
    EXPECT_EQ(loop->input_vswr_limit->value(), 2.56);
    EXPECT_EQ(vswr->input_vswr_limit->minimum(), 1.0);
    EXPECT_EQ(vswr->input_vswr_limit->maximum(), 25.0);
    EXPECT_EQ(vswr->input_vswr_limit->singleStep(), 0.1);
    EXPECT_EQ(vswr->input_vswr_limit->decimals(), 2);
}

TEST(AnalysisWindow, SwitchingKeepsEachPanelsResults)
{
    FakeProgram program;
    // The gain never reaches −6 dB, falling only to −5, so the −6 dB point is reported missing
    // while a cutoff is still found. Marker 1 sits at index 1, 1.1 MHz in the passband.
    program.setSweep(gains({0, 0, -1, -2, -4, -5}));
    program.locations[0] = 1;
    AnalysisWindow window(program.context());
    window.runAnalysis();
    auto *low = dynamic_cast<LowPassAnalysis *>(window.analysis);
    ASSERT_TRUE(low);
    EXPECT_EQ(low->result_label->text(), "6 dB location not found.");
    const QString cutoff = low->cutoff_label->text();
    EXPECT_FALSE(cutoff.isEmpty());

    // The low-pass panel is hidden, not destroyed, when another entry is chosen.
    window.analysis_list->setCurrentIndex(5);
    EXPECT_TRUE(dynamic_cast<VSWRAnalysis *>(window.analysis));
    EXPECT_EQ(window.analysis_layout->count(), 1);
    EXPECT_EQ(window.analysis_layout->itemAt(0)->widget(), window.analysis->widget());
    EXPECT_TRUE(low->widget()->isHidden());

    // Switching back brings up the very same panel object, with its labels as it left them.
    window.analysis_list->setCurrentIndex(0);
    EXPECT_EQ(window.analysis, low);
    EXPECT_EQ(window.analysis_layout->itemAt(0)->widget(), low->widget());
    EXPECT_EQ(low->cutoff_label->text(), cutoff);
    EXPECT_EQ(low->result_label->text(), "6 dB location not found.");
}

TEST(AnalysisWindow, RunningAutomaticallyFollowsTheDataSignalAndLocksTheChoice)
{
    FakeProgram program;
    // The minimum of 0.1 at 2 MHz gives VSWR 1.1/0.9 ≈ 1.22, under 2.56, while 0.5 gives 1.5/0.5 =
    // 3. So only the middle point lies inside the dip.
    program.setSweep(DataList{{1000000, 0.5, 0}, {2000000, 0.1, 0}, {3000000, 0.5, 0}});
    AnalysisWindow window(program.context());
    QAction dataAvailable;
    // The window is told which object and signal announce new data; here the test fires that
    // signal by triggering the action.
    window.setDataAvailableSignal(&dataAvailable, &QAction::triggered);
    window.analysis_list->setCurrentIndex(6);  // MagLoop
    auto *loop = dynamic_cast<MagLoopAnalysis *>(window.analysis);
    ASSERT_TRUE(loop);

    // The signal is ignored until automatic runs are on, so no range is set yet.
    dataAvailable.trigger();
    EXPECT_TRUE(program.starts.empty());  // not yet automatic

    window.checkbox_run_automatically->setChecked(true);
    EXPECT_FALSE(window.analysis_list->isEnabled());
    dataAvailable.trigger();
    dataAvailable.trigger();
    // One-point dip at 2 MHz: ±250 kHz each time.
    EXPECT_EQ(program.starts, (std::vector<std::int64_t>{1750000, 1750000}));
    EXPECT_EQ(program.ends, (std::vector<std::int64_t>{2250000, 2250000}));
    // Each run replaces the previous results, so two runs still leave one minimum.
    EXPECT_EQ(loop->minimums.size(), 1u);

    window.checkbox_run_automatically->setChecked(false);
    EXPECT_TRUE(window.analysis_list->isEnabled());
    dataAvailable.trigger();
    // Once automatic runs are off, the signal sets no further range, so the count stays at 2.
    EXPECT_EQ(program.starts.size(), 2u);
}

TEST(AnalysisWindow, RunBeforeAnySweepShowsEachNoDataBehaviour)
{
    FakeProgram program;
    AnalysisWindow window(program.context());
    // Entries 0 to 3 are each run with empty data. Each panel keeps its own message.
    for (int i = 0; i < 4; ++i) {
        window.analysis_list->setCurrentIndex(i);
        window.runAnalysis();
    }
    const auto &all = window.analyses();
    EXPECT_EQ(dynamic_cast<LowPassAnalysis *>(all[0].get())->result_label->text(), "No data to analyse.");
    EXPECT_EQ(dynamic_cast<BandPassAnalysis *>(all[1].get())->result_label->text(), "No data to analyse.");
    EXPECT_EQ(dynamic_cast<LowPassAnalysis *>(all[2].get())->result_label->text(), "No data to analyse.");
    EXPECT_EQ(dynamic_cast<BandPassAnalysis *>(all[3].get())->result_label->text(), "No data to analyse.");

    window.analysis_list->setCurrentIndex(4);
    window.runAnalysis();
    auto *peak = dynamic_cast<SimplePeakSearchAnalysis *>(window.analysis);
    // Peak search with no data leaves its result fields empty.
    EXPECT_TRUE(peak->peak_frequency->text().isEmpty());

    window.analysis_list->setCurrentIndex(5);
    window.runAnalysis();
    // Each message names the panel's own default limit.
    EXPECT_TRUE(formRows(window.analysis->widget()).endsWith("No areas found with VSWR below 1.5."));
    window.analysis_list->setCurrentIndex(6);
    window.runAnalysis();
    EXPECT_TRUE(formRows(window.analysis->widget()).endsWith("No areas found with VSWR below 2.56."));
    // Without data no analysis touches the sweep range or any marker.
    EXPECT_TRUE(program.starts.empty());
    EXPECT_TRUE(program.moves.empty());
}

TEST(AnalysisPanels, BandPassMovesThreeMarkersAndSkipsMissingOnes)
{
    FakeProgram program;
    // The points run from 1.0 to 2.1 MHz in 100 kHz steps, and marker 1 sits at index 5 (1.5 MHz,
    // 0 dB). On the lower side the first point below −3 dB is 1.3 MHz (−10 dB); on the upper side
    // it is 1.8 MHz.
    program.setSweep(gains({-40, -30, -20, -10, -2, 0, 0, -2, -10, -20, -30, -40}));
    program.locations[0] = 5;
    BandPassAnalysis band(program.context());
    band.runAnalysis();
    // The nearest points outside the pass band lie 10 dB down, too far to catch the -3 dB edges.
    EXPECT_EQ(band.result_label->text(),
              "Analysis complete (12 points)\nInsufficient data for analysis. Increase segment count.");
    // The moves come in this order: marker 2 to the lower edge, marker 3 to the upper edge, and
    // marker 1 to the geometric centre, √(1.3e6·1.8e6) ≈ 1.5297 MHz.
    ASSERT_EQ(program.moves.size(), 3u);
    EXPECT_EQ(program.moves[0], (std::pair<int, std::int64_t>{2, 1300000}));
    EXPECT_EQ(program.moves[1], (std::pair<int, std::int64_t>{3, 1800000}));
    EXPECT_EQ(program.moves[2].first, 1);
    EXPECT_EQ(program.moves[2].second, std::llround(std::sqrt(1.3e6 * 1.8e6)));

    // A single marker: the moves of markers 2 and 3 are skipped, the results still shown.
    program.moves.clear();
    // With a single marker the count is 1, so only marker 1 is moved.
    program.locations = {5};
    band.runAnalysis();
    EXPECT_EQ(program.moves.size(), 1u);
    EXPECT_FALSE(band.center_frequency_label->text().isEmpty());

    // A new run clears what the last one showed.
    program.setSweep({});
    band.runAnalysis();
    EXPECT_EQ(band.result_label->text(), "No data to analyse.");
    EXPECT_TRUE(band.center_frequency_label->text().isEmpty());
    EXPECT_TRUE(band.upper_db_per_decade_label->text().isEmpty());
}

// The fake's lists start as three points at −3, −1 and −2 dB, 1.0 to 1.2 MHz. The defaults are S21
// gain, highest value, no marker move, so the peak is −1 dB shown with one decimal.
TEST(AnalysisPanels, PeakSearchKeepsItsResultWithoutDataAndMovesMarkerOneWhenAsked)
{
    FakeProgram program;
    program.setSweep(gains({-3, -1, -2}));
    SimplePeakSearchAnalysis peak(program.context());
    peak.runAnalysis();
    EXPECT_EQ(peak.peak_value->text(), "-1.0 dB");
    EXPECT_TRUE(program.moves.empty());

    // A run whose selected list is empty leaves the earlier result in place instead of clearing
    // it.
    program.s21 = emptyData();  // a one-port file
    peak.runAnalysis();
    EXPECT_EQ(peak.peak_value->text(), "-1.0 dB");

    // S11 holds the same list, so the lowest VSWR is at the smallest reflection, 10^(−3/20) ≈
    // 0.708 at 1 MHz, which gives VSWR about 5.85.
    peak.rbtn_data_vswr->setChecked(true);
    peak.rbtn_peak_negative->setChecked(true);
    peak.checkbox_move_marker->setChecked(true);
    peak.runAnalysis();
    // The lowest VSWR is where the reflection is smallest: the -3 dB point.
    EXPECT_EQ(program.moves, (std::vector<std::pair<int, std::int64_t>>{{1, 1000000}}));
}

TEST(AnalysisPanels, VswrRowsAreReplacedByEachRun)
{
    FakeProgram program;
    DataList s11;
    // Each VSWR value becomes the reflection magnitude (v−1)/(v+1), for example 2.0 → 1/3 and 1.1
    // → 0.1/2.1; points lie 100 kHz apart from 1 MHz. S21 stays empty.
    for (double v : {2.0, 1.2, 1.1, 1.3, 2.0, 1.4, 2.0})
        s11.push_back({1000000 + static_cast<std::int64_t>(s11.size()) * 100000, (v - 1) / (v + 1), 0});
    program.s11 = shareData(s11);
    VSWRAnalysis vswr(program.context());
    vswr.runAnalysis();
    QStringList rows = formRows(vswr.widget());
    // The first four rows are the settings part. At limit 1.5 the area runs 1.1–1.3 MHz (VSWR 1.2,
    // 1.1, 1.3) with its minimum of 1.1 at 1.2 MHz; the lone 1.4 at 1.5 MHz is listed as a low
    // spot.
    EXPECT_EQ(rows.mid(4), (QStringList{"Start|1.10000MHz", "Minimum|1.20000MHz (1.1)", "End|1.30000MHz",
                                        "Span|200.000kHz", "----", "Low spot|1.50000MHz"}));

    vswr.input_vswr_limit->setValue(3.0);  // every point but the last is inside now
    vswr.runAnalysis();
    // Nothing from the earlier run remains: the low-spot row is gone and a single area is listed.
    rows = formRows(vswr.widget());
    EXPECT_EQ(rows.mid(4), (QStringList{"Start|1.00000MHz", "Minimum|1.20000MHz (1.1)", "End|1.50000MHz",
                                        "Span|500.000kHz"}));
}
