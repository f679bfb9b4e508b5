/*
 * Tests for the table of amateur bands, held in its own settings store. The model reads that store
 * when constructed, and edits, removals and resets are written back at once, while an added row is
 * written only by an explicit save or by closing the main window. Each row has exactly three
 * cells: name, start and end in Hz, stored as one "name;start;end" string. The bands window
 * deletes selected rows and resets through the model, asking first through a callback the tests
 * replace. A damaged store file is copied aside, and a failed write is logged.
 */
#include "gui/Settings/BandsModel.h"
#include "gui/Wavelore.h"
#include "gui/Windows/BandsWindow.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QSettings>
#include <gtest/gtest.h>

using namespace wavelore;

namespace {
QSettings bandsStore()
{
    // The user-scope INI store named "Bands", the same one the model reads, so tests can seed and
    // inspect it directly.
    return {QSettings::IniFormat, QSettings::UserScope, "Wavelore", "Bands"};
}

class Bands : public ::testing::Test {
protected:
    // Every test starts with an empty store, which the model treats as the default table.
    void SetUp() override { bandsStore().clear(); }
};

QString cell(const BandsModel &m, int row, int column)
{
    // Text of one cell in the display role.
    return m.data(m.index(row, column)).toString();
}
}  // namespace

TEST_F(Bands, FreshStoreHoldsTheDefaultTableWithDisplayOff)
{
    BandsModel model;
    // A fresh store gives the default 18 rows with the display off. The last row spans 2.32–2.45
    // GHz.
    EXPECT_FALSE(model.enabled);
    ASSERT_EQ(model.rowCount(), 18);
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(cell(model, 0, 0), "2200 m");
    EXPECT_EQ(cell(model, 17, 0), "13 cm");
    EXPECT_EQ(BandsModel::range(model.bands()[17]),
              std::make_optional(std::make_pair<std::int64_t, std::int64_t>(2320000000, 2450000000)));
    // Only horizontal headers exist. The start column is right-aligned, there are no tooltips, and
    // the band colour is grey with alpha 48.
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Start (Hz)");
    EXPECT_FALSE(model.headerData(1, Qt::Vertical).isValid());
    EXPECT_EQ(model.color, QColor(128, 128, 128, 48));
    EXPECT_EQ(model.data(model.index(0, 1), Qt::TextAlignmentRole).value<Qt::Alignment>(),
              Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_FALSE(model.data(model.index(0, 1), Qt::ToolTipRole).isValid());
}

TEST_F(Bands, EditsPersistInPlace)
{
    {
        BandsModel model;
        // An edit in the edit role is stored; the display role, or a row past the end, is refused.
        EXPECT_TRUE(model.setData(model.index(7, 1), QString("14001000")));
        EXPECT_FALSE(model.setData(model.index(7, 1), QString("1"), Qt::DisplayRole));
        EXPECT_FALSE(model.setData(model.index(99, 1), QString("1")));
    }
    BandsModel again;
    // A second model sees the edit, so it reached the store when it was made, without a save call.
    EXPECT_EQ(cell(again, 7, 0), "20 m");
    EXPECT_EQ(cell(again, 7, 1), "14001000");
    EXPECT_EQ(bandsStore().value("bands").toStringList().at(7), "20 m;14001000;14350000");
}

TEST_F(Bands, AddedRowIsKeptOnlyWhenSaved)
{
    {
        BandsModel model;
        // A new row reads "New", with a start of 0.
        model.addRow();
        EXPECT_EQ(cell(model, 18, 0), "New");
        EXPECT_EQ(model.data(model.index(18, 1)), QVariant(0));
    }
    // The first model added a row without saving, so its row was lost.
    EXPECT_EQ(BandsModel().rowCount(), 18);  // not saved yet
    {
        BandsModel model;
        model.addRow();
        model.saveSettings();
    }
    BandsModel again;
    ASSERT_EQ(again.rowCount(), 19);
    EXPECT_EQ(again.bands()[18][0].toString(), "New");
    EXPECT_EQ(BandsModel::range(again.bands()[18]),
              std::make_optional(std::make_pair<std::int64_t, std::int64_t>(0, 0)));
}

TEST_F(Bands, EmptiedTableStaysEmptyAndResetRestoresDefaults)
{
    {
        // Removing every row is stored as an empty table, not taken for a fresh store: the next
        // model is empty too. Resetting restores the 18 defaults and stores them.
        BandsModel model;
        while (model.rowCount() > 0)
            model.removeRow(0);
    }
    BandsModel model;
    EXPECT_EQ(model.rowCount(), 0);
    model.resetBands();
    EXPECT_EQ(model.rowCount(), 18);
    EXPECT_EQ(BandsModel().rowCount(), 18);
}

TEST_F(Bands, RowsNeverHoldOtherThanThreeCells)
{
    // Only entries with exactly three fields survive, so "a;b;c;d" and "short;1" are dropped. A
    // start that is not a number is kept as text, but `range` gives nothing for it.
    bandsStore().setValue("bands", QStringList{"ok;1;2", "a;b;c;d", "short;1", "x;not a number;5"});
    BandsModel model;
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(cell(model, 1, 1), "not a number");
    EXPECT_FALSE(BandsModel::range(model.bands()[1]).has_value());  // shown, but charts skip it
    // A value holding ';' would add a field to the stored row, so it is refused and the cell keeps
    // its text.
    EXPECT_FALSE(model.setData(model.index(0, 0), QString("a;b")));
    EXPECT_EQ(cell(model, 0, 0), "ok");
}

TEST_F(Bands, WindowDeletesSelectedRowsAndAsksBeforeReset)
{
    BandsModel bands;
    bands.resetBands();
    BandsWindow window(bands);
    auto *selection = window.bands_table->selectionModel();
    // Cells selected in rows 2 and 5 remove both rows. Once row 2 is gone, the old rows below move
    // up, so "30 m" ends at 4.
    selection->select(bands.index(2, 0), QItemSelectionModel::Select);
    selection->select(bands.index(5, 2), QItemSelectionModel::Select);
    window.deleteRows();
    ASSERT_EQ(bands.rowCount(), 16);
    EXPECT_EQ(cell(bands, 2, 0), "80 m");  // "160 m" gone
    EXPECT_EQ(cell(bands, 4, 0), "30 m");  // "40 m" gone

    selection->clearSelection();
    // Three selected cells in one row remove that row only once.
    for (int c = 0; c < 3; ++c)
        selection->select(bands.index(0, c), QItemSelectionModel::Select);
    window.deleteRows();
    EXPECT_EQ(bands.rowCount(), 15);
    EXPECT_EQ(cell(bands, 0, 0), "630 m");

    // The window asks through `confirmReset`; a false answer leaves the table unchanged.
    window.confirmReset = [] { return false; };
    window.resetBands();
    EXPECT_EQ(bands.rowCount(), 15);
    window.confirmReset = [] { return true; };
    window.resetBands();
    EXPECT_EQ(bands.rowCount(), 18);
}

TEST_F(Bands, ClosingTheMainWindowKeepsAnUneditedNewRow)
{
    {
        Wavelore app;
        app.bands.addRow();
        app.exitProcess = [](int) {};
        // Closing the main window saves the band table, including the new row nobody edited.
        app.close();
    }
    EXPECT_EQ(BandsModel().rowCount(), 19);
}

// The bands store keeps a damaged file like the main store, and reports a failed write.
TEST_F(Bands, DamagedStoreIsKeptAndAFailedWriteReported)
{
    const QString path = bandsStore().fileName();
    // A fresh test process has not made the store's folder yet.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The store is written with a section header left unclosed. The General part still reads,
        // so the display is on.
        file.write("[General]\nShowBands=true\n[Broken\nbands=x\n");
    }
    QDir folder = QFileInfo(path).dir();
    {
        test::LogCapture capture(log::Level::Warning);
        BandsModel model;
        EXPECT_TRUE(model.enabled);
        EXPECT_TRUE(capture.contains(log::Level::Warning,
                                     "Settings store " + path.toStdString() + " could not be read in full"));
    }
    // Exactly one damaged copy is made next to the store; it is removed so the rest of the test
    // starts clean.
    const QStringList copies = folder.entryList({"Bands.ini.damaged-*"}, QDir::Files);
    ASSERT_EQ(copies.size(), 1);
    folder.remove(copies.front());

    BandsModel model;
    // A folder where the file should be: the write fails even for the superuser.
    ASSERT_TRUE(QFile::remove(path));
    // A folder at the file's path makes the write fail regardless of file permissions.
    ASSERT_TRUE(QDir().mkpath(path));
    test::LogCapture capture(log::Level::Error);
    model.saveSettings();
    EXPECT_TRUE(capture.contains(log::Level::Error, "Could not write settings to " + path.toStdString()));
    QDir(path).removeRecursively();
}
