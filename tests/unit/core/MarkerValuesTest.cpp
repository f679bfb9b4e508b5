// The marker field table, the stored field selection and the sample windows.
#include "core/Marker/Values.h"
#include "core/RFTools.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <set>

using namespace wavelore;
using marker::Value;

namespace {
// A, B and C are S11 samples 100 kHz apart; T, U and V are S21 samples at the same frequencies.
const Datapoint A{1000000, 0.1, 0.2};
const Datapoint B{1100000, 0.3, 0.4};
const Datapoint C{1200000, 0.5, 0.6};
const Datapoint T{1000000, 0.7, 0.8};
const Datapoint U{1100000, 0.9, 0.1};
const Datapoint V{1200000, 0.2, 0.3};
}  // namespace

TEST(MarkerFields, TableIdsAreUniqueAndDefaultsFollowTableOrder)
{
    std::set<QString> ids;
    for (const auto &label : marker::TYPES)
        ids.insert(label.label_id);
    // FIELD_COUNT equals the number of distinct ids, so no id appears twice in TYPES.
    EXPECT_EQ(ids.size(), marker::FIELD_COUNT);
    EXPECT_EQ(marker::default_label_ids(),
              QStringList({"actualfreq", "impedance", "serl", "serc", "parr", "parlc", "vswr", "returnloss",
                           "s11q", "s11phase", "s21gain", "s21phase"}));
    // The enum names the rows the read-out code fills.
    EXPECT_EQ(marker::TYPES[marker::S11Z].name, "S11 |Z|");
    EXPECT_EQ(marker::TYPES[marker::S21GroupDelay].label_id, "s21groupdelay");
    EXPECT_EQ(marker::fieldIndex("serlc"), marker::SerLC);
    // An unknown id gives an empty result, not an index.
    EXPECT_FALSE(marker::fieldIndex("nonsense"));
}

TEST(MarkerStore, WindowAroundEachPosition)
{
    const DataList s11{A, B, C};
    const DataList s21{T, U, V};
    const struct {
        std::size_t index;
        DataList s11, s21;
    } cases[] = {
        {0, {A, A, B}, {T, T, U}},  // the first sample stands in for its missing lower neighbour
        {1, {A, B, C}, {T, U, V}},
        {2, {B, C}, {U, V}},  // the last has no upper neighbour
    };
    for (const auto &c : cases) {
        Value store;
        // store keeps the sample at index with a neighbour on each side where one exists, so the
        // marker's own sample is always at position 1 for index 0 and 1.
        store.store(c.index, s11, s21);
        EXPECT_EQ(store.s11data, c.s11) << c.index;
        EXPECT_EQ(store.s21data, c.s21) << c.index;
        // The group delay at position 1 of the window matches the one on the full list, so the
        // window holds every neighbour the delay needs.
        EXPECT_DOUBLE_EQ(groupDelay(store.s11data, 1), groupDelay(s11, c.index)) << c.index;
    }
}

TEST(MarkerStore, S21WindowFollowsTheLatestList)
{
    Value store;
    store.store(1, {A, B, C}, {T, U, V});
    // Storing again with an empty S21 list clears the old S21 window instead of keeping it.
    store.store(1, {A, B, C}, {});
    EXPECT_EQ(store.s11data, (DataList{A, B, C}));
    EXPECT_TRUE(store.s21data.empty());

    // An S21 list that ends before the marker's sample gives no S21 window, not a read past it.
    store.store(2, {A, B, C}, {T, U});
    EXPECT_EQ(store.s11data, (DataList{B, C}));
    EXPECT_TRUE(store.s21data.empty());
}

TEST(MarkerStore, SingleSampleAndOutOfRange)
{
    Value store;
    store.store(0, {A}, {T});
    EXPECT_EQ(store.s11data, (DataList{A, A}));
    EXPECT_EQ(store.s21data, (DataList{T, T}));
    // With both window entries the same sample, the phase does not change, so the group delay is
    // 0.
    EXPECT_EQ(groupDelay(store.s11data, 1), 0.0);

    // An index past the end empties both windows.
    store.store(3, {A, B}, {T, U});
    EXPECT_TRUE(store.s11data.empty());
    EXPECT_TRUE(store.s21data.empty());
}

// Writes an INI file under [General] into a temporary directory and reads it through a fresh
// QSettings, as a stored selection is read at start.
class MarkerFieldSettings : public ::testing::Test {
protected:
    // A settings file as the user's disk holds it, read by a fresh store.
    QStringList readBack(const QByteArray &fileContent)
    {
        const QString path = dir.path() + "/fields.ini";
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[General]\n" + fileContent + "\n");
        file.close();
        QSettings settings(path, QSettings::IniFormat);
        return marker::readMarkerFields(settings);
    }
    QTemporaryDir dir;
};

TEST_F(MarkerFieldSettings, AbsentEmptyAndStoredSelections)
{
    // An absent key gives the defaults, while a stored empty list stays empty; the two cases
    // differ.
    EXPECT_EQ(readBack(""), marker::default_label_ids());
    EXPECT_EQ(readBack("MarkerFields=@Invalid()"), QStringList());  // how an empty list is written
    EXPECT_EQ(readBack("MarkerFields="), QStringList());
    EXPECT_EQ(readBack("MarkerFields=vswr"), QStringList({"vswr"}));
    // A comma-separated value is read as a list, in the order written.
    EXPECT_EQ(readBack("MarkerFields=s21gain, lambda"), QStringList({"s21gain", "lambda"}));
}

TEST_F(MarkerFieldSettings, DamagedSelectionsKeepWhatCanBeRead)
{
    test::LogCapture capture;
    // An unknown id is dropped with a warning that names it; the known ids around it are kept.
    EXPECT_EQ(readBack("MarkerFields=lambda, bogus, vswr"), QStringList({"lambda", "vswr"}));
    EXPECT_TRUE(capture.contains(log::Level::Warning, "bogus"));
    // A lone number or a byte array is not read as a list, and falls back to the defaults.
    EXPECT_EQ(readBack("MarkerFields=17"), marker::default_label_ids());
    EXPECT_EQ(readBack("MarkerFields=@ByteArray(\\x1\\x2)"), marker::default_label_ids());
}

TEST_F(MarkerFieldSettings, WrittenSelectionReadsBack)
{
    const QString path = dir.path() + "/written.ini";
    for (const QStringList &fields : {QStringList{}, QStringList{"s11q"}, QStringList{"lambda", "vswr"}}) {
        {
            QSettings settings(path, QSettings::IniFormat);
            marker::writeMarkerFields(settings, fields);
        }
        QSettings settings(path, QSettings::IniFormat);
        EXPECT_EQ(marker::readMarkerFields(settings), fields);
    }
}
