// The markers in the main window: the marker panel, the read-out column, the delta
// marker, the marker settings window and what survives a restart.
#include "gui/Controls/MarkerControl.h"
#include "gui/Controls/SweepControl.h"
#include "gui/Marker/Delta.h"
#include "gui/Marker/Widget.h"
#include "gui/Wavelore.h"
#include "gui/Windows/MarkerSettings.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

using namespace wavelore;

namespace {
DataList sweepOf(int points)
{
    DataList list;
    for (int i = 0; i < points; ++i)
        list.push_back({1000000 + i * 100000, 0.5 - 0.004 * i, 0.1});
    return list;
}

void closeWindow(Wavelore &w)
{
    w.exitProcess = [](int) {};
    QCloseEvent event;
    QCoreApplication::sendEvent(&w, &event);
}

void typeFrequency(Marker *marker, const QString &text)
{
    marker->frequencyInput->clear();
    QTest::keyClicks(marker->frequencyInput, text);
    QTest::keyClick(marker->frequencyInput, Qt::Key_Return);
}

QStringList shownFields(Marker *marker)
{
    QStringList shown;
    for (const auto &field : marker::TYPES)
        if (!marker->label[field.label_id]->isHidden())
            shown.append(field.label_id);
    return shown;
}

// The fields of the read-out form in the order they are laid out.
QStringList formFields(Marker *marker)
{
    const auto [left, right] = marker->formColumns();
    return left + right;
}

QStandardItem *fieldItem(MarkerSettingsWindow &window, const QString &id)
{
    for (int row = 0; row < window.model->rowCount(); ++row)
        if (window.model->item(row)->data(Qt::UserRole).toString() == id)
            return window.model->item(row);
    return nullptr;
}

class MarkerPanel : public ::testing::Test {
protected:
    void SetUp() override { test::mainSettings().clear(); }
};
}  // namespace

TEST_F(MarkerPanel, ThreeMarkersSpreadOverTheFirstSweep)
{
    Wavelore w;
    ASSERT_EQ(w.markers.size(), 3);
    EXPECT_EQ(w.left_column->indexOf(w.marker_control), w.left_column->indexOf(w.sweepControl()) + 1);
    EXPECT_TRUE(w.markers[0]->isMouseControlledRadioButton->isChecked());
    EXPECT_TRUE(w.marker_control->check_delta->isEnabled());
    EXPECT_TRUE(w.delta_marker_layout->isHidden());
    EXPECT_EQ(w.delta_marker_layout->title(), "Delta Marker 2 - Marker 1");
    EXPECT_EQ(w.marker_data_layout->count(), 3);

    w.saveData(sweepOf(101), sweepOf(101), QString("s"));
    w.dataUpdated();
    EXPECT_EQ(w.markers[0]->location, 0);
    EXPECT_EQ(w.markers[1]->location, 50);
    EXPECT_EQ(w.markers[2]->location, 100);
    EXPECT_EQ(w.markers[1]->frequencyInput->text(), "6MHz");
    EXPECT_EQ(w.markers[2]->label["actualfreq"]->text(), "11.0000 MHz");

    // A 1-port sweep empties the S21 read-outs.
    w.saveData(sweepOf(101), {}, QString("s"));
    w.dataUpdated();
    EXPECT_EQ(w.markers[1]->label["s21gain"]->text(), "");
    EXPECT_FALSE(w.markers[1]->label["vswr"]->text().isEmpty());
}

TEST_F(MarkerPanel, TypedFrequencyMovesTheMarkerAndTheDeltaFollows)
{
    Wavelore w;
    w.saveData(sweepOf(101), sweepOf(101), QString("s"));
    w.dataUpdated();

    typeFrequency(w.markers[1], "2.04M");
    EXPECT_EQ(w.markers[1]->location, 10);
    EXPECT_EQ(w.markers[1]->frequencyInput->text(), "2MHz");
    EXPECT_EQ(w.markers[1]->label["actualfreq"]->text(), "2.00000 MHz");
    EXPECT_EQ(w.delta_marker->label["actualfreq"]->text(), "");  // hidden: not refreshed

    w.marker_control->check_delta->setChecked(true);
    EXPECT_FALSE(w.delta_marker_layout->isHidden());
    typeFrequency(w.markers[1], "3.5M");
    EXPECT_EQ(w.markers[1]->location, 25);
    EXPECT_EQ(w.delta_marker->label["actualfreq"]->text(), "2.50000 MHz");  // B - A = 3.5 - 1 MHz
    EXPECT_EQ(w.delta_marker->label["s11phase"]->text().isEmpty(), false);

    // A frequency that does not parse leaves the marker unplaced, so it goes back to its
    // default position.
    typeFrequency(w.markers[1], "nonsense");
    EXPECT_EQ(w.markers[1]->freq, -1);
    EXPECT_EQ(w.markers[1]->location, 50);

    w.marker_control->check_delta->setChecked(false);
    EXPECT_TRUE(w.delta_marker_layout->isHidden());
}

TEST_F(MarkerPanel, MovingAMarkerBeforeAnyDataLeavesItEmpty)
{
    Wavelore w;
    w.marker_control->check_delta->setChecked(true);
    typeFrequency(w.markers[0], "5M");  // no samples: the delta's index error is absorbed
    EXPECT_EQ(w.markers[0]->location, -1);
    EXPECT_EQ(w.delta_marker->label["actualfreq"]->text(), "");
}

TEST_F(MarkerPanel, StoredMarkerCountAtLeastOne)
{
    for (const auto &[stored, expected] :
         {std::pair{QVariant(0), 1}, std::pair{QVariant(-4), 1}, std::pair{QVariant(5), 5},
          std::pair{QVariant("many"), 3}, std::pair{QVariant(1000000), MarkerControl::MAX_MARKER_COUNT}}) {
        test::mainSettings().setValue("MarkerCount", stored);
        Wavelore w;
        EXPECT_EQ(w.markers.size(), expected) << stored.toString().toStdString();
        EXPECT_EQ(Marker::count(), expected);
        // One marker has nothing to compare with.
        EXPECT_EQ(w.marker_control->check_delta->isEnabled(), expected >= 2);
    }
    EXPECT_EQ(Marker::count(), 0);
}

TEST_F(MarkerPanel, LockedLeavesNoMarkerUnderMouseControl)
{
    Wavelore w;
    w.marker_control->lock_radiobutton->click();
    for (Marker *marker : w.markers)
        EXPECT_FALSE(marker->isMouseControlledRadioButton->isChecked());
    w.markers[2]->isMouseControlledRadioButton->click();
    EXPECT_FALSE(w.marker_control->lock_radiobutton->isChecked());
    EXPECT_FALSE(w.markers[0]->isMouseControlledRadioButton->isChecked());
}

TEST_F(MarkerPanel, ShowHideDataIsRemembered)
{
    {
        Wavelore w;
        EXPECT_FALSE(w.marker_frame->isHidden());
        EXPECT_EQ(w.marker_control->showMarkerButton->text(), "Hide data");
        w.marker_control->showMarkerButton->click();
        EXPECT_TRUE(w.marker_frame->isHidden());
        EXPECT_EQ(w.marker_control->showMarkerButton->text(), "Show data");
        EXPECT_FALSE(test::mainSettings().value("MarkersVisible").toBool());
    }
    Wavelore w;
    EXPECT_TRUE(w.marker_frame->isHidden());
    EXPECT_EQ(w.marker_control->showMarkerButton->text(), "Show data");
    w.marker_control->showMarkerButton->click();
    EXPECT_FALSE(w.marker_frame->isHidden());
    EXPECT_EQ(w.marker_control->showMarkerButton->text(), "Hide data");
    EXPECT_TRUE(test::mainSettings().value("MarkersVisible").toBool());
}

TEST_F(MarkerPanel, CountAndColoursAreSavedOnClose)
{
    test::mainSettings().setValue("MarkerCount", 2);
    {
        Wavelore w;
        w.markers[1]->setColor(QColor(1, 2, 3, 4));
        closeWindow(w);
    }
    EXPECT_EQ(test::mainSettings().value("MarkerCount").toInt(), 2);
    Wavelore again;
    ASSERT_EQ(again.markers.size(), 2);
    EXPECT_EQ(again.markers[0]->color, QColor(255, 0, 0));
    EXPECT_EQ(again.markers[1]->color, QColor(1, 2, 3, 4));
}

TEST_F(MarkerPanel, SettingsWindowExampleMarker)
{
    Wavelore w;
    MarkerSettingsWindow window(&w);
    EXPECT_EQ(window.windowTitle(), "Marker settings");
    Marker *example = window.exampleMarker;
    EXPECT_EQ(example->name, "Example marker");
    EXPECT_EQ(example->location, 1);
    EXPECT_EQ(example->frequencyInput->text(), "123.5MHz");
    EXPECT_EQ(example->label["actualfreq"]->text(), "123.500 MHz");
    EXPECT_EQ(example->label["impedance"]->text(), QString::fromUtf8("450-j500 \u2126"));
    // S21 from the second S21 sample (-0.3+j0.5 at 123.456 MHz), the one at the same index.
    EXPECT_EQ(example->label["s21phase"]->text(), QString::fromUtf8("120.96\u00B0"));
    EXPECT_EQ(window.model->rowCount(), 25);
    EXPECT_EQ(fieldItem(window, "lambda")->text(), "Wavelength");
    EXPECT_EQ(fieldItem(window, "lambda")->checkState(), Qt::Unchecked);
    EXPECT_EQ(fieldItem(window, "vswr")->checkState(), Qt::Checked);
    EXPECT_FALSE(fieldItem(window, "vswr")->isEditable());
}

TEST_F(MarkerPanel, CheckingAFieldRestoresTableOrderAndCancelRevertsIt)
{
    test::mainSettings().setValue("MarkerFields", QStringList{"s11q", "vswr"});
    Wavelore w;
    MarkerSettingsWindow window(&w);
    EXPECT_EQ(window.currentFieldSelection, QStringList({"s11q", "vswr"}));
    EXPECT_EQ(formFields(window.exampleMarker), QStringList({"s11q", "vswr"}));

    fieldItem(window, "lambda")->setCheckState(Qt::Checked);
    EXPECT_EQ(window.currentFieldSelection, QStringList({"lambda", "vswr", "s11q"}));
    fieldItem(window, "vswr")->setCheckState(Qt::Unchecked);
    EXPECT_EQ(window.currentFieldSelection, QStringList({"lambda", "s11q"}));
    EXPECT_EQ(formFields(window.exampleMarker), QStringList({"lambda", "s11q"}));
    // Nothing reaches the markers or the store before Apply.
    EXPECT_EQ(formFields(w.markers[0]), QStringList({"s11q", "vswr"}));

    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.currentFieldSelection, QStringList({"s11q", "vswr"}));
    EXPECT_EQ(fieldItem(window, "lambda")->checkState(), Qt::Unchecked);
    EXPECT_EQ(fieldItem(window, "vswr")->checkState(), Qt::Checked);
    EXPECT_EQ(formFields(window.exampleMarker), QStringList({"s11q", "vswr"}));

    window.defaultButtonClick();
    EXPECT_EQ(window.currentFieldSelection, marker::default_label_ids());
    EXPECT_EQ(fieldItem(window, "impedance")->checkState(), Qt::Checked);
    EXPECT_EQ(test::mainSettings().value("MarkerFields").toStringList(), QStringList({"s11q", "vswr"}));
    EXPECT_EQ(formFields(w.markers[0]), QStringList({"s11q", "vswr"}));
}

TEST_F(MarkerPanel, AppliedFieldSelectionSurvivesARestart)
{
    {
        Wavelore w;
        MarkerSettingsWindow window(&w);
        for (int row = 0; row < window.model->rowCount(); ++row)
            window.model->item(row)->setCheckState(Qt::Unchecked);
        fieldItem(window, "s21gain")->setCheckState(Qt::Checked);
        fieldItem(window, "lambda")->setCheckState(Qt::Checked);
        window.okButtonClick();
        for (Marker *marker : w.markers)
            EXPECT_EQ(formFields(marker), QStringList({"lambda", "s21gain"}));
        EXPECT_EQ(formFields(w.delta_marker), QStringList({"lambda", "s21gain"}));
        closeWindow(w);
    }
    Wavelore w;
    for (Marker *marker : w.markers) {
        EXPECT_EQ(formFields(marker), QStringList({"lambda", "s21gain"}));
        EXPECT_EQ(shownFields(marker), QStringList({"lambda", "s21gain"}));
    }
    EXPECT_EQ(formFields(w.delta_marker), QStringList({"lambda", "s21gain"}));
}

TEST_F(MarkerPanel, NoFieldsAtAllIsASelectionToo)
{
    {
        Wavelore w;
        MarkerSettingsWindow window(&w);
        for (int row = 0; row < window.model->rowCount(); ++row)
            window.model->item(row)->setCheckState(Qt::Unchecked);
        EXPECT_TRUE(window.currentFieldSelection.isEmpty());
        window.applyButtonClick();
        EXPECT_TRUE(shownFields(w.markers[0]).isEmpty());
        closeWindow(w);
    }
    Wavelore w;
    EXPECT_TRUE(Marker::active_labels.isEmpty());
    for (Marker *marker : w.markers)
        EXPECT_TRUE(shownFields(marker).isEmpty());
    MarkerSettingsWindow window(&w);
    EXPECT_TRUE(window.savedFieldSelection.isEmpty());
}

TEST_F(MarkerPanel, ColouredNamesApplyOnlyOnApplyAndAtStart)
{
    const auto coloured = [](Marker *marker) { return marker->group_box->styleSheet().contains("color:"); };
    {
        Wavelore w;
        MarkerSettingsWindow window(&w);
        EXPECT_TRUE(window.checkboxColouredMarker->isChecked());
        window.checkboxColouredMarker->setChecked(false);
        EXPECT_FALSE(coloured(window.exampleMarker));
        EXPECT_TRUE(coloured(w.markers[0]));
        window.applyButtonClick();
        EXPECT_FALSE(coloured(w.markers[0]));
        EXPECT_FALSE(coloured(w.delta_marker));
        EXPECT_FALSE(test::mainSettings().value("ColoredMarkerNames").toBool());
    }
    Wavelore w;
    EXPECT_FALSE(coloured(w.markers[2]));
    EXPECT_FALSE(coloured(w.delta_marker));
}

TEST_F(MarkerPanel, FontChangeScalesEveryReadout)
{
    Wavelore w;
    QFont font = w.font();
    font.setPointSize(8);
    w.changeFont(font);
    EXPECT_DOUBLE_EQ(w.scaleFactor, 1.0);
    EXPECT_EQ(w.markers[0]->group_box->maximumWidth(), 340);

    font.setPointSize(16);
    test::LogCapture capture;
    w.changeFont(font);
    EXPECT_GT(w.scaleFactor, 1.5);
    EXPECT_LT(w.scaleFactor, 2.5);
    EXPECT_TRUE(capture.contains(log::Level::Debug, "New font width"));
    for (Marker *marker : w.markers) {
        EXPECT_EQ(marker->group_box->font().pointSize(), 16);
        EXPECT_EQ(marker->group_box->maximumWidth(), static_cast<int>(340 * w.scaleFactor));
    }
    EXPECT_EQ(w.delta_marker->group_box->maximumWidth(), static_cast<int>(340 * w.scaleFactor));
    EXPECT_TRUE(w.markers[0]->group_box->styleSheet().contains("font-size: 16}"));
}
