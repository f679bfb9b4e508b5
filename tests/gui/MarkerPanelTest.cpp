// The marker panel and the marker settings window on a marker set of their own, and the
// markers in the main window: the read-out column, feeding sweeps, what survives a restart.
#include "gui/Controls/MarkerControl.h"
#include "gui/Controls/SweepControl.h"
#include "gui/Marker/MarkerSet.h"
#include "gui/Marker/Widget.h"
#include "gui/Wavelore.h"
#include "gui/Windows/MarkerSettingsWindow.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace wavelore;

namespace {
// Sample i is at 1 MHz + i·100 kHz, with the real part falling 0.004 per step so neighbouring
// samples read differently. For 101 points the last sample is at 11 MHz and sample 50 is at 6 MHz.
DataList sweepOf(int points)
{
    DataList list;
    for (int i = 0; i < points; ++i)
        list.push_back({1000000 + i * 100000, 0.5 - 0.004 * i, 0.1});
    return list;
}

void closeWindow(Wavelore &w)
{
    // The window's close handling would otherwise end the process; a no-op keeps the test running.
    w.exitProcess = [](int) {};
    // The close event is sent directly, so the window's own close handler runs without the window
    // ever being shown.
    QCloseEvent event;
    QCoreApplication::sendEvent(&w, &event);
}

QStandardItem *fieldItem(MarkerSettingsWindow &window, const QString &id)
{
    // Rows carry the field id under Qt::UserRole and the display name as text. The search is
    // linear, and nullptr comes back for an unknown id.
    for (int row = 0; row < window.model->rowCount(); ++row)
        if (window.model->item(row)->data(Qt::UserRole).toString() == id)
            return window.model->item(row);
    return nullptr;
}

// The fields of the read-out form in the order they are laid out.
QStringList formFields(const Marker *marker)
{
    const auto [left, right] = marker->formColumns();
    return left + right;
}

// A marker set from the test store, its panel over a read-out column that is a flag, and
// the sweep lists the set reads when a marker moves.
struct Panel {
    // The set's list provider and the control's column getter and setter read members through
    // this. The members are declared so that settings, the lists and columnShown are built before
    // markers and control.
    Panel()
        : markers(settings,
                  [this] {
                      return std::pair{s11, s21};
                  }),
          control(markers, settings,
                  {[this] { return columnShown; }, [this](bool shown) { columnShown = shown; }})
    {
    }
    void sweep(DataList one, DataList two)
    {
        // The lists are kept here so the provider hands the set the latest sweep when a typed
        // frequency moves a marker. Without them the set would locate in the empty lists it
        // started with.
        s11 = std::make_shared<const DataList>(std::move(one));
        s21 = std::make_shared<const DataList>(std::move(two));
        // refresh repositions and relabels every marker for the new lists.
        markers.refresh(*s11, *s21);
    }
    MarkerView *view(int n) const { return markers.view(markers.markers()[n]); }
    void typeFrequency(int n, const QString &text) const
    {
        MarkerFrequencyInputWidget *box = view(n)->frequencyInput;
        // The old text is cleared first so typed keys replace it rather than add to it. Return
        // commits the entry, as a user would.
        box->clear();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    QStringList shownFields(const Marker *marker) const
    {
        QStringList shown;
        // Names are collected in marker::TYPES order, not in form order.
        for (const auto &field : marker::TYPES)
            if (!markers.view(marker)->label[field.label_id]->isHidden())
                shown.append(field.label_id);
        return shown;
    }
    bool coloured(const Marker *marker) const
    {
        // A coloured name shows up as a color rule in the group box's style sheet.
        return markers.view(marker)->group_box->styleSheet().contains("color:");
    }
    Marker *marker(int n) const { return markers.markers()[n]; }

    QSettings settings = test::mainSettings();
    SharedData s11 = std::make_shared<const DataList>();
    SharedData s21 = std::make_shared<const DataList>();
    bool columnShown = true;
    MarkerSet markers;
    MarkerControl control;
};

class MarkerPanel : public ::testing::Test {
protected:
    // Each test starts from an empty store, so marker count, fields and colours begin at their
    // defaults.
    void SetUp() override { test::mainSettings().clear(); }
};
}  // namespace

TEST_F(MarkerPanel, ThreeMarkersSpreadOverTheFirstSweep)
{
    Panel p;
    ASSERT_EQ(p.markers.markers().size(), 3);
    EXPECT_EQ(p.control.title(), "Markers");
    EXPECT_EQ(p.control.formLayout->rowCount(), 5);  // three markers, the delta switch, the buttons
    EXPECT_TRUE(p.view(0)->isMouseControlledRadioButton->isChecked());
    EXPECT_TRUE(p.control.check_delta->isEnabled());
    EXPECT_TRUE(p.markers.view(p.markers.deltaMarker())->group_box->isHidden());
    EXPECT_EQ(p.markers.deltaMarker()->name, "Delta Marker 2 - Marker 1");

    // Three markers on 101 samples take samples 0, 50 and 100, which sit at 1, 6 and 11 MHz.
    p.sweep(sweepOf(101), sweepOf(101));
    EXPECT_EQ(p.marker(0)->location, 0);
    EXPECT_EQ(p.marker(1)->location, 50);
    EXPECT_EQ(p.marker(2)->location, 100);
    EXPECT_EQ(p.view(1)->frequencyInput->text(), "6MHz");
    EXPECT_EQ(p.view(2)->label["actualfreq"]->text(), "11.0000 MHz");

    // A 1-port sweep empties the S21 read-outs.
    p.sweep(sweepOf(101), {});
    EXPECT_EQ(p.view(1)->label["s21gain"]->text(), "");
    EXPECT_FALSE(p.view(1)->label["vswr"]->text().isEmpty());
}

TEST_F(MarkerPanel, TypedFrequencyMovesTheMarkerAndTheDeltaFollows)
{
    Panel p;
    p.sweep(sweepOf(101), sweepOf(101));
    MarkerView *delta = p.markers.view(p.markers.deltaMarker());

    // 2.04 MHz is 40 kHz from sample 10 (2.0 MHz) and 60 kHz from sample 11. The box then shows
    // the sample's frequency, not the typed one.
    p.typeFrequency(1, "2.04M");
    EXPECT_EQ(p.marker(1)->location, 10);
    EXPECT_EQ(p.view(1)->frequencyInput->text(), "2MHz");
    EXPECT_EQ(p.view(1)->label["actualfreq"]->text(), "2.00000 MHz");
    // The delta only refreshes while it is shown.
    EXPECT_EQ(delta->label["actualfreq"]->text(), "");  // hidden: not refreshed

    p.control.check_delta->setChecked(true);
    EXPECT_FALSE(delta->group_box->isHidden());
    // 3.5 MHz is exactly sample 25. Marker 1 sits at sample 0 (1 MHz), so the delta B − A reads
    // 2.5 MHz.
    p.typeFrequency(1, "3.5M");
    EXPECT_EQ(p.marker(1)->location, 25);
    EXPECT_EQ(delta->label["actualfreq"]->text(), "2.50000 MHz");  // B - A = 3.5 - 1 MHz
    EXPECT_EQ(delta->label["s11phase"]->text().isEmpty(), false);

    // A frequency that does not parse leaves the marker unplaced, so it goes back to its
    // default position.
    p.typeFrequency(1, "nonsense");
    // An unparsed text leaves freq at -1, and the set puts the second of three markers back at
    // sample 50.
    EXPECT_EQ(p.marker(1)->freq, -1);
    EXPECT_EQ(p.marker(1)->location, 50);

    p.control.check_delta->setChecked(false);
    EXPECT_TRUE(delta->group_box->isHidden());
    EXPECT_FALSE(p.markers.deltaEnabled());
}

TEST_F(MarkerPanel, MovingAMarkerBeforeAnyDataLeavesItEmpty)
{
    Panel p;
    p.control.check_delta->setChecked(true);
    p.typeFrequency(0, "5M");  // no samples: the delta's index error is absorbed
    EXPECT_EQ(p.marker(0)->location, -1);
    EXPECT_EQ(p.markers.view(p.markers.deltaMarker())->label["actualfreq"]->text(), "");
}

TEST_F(MarkerPanel, StoredMarkerCountAtLeastOne)
{
    // Stored counts of 0 and -4 are raised to 1, a text falls back to 3, and a huge number is
    // capped at MAX_MARKER_COUNT. The form has two more rows than markers, for the delta switch
    // and the buttons.
    for (const auto &[stored, expected] :
         {std::pair{QVariant(0), 1}, std::pair{QVariant(-4), 1}, std::pair{QVariant(5), 5},
          std::pair{QVariant("many"), 3}, std::pair{QVariant(1000000), MarkerSet::MAX_MARKER_COUNT}}) {
        test::mainSettings().setValue("MarkerCount", stored);
        Panel p;
        EXPECT_EQ(p.markers.markers().size(), expected) << stored.toString().toStdString();
        EXPECT_EQ(p.control.formLayout->rowCount(), expected + 2);
        // One marker has nothing to compare with.
        EXPECT_EQ(p.control.check_delta->isEnabled(), expected >= 2);
    }
}

TEST_F(MarkerPanel, LockedLeavesNoMarkerUnderMouseControl)
{
    Panel p;
    // Lock is one more choice among the mouse-control radio buttons. Checking it leaves every
    // marker inactive, and clicking a marker's button unlocks.
    p.control.lock_radiobutton->click();
    for (Marker *marker : p.markers.markers()) {
        EXPECT_FALSE(p.markers.view(marker)->isMouseControlledRadioButton->isChecked());
        EXPECT_FALSE(marker->active());
    }
    p.view(2)->isMouseControlledRadioButton->click();
    EXPECT_TRUE(p.marker(2)->active());
    EXPECT_FALSE(p.control.lock_radiobutton->isChecked());
    EXPECT_FALSE(p.view(0)->isMouseControlledRadioButton->isChecked());
    // Only one marker is active at a time: choosing marker 2 deactivates marker 3.
    p.view(1)->isMouseControlledRadioButton->click();
    EXPECT_FALSE(p.marker(2)->active());
    EXPECT_TRUE(p.marker(1)->active());
}

TEST_F(MarkerPanel, ShowHideDataSwitchesTheColumnAndIsStored)
{
    Panel p;
    // The button names the action a click will take, not the current state.
    EXPECT_EQ(p.control.showMarkerButton->text(), "Hide data");
    p.control.showMarkerButton->click();
    EXPECT_FALSE(p.columnShown);
    EXPECT_EQ(p.control.showMarkerButton->text(), "Show data");
    EXPECT_FALSE(test::mainSettings().value("MarkersVisible").toBool());
    p.control.showMarkerButton->click();
    EXPECT_TRUE(p.columnShown);
    EXPECT_EQ(p.control.showMarkerButton->text(), "Hide data");
    EXPECT_TRUE(test::mainSettings().value("MarkersVisible").toBool());

    // The button names what a click will do from the start.
    MarkerSet others(p.settings, {});
    // A getter that returns false stands for a column that starts hidden.
    MarkerControl hidden(others, p.settings, {[] { return false; }, [](bool) {}});
    EXPECT_EQ(hidden.showMarkerButton->text(), "Show data");
}

TEST_F(MarkerPanel, SettingsWindowExampleMarker)
{
    Panel p;
    MarkerSettingsWindow window(p.markers, p.settings);
    EXPECT_EQ(window.windowTitle(), "Marker settings");
    Marker *example = window.exampleMarker;
    EXPECT_EQ(example->name, "Example marker");
    // The window places its own example marker at index 1 (123.5 MHz) in lists of its own, apart
    // from the panel's set.
    EXPECT_EQ(example->location, 1);
    EXPECT_EQ(window.exampleView->frequencyInput->text(), "123.5MHz");
    EXPECT_EQ(window.exampleView->label["actualfreq"]->text(), "123.500 MHz");
    EXPECT_EQ(example->readout("impedance"), QString::fromUtf8("450-j500 \u2126"));
    // S21 from the second S21 sample (-0.3+j0.5 at 123.456 MHz), the one at the same index.
    EXPECT_EQ(example->readout("s21phase"), QString::fromUtf8("120.96\u00B0"));
    EXPECT_EQ(window.model->rowCount(), 25);
    EXPECT_EQ(fieldItem(window, "lambda")->text(), "Wavelength");
    EXPECT_EQ(fieldItem(window, "lambda")->checkState(), Qt::Unchecked);
    EXPECT_EQ(fieldItem(window, "vswr")->checkState(), Qt::Checked);
    EXPECT_FALSE(fieldItem(window, "vswr")->isEditable());
}

TEST_F(MarkerPanel, CheckingAFieldRestoresTableOrderAndCancelRevertsIt)
{
    // The stored selection is in s11q, vswr order, which is not table order.
    test::mainSettings().setValue("MarkerFields", QStringList{"s11q", "vswr"});
    Panel p;
    MarkerSettingsWindow window(p.markers, p.settings);
    EXPECT_EQ(window.currentFieldSelection, QStringList({"s11q", "vswr"}));
    EXPECT_EQ(formFields(window.exampleMarker), QStringList({"s11q", "vswr"}));

    // Checking a field rebuilds the selection in table order: lambda, vswr, s11q. Unchecking keeps
    // the order of the rest.
    fieldItem(window, "lambda")->setCheckState(Qt::Checked);
    EXPECT_EQ(window.currentFieldSelection, QStringList({"lambda", "vswr", "s11q"}));
    fieldItem(window, "vswr")->setCheckState(Qt::Unchecked);
    EXPECT_EQ(window.currentFieldSelection, QStringList({"lambda", "s11q"}));
    EXPECT_EQ(formFields(window.exampleMarker), QStringList({"lambda", "s11q"}));
    // Nothing reaches the markers or the store before Apply.
    EXPECT_EQ(formFields(p.marker(0)), QStringList({"s11q", "vswr"}));

    window.show();
    window.activateWindow();
    // Escape only reaches a window that is active, so the test waits for activation before
    // pressing it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Escape cancels: the selection and the check boxes go back to what was saved, and the example
    // follows.
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.currentFieldSelection, QStringList({"s11q", "vswr"}));
    EXPECT_EQ(fieldItem(window, "lambda")->checkState(), Qt::Unchecked);
    EXPECT_EQ(fieldItem(window, "vswr")->checkState(), Qt::Checked);
    EXPECT_EQ(formFields(window.exampleMarker), QStringList({"s11q", "vswr"}));

    // Defaults only fills the window's selection; the store and the markers keep the old one until
    // applied.
    window.defaultButtonClick();
    EXPECT_EQ(window.currentFieldSelection, marker::default_label_ids());
    EXPECT_EQ(fieldItem(window, "impedance")->checkState(), Qt::Checked);
    EXPECT_EQ(test::mainSettings().value("MarkerFields").toStringList(), QStringList({"s11q", "vswr"}));
    EXPECT_EQ(formFields(p.marker(0)), QStringList({"s11q", "vswr"}));
}

TEST_F(MarkerPanel, AppliedFieldSelectionSurvivesARestart)
{
    {
        Panel p;
        MarkerSettingsWindow window(p.markers, p.settings);
        // Everything is cleared first so only the two checked fields remain. OK applies them in
        // table order, lambda before s21gain, to every marker and to the delta.
        for (int row = 0; row < window.model->rowCount(); ++row)
            window.model->item(row)->setCheckState(Qt::Unchecked);
        fieldItem(window, "s21gain")->setCheckState(Qt::Checked);
        fieldItem(window, "lambda")->setCheckState(Qt::Checked);
        window.okButtonClick();
        for (Marker *marker : p.markers.markers())
            EXPECT_EQ(formFields(marker), QStringList({"lambda", "s21gain"}));
        EXPECT_EQ(formFields(p.markers.deltaMarker()), QStringList({"lambda", "s21gain"}));
    }
    // A new panel on the same store stands for a restart.
    Panel p;
    for (Marker *marker : p.markers.markers()) {
        EXPECT_EQ(formFields(marker), QStringList({"lambda", "s21gain"}));
        EXPECT_EQ(p.shownFields(marker), QStringList({"lambda", "s21gain"}));
    }
    EXPECT_EQ(formFields(p.markers.deltaMarker()), QStringList({"lambda", "s21gain"}));
}

TEST_F(MarkerPanel, NoFieldsAtAllIsASelectionToo)
{
    {
        Panel p;
        MarkerSettingsWindow window(p.markers, p.settings);
        for (int row = 0; row < window.model->rowCount(); ++row)
            window.model->item(row)->setCheckState(Qt::Unchecked);
        EXPECT_TRUE(window.currentFieldSelection.isEmpty());
        // An empty selection is stored as empty and is not replaced by the defaults at the next
        // start.
        window.applyButtonClick();
        EXPECT_TRUE(p.shownFields(p.marker(0)).isEmpty());
    }
    Panel p;
    EXPECT_TRUE(p.markers.group().fields().isEmpty());
    for (Marker *marker : p.markers.markers())
        EXPECT_TRUE(p.shownFields(marker).isEmpty());
    MarkerSettingsWindow window(p.markers, p.settings);
    EXPECT_TRUE(window.savedFieldSelection.isEmpty());
}

TEST_F(MarkerPanel, ColouredNamesApplyOnlyOnApplyAndAtStart)
{
    {
        Panel p;
        MarkerSettingsWindow window(p.markers, p.settings);
        EXPECT_TRUE(window.checkboxColouredMarker->isChecked());
        // The example changes at once; the panel's markers change only on Apply.
        window.checkboxColouredMarker->setChecked(false);
        EXPECT_FALSE(window.exampleView->group_box->styleSheet().contains("color:"));
        EXPECT_TRUE(p.coloured(p.marker(0)));
        window.applyButtonClick();
        EXPECT_FALSE(p.coloured(p.marker(0)));
        EXPECT_FALSE(p.coloured(p.markers.deltaMarker()));
        EXPECT_FALSE(test::mainSettings().value("ColoredMarkerNames").toBool());
    }
    Panel p;
    EXPECT_FALSE(p.coloured(p.marker(2)));
    EXPECT_FALSE(p.coloured(p.markers.deltaMarker()));
}

// The main window: where the panel and the read-outs go, and what it feeds the markers.
TEST_F(MarkerPanel, MainWindowPlacesPanelAndReadoutsAndFeedsEverySweep)
{
    Wavelore w;
    MarkerSet &set = w.markerSet();
    ASSERT_EQ(set.markers().size(), 3);
    // The marker panel sits directly below the sweep control in the left column.
    EXPECT_EQ(w.left_column()->indexOf(w.marker_control()), w.left_column()->indexOf(w.sweepControl()) + 1);
    EXPECT_EQ(w.marker_data_layout()->count(), 3);
    EXPECT_EQ(w.marker_data_layout()->itemAt(1)->widget(), set.view(set.markers()[1])->group_box);
    EXPECT_GE(w.marker_column()->indexOf(set.view(set.deltaMarker())->group_box), 0);

    // saveData stores the sweep and announceLists passes it on. After that the three markers sit
    // at samples 0, 50 and 100.
    w.saveData(sweepOf(101), sweepOf(101), QString("s"));
    w.session().announceLists();
    EXPECT_EQ(set.markers()[1]->location, 50);
    EXPECT_EQ(set.markers()[2]->readout("actualfreq"), "11.0000 MHz");
    // A moved marker is located in the window's current lists.
    set.markers()[1]->setFrequency(QString("2.04M"));
    EXPECT_EQ(set.markers()[1]->location, 10);
}

TEST_F(MarkerPanel, ShowHideDataIsRemembered)
{
    {
        Wavelore w;
        EXPECT_FALSE(w.marker_frame()->isHidden());
        EXPECT_EQ(w.marker_control()->showMarkerButton->text(), "Hide data");
        w.marker_control()->showMarkerButton->click();
        EXPECT_TRUE(w.marker_frame()->isHidden());
        EXPECT_EQ(w.marker_control()->showMarkerButton->text(), "Show data");
        EXPECT_FALSE(test::mainSettings().value("MarkersVisible").toBool());
    }
    // A second window reads MarkersVisible=false from the store and starts with the column hidden.
    Wavelore w;
    EXPECT_TRUE(w.marker_frame()->isHidden());
    EXPECT_EQ(w.marker_control()->showMarkerButton->text(), "Show data");
    w.marker_control()->showMarkerButton->click();
    EXPECT_FALSE(w.marker_frame()->isHidden());
    EXPECT_EQ(w.marker_control()->showMarkerButton->text(), "Hide data");
    EXPECT_TRUE(test::mainSettings().value("MarkersVisible").toBool());
}

TEST_F(MarkerPanel, CountAndColoursAreSavedOnClose)
{
    // The count of 2 comes from the store. Only marker 2 gets a new colour, with alpha 4, so the
    // restart shows whether alpha is kept.
    test::mainSettings().setValue("MarkerCount", 2);
    {
        Wavelore w;
        w.markerSet().markers()[1]->setColor(QColor(1, 2, 3, 4));
        // Count and colours are written by the close handler, so the window must be closed before
        // the second one reads them.
        closeWindow(w);
    }
    EXPECT_EQ(test::mainSettings().value("MarkerCount").toInt(), 2);
    Wavelore again;
    ASSERT_EQ(again.markerSet().markers().size(), 2);
    EXPECT_EQ(again.markerSet().markers()[0]->color, QColor(255, 0, 0));
    EXPECT_EQ(again.markerSet().markers()[1]->color, QColor(1, 2, 3, 4));
}

TEST_F(MarkerPanel, FontChangeScalesEveryReadout)
{
    Wavelore w;
    MarkerSet &set = w.markerSet();
    QFont font = w.font();
    font.setPointSize(8);
    w.changeFont(font);
    // At 8 pt the scale factor is 1.0, so the read-out boxes keep their base maximum width of 340.
    EXPECT_DOUBLE_EQ(set.scaleFactor(), 1.0);
    EXPECT_EQ(set.view(set.markers()[0])->group_box->maximumWidth(), 340);

    font.setPointSize(16);
    // The capture records log lines only while it is in scope, so it must exist before the font
    // change.
    test::LogCapture capture;
    w.changeFont(font);
    EXPECT_GT(set.scaleFactor(), 1.5);
    EXPECT_LT(set.scaleFactor(), 2.5);
    EXPECT_TRUE(capture.contains(log::Level::Debug, "New font width"));
    for (Marker *marker : set.markers()) {
        EXPECT_EQ(set.view(marker)->group_box->font().pointSize(), 16);
        // The width is 340 times the factor, truncated: a factor of 2.0 gives 680.
        EXPECT_EQ(set.view(marker)->group_box->maximumWidth(), static_cast<int>(340 * set.scaleFactor()));
    }
    EXPECT_EQ(set.view(set.deltaMarker())->group_box->maximumWidth(),
              static_cast<int>(340 * set.scaleFactor()));
    // The style sheet carries the new point size, so the read-outs scale even where the style
    // sheet would override the widget font.
    EXPECT_TRUE(set.view(set.markers()[0])->group_box->styleSheet().contains("font-size: 16}"));
}
