// The marker and delta marker models, no widgets involved: placing, stepping, moving, read-outs,
// the field selection and the mouse-control flag.
#include "core/Errors.h"
#include "gui/Marker/Delta.h"
#include "gui/Marker/Marker.h"
#include "MarkerSweeps.h"
#include "support/QtPrinters.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace wavelore;

namespace {
using test::sweep;

// Markers numbered 1..n within one group, as a marker set makes them.
struct Group {
    explicit Group(int n)
    {
        group.setCount(n);
        for (int i = 1; i <= n; ++i)
            markers.push_back(std::make_unique<Marker>(QString(), i, &group));
    }
    MarkerGroup group;
    std::vector<std::unique_ptr<Marker>> markers;
};
}  // namespace

TEST(MarkerModel, FindLocationNearestSampleTiesGoUp)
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
        EXPECT_EQ(marker.previousFrequency, c.previous) << c.freq;
        EXPECT_EQ(marker.nextFrequency, c.next) << c.freq;
    }
}

TEST(MarkerModel, FindLocationOnShortAndZeroBasedLists)
{
    Marker marker;
    marker.freq = 5000000;
    marker.findLocation({});
    EXPECT_EQ(marker.location, -1);
    marker.findLocation({{1000000, 0, 0}});  // one sample: the only place to sit
    EXPECT_EQ(marker.location, 0);
    EXPECT_EQ(marker.nextFrequency, -1);
    EXPECT_EQ(marker.previousFrequency, -1);

    // A list from a file may start at 0 Hz; the distance to it may exceed the top frequency.
    marker.freq = 250;
    marker.findLocation({{0, 0, 0}, {100, 0, 0}, {200, 0, 0}});
    EXPECT_EQ(marker.location, 2);
    EXPECT_EQ(marker.previousFrequency, 100);
}

TEST(MarkerModel, DefaultPositionsSpreadOverTheSweep)
{
    const DataList data = sweep(101);
    for (const auto &[count, expected] :
         {std::pair{3, std::vector<int>{0, 50, 100}}, std::pair{2, std::vector{0, 100}},
          std::pair{1, std::vector{0}}, std::pair{4, std::vector{0, 33, 66, 100}}}) {
        Group set(count);
        std::vector<int> locations;
        for (auto &marker : set.markers) {
            marker->updateLabels(data, data);
            locations.push_back(marker->location);
        }
        EXPECT_EQ(locations, expected) << count;
        if (count == 3) {
            EXPECT_EQ(set.markers[1]->frequencyText(), "6MHz");  // sample 50: 1 MHz + 50 · 100 kHz
        }
    }
    // A marker of its own sits on the first sample.
    Marker alone;
    alone.updateLabels(data, data);
    EXPECT_EQ(alone.location, 0);
}

TEST(MarkerModel, UpdateLabelsFillsReadoutsAndOnePortLeavesS21Empty)
{
    Marker marker;
    QSignalSpy changed(&marker, &Marker::readoutsChanged);
    const DataList s11{{123000000, 0.89, -0.11}, {123500000, 0.9, -0.1}, {124000000, 0.91, -0.95}};
    marker.freq = 123500000;
    marker.findLocation(s11);
    marker.updateLabels(s11, {});
    EXPECT_EQ(marker.frequencyText(), "123.5MHz");
    EXPECT_EQ(marker.readout("actualfreq"), "123.500 MHz");
    EXPECT_EQ(marker.readout("impedance"), QString::fromUtf8("450-j500 \u2126"));
    for (const char *id : {"s21gain", "s21mag", "s21phase", "s21polar", "s21groupdelay"})
        EXPECT_EQ(marker.readout(id), "") << id;
    EXPECT_EQ(marker.readout("bogus"), "");
    EXPECT_GE(changed.count(), 2);

    marker.returnloss_is_positive = true;
    marker.updateLabels(s11, s11);
    EXPECT_EQ(marker.readout("returnloss"), "0.862 dB");
    EXPECT_FALSE(marker.readout("s21gain").isEmpty());

    marker.resetLabels();
    for (const auto &field : marker::TYPES)
        EXPECT_TRUE(marker.readout(field.label_id).isEmpty()) << field.label_id.toStdString();
}

TEST(MarkerModel, PositionBeyondAShorterSweepRestartsAtTheFirstSample)
{
    Marker marker;
    const DataList longer = sweep(101);
    marker.freq = longer[80].freq;
    marker.findLocation(longer);
    marker.updateLabels(longer, longer);
    EXPECT_EQ(marker.location, 80);

    // After a sweep the marker keeps its index, and shows that sample's new frequency.
    const DataList shifted = sweep(101, 2000000);
    marker.resetLabels();
    marker.updateLabels(shifted, shifted);
    EXPECT_EQ(marker.location, 80);
    EXPECT_EQ(marker.frequencyText(), "10MHz");

    // While a sweep fills the lists segment by segment, a marker ahead of them keeps its
    // place and its frequency text, and shows no read-outs.
    const DataList firstSegments = sweep(11);
    marker.resetLabels();
    marker.updateLabels(firstSegments, firstSegments, false);
    EXPECT_EQ(marker.location, 80);
    EXPECT_EQ(marker.frequencyText(), "10MHz");
    EXPECT_EQ(marker.readout("actualfreq"), "");
    marker.updateLabels(shifted, shifted, false);
    EXPECT_EQ(marker.readout("actualfreq"), "10.0000 MHz");

    // A complete shorter sweep: the marker starts over, and no stale frequency stays shown.
    const DataList shorter = sweep(11);
    marker.resetLabels();
    marker.updateLabels(shorter, shorter);
    EXPECT_EQ(marker.location, 0);
    EXPECT_EQ(marker.readout("actualfreq"), "");
    EXPECT_EQ(marker.frequencyText(), "");
    marker.updateLabels(shorter, shorter);
    EXPECT_EQ(marker.readout("actualfreq"), "1.00000 MHz");
    EXPECT_EQ(marker.frequencyText(), "1MHz");
}

TEST(MarkerModel, AGivenFrequencyIsFollowedAcrossSweepsOfAnotherRange)
{
    // Put by the user at 28.5 MHz on a 1-60 MHz sweep of 591 samples (100 kHz apart).
    Marker marker;
    const DataList wide = sweep(591);
    QObject::connect(&marker, &Marker::updated, [&wide](Marker *moved) { moved->findLocation(wide); });
    marker.moveTo(28500000);
    marker.updateLabels(wide, wide);
    ASSERT_EQ(wide[static_cast<std::size_t>(marker.location)].freq, 28500000);

    struct Case {
        const char *what;
        DataList next;
        bool settled;
        std::int64_t shownFrequency;  // -1: not placed
    };
    const Case cases[] = {
        // 26-31 MHz in 23.8 kHz steps: the sample nearest to 28.5 MHz, not the old index.
        {"narrower sweep covering it", sweep(211, 26000000, 23800), true, 26000000 + 105 * 23800},
        {"sweep above it", sweep(101, 40000000), true, 40000000},
        {"sweep below it", sweep(101, 1000000), true, 11000000},
        {"running sweep not there yet", sweep(11, 26000000, 23800), false, -1},
        {"running sweep that starts above it", sweep(11, 40000000), false, 40000000},
        {"the same range again", wide, true, 28500000},
    };
    for (const Case &c : cases) {
        marker.resetLabels();
        marker.updateLabels(c.next, c.next, c.settled);
        if (c.shownFrequency < 0) {
            EXPECT_EQ(marker.location, -1) << c.what;
            EXPECT_EQ(marker.readout("actualfreq"), "") << c.what;
            continue;
        }
        ASSERT_GE(marker.location, 0) << c.what;
        EXPECT_EQ(c.next[static_cast<std::size_t>(marker.location)].freq, c.shownFrequency) << c.what;
        EXPECT_FALSE(marker.readout("actualfreq").isEmpty()) << c.what;
        EXPECT_EQ(marker.freq, 28500000) << c.what;  // the given frequency is kept
    }

    // At an end, stepping inwards works from the neighbour the end knows.
    const DataList above = sweep(101, 40000000);
    marker.updateLabels(above, above);
    EXPECT_EQ(marker.nextFrequency, 40100000);
    EXPECT_EQ(marker.previousFrequency, -1);
}

TEST(MarkerModel, RefreshAnnouncesOnlyWhatChanged)
{
    // A sweep's segments arrive one by one: the marker's widgets hear of new lists only when
    // the marker's own texts or neighbours differ, and then once each.
    Group group(1);
    Marker &marker = *group.markers[0];
    marker.setFrequency(QString("1.5M"));  // sample 5 of sweep()
    QSignalSpy readouts(&marker, &Marker::readoutsChanged);
    QSignalSpy frequency(&marker, &Marker::frequencyTextChanged);

    const DataList first = sweep(11);
    marker.refreshLabels(first, first, false);
    EXPECT_EQ(readouts.count(), 1);
    EXPECT_EQ(frequency.count(), 1);
    EXPECT_EQ(marker.frequencyText(), "1.5MHz");
    const QString impedance = marker.readout("impedance");

    DataList grown = sweep(21);  // a later segment: the marker's sample and neighbours stay
    marker.refreshLabels(grown, grown, false);
    EXPECT_EQ(readouts.count(), 1);
    EXPECT_EQ(frequency.count(), 1);

    grown[5].re += 0.1;  // a second pass changed the marker's own sample
    marker.refreshLabels(grown, grown, false);
    EXPECT_EQ(readouts.count(), 2);
    EXPECT_EQ(frequency.count(), 1);
    EXPECT_NE(marker.readout("impedance"), impedance);

    const DataList above = sweep(11, 40000000);  // a sweep elsewhere: the marker goes to its end
    marker.refreshLabels(above, above, true);
    EXPECT_EQ(readouts.count(), 3);
    EXPECT_EQ(frequency.count(), 2);
    EXPECT_EQ(marker.frequencyText(), "40MHz");
}

TEST(MarkerModel, SetFrequencyParsesAndAnnounces)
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
    EXPECT_EQ(marker.frequencyText(), "");  // setting alone shows nothing: the owner labels it
}

TEST(MarkerModel, MoveToAndStepThroughTheNeighbours)
{
    const DataList data = sweep(3);  // 1.0, 1.1, 1.2 MHz
    Marker marker;
    // The owner's part: locate on every update, as a marker set does.
    QObject::connect(&marker, &Marker::updated, [&data](Marker *moved) { moved->findLocation(data); });
    QSignalSpy updated(&marker, &Marker::updated);
    QSignalSpy shown(&marker, &Marker::frequencyTextChanged);

    marker.moveTo(1090000);
    EXPECT_EQ(marker.freq, 1090000);
    EXPECT_EQ(marker.location, 1);
    EXPECT_EQ(marker.frequencyText(), "1.09MHz");  // where it was put, not the sample
    EXPECT_EQ(updated.count(), 1);
    EXPECT_EQ(shown.count(), 1);

    EXPECT_TRUE(marker.stepUp());
    EXPECT_EQ(marker.freq, 1200000);
    EXPECT_EQ(marker.location, 2);
    EXPECT_EQ(marker.frequencyText(), "1.2MHz");
    EXPECT_FALSE(marker.stepUp());  // the top sample: nowhere to go, nothing announced
    EXPECT_EQ(marker.freq, 1200000);
    EXPECT_EQ(updated.count(), 2);

    EXPECT_TRUE(marker.stepDown());
    EXPECT_TRUE(marker.stepDown());
    EXPECT_EQ(marker.location, 0);
    EXPECT_EQ(marker.freq, 1000000);
    EXPECT_FALSE(marker.stepDown());
    EXPECT_EQ(updated.count(), 4);

    // Unplaced (no samples): no neighbours to step to.
    marker.findLocation({});
    EXPECT_FALSE(marker.stepUp());
    EXPECT_FALSE(marker.stepDown());
}

TEST(MarkerModel, ActiveFlagAnnouncesOnlyChanges)
{
    Marker marker;
    QSignalSpy spy(&marker, &Marker::activeChanged);
    EXPECT_FALSE(marker.active());
    marker.setActive(true);
    marker.setActive(true);
    EXPECT_TRUE(marker.active());
    marker.setActive(false);
    ASSERT_EQ(spy.count(), 2);
    EXPECT_TRUE(spy.at(0).at(0).toBool());
    EXPECT_FALSE(spy.at(1).at(0).toBool());
}

TEST(MarkerModel, NamesColoursAndKeys)
{
    Group set(2);
    EXPECT_EQ(set.markers[0]->name, "Marker 1");
    EXPECT_EQ(set.markers[1]->colorKey(), "Marker2Color");
    EXPECT_EQ(Marker::defaultColor(1), QColor(255, 0, 0));
    EXPECT_EQ(Marker::defaultColor(6), QColor(255, 255, 0));
    EXPECT_EQ(Marker::defaultColor(7), QColor(128, 128, 128));  // no default beyond the sixth

    Marker plain("A");
    EXPECT_EQ(plain.color, QColor(255, 0, 0));
    EXPECT_EQ(plain.index, 0);
    QSignalSpy colour(&plain, &Marker::colorChanged);
    plain.setColor(QColor(0, 0, 255));
    plain.setColor(QColor());  // what a cancelled dialog returns
    EXPECT_EQ(plain.color, QColor(0, 0, 255));
    EXPECT_EQ(colour.count(), 1);
}

TEST(MarkerModel, FormColumnsSplitTheSelection)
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
    }
}

TEST(MarkerModel, GroupSelectionAppliesUntilAMarkerHasItsOwn)
{
    Group set(2);
    Marker &first = *set.markers[0];
    Marker &second = *set.markers[1];
    EXPECT_EQ(first.activeLabels(), marker::default_label_ids());
    QSignalSpy firstChanged(&first, &Marker::fieldsChanged);
    QSignalSpy secondChanged(&second, &Marker::fieldsChanged);

    second.setFieldSelection({"s11q"});
    set.group.setFields({"lambda", "vswr"});
    EXPECT_EQ(first.activeLabels(), QStringList({"lambda", "vswr"}));
    EXPECT_EQ(second.activeLabels(), QStringList({"s11q"}));
    EXPECT_EQ(firstChanged.count(), 1);
    EXPECT_EQ(secondChanged.count(), 1);  // its own selection only

    // Markers of different groups share nothing.
    Group other(1);
    EXPECT_EQ(other.markers[0]->activeLabels(), marker::default_label_ids());
}

TEST(MarkerModel, DeltaShowsBMinusAFromTheStoredWindows)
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
    QSignalSpy renamed(&delta, &Marker::nameChanged);
    delta.set_markers(&a, &b);
    EXPECT_EQ(delta.name, "Delta Top - Marker 1");
    EXPECT_EQ(renamed.count(), 1);
    delta.updateLabels();
    EXPECT_EQ(delta.readout("actualfreq"), "500.000 kHz");
    EXPECT_EQ(delta.readout("s21gain"), "");

    delta.set_markers(&b, &a);
    delta.updateLabels();
    EXPECT_EQ(delta.readout("actualfreq"), "-500.000 kHz");

    // A marker that is gone leaves nothing to compare.
    {
        Marker gone("Gone");
        delta.set_markers(&a, &gone);
    }
    EXPECT_THROW(delta.updateLabels(), IndexError);
}
