// The display settings window on the services it changes (chart set, chart grid, marker
// set, band table, settings store), and in the main window: what a fresh, a changed and a
// damaged store give, each control reaching every chart (copies included) and the markers.
#include "gui/ChartGrid.h"
#include "gui/Charts/Chart.h"
#include "gui/Charts/ChartSet.h"
#include "gui/Charts/LogMag.h"
#include "gui/Controls/MarkerControl.h"
#include "gui/Marker/MarkerSet.h"
#include "gui/Marker/Widget.h"
#include "gui/Settings/BandsModel.h"
#include "gui/Settings/WindowScheme.h"
#include "gui/Wavelore.h"
#include "gui/Windows/BandsWindow.h"
#include "gui/Windows/DisplaySettingsWindow.h"
#include "gui/Windows/MarkerSettingsWindow.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QMap>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>

using namespace wavelore;

namespace {

// Opens the band table's own INI store at user scope, apart from the main settings store; SetUp
// clears it, and the damaged-store test writes its file directly through its file name.
QSettings bandsStore()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, "Wavelore", "Bands");
}

// Builds a sweep of `points` entries: the first field starts at 1000000 and grows by 100000 per
// entry, the second falls by 0.004 from 0.5, and the third stays 0.1. For example, 3 points give
// 1000000/0.5, 1100000/0.496 and 1200000/0.492.
DataList sweepOf(int points)
{
    DataList list;
    for (int i = 0; i < points; ++i)
        list.push_back({1000000 + i * 100000, 0.5 - 0.004 * i, 0.1});
    return list;
}

// Collects the texts of all items in order, so a whole drop-down, placeholder "None" included, can
// be compared with one list.
QStringList itemsOf(const QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// Answers the window's dialogs from queues; an empty queue answers "cancelled".
struct FakeDialogs {
    // Colours handed out front first, one per colour dialog the window opens.
    std::deque<QColor> colors;
    // Numbers handed out front first, one per number dialog the window opens.
    std::deque<double> values;
    // The lambdas capture this, so the FakeDialogs must outlive the returned Dialogs. Values
    // pushed into the queues after this call still reach the window, which is how tests queue
    // answers on a window that already exists.
    Dialogs dialogs()
    {
        Dialogs d;
        // An empty queue gives an invalid QColor. The cancelled-dialog test shows the window then
        // leaves the style and the store as they were.
        d.color = [this](QWidget *, const QColor &) {
            if (colors.empty())
                return QColor();
            const QColor next = colors.front();
            colors.pop_front();
            return next;
        };
        // The window, the titles and the numeric arguments are ignored. An empty queue gives
        // nullopt, which the window takes as a cancelled entry.
        d.getDoubleAtLeast = [this](QWidget *, const QString &, const QString &, double, double,
                                    int) -> std::optional<double> {
            if (values.empty())
                return std::nullopt;
            const double next = values.front();
            values.pop_front();
            return next;
        };
        return d;
    }
};

// The services of the window without a main window: a chart area with its grid, the
// marker set and its panel over sweep lists of the test's own, the band table.
struct DisplayRig {
    // prepare writes into the store before anything reads it.
    explicit DisplayRig(const std::function<void(QSettings &)> &prepare = {})
        : prepared(prepareStore(prepare))
    {
        // The charts must know the marker set and the band table before the window is built, so
        // that what the window changes can reach markers and bands drawn on the charts.
        charts.setMarkers(&markers.markers());
        charts.setBands(&bands);
        // Built in the body, after every member exists, because the window takes references to the
        // services. The dialogs come from `answers`, which lives as long as the rig.
        window = std::make_unique<DisplaySettingsWindow>(
            DisplaySettingsWindow::Services{charts, grid, markers, bands, settings}, QIcon(), nullptr,
            answers.dialogs());
    }
    // Replaces both shared lists with fresh sweeps. The marker set is refreshed from them before
    // the charts get the pair, and its provider lambda returns these same members afterwards.
    void sweep(int points)
    {
        s11 = shareData(sweepOf(points));
        s21 = shareData(sweepOf(points));
        markers.refresh(*s11, *s21);
        charts.setSweep({s11, s21});
    }
    // An empty cell reads as "-", so a test can compare all six cells as one string list.
    QString at(int row, int column) const
    {
        const Chart *chart = grid.chartAt(row, column);
        return chart ? chart->name : QStringLiteral("-");
    }
    // Every chart, copies and pop-outs included, has the style of the chart set.
    ::testing::AssertionResult allChartsStyled() const
    {
        for (const Chart *chart : charts.subscribing_charts())
            if (!(chart->chartStyle() == charts.style()))
                return ::testing::AssertionFailure() << chart->name.toStdString() << " has another style";
        return ::testing::AssertionSuccess();
    }
    // Reads through a separate store object, so a test checks what the window wrote to the
    // settings store rather than what its controls show.
    QVariant stored(const char *key) const { return test::mainSettings().value(key); }

    // Without a prepare function nothing is written. Otherwise the values are synced, so the rig's
    // stores, built after this, read them.
    static bool prepareStore(const std::function<void(QSettings &)> &prepare)
    {
        if (!prepare)
            return false;
        QSettings store = test::mainSettings();
        prepare(store);
        store.sync();
        return true;
    }

    // Declared first on purpose: members are built in declaration order, so the store is prepared
    // before `settings`, the grid, the markers and the window read it.
    bool prepared;
    // Plays the main window: the area's parent and the second argument of the chart set.
    QWidget main;
    // Owned by `main` through the Qt parent, as the layout is owned by the area; neither is
    // deleted by hand.
    QWidget *area = new QWidget(&main);
    QGridLayout *layout = new QGridLayout(area);
    // The one store shared by the grid, the marker set, the marker panel and the window.
    QSettings settings = test::mainSettings();
    ChartSet charts{area, &main};
    // Places the charts named in the store into the area's layout.
    ChartGrid grid{charts, settings, *layout};
    SharedData s11 = emptyData();
    SharedData s21 = emptyData();
    // The provider returns the rig's current lists, so after sweep() the marker set sees the new
    // data without being rebuilt.
    MarkerSet markers{settings, [this] { return std::pair{s11, s21}; }};
    // The marker panel; the tests watch its delta switch and its form rows while the window adds
    // and removes markers.
    MarkerControl control{markers, settings};
    BandsModel bands;
    FakeDialogs answers;
    // Declared last, so it is destroyed first, before the services it refers to.
    std::unique_ptr<DisplaySettingsWindow> window;
};

// Swaps the exit hook for a no-op so that closing does not end the test process. The close event
// goes straight to the main window, and the restart and damaged-store tests close a program this
// way before starting the next one.
void closeWindow(Wavelore &w)
{
    w.exitProcess = [](int) {};
    QCloseEvent event;
    QCoreApplication::sendEvent(&w, &event);
}

// The main window keeps its display settings window under the name "setup". The cast is only as
// good as that registration.
DisplaySettingsWindow &setupOf(Wavelore &w)
{
    return *static_cast<DisplaySettingsWindow *>(w.windows.value("setup"));
}

class DisplaySettingsTest : public ::testing::Test {
protected:
    // Both stores are cleared before each test, so every test starts from a fresh store unless it
    // writes one itself.
    void SetUp() override
    {
        test::mainSettings().clear();
        bandsStore().clear();
    }
};

}  // namespace

TEST_F(DisplaySettingsTest, FreshStoreGivesTheDefaults)
{
    DisplayRig rig;
    DisplaySettingsWindow &w = *rig.window;
    EXPECT_EQ(w.windowTitle(), "Display settings");
    EXPECT_TRUE(w.returnloss_negative->isChecked());
    EXPECT_FALSE(w.show_lines_option->isChecked());
    EXPECT_FALSE(w.dark_mode_option->isChecked());
    EXPECT_TRUE(w.dark_mode_option->isEnabled());
    EXPECT_EQ(w.point_size_input->value(), 2);
    EXPECT_EQ(w.line_thickness_input->value(), 1);
    EXPECT_EQ(w.marker_size_input->value(), 6);
    EXPECT_EQ(w.marker_size_input->suffix(), " px");
    EXPECT_TRUE(w.marker_at_center->isChecked());
    EXPECT_FALSE(w.use_custom_colors->isChecked());
    for (QPushButton *custom : {w.btn_background_color, w.btn_foreground_color, w.btn_text_color})
        EXPECT_FALSE(custom->isEnabled());
    EXPECT_EQ(w.font_dropdown->currentText(), "8");
    // The font size is applied to the whole application, not only to the window.
    EXPECT_EQ(QApplication::font().pointSize(), 8);
    EXPECT_FALSE(w.show_bands->isChecked());
    EXPECT_EQ(itemsOf(w.vswr_marker_dropdown), QStringList{"None"});
    // The band table gets its colour from the window's defaults, with alpha 48.
    EXPECT_EQ(rig.bands.color, QColor(128, 128, 128, 48));
    // A colour button shows its colour as the button's text colour.
    EXPECT_EQ(w.btn_sweep_color->palette().color(QPalette::ButtonText), QColor(160, 140, 20, 128));

    // Light colours, and the charts draw markers half the marker size.
    const ChartStyle &style = rig.charts.style();
    EXPECT_EQ(style.sweepColor, QColor(160, 140, 20, 128));
    EXPECT_EQ(style.secondarySweepColor, QColor(20, 160, 140, 128));
    EXPECT_EQ(style.referenceColor, QColor(0, 0, 255, 48));
    EXPECT_EQ(style.secondaryReferenceColor, QColor(0, 0, 255, 48));
    EXPECT_EQ(style.backgroundColor, QColor(Qt::white));
    EXPECT_EQ(style.foregroundColor, QColor(Qt::lightGray));
    EXPECT_EQ(style.textColor, QColor(Qt::black));
    EXPECT_EQ(style.swrColor, QColor(192, 0, 0, 128));
    EXPECT_EQ(style.pointSize, 2);
    EXPECT_EQ(style.lineThickness, 1);
    // Half of the marker size 6.
    EXPECT_EQ(style.markerHalfWidth, 3);
    EXPECT_FALSE(style.drawLines || style.drawMarkerNumbers || style.filledMarkers || style.markerAtTip);
    EXPECT_TRUE(rig.allChartsStyled());

    // The default grid, with the same choices in every drop-down.
    EXPECT_EQ(
        QStringList({rig.at(0, 0), rig.at(0, 1), rig.at(0, 2), rig.at(1, 0), rig.at(1, 1), rig.at(1, 2)}),
        QStringList({"S11 Smith Chart", "S11 Return Loss", "-", "S21 Polar Plot", "S21 Gain", "-"}));
    // Every cell's drop-down offers the grid's full list of choices, so an empty cell such as (1,
    // 2) lists the same items as a filled one.
    EXPECT_EQ(itemsOf(w.chart_dropdowns[1][2]), rig.grid.choices());
    EXPECT_EQ(w.chart_dropdowns[1][1]->currentText(), "S21 Gain");

    // What was read is in the store at once.
    EXPECT_EQ(rig.stored("MarkerSize").toInt(), 6);
    EXPECT_EQ(rig.stored("FontSize").toString(), "8");
    EXPECT_EQ(rig.stored("SweepColor").value<QColor>(), QColor(160, 140, 20, 128));
    // With no VSWR value the key is absent rather than stored empty.
    EXPECT_FALSE(rig.stored("VSWRMarkers").isValid());
}

TEST_F(DisplaySettingsTest, TypedOddMarkerSizeBecomesEvenAndReachesEveryChart)
{
    DisplayRig rig;
    DisplaySettingsWindow &w = *rig.window;
    // A pop-out made before the change, to show that the change reaches it too.
    Chart *popout = rig.charts.popoutChart(rig.charts.chart("s11", "smith"));

    QSpinBox *box = w.marker_size_input;
    // The text is selected first, so the typed digit replaces the 6 instead of adding to it.
    box->selectAll();
    QTest::keyClicks(box, "7");
    EXPECT_EQ(box->value(), 7);
    // The half width stays 3 from the default 6, so 7 has not been applied.
    EXPECT_EQ(rig.charts.style().markerHalfWidth, 3);  // an odd size is not applied
    EXPECT_EQ(rig.stored("MarkerSize").toInt(), 6);
    // Only finishing the entry with Return applies it, and 7 then becomes 8.
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(box->value(), 8);
    EXPECT_EQ(rig.stored("MarkerSize").toInt(), 8);
    // 8 / 2 = 4, on the chart set and on the pop-out alike.
    EXPECT_EQ(rig.charts.style().markerHalfWidth, 4);
    EXPECT_EQ(popout->chartStyle().markerHalfWidth, 4);
    EXPECT_TRUE(rig.allChartsStyled());

    // The arrows step by two.
    box->stepUp();
    EXPECT_EQ(rig.charts.style().markerHalfWidth, 5);
}

TEST_F(DisplaySettingsTest, EachOptionIsStoredAndReachesTheCharts)
{
    // One case per option: what to do in the window, the key and value it must store, and a test
    // that the option shows in a chart style.
    struct Case {
        const char *name;
        std::function<void(DisplaySettingsWindow &, FakeDialogs &)> act;
        const char *key;
        QVariant stored;
        std::function<bool(const ChartStyle &)> applied;
    };
    // The alpha of 40 also checks that transparency is kept.
    const QColor picked(10, 20, 30, 40);
    const Case cases[] = {
        {"show lines", [](auto &w, auto &) { w.show_lines_option->click(); }, "ShowLines", true,
         [](const ChartStyle &s) { return s.drawLines; }},
        {"marker numbers", [](auto &w, auto &) { w.show_marker_number_option->click(); }, "ShowMarkerNumbers",
         true, [](const ChartStyle &s) { return s.drawMarkerNumbers; }},
        {"filled markers", [](auto &w, auto &) { w.filled_marker_option->click(); }, "FilledMarkers", true,
         [](const ChartStyle &s) { return s.filledMarkers; }},
        {"data point at the tip", [](auto &w, auto &) { w.marker_at_tip->click(); }, "MarkerAtTip", true,
         [](const ChartStyle &s) { return s.markerAtTip; }},
        {"point size", [](auto &w, auto &) { w.point_size_input->setValue(5); }, "PointSize", 5,
         [](const ChartStyle &s) { return s.pointSize == 5; }},
        {"line thickness", [](auto &w, auto &) { w.line_thickness_input->setValue(3); }, "LineThickness", 3,
         [](const ChartStyle &s) { return s.lineThickness == 3; }},
        {"sweep colour",
         [&](auto &w, auto &a) {
             a.colors.push_back(picked);
             w.btn_sweep_color->click();
         },
         "SweepColor", picked, [&](const ChartStyle &s) { return s.sweepColor == picked; }},
        {"second sweep colour",
         [&](auto &w, auto &a) {
             a.colors.push_back(picked);
             w.btn_secondary_sweep_color->click();
         },
         "SecondarySweepColor", picked, [&](const ChartStyle &s) { return s.secondarySweepColor == picked; }},
        {"reference colour",
         [&](auto &w, auto &a) {
             a.colors.push_back(picked);
             w.btn_reference_color->click();
         },
         "ReferenceColor", picked, [&](const ChartStyle &s) { return s.referenceColor == picked; }},
        {"second reference colour",
         [&](auto &w, auto &a) {
             a.colors.push_back(picked);
             w.btn_secondary_reference_color->click();
         },
         "SecondaryReferenceColor", picked,
         [&](const ChartStyle &s) { return s.secondaryReferenceColor == picked; }},
        {"VSWR colour",
         [&](auto &w, auto &a) {
             a.colors.push_back(picked);
             w.btn_vswr_color->click();
         },
         "VSWRColor", picked, [&](const ChartStyle &s) { return s.swrColor == picked; }},
    };
    // Each case gets a fresh rig, so no option carries over to the next case.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared because the previous case's rig wrote its change into the store.
        test::mainSettings().clear();
        DisplayRig rig;
        // The pop-out exists before the change, so the change has to reach a chart outside the
        // grid.
        Chart *popout = rig.charts.popoutChart(rig.charts.chart("s21", "log_mag"));
        // The default must not already pass the check, or the case would prove nothing.
        EXPECT_FALSE(c.applied(rig.charts.style()));
        c.act(*rig.window, rig.answers);
        // Compared as text, so the value read back from the store only has to match in its textual
        // form.
        EXPECT_EQ(rig.stored(c.key).toString(), c.stored.toString());
        EXPECT_TRUE(c.applied(rig.charts.style()));
        EXPECT_TRUE(c.applied(popout->chartStyle()));
        EXPECT_TRUE(rig.allChartsStyled());
    }
}

TEST_F(DisplaySettingsTest, CancelledColourDialogChangesNothing)
{
    DisplayRig rig;
    const ChartStyle before = rig.charts.style();
    // No colour is queued, so the dialog answers with an invalid colour.
    rig.window->btn_sweep_color->click();  // no answer queued: cancelled
    // An invalid colour given directly is ignored as well.
    rig.window->setColor(DisplaySettingsWindow::VSWR, QColor());
    // So is a colour name the window does not know.
    rig.window->setColor("no such colour", Qt::green);
    // The whole chart style is unchanged, not just the sweep colour.
    EXPECT_EQ(rig.charts.style(), before);
    EXPECT_EQ(rig.stored("SweepColor").value<QColor>(), QColor(160, 140, 20, 128));
    EXPECT_EQ(rig.stored("VSWRColor").value<QColor>(), QColor(192, 0, 0, 128));
}

TEST_F(DisplaySettingsTest, CustomColoursAndDarkModeExcludeEachOther)
{
    DisplayRig rig;
    DisplaySettingsWindow &w = *rig.window;
    // Dark mode gives black background and white text, with the same light grey foreground as the
    // light scheme.
    w.dark_mode_option->click();
    EXPECT_TRUE(rig.stored("DarkMode").toBool());
    EXPECT_EQ(rig.charts.style().backgroundColor, QColor(Qt::black));
    EXPECT_EQ(rig.charts.style().foregroundColor, QColor(Qt::lightGray));
    EXPECT_EQ(rig.charts.style().textColor, QColor(Qt::white));

    // Custom colours uncheck, disable and store dark mode off.
    w.use_custom_colors->click();
    EXPECT_FALSE(w.dark_mode_option->isChecked());
    EXPECT_FALSE(w.dark_mode_option->isEnabled());
    EXPECT_FALSE(rig.stored("DarkMode").toBool());
    EXPECT_TRUE(rig.stored("UseCustomColors").toBool());
    EXPECT_TRUE(w.btn_background_color->isEnabled());
    EXPECT_EQ(rig.charts.style().backgroundColor, QColor(Qt::white));

    const QColor background(30, 30, 60);
    const QColor text(Qt::yellow);
    // The answers are taken in click order: background first, then text.
    rig.answers.colors = {background, text};
    w.btn_background_color->click();
    w.btn_text_color->click();
    // A picked custom colour is stored under its own key.
    EXPECT_EQ(rig.stored("BackgroundColor").value<QColor>(), background);
    EXPECT_EQ(rig.charts.style().backgroundColor, background);
    EXPECT_EQ(rig.charts.style().textColor, text);
    EXPECT_TRUE(rig.allChartsStyled());

    // Off again: the light scheme is back, the custom colours are kept for later.
    w.use_custom_colors->click();
    EXPECT_TRUE(w.dark_mode_option->isEnabled());
    EXPECT_FALSE(w.btn_background_color->isEnabled());
    EXPECT_EQ(rig.charts.style().backgroundColor, QColor(Qt::white));
    EXPECT_EQ(rig.charts.style().textColor, QColor(Qt::black));
    EXPECT_EQ(rig.stored("BackgroundColor").value<QColor>(), background);
}

TEST_F(DisplaySettingsTest, DarkModeDarkensEveryWindowAndBrightensUntouchedTraceColours)
{
    // Taken before the rig exists, so the light palette can be compared after dark mode is turned
    // off.
    const QPalette light = QApplication::palette();
    DisplayRig rig;
    DisplaySettingsWindow &w = *rig.window;
    w.dark_mode_option->click();
    const QPalette dark = QApplication::palette();
    // The application palette becomes darkPalette(), with dark windows and light text.
    EXPECT_EQ(dark.color(QPalette::Window), darkPalette().color(QPalette::Window));
    EXPECT_LT(dark.color(QPalette::Window).lightness(), 80);
    EXPECT_GT(dark.color(QPalette::WindowText).lightness(), 200);
    // Text on the base colour must stand out by more than 150 in lightness.
    EXPECT_GT(dark.color(QPalette::Text).lightness() - dark.color(QPalette::Base).lightness(), 150);
    QCoreApplication::processEvents();  // the palette reaches the widgets by event
    // The window itself is dark, so the palette is set for the whole application and not only for
    // the charts.
    EXPECT_EQ(w.palette().color(QPalette::Window), dark.color(QPalette::Window));  // not only the charts
    EXPECT_EQ(rig.charts.style().sweepColor, DisplaySettings::DARK_SWEEP_COLOR);
    EXPECT_EQ(rig.charts.style().secondarySweepColor, DisplaySettings::DARK_SECONDARY_SWEEP_COLOR);
    EXPECT_EQ(rig.charts.style().referenceColor, DisplaySettings::DARK_REFERENCE_COLOR);
    // Marker 3's default blue is lightened on black, and kept in the store as the default.
    const Marker *third = rig.markers.markers()[2];
    ASSERT_EQ(third->index, 3);
    EXPECT_EQ(third->color, Marker::defaultColorOnDark(3));
    EXPECT_GT(third->color.lightness(), Marker::defaultColor(3).lightness());
    rig.markers.save();
    // Saving writes the light default, so the lightened colour exists only while dark mode is on.
    EXPECT_EQ(test::mainSettings().value(third->colorKey()).value<QColor>(), Marker::defaultColor(3));

    // A colour the user chose is theirs in either mode.
    const QColor chosen(200, 50, 50, 200);
    rig.answers.colors = {chosen};
    // Picked while dark mode is on; the colour stays the same after dark mode is turned off.
    w.btn_sweep_color->click();
    EXPECT_EQ(rig.charts.style().sweepColor, chosen);

    w.dark_mode_option->click();
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), light.color(QPalette::Window));
    EXPECT_EQ(QApplication::palette().color(QPalette::WindowText), light.color(QPalette::WindowText));
    // An untouched reference colour returns to the light default.
    EXPECT_EQ(rig.charts.style().referenceColor, DisplaySettings().referenceColor);
    EXPECT_EQ(rig.charts.style().sweepColor, chosen);
    // The marker gets its light default back as well.
    EXPECT_EQ(third->color, Marker::defaultColor(3));
}

TEST_F(DisplaySettingsTest, VswrValuesAreListedStoredAndDrawnOnS11Charts)
{
    DisplayRig rig;
    DisplaySettingsWindow &w = *rig.window;
    // A copy of an S11 chart, to show that VSWR values reach copies too.
    Chart *s11copy = rig.charts.copyChart(rig.charts.chart("s11", "vswr"));
    // True only if every S11 chart, the copy included, draws exactly the expected values.
    const auto drawnOnS11 = [&rig](std::set<double> expected) {
        for (const Chart *chart : rig.charts.s11charts())
            if (chart->swrMarkers != expected)
                return false;
        return true;
    };

    // The queue is empty, so the number dialog is cancelled and nothing is added.
    w.btn_add_vswr->click();  // cancelled
    EXPECT_EQ(itemsOf(w.vswr_marker_dropdown), QStringList{"None"});

    rig.answers.values = {1.5};
    w.btn_add_vswr->click();
    // The first value replaces the "None" placeholder.
    EXPECT_EQ(itemsOf(w.vswr_marker_dropdown), QStringList{"1.5"});
    EXPECT_TRUE(drawnOnS11({1.5}));
    EXPECT_EQ(s11copy->swrMarkers, std::set<double>{1.5});
    // VSWR values are drawn on S11 charts only.
    EXPECT_TRUE(rig.charts.chart("s21", "log_mag")->swrMarkers.empty());
    EXPECT_EQ(rig.stored("VSWRMarkers").toStringList(), QStringList{"1.5"});

    w.btn_remove_vswr->click();
    EXPECT_EQ(itemsOf(w.vswr_marker_dropdown), QStringList{"None"});
    EXPECT_TRUE(drawnOnS11({}));
    // Removing the last value deletes the key and brings "None" back.
    EXPECT_FALSE(rig.stored("VSWRMarkers").isValid());
    w.btn_remove_vswr->click();  // "None" selected: nothing happens
    EXPECT_EQ(itemsOf(w.vswr_marker_dropdown), QStringList{"None"});

    // The same value twice: listed twice, drawn once; removing one entry takes it off the
    // charts while the other stays listed.
    rig.answers.values = {2, 1.5, 1.5};
    w.btn_add_vswr->click();
    w.btn_add_vswr->click();
    w.btn_add_vswr->click();
    // Values are listed with at least one decimal, so 2 shows as "2.0".
    EXPECT_EQ(itemsOf(w.vswr_marker_dropdown), QStringList({"2.0", "1.5", "1.5"}));
    // The newest entry is selected, so the remove button takes the second 1.5.
    EXPECT_EQ(w.vswr_marker_dropdown->currentIndex(), 2);
    EXPECT_TRUE(drawnOnS11({1.5, 2}));
    w.btn_remove_vswr->click();
    EXPECT_EQ(itemsOf(w.vswr_marker_dropdown), QStringList({"2.0", "1.5"}));
    EXPECT_TRUE(drawnOnS11({2}));
    // The store keeps the listed values, the remaining 1.5 included, and writes 2 without a
    // decimal.
    EXPECT_EQ(rig.stored("VSWRMarkers").toStringList(), QStringList({"2", "1.5"}));
}

TEST_F(DisplaySettingsTest, StoredVswrValuesAreListedAndDrawnAtStart)
{
    // Each case is a stored value as the store holds it, the items expected in the list, and the
    // values expected on a chart.
    struct Case {
        const char *name;
        QVariant stored;
        QStringList listed;
        std::set<double> drawn;
    };
    const Case cases[] = {
        {"a list", QVariantList{1.5, 3.0}, {"1.5", "3.0"}, {1.5, 3}},
        {"a single number", 2.5, {"2.5"}, {2.5}},
        {"a single zero", 0, {"None"}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The value is written before the rig builds the window, so it is read at start.
        DisplayRig rig([&c](QSettings &s) { s.setValue("VSWRMarkers", c.stored); });
        EXPECT_EQ(itemsOf(rig.window->vswr_marker_dropdown), c.listed);
        // The first item is selected at start, whatever the list holds.
        EXPECT_EQ(rig.window->vswr_marker_dropdown->currentIndex(), 0);
        EXPECT_EQ(rig.charts.chart("s11", "smith")->swrMarkers, c.drawn);
    }
}

TEST_F(DisplaySettingsTest, RemovingToOneMarkerDisablesRemoveAndTheDeltaMarker)
{
    // The store asks for two markers, so one removal leaves one.
    DisplayRig rig([](QSettings &s) { s.setValue("MarkerCount", 2); });
    DisplaySettingsWindow &w = *rig.window;
    rig.control.check_delta->click();
    ASSERT_TRUE(rig.markers.deltaEnabled());
    EXPECT_TRUE(w.btn_remove_marker->isEnabled());
    // The form's row count before removal. The row count returns to it when a marker is added
    // again.
    const int rows = rig.control.formLayout->rowCount();

    // One marker left: the delta marker loses its second end, so its switch is turned off and
    // disabled, and its box is hidden.
    w.btn_remove_marker->click();
    ASSERT_EQ(rig.markers.markers().size(), 1);
    EXPECT_FALSE(w.btn_remove_marker->isEnabled());
    EXPECT_FALSE(rig.control.check_delta->isEnabled());
    EXPECT_FALSE(rig.control.check_delta->isChecked());
    EXPECT_FALSE(rig.markers.deltaEnabled());
    EXPECT_TRUE(rig.markers.view(rig.markers.deltaMarker())->group_box->isHidden());
    // The removed marker's read-out row leaves the panel.
    EXPECT_EQ(rig.control.formLayout->rowCount(), rows - 1);
    // Called directly, since the button is disabled; the last marker still stays.
    w.removeMarker();  // the last marker stays
    EXPECT_EQ(rig.markers.markers().size(), 1);

    // Added again: a row just above the delta switch, named by its number, placed on the
    // sweep at once; the charts draw it.
    rig.sweep(11);
    w.btn_add_marker->click();
    ASSERT_EQ(rig.markers.markers().size(), 2);
    Marker *added = rig.markers.markers()[1];
    EXPECT_EQ(added->name, "Marker 2");
    EXPECT_EQ(added->location, 10);
    // The new marker already has a return-loss read-out, so it is placed on the sweep without a
    // further refresh.
    EXPECT_FALSE(added->readout("returnloss").isEmpty());
    EXPECT_TRUE(w.btn_remove_marker->isEnabled());
    EXPECT_TRUE(rig.control.check_delta->isEnabled());
    EXPECT_EQ(rig.control.formLayout->rowCount(), rows);
    // The label of row 1 in the panel's form names the new marker.
    QWidget *caption = rig.control.formLayout->itemAt(1, QFormLayout::LabelRole)->widget();
    EXPECT_EQ(static_cast<QLabel *>(caption)->text(), "Marker 2");
    EXPECT_EQ(rig.charts.chart("s11", "smith")->markerList().size(), 2);
}

TEST_F(DisplaySettingsTest, PositiveReturnLossFlipsTheChartAndEveryReadout)
{
    DisplayRig rig;
    DisplaySettingsWindow &w = *rig.window;
    // A sweep of 21 points, so the markers have return-loss read-outs.
    rig.sweep(21);
    // A copy of the S11 log-magnitude chart, to check that copies are inverted too.
    Chart *copy = rig.charts.copyChart(rig.charts.chart("s11", "log_mag"));
    const auto returnLoss = [&rig](int n) { return rig.markers.markers()[n]->readout("returnloss"); };
    const QString before = returnLoss(1);
    ASSERT_TRUE(before.startsWith('-')) << before.toStdString();
    // The marker settings window shows a sample marker, whose read-out must follow the same
    // switch.
    const QString example = w.marker_window->exampleMarker->readout("returnloss");
    ASSERT_TRUE(example.startsWith('-')) << example.toStdString();

    w.returnloss_positive->click();
    EXPECT_TRUE(rig.stored("ReturnLossPositive").toBool());
    // The loop assumes at least three markers, and each loses its minus sign.
    for (int n = 0; n < 3; ++n)
        EXPECT_FALSE(returnLoss(n).startsWith('-')) << returnLoss(n).toStdString();
    // Only the sign changes: the rest of the text is the same.
    EXPECT_EQ(returnLoss(1), before.mid(1));
    EXPECT_EQ(w.marker_window->exampleMarker->readout("returnloss"), example.mid(1));
    EXPECT_TRUE(rig.markers.deltaMarker()->returnloss_is_positive);
    EXPECT_TRUE(static_cast<LogMagChart *>(rig.charts.chart("s11", "log_mag"))->isInverted);
    EXPECT_TRUE(static_cast<LogMagChart *>(copy)->isInverted);
    // Only S11 log-magnitude charts are inverted; the S21 one keeps its sense.
    EXPECT_FALSE(static_cast<LogMagChart *>(rig.charts.chart("s21", "log_mag"))->isInverted);

    w.returnloss_negative->click();
    EXPECT_EQ(returnLoss(1), before);
    EXPECT_FALSE(static_cast<LogMagChart *>(rig.charts.chart("s11", "log_mag"))->isInverted);
}

TEST_F(DisplaySettingsTest, FontBandsChartsAndTheOtherWindows)
{
    DisplayRig rig;
    DisplaySettingsWindow &w = *rig.window;

    // Choosing a font size applies it at once, stores it, and makes the marker set scale up.
    w.font_dropdown->setCurrentText("11");
    EXPECT_EQ(QApplication::font().pointSize(), 11);
    EXPECT_EQ(rig.stored("FontSize").toString(), "11");
    EXPECT_GT(rig.markers.scaleFactor(), 1.0);

    // The band switch is stored in the band table's own store, not in the main one.
    w.show_bands->click();
    EXPECT_TRUE(rig.bands.enabled);
    EXPECT_TRUE(bandsStore().value("ShowBands").toBool());
    const QColor bandColor(0, 200, 0, 60);
    rig.answers.colors = {bandColor};
    w.btn_bands_color->click();
    EXPECT_EQ(rig.bands.color, bandColor);
    EXPECT_EQ(rig.stored("BandsColor").value<QColor>(), bandColor);

    // A drop-down places its chart; a chart shown elsewhere comes as a copy.
    Chart *smith = rig.grid.chartAt(0, 0);
    w.chart_dropdowns[0][2]->setCurrentText("S11 Smith Chart");
    ASSERT_NE(rig.grid.chartAt(0, 2), nullptr);
    // A chart already shown in the grid is placed as a different object, a copy.
    EXPECT_NE(rig.grid.chartAt(0, 2), smith);
    EXPECT_EQ(rig.at(0, 2), "S11 Smith Chart");
    // Each cell is stored under "Chart" followed by its row and column, here "Chart02".
    EXPECT_EQ(rig.stored("Chart02").toString(), "S11 Smith Chart");
    // "None" empties the cell and is stored as such.
    w.chart_dropdowns[0][0]->setCurrentText("None");
    EXPECT_EQ(rig.at(0, 0), "-");
    EXPECT_EQ(rig.stored("Chart00").toString(), "None");

    w.btn_marker_settings->click();
    EXPECT_TRUE(w.marker_window->isVisible());
    EXPECT_EQ(w.marker_window->windowTitle(), "Marker settings");
    w.btn_manage_bands->click();
    EXPECT_TRUE(w.bands_window->isVisible());
    EXPECT_EQ(w.bands_window->windowTitle(), "Manage bands");
    w.show();
    w.activateWindow();
    // Key clicks need the window to be active, so the test waits for it first.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // Escape hides the window rather than deleting it.
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_TRUE(w.isHidden());
    // The font is an application setting and outlives the rig, so it is set back to 8 for later
    // tests.
    QApplication::setFont(QFont(QApplication::font().family(), 8));
}

// Reading the store alone: values written by hand or by older runs that are not damage.
TEST_F(DisplaySettingsTest, ReadingAcceptsWhatIsNotDamage)
{
    struct Case {
        const char *name;
        const char *key;
        // Written into the file unchanged, as a person editing it would.
        QString text;  // as in the file
        std::function<bool(const DisplaySettings &)> read;
    };
    const Case cases[] = {
        {"bool as 1", "ShowLines", "1", [](const auto &s) { return s.showLines; }},
        {"bool in capitals", "FilledMarkers", "TRUE", [](const auto &s) { return s.filledMarkers; }},
        {"odd marker size, rounded up as the box does", "MarkerSize", "7",
         [](const auto &s) { return s.markerSize == 8 && s.chartStyle().markerHalfWidth == 4; }},
        {"colour name typed by hand", "SweepColor", "#ff0000",
         [](const auto &s) { return s.sweepColor == QColor(255, 0, 0); }},
        {"largest font", "FontSize", "12", [](const auto &s) { return s.fontSize == "12"; }},
        {"VSWR list", "VSWRMarkers", "1.5, 3",
         [](const auto &s) {
             return s.vswrMarkers == QList<double>{1.5, 3};
         }},
        {"a single stored zero is no VSWR value", "VSWRMarkers", "0",
         [](const auto &s) { return s.vswrMarkers.isEmpty(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The file behind the main store; its directory may not exist yet on a fresh machine.
        const QString path = test::mainSettings().fileName();
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // One key under [General] per case, replacing the whole file each time.
            file.write(QStringLiteral("[General]\n%1=%2\n").arg(c.key, c.text).toUtf8());
        }
        // Warnings are captured, so accepted values have to be read without any warning.
        test::LogCapture capture(log::Level::Warning);
        EXPECT_TRUE(c.read(DisplaySettings::read(test::mainSettings())));
        EXPECT_TRUE(capture.records().empty()) << capture.text();
    }

    // Custom colours win over a dark mode stored with them.
    QSettings both = test::mainSettings();
    // Cleared, so only the three keys set here are read.
    both.clear();
    both.setValue("DarkMode", true);
    both.setValue("UseCustomColors", true);
    both.setValue("BackgroundColor", QColor(Qt::darkBlue));
    const DisplaySettings read = DisplaySettings::read(both);
    // Dark mode is read as off when custom colours are stored with it.
    EXPECT_FALSE(read.darkMode);
    EXPECT_EQ(read.chartStyle().backgroundColor, QColor(Qt::darkBlue));
}

// Every choice made in the window survives closing and reopening the program.
TEST_F(DisplaySettingsTest, EveryChoiceSurvivesARestart)
{
    const QColor sweep(1, 2, 3, 200);
    const QColor background(40, 40, 40);
    const QColor bandColor(0, 128, 0, 64);
    const QColor vswrColor(0, 0, 200, 100);
    {
        Wavelore app;
        DisplaySettingsWindow &w = setupOf(app);
        FakeDialogs answers;
        // The order must match the colour clicks below: sweep, background, bands, then VSWR.
        answers.colors = {sweep, background, bandColor, vswrColor};
        answers.values = {1.5, 2.25};
        // The program's own window gets the fake dialogs in place of real ones.
        w.dialogs = answers.dialogs();
        w.returnloss_positive->click();
        w.show_lines_option->click();
        w.btn_sweep_color->click();
        w.point_size_input->setValue(4);
        w.line_thickness_input->setValue(2);
        w.marker_size_input->setValue(10);
        w.show_marker_number_option->click();
        w.filled_marker_option->click();
        w.marker_at_tip->click();
        // Must come before the background click: the custom colour buttons are disabled until this
        // is checked.
        w.use_custom_colors->click();
        w.btn_background_color->click();
        w.font_dropdown->setCurrentText("10");
        w.show_bands->click();
        w.btn_bands_color->click();
        w.btn_vswr_color->click();
        w.btn_add_vswr->click();
        w.btn_add_vswr->click();
        // A fourth marker, after the three the program starts with.
        w.btn_add_marker->click();
        w.chart_dropdowns[0][2]->setCurrentText("S11 VSWR");
        w.chart_dropdowns[1][0]->setCurrentText("None");
        // The program's marker data layout gets the new marker's read-outs as well.
        ASSERT_EQ(app.marker_data_layout()->count(), 4);  // the new marker's read-outs too
        // Closing the program comes before the next start in the same process.
        closeWindow(app);
    }
    // A new program reads everything from the store the first one left.
    Wavelore app;
    DisplaySettingsWindow &w = setupOf(app);
    EXPECT_TRUE(w.returnloss_positive->isChecked());
    EXPECT_TRUE(w.show_lines_option->isChecked());
    EXPECT_EQ(w.point_size_input->value(), 4);
    EXPECT_EQ(w.line_thickness_input->value(), 2);
    EXPECT_EQ(w.marker_size_input->value(), 10);
    EXPECT_TRUE(w.show_marker_number_option->isChecked());
    EXPECT_TRUE(w.filled_marker_option->isChecked());
    EXPECT_TRUE(w.marker_at_tip->isChecked());
    EXPECT_TRUE(w.use_custom_colors->isChecked());
    EXPECT_FALSE(w.dark_mode_option->isEnabled());
    EXPECT_EQ(w.font_dropdown->currentText(), "10");
    EXPECT_EQ(QApplication::font().pointSize(), 10);
    EXPECT_TRUE(w.show_bands->isChecked());
    EXPECT_TRUE(app.bands.enabled);
    EXPECT_EQ(app.bands.color, bandColor);
    EXPECT_EQ(itemsOf(w.vswr_marker_dropdown), QStringList({"1.5", "2.25"}));
    EXPECT_EQ(app.markerSet().markers().size(), 4);
    EXPECT_EQ(app.marker_data_layout()->count(), 4);
    EXPECT_TRUE(w.btn_remove_marker->isEnabled());
    EXPECT_EQ(w.chart_dropdowns[0][2]->currentText(), "S11 VSWR");
    // "S11 VSWR" at (0, 2) is the S11 VSWR chart itself, not a copy.
    EXPECT_EQ(app.chartGrid()->chartAt(0, 2), app.charts().chart("s11", "vswr"));
    // The cell stored as "None" stays empty after the restart.
    EXPECT_EQ(app.chartGrid()->chartAt(1, 0), nullptr);

    const ChartStyle &style = app.charts().style();
    EXPECT_EQ(style.sweepColor, sweep);
    EXPECT_EQ(style.backgroundColor, background);
    EXPECT_EQ(style.swrColor, vswrColor);
    EXPECT_EQ(style.pointSize, 4);
    EXPECT_EQ(style.lineThickness, 2);
    // The stored marker size 10 gives a half width of 5.
    EXPECT_EQ(style.markerHalfWidth, 5);
    EXPECT_TRUE(style.drawLines && style.drawMarkerNumbers && style.filledMarkers && style.markerAtTip);
    // Every chart, copies included, has the restored style.
    for (const Chart *chart : app.charts().subscribing_charts())
        EXPECT_EQ(chart->chartStyle(), style) << chart->name.toStdString();
    EXPECT_TRUE(static_cast<LogMagChart *>(app.charts().chart("s11", "log_mag"))->isInverted);
    EXPECT_EQ(app.charts().chart("s11", "smith")->swrMarkers, std::set<double>({1.5, 2.25}));
    // The added fourth marker also follows the stored return-loss setting.
    EXPECT_TRUE(app.markerSet().markers()[3]->returnloss_is_positive);
    closeWindow(app);
    // The application font is set back to 8 for later tests.
    QApplication::setFont(QFont(QApplication::font().family(), 8));
}

// Garbage in every key of the window: defaults, one warning per key naming it, and the
// program starts; the store is repaired.
TEST_F(DisplaySettingsTest, DamagedStoreGivesDefaultsWithAWarningPerKey)
{
    // Every key the window reads. Each must give its own warning when damaged.
    const QStringList keys = {"ReturnLossPositive",
                              "ShowLines",
                              "DarkMode",
                              "SweepColor",
                              "SecondarySweepColor",
                              "ReferenceColor",
                              "SecondaryReferenceColor",
                              "PointSize",
                              "LineThickness",
                              "MarkerSize",
                              "ShowMarkerNumbers",
                              "FilledMarkers",
                              "MarkerAtTip",
                              "UseCustomColors",
                              "BackgroundColor",
                              "ForegroundColor",
                              "TextColor",
                              "FontSize",
                              "BandsColor",
                              "VSWRColor",
                              "VSWRMarkers",
                              "Chart00",
                              "Chart01",
                              "Chart02",
                              "Chart10",
                              "Chart11",
                              "Chart12"};
    // Text where a value belongs; numbers out of range; a list with something else in it.
    QMap<QString, QString> garbage;
    for (const QString &key : keys)
        garbage[key] = "garbage";
    // Numbers the reading rejects, as the defaults checked below show.
    garbage["PointSize"] = "0";
    garbage["LineThickness"] = "11";
    garbage["MarkerSize"] = "22";
    // A list with one number and one piece of text; the whole key is ignored, not just the bad
    // entry.
    garbage["VSWRMarkers"] = "1.5, x";
    // Writes the raw text, so the store cannot convert or quote the values.
    const auto writeStore = [](const QString &path, const QMap<QString, QString> &values) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[General]\n");
        for (auto it = values.begin(); it != values.end(); ++it)
            file.write((it.key() + "=" + it.value() + "\n").toUtf8());
    };
    writeStore(test::mainSettings().fileName(), garbage);
    // The band store's switch gets a value that is not a boolean.
    writeStore(bandsStore().fileName(), {{"ShowBands", "maybe"}});

    // Capture starts before the program is built, since the store is read while it starts.
    test::LogCapture capture(log::Level::Warning);
    Wavelore app;
    const std::vector<log::Record> records = capture.records();
    // Exactly one warning for each key, ShowBands included, naming the key in a fixed sentence.
    for (const QString &key : keys + QStringList{"ShowBands"}) {
        const std::string message = "Ignoring damaged setting " + key.toStdString();
        const auto count = std::count_if(records.begin(), records.end(),
                                         [&message](const log::Record &r) { return r.message == message; });
        EXPECT_EQ(count, 1) << key.toStdString() << "\n" << capture.text();
    }

    DisplaySettingsWindow &w = setupOf(app);
    // The window holds exactly the default settings.
    EXPECT_EQ(w.current(), DisplaySettings());
    EXPECT_TRUE(w.returnloss_negative->isChecked());
    EXPECT_EQ(w.point_size_input->value(), 2);
    EXPECT_EQ(w.marker_size_input->value(), 6);
    EXPECT_EQ(w.font_dropdown->currentText(), "8");
    EXPECT_FALSE(w.show_bands->isChecked());
    EXPECT_EQ(itemsOf(w.vswr_marker_dropdown), QStringList{"None"});
    EXPECT_EQ(app.charts().style(), DisplaySettings().chartStyle());
    // The grid falls back to its default charts for every damaged cell.
    EXPECT_EQ(app.chartGrid()->chartAt(0, 0), app.charts().chart("s11", "smith"));
    EXPECT_EQ(app.chartGrid()->chartAt(1, 1), app.charts().chart("s21", "log_mag"));

    // Repaired at once: the next start reads the defaults without a word.
    closeWindow(app);
    test::LogCapture again(log::Level::Warning);
    Wavelore next;
    // The second start finds nothing to warn about, so the damaged values were replaced in the
    // store.
    EXPECT_EQ(again.text().find("Ignoring damaged setting"), std::string::npos) << again.text();
    closeWindow(next);
}

// The charts of the main window's grid in the dark scheme.
TEST_F(DisplaySettingsTest, DarkModeReachesTheMainWindowsCharts)
{
    Wavelore app;
    setupOf(app).dark_mode_option->click();
    int shown = 0;
    // Goes over every grid cell and skips the empty ones.
    for (const auto &cell : ChartGrid::CELLS) {
        if (const Chart *chart = app.chartGrid()->chartAt(cell.row, cell.column)) {
            ++shown;
            EXPECT_EQ(chart->chartStyle().backgroundColor, QColor(Qt::black)) << chart->name.toStdString();
            // The chart widget's own palette turns black too, not just the style it draws with.
            EXPECT_EQ(chart->palette().color(QPalette::Window), QColor(Qt::black))
                << chart->name.toStdString();
        }
    }
    // The default grid shows four charts, with two cells empty.
    EXPECT_EQ(shown, 4);
    closeWindow(app);
}
