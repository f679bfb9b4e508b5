// The marker and delta marker widgets: placing, read-outs, colours and the read-out form.
#include "core/Errors.h"
#include "gui/Marker/Delta.h"
#include "gui/Marker/Widget.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace wavelore;

namespace {
DataList sweep(int points, std::int64_t start = 1000000, std::int64_t step = 100000)
{
    DataList list;
    for (int i = 0; i < points; ++i)
        list.push_back({start + i * step, 0.1 + 0.001 * i, -0.2});
    return list;
}

class MarkerWidget : public ::testing::Test {
protected:
    void SetUp() override { settings.clear(); }
    // Markers that count: created with the settings store.
    std::vector<std::unique_ptr<Marker>> counted(int n)
    {
        std::vector<std::unique_ptr<Marker>> out;
        for (int i = 0; i < n; ++i)
            out.push_back(std::make_unique<Marker>(QString(), &settings));
        return out;
    }
    QSettings settings = test::mainSettings();
};
}  // namespace

TEST_F(MarkerWidget, FindLocationNearestSampleTiesGoUp)
{
    const DataList data{{1000000, 0, 0}, {1100000, 0, 0}, {1200000, 0, 0}};
    const struct {
        std::int64_t freq;
        int location;
        std::int64_t previous, next;
    } cases[] = {
        {1050000, 1, 1000000, 1200000},                        // halfway: the higher sample wins
        {1040000, 0, -1, 1100000},      {940000, -1, -1, -1},  // more than half a step below the first sample
        {960000, 0, -1, 1100000},       {1150000, 2, 1100000, -1},
        {1200000, 2, 1100000, -1},                         // the last sample has no upper neighbour
        {1250000, 2, 1100000, -1},                         // exactly half a step above still counts
        {1250001, -1, -1, -1},          {-1, -1, -1, -1},  // a text that did not parse
    };
    Marker marker;
    for (const auto &c : cases) {
        marker.freq = c.freq;
        marker.findLocation(data);
        EXPECT_EQ(marker.location, c.location) << c.freq;
        EXPECT_EQ(marker.frequencyInput->previousFrequency, c.previous) << c.freq;
        EXPECT_EQ(marker.frequencyInput->nextFrequency, c.next) << c.freq;
    }
}

TEST_F(MarkerWidget, FindLocationOnShortAndZeroBasedLists)
{
    Marker marker;
    marker.freq = 5000000;
    marker.findLocation({});
    EXPECT_EQ(marker.location, -1);
    marker.findLocation({{1000000, 0, 0}});  // one sample: the only place to sit
    EXPECT_EQ(marker.location, 0);
    EXPECT_EQ(marker.frequencyInput->nextFrequency, -1);
    EXPECT_EQ(marker.frequencyInput->previousFrequency, -1);

    // A list from a file may start at 0 Hz; the distance to it may exceed the top frequency.
    marker.freq = 250;
    marker.findLocation({{0, 0, 0}, {100, 0, 0}, {200, 0, 0}});
    EXPECT_EQ(marker.location, 2);
    EXPECT_EQ(marker.frequencyInput->previousFrequency, 100);
}

TEST_F(MarkerWidget, DefaultPositionsSpreadOverTheSweep)
{
    const DataList data = sweep(101);
    for (const auto &[count, expected] :
         {std::pair{3, std::vector<int>{0, 50, 100}}, std::pair{2, std::vector{0, 100}},
          std::pair{1, std::vector{0}}, std::pair{4, std::vector{0, 33, 66, 100}}}) {
        auto markers = counted(count);
        std::vector<int> locations;
        for (auto &marker : markers) {
            marker->updateLabels(data, data);
            locations.push_back(marker->location);
        }
        EXPECT_EQ(locations, expected) << count;
        if (count == 3) {
            EXPECT_EQ(markers[1]->frequencyInput->text(), "6MHz");  // sample 50: 1 MHz + 50 · 100 kHz
        }
    }
    EXPECT_EQ(Marker::count(), 0);
}

TEST_F(MarkerWidget, UpdateLabelsFillsReadoutsAndOnePortLeavesS21Empty)
{
    auto markers = counted(1);
    Marker &marker = *markers[0];
    marker.setFieldSelection(QStringList());  // the read-outs are filled whether shown or not
    const DataList s11{{123000000, 0.89, -0.11}, {123500000, 0.9, -0.1}, {124000000, 0.91, -0.95}};
    marker.freq = 123500000;
    marker.findLocation(s11);
    marker.updateLabels(s11, {});
    EXPECT_EQ(marker.frequencyInput->text(), "123.5MHz");
    EXPECT_EQ(marker.label["actualfreq"]->text(), "123.500 MHz");
    EXPECT_EQ(marker.label["impedance"]->text(), QString::fromUtf8("450-j500 \u2126"));
    for (const char *id : {"s21gain", "s21mag", "s21phase", "s21polar", "s21groupdelay"})
        EXPECT_EQ(marker.label[id]->text(), "") << id;

    marker.returnloss_is_positive = true;
    marker.updateLabels(s11, s11);
    EXPECT_EQ(marker.label["returnloss"]->text(), "0.862 dB");
    EXPECT_FALSE(marker.label["s21gain"]->text().isEmpty());

    marker.resetLabels();
    for (const QString &id : marker.label.keys())
        EXPECT_TRUE(marker.label[id]->text().isEmpty()) << id.toStdString();
}

TEST_F(MarkerWidget, PositionBeyondAShorterSweepRestartsAtTheFirstSample)
{
    Marker marker;
    const DataList longer = sweep(101);
    marker.freq = longer[80].freq;
    marker.findLocation(longer);
    marker.updateLabels(longer, longer);
    EXPECT_EQ(marker.location, 80);

    // After a sweep the marker keeps its index, and its box shows that sample's new frequency.
    const DataList shifted = sweep(101, 2000000);
    marker.resetLabels();
    marker.updateLabels(shifted, shifted);
    EXPECT_EQ(marker.location, 80);
    EXPECT_EQ(marker.frequencyInput->text(), "10MHz");

    const DataList shorter = sweep(11);
    marker.resetLabels();
    marker.updateLabels(shorter, shorter);
    EXPECT_EQ(marker.location, 0);
    EXPECT_EQ(marker.label["actualfreq"]->text(), "");
    marker.updateLabels(shorter, shorter);
    EXPECT_EQ(marker.label["actualfreq"]->text(), "1.00000 MHz");
}

TEST_F(MarkerWidget, SetFrequencyParsesAndAnnounces)
{
    Marker marker;
    QSignalSpy spy(&marker, &Marker::updated);
    marker.setFrequency(QString("10.5M"));
    EXPECT_EQ(marker.freq, 10500000);
    marker.setFrequency(std::int64_t{7000});
    EXPECT_EQ(marker.freq, 7000);
    marker.setFrequency(QString("abc"));
    EXPECT_EQ(marker.freq, -1);
    ASSERT_EQ(spy.count(), 3);
    EXPECT_EQ(spy.at(2).at(0).value<Marker *>(), &marker);

    // Typing into the box and pressing Return sets the frequency.
    marker.frequencyInput->clear();
    QTest::keyClicks(marker.frequencyInput, "2.5MHz");
    QTest::keyClick(marker.frequencyInput, Qt::Key_Return);
    EXPECT_EQ(marker.freq, 2500000);
    EXPECT_EQ(spy.count(), 4);
}

TEST_F(MarkerWidget, NamesAndColours)
{
    settings.setValue("Marker7Color", QColor(1, 2, 3, 200));
    settings.setValue("Marker2Color", "no colour at all");
    test::LogCapture capture;
    auto markers = counted(8);
    EXPECT_EQ(markers[0]->name, "Marker 1");
    EXPECT_EQ(markers[0]->index, 1);
    EXPECT_EQ(markers[0]->color, QColor(255, 0, 0));
    EXPECT_EQ(markers[1]->color, QColor(0, 255, 0));  // damaged: the default
    EXPECT_TRUE(capture.contains(log::Level::Warning, "Marker2Color"));
    EXPECT_EQ(markers[4]->color, QColor(255, 0, 255));
    EXPECT_EQ(markers[5]->color, QColor(255, 255, 0));
    EXPECT_EQ(markers[6]->color, QColor(1, 2, 3, 200));
    EXPECT_EQ(markers[7]->color, QColor(128, 128, 128));  // no default beyond the sixth
    EXPECT_EQ(Marker::count(), 8);

    markers[7]->setColor(QColor(10, 20, 30));
    markers[7]->update_settings();
    EXPECT_EQ(settings.value("Marker8Color").value<QColor>(), QColor(10, 20, 30));

    Marker plain;
    EXPECT_EQ(plain.color, QColor(255, 0, 0));
    EXPECT_EQ(plain.index, 0);
    EXPECT_EQ(Marker::count(), 8);
    markers.clear();
    EXPECT_EQ(Marker::count(), 0);
}

TEST_F(MarkerWidget, CancelledColourChangesNothingAndStyleFollowsColouredText)
{
    Marker marker("A");
    marker.setColor(QColor(0, 0, 255));
    const int points = marker.group_box->font().pointSize();
    const QString blue = QString("QGroupBox { color: #0000ff; font-size: %1};").arg(points);
    EXPECT_EQ(marker.group_box->styleSheet(), blue);
    EXPECT_EQ(marker.btnColorPicker->palette().color(QPalette::ButtonText), QColor(0, 0, 255));

    marker.setColor(QColor());  // what a cancelled dialog returns
    EXPECT_EQ(marker.color, QColor(0, 0, 255));
    EXPECT_EQ(marker.group_box->styleSheet(), blue);
    EXPECT_EQ(marker.btnColorPicker->palette().color(QPalette::ButtonText), QColor(0, 0, 255));

    marker.setColoredText(false);
    EXPECT_EQ(marker.group_box->styleSheet(), QString("QGroupBox { font-size: %1};").arg(points));

    marker.setScale(1.5);
    EXPECT_EQ(marker.group_box->maximumWidth(), 510);
    EXPECT_EQ(marker.label["actualfreq"]->minimumWidth(), 150);
    EXPECT_EQ(marker.label["returnloss"]->minimumWidth(), 120);
}

TEST_F(MarkerWidget, ReadoutFormSplitsIntoTwoColumns)
{
    Marker marker;
    const struct {
        QStringList fields, left, right;
    } cases[] = {
        {{"vswr", "lambda", "s11q", "serr"}, {"vswr", "lambda"}, {"s11q", "serr"}},
        {{"vswr", "lambda", "s11q", "serr", "parr"}, {"vswr", "lambda", "s11q"}, {"serr", "parr"}},
        {{"vswr", "lambda", "s11q"}, {"vswr", "lambda", "s11q"}, {}},
        // Unknown and repeated ids take no row.
        {{"vswr", "bogus", "lambda", "vswr", "s11q", "serr"}, {"vswr", "lambda"}, {"s11q", "serr"}},
        {{}, {}, {}},
    };
    for (const auto &c : cases) {
        marker.setFieldSelection(c.fields);
        const auto [left, right] = marker.formColumns();
        EXPECT_EQ(left, c.left) << c.fields.join(",").toStdString();
        EXPECT_EQ(right, c.right) << c.fields.join(",").toStdString();
        // Exactly the selected value labels are on show; earlier rows are gone.
        for (const QString &id : marker.label.keys())
            EXPECT_EQ(marker.label[id]->isHidden(), !(c.left.contains(id) || c.right.contains(id)))
                << id.toStdString();
    }
}

TEST_F(MarkerWidget, SharedSelectionComesFromTheStore)
{
    settings.setValue("MarkerFields", QStringList{"lambda", "vswr"});
    auto markers = counted(1);
    EXPECT_EQ(Marker::active_labels, QStringList({"lambda", "vswr"}));
    EXPECT_EQ(markers[0]->activeLabels(), QStringList({"lambda", "vswr"}));
    markers[0]->setFieldSelection({"s11q"});
    EXPECT_EQ(markers[0]->activeLabels(), QStringList({"s11q"}));
    EXPECT_EQ(Marker::active_labels, QStringList({"lambda", "vswr"}));
}

TEST_F(MarkerWidget, DeltaShowsBMinusAFromTheStoredWindows)
{
    Marker a("Marker 1"), b("Marker 2");
    const DataList s11 = sweep(11);
    DeltaMarker delta("Delta Marker 2 - Marker 1");
    EXPECT_EQ(delta.index, 0);
    EXPECT_EQ(delta.color, QColor(255, 0, 0));

    delta.set_markers(&a, &b);
    EXPECT_THROW(delta.updateLabels(), IndexError);  // neither marker stored samples yet

    for (auto [marker, freq] : {std::pair{&a, 1200000}, std::pair{&b, 1700000}}) {
        marker->freq = freq;
        marker->findLocation(s11);
        marker->updateLabels(s11, {});
    }
    b.name = "Top";
    delta.set_markers(&a, &b);
    EXPECT_EQ(delta.name, "Delta Top - Marker 1");
    EXPECT_EQ(delta.group_box->title(), "Delta Top - Marker 1");
    delta.updateLabels();
    EXPECT_EQ(delta.label["actualfreq"]->text(), "500.000 kHz");
    EXPECT_EQ(delta.label["s21gain"]->text(), "");

    delta.set_markers(&b, &a);
    delta.updateLabels();
    EXPECT_EQ(delta.label["actualfreq"]->text(), "-500.000 kHz");
}
