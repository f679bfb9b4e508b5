// The widgets of a marker bound to its model, and the marker set: creation from the
// store, colours, the shared field selection, mouse control and moving a marker.
#include "gui/Marker/Delta.h"
#include "gui/Marker/MarkerSet.h"
#include "gui/Marker/Widget.h"
#include "MarkerSweeps.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace wavelore;

namespace {
using test::sweep;

// Clearing first matters because keyClicks appends to whatever the box holds, and only the Return
// key commits the text to the marker, so each call is one complete entry.
void typeFrequency(MarkerView *view, const QString &text)
{
    view->frequencyInput->clear();
    QTest::keyClicks(view->frequencyInput, text);
    QTest::keyClick(view->frequencyInput, Qt::Key_Return);
}

// Clearing the settings before each test keeps a marker count, colour or field list stored by one
// test from reaching the next.
class MarkerWidget : public ::testing::Test {
protected:
    void SetUp() override { settings.clear(); }
    QSettings settings = test::mainSettings();
};

// A marker set over lists the test replaces.
class MarkerSetTest : public MarkerWidget {
protected:
    // Each call builds a new set from whatever the settings hold at that moment. The lambda reads
    // s11 and s21 when the set calls it, so a test that replaces them changes what the set sees
    // from then on.
    std::unique_ptr<MarkerSet> make()
    {
        return std::make_unique<MarkerSet>(settings, [this] { return std::pair{s11, s21}; });
    }
    // 101 samples from 1 MHz in 100 kHz steps, up to 11 MHz; index 10 is 2 MHz and index 25 is 3.5
    // MHz.
    SharedData s11 = std::make_shared<const DataList>(sweep(101));
    SharedData s21 = std::make_shared<const DataList>(sweep(101));
};
}  // namespace

TEST_F(MarkerWidget, WidgetsFollowTheModel)
{
    Marker marker("A");
    MarkerView view(&marker);
    const DataList s11{{123000000, 0.89, -0.11}, {123500000, 0.9, -0.1}, {124000000, 0.91, -0.95}};
    // The frequency is set directly, so findLocation has to run before updateLabels to find the
    // sample at 123.5 MHz, which is index 1.
    marker.freq = 123500000;
    marker.findLocation(s11);
    marker.updateLabels(s11, {});
    EXPECT_EQ(view.frequencyInput->text(), "123.5MHz");
    EXPECT_EQ(view.label["actualfreq"]->text(), "123.500 MHz");
    // Worked through Z = 50(1+Γ)/(1−Γ) with Γ = 0.9−j0.1: (1.9−j0.1)/(0.1+j0.1) = 9−j10, times 50
    // gives 450−j500 Ω.
    EXPECT_EQ(view.label["impedance"]->text(), QString::fromUtf8("450-j500 \u2126"));
    // The S21 list is empty here, so the gain label stays blank.
    EXPECT_EQ(view.label["s21gain"]->text(), "");
    // The box steps to the neighbours the model found.
    EXPECT_EQ(view.frequencyInput->nextFrequency, 124000000);
    EXPECT_EQ(view.frequencyInput->previousFrequency, 123000000);

    // The label id goes into the failure message so that a label left filled can be named.
    marker.resetLabels();
    for (const QString &id : view.label.keys())
        EXPECT_TRUE(view.label[id]->text().isEmpty()) << id.toStdString();

    marker.setName("B");
    EXPECT_EQ(view.group_box->title(), "B");
    // The radio button follows the model both ways: setActive checks and unchecks it, and clicking
    // it makes the marker active.
    marker.setActive(true);
    EXPECT_TRUE(view.isMouseControlledRadioButton->isChecked());
    marker.setActive(false);
    EXPECT_FALSE(view.isMouseControlledRadioButton->isChecked());
    view.isMouseControlledRadioButton->click();
    EXPECT_TRUE(marker.active());
}

TEST_F(MarkerWidget, TypingAndArrowKeysSetTheFrequency)
{
    Marker marker;
    MarkerView view(&marker);
    QSignalSpy spy(&marker, &Marker::updated);
    // The spy counts every updated signal since it was made, across both typed entries and the key
    // step below.
    typeFrequency(&view, "2.5MHz");
    EXPECT_EQ(marker.freq, 2500000);
    EXPECT_EQ(spy.count(), 1);
    typeFrequency(&view, "nonsense");
    // Text that does not parse unsets the frequency to -1, while the box keeps showing the typed
    // text.
    EXPECT_EQ(marker.freq, -1);
    EXPECT_EQ(view.frequencyInput->text(), "nonsense");  // what was typed stays until labelled

    // sweep(3) holds 1.0, 1.1 and 1.2 MHz, so 1.1 MHz lands on index 1 and the Up key steps to the
    // next sample.
    const DataList data = sweep(3);
    marker.freq = 1100000;
    marker.findLocation(data);
    QTest::keyClick(view.frequencyInput, Qt::Key_Up);
    EXPECT_EQ(marker.freq, 1200000);
    EXPECT_EQ(spy.count(), 3);
}

TEST_F(MarkerWidget, CancelledColourChangesNothingAndStyleFollowsColouredText)
{
    Marker marker("A");
    MarkerView view(&marker);
    marker.setColor(QColor(0, 0, 255));
    // The style sheet carries the group box's own point size as well as the colour, so the
    // expected string is built from the same font.
    const int points = view.group_box->font().pointSize();
    const QString blue = QString("QGroupBox { color: #0000ff; font-size: %1};").arg(points);
    EXPECT_EQ(view.group_box->styleSheet(), blue);
    EXPECT_EQ(view.btnColorPicker->palette().color(QPalette::ButtonText), QColor(0, 0, 255));

    marker.setColor(QColor());  // what a cancelled dialog returns
    EXPECT_EQ(marker.color, QColor(0, 0, 255));
    EXPECT_EQ(view.group_box->styleSheet(), blue);
    EXPECT_EQ(view.btnColorPicker->palette().color(QPalette::ButtonText), QColor(0, 0, 255));

    // Without coloured text the colour drops out of the style sheet, and later colour changes do
    // not put it back.
    view.setColoredText(false);
    EXPECT_EQ(view.group_box->styleSheet(), QString("QGroupBox { font-size: %1};").arg(points));
    marker.setColor(QColor(0, 255, 0));
    EXPECT_EQ(view.group_box->styleSheet(), QString("QGroupBox { font-size: %1};").arg(points));

    view.setScale(1.5);
    EXPECT_EQ(view.group_box->maximumWidth(), 510);
    EXPECT_EQ(view.label["actualfreq"]->minimumWidth(), 150);
    EXPECT_EQ(view.label["returnloss"]->minimumWidth(), 120);
}

TEST_F(MarkerWidget, ReadoutFormShowsExactlyTheSelectedFields)
{
    // The group starts with only "vswr", and the marker takes its selection from the group.
    MarkerGroup group({"vswr"});
    Marker marker(QString(), 1, &group);
    MarkerView view(&marker);
    // Walks marker::TYPES in its own order, so the list it returns follows that order rather than
    // the order the fields were selected in.
    const auto shown = [&view] {
        QStringList ids;
        for (const auto &field : marker::TYPES)
            if (!view.label[field.label_id]->isHidden())
                ids.append(field.label_id);
        return ids;
    };
    EXPECT_EQ(shown(), QStringList({"vswr"}));
    // The unknown id is dropped and the repeated "vswr" shows only once.
    group.setFields({"vswr", "bogus", "lambda", "vswr", "s11q", "serr"});
    EXPECT_EQ(shown(), QStringList({"lambda", "serr", "vswr", "s11q"}));  // earlier rows are gone, no repeats
    marker.setFieldSelection({});
    EXPECT_TRUE(shown().isEmpty());
}

TEST_F(MarkerWidget, DeltaBoxTitleFollowsItsMarkers)
{
    Marker a("Marker 1"), b("Top");
    DeltaMarker delta("Delta Marker 2 - Marker 1");
    MarkerView view(&delta);
    EXPECT_EQ(view.group_box->title(), "Delta Marker 2 - Marker 1");
    // The title reads "Delta", then the second marker's name, then the first's.
    delta.set_markers(&a, &b);
    EXPECT_EQ(view.group_box->title(), "Delta Top - Marker 1");
}

TEST_F(MarkerSetTest, NamesAndColoursFromTheStore)
{
    settings.setValue("MarkerCount", 8);
    // Colour keys count markers from 1, so Marker7Color belongs to markers[6].
    settings.setValue("Marker7Color", QColor(1, 2, 3, 200));
    settings.setValue("Marker2Color", "no colour at all");
    // The capture is made before the set so that the warning raised while reading the damaged
    // colour is caught.
    test::LogCapture capture;
    auto set = make();
    const QList<Marker *> &markers = set->markers();
    ASSERT_EQ(markers.size(), 8);
    EXPECT_EQ(set->group().count(), 8);
    EXPECT_EQ(markers[0]->name, "Marker 1");
    EXPECT_EQ(markers[0]->index, 1);
    EXPECT_EQ(markers[0]->color, QColor(255, 0, 0));
    EXPECT_EQ(markers[1]->color, QColor(0, 255, 0));  // damaged: the default
    EXPECT_TRUE(capture.contains(log::Level::Warning, "Marker2Color"));
    EXPECT_EQ(markers[4]->color, QColor(255, 0, 255));
    EXPECT_EQ(markers[5]->color, QColor(255, 255, 0));
    EXPECT_EQ(markers[6]->color, QColor(1, 2, 3, 200));
    EXPECT_EQ(markers[7]->color, QColor(128, 128, 128));  // no default beyond the sixth
    // Hand-typed colours are read too.
    settings.setValue("Marker1Color", "#0000ff");
    // A second, temporary set reads the hand-typed hex colour; markers still refers to the first
    // set.
    EXPECT_EQ(make()->markers()[0]->color, QColor(0, 0, 255));

    markers[7]->setColor(QColor(10, 20, 30));
    // save writes the colour under the 1-based key and the count back to the settings.
    set->save();
    EXPECT_EQ(settings.value("Marker8Color").value<QColor>(), QColor(10, 20, 30));
    EXPECT_EQ(settings.value("MarkerCount").toInt(), 8);
    EXPECT_EQ(set->view(markers[7])->btnColorPicker->palette().color(QPalette::ButtonText),
              QColor(10, 20, 30));
}

TEST_F(MarkerSetTest, StoredCountIsClampedAndSetsShareNothing)
{
    // Zero and negative counts rise to 1, a count that does not parse falls back to 3, and a huge
    // one is cut to MAX_MARKER_COUNT. The group always counts the same number as the list.
    for (const auto &[stored, expected] :
         {std::pair{QVariant(0), 1}, std::pair{QVariant(-4), 1}, std::pair{QVariant(5), 5},
          std::pair{QVariant("many"), 3}, std::pair{QVariant(1000000), MarkerSet::MAX_MARKER_COUNT}}) {
        settings.setValue("MarkerCount", stored);
        auto set = make();
        EXPECT_EQ(set->markers().size(), expected) << stored.toString().toStdString();
        EXPECT_EQ(set->group().count(), expected);
    }
    // Two sets at once: each counts its own markers.
    settings.setValue("MarkerCount", 2);
    auto first = make();
    // The second set is made while the first is still alive, so separate counts show that the two
    // sets share no group.
    settings.setValue("MarkerCount", 4);
    auto second = make();
    EXPECT_EQ(first->group().count(), 2);
    EXPECT_EQ(second->group().count(), 4);
    EXPECT_EQ(second->markers()[3]->index, 4);
}

TEST_F(MarkerSetTest, SharedSelectionComesFromTheStore)
{
    settings.setValue("MarkerFields", QStringList{"lambda", "vswr"});
    auto set = make();
    EXPECT_EQ(set->group().fields(), QStringList({"lambda", "vswr"}));
    EXPECT_EQ(set->markers()[0]->activeLabels(), QStringList({"lambda", "vswr"}));
    EXPECT_EQ(set->deltaMarker()->activeLabels(), QStringList({"lambda", "vswr"}));
    // Changing the selection reaches every marker and the delta marker, but the settings keep the
    // list they were read from.
    set->setFieldSelection({"s11q"});
    for (Marker *marker : set->markers())
        EXPECT_EQ(marker->activeLabels(), QStringList({"s11q"}));
    EXPECT_EQ(set->deltaMarker()->activeLabels(), QStringList({"s11q"}));
    EXPECT_EQ(settings.value("MarkerFields").toStringList(), QStringList({"lambda", "vswr"}));  // not stored
}

TEST_F(MarkerSetTest, OneMarkerUnderMouseControlAtATime)
{
    auto set = make();
    const QList<Marker *> &markers = set->markers();
    // The first marker starts under mouse control. Activating another one takes control from it,
    // and the radio buttons follow.
    EXPECT_TRUE(markers[0]->active());
    markers[2]->setActive(true);
    EXPECT_FALSE(markers[0]->active());
    EXPECT_FALSE(set->view(markers[0])->isMouseControlledRadioButton->isChecked());
    EXPECT_TRUE(set->view(markers[2])->isMouseControlledRadioButton->isChecked());
    // Deactivating the active marker leaves none active; control does not pass back to another
    // marker.
    markers[2]->setActive(false);
    for (Marker *marker : markers)
        EXPECT_FALSE(marker->active());
}

TEST_F(MarkerSetTest, MovedMarkerIsLocatedAndAnnounced)
{
    auto set = make();
    // refresh hands the set the sweeps; readouts need them before a marker is moved.
    set->refresh(*s11, *s21);
    QSignalSpy moved(set.get(), &MarkerSet::markerMoved);
    Marker *second = set->markers()[1];
    // 2.04 MHz lies between samples 10 (2.0 MHz) and 11 (2.1 MHz) and is nearer 2.0, so the marker
    // snaps to index 10 and reads 2.00000 MHz.
    second->setFrequency(QString("2.04M"));
    EXPECT_EQ(second->location, 10);
    EXPECT_EQ(second->readout("actualfreq"), "2.00000 MHz");
    ASSERT_EQ(moved.count(), 1);
    // The signal carries the moved marker as its first argument.
    EXPECT_EQ(moved.at(0).at(0).value<Marker *>(), second);
    EXPECT_EQ(set->deltaMarker()->readout("actualfreq"), "");  // disabled: not refreshed

    set->setDeltaEnabled(true);
    // 3.5 MHz is exactly sample 25. The delta reads 2.5 MHz because the first marker sits at 1
    // MHz.
    second->setFrequency(QString("3.5M"));
    EXPECT_EQ(set->deltaMarker()->readout("actualfreq"), "2.50000 MHz");  // B - A = 3.5 - 1 MHz

    // resetLabels on the set blanks the readouts of every marker it holds.
    set->resetLabels();
    for (Marker *marker : set->markers())
        EXPECT_EQ(marker->readout("actualfreq"), "");
}
