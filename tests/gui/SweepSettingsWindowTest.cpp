// The sweep settings window with the sweep session, a chart set, the band table and a
// sweep panel of its own: what typed values become, and bands put into the panel.
#include "gui/Windows/SweepSettingsWindow.h"
#include "gui/Charts/Chart.h"
#include "gui/Charts/ChartSet.h"
#include "gui/Controls/SweepControl.h"
#include "gui/Settings/BandsModel.h"
#include "support/QtPrinters.h"
#include "support/TestEnvironment.h"
#include "sweep/SweepSession.h"

#include <QAbstractButton>
#include <QSettings>
#include <gtest/gtest.h>

#include <memory>
#include <mutex>

using namespace wavelore;
using log::Level;

namespace {

// Members are built in the order they are declared and destroyed in reverse. So the window and
// panel, which hold the session, charts and bands, always go before those do.
class SweepSettings : public ::testing::Test {
protected:
    QSettings settings = test::mainSettings();
    SweepSession session;
    QWidget owner;
    ChartSet charts{&owner, &owner};
    BandsModel bands;
    std::unique_ptr<SweepControl> panel;
    std::unique_ptr<SweepSettingsWindow> window;

    void SetUp() override
    {
        settings.clear();
        // Restores the band table to its defaults, on which the first-band checks ("2200 m")
        // depend.
        bands.resetBands();
        // Not the record every default sweep shares: the tests change it.
        session.changeSweep([](Sweep &sweep) { sweep.properties = std::make_shared<Properties>(); });
        panel = std::make_unique<SweepControl>(session, settings);
        // The callback puts a band's range into this fixture's panel, start before stop; the panel
        // then updates the session's sweep, as sweepRange shows after "Set band sweep".
        window = std::make_unique<SweepSettingsWindow>(
            session, charts, bands,
            [this](std::int64_t start, std::int64_t stop) {
                panel->set_start(start);
                panel->set_end(stop);
            },
            QIcon());
    }

    // Goes through the sweep's shared_ptr, so changes made through this reference land in the
    // record the session holds. The record outlives any copy of the Sweep.
    Properties &properties() { return *session.sweep().properties; }

    // Typing into a field and leaving it.
    static void finish(QLineEdit *field, const QString &text)
    {
        // `setText` alone does not emit `editingFinished`, so the signal is emitted by hand to act
        // as leaving the field.
        field->setText(text);
        emit field->editingFinished();
    }

    // Appends a band with its limits as decimal strings and selects the new last row, which sends
    // the selection through the window.
    void chooseBand(const QString &name, std::int64_t start, std::int64_t end)
    {
        bands.addRow();
        const int row = bands.rowCount() - 1;
        bands.setData(bands.index(row, 0), name);
        bands.setData(bands.index(row, 1), QString::number(start));
        bands.setData(bands.index(row, 2), QString::number(end));
        window->band_list->setCurrentIndex(row);
    }

    // The padding buttons use the percent as their id. They are clicked so that the group's
    // handlers run, which `setChecked` alone would not trigger.
    void choosePadding(int percent) { window->band_pad_group->button(percent)->click(); }

    using Range = std::pair<std::int64_t, std::int64_t>;
    Range sweepRange()
    {
        const Sweep sweep = session.sweep();
        return {sweep.start, sweep.end};
    }
};

}  // namespace

TEST_F(SweepSettings, StartsFromTheSweepAndTheFirstBand)
{
    EXPECT_EQ(window->windowTitle(), "Sweep settings");
    EXPECT_TRUE(window->radio_single->isChecked());
    EXPECT_FALSE(window->logarithmic->isChecked());
    EXPECT_EQ(window->averages->text(), "3");
    EXPECT_EQ(window->discard->text(), "0");
    EXPECT_EQ(window->s21att->text(), "0.0");
    EXPECT_EQ(window->band_list->currentText(), "2200 m");
    EXPECT_EQ(window->padding, 0);
    EXPECT_TRUE(window->band_pad_group->button(0)->isChecked());
    EXPECT_EQ(window->band_label->text(), "Sweep span: 135.7kHz to 137.8kHz");
}

TEST_F(SweepSettings, NameModeAndSpacingReachTheSweepAndTheCharts)
{
    finish(window->sweep_name, "antenna");
    EXPECT_EQ(properties().name(), "antenna");
    for (const Chart *chart : charts.subscribing_charts())
        EXPECT_EQ(chart->sweepTitle, "antenna") << chart->name.toStdString();

    // Each radio click changes the mode on the stored record straight away, without a separate
    // apply step.
    window->radio_averaged->click();
    EXPECT_EQ(properties().mode(), SweepMode::AVERAGE);
    window->radio_continuous->click();
    EXPECT_EQ(properties().mode(), SweepMode::CONTINOUS);
    window->logarithmic->click();
    EXPECT_TRUE(properties().logarithmic());
    // A second click unticks the box again, and the record follows back to linear.
    window->logarithmic->click();
    EXPECT_FALSE(properties().logarithmic());
}

TEST_F(SweepSettings, FieldsFollowTheDefinitionTheSessionAnnounces)
{
    // Changed through the session, as opening a session file does.
    session.changeSweep([](Sweep &sweep) {
        Properties &p = *sweep.properties;
        p.setName("dipole");
        p.setMode(SweepMode::AVERAGE);
        p.setAverages({9, 4});
        p.setLogarithmic(true);
    });
    EXPECT_EQ(window->sweep_name->text(), "dipole");
    EXPECT_TRUE(window->radio_averaged->isChecked());
    EXPECT_FALSE(window->radio_single->isChecked());
    EXPECT_TRUE(window->logarithmic->isChecked());
    EXPECT_EQ(window->averages->text(), "9");
    EXPECT_EQ(window->discard->text(), "4");
    for (const Chart *chart : charts.subscribing_charts())
        EXPECT_EQ(chart->sweepTitle, "dipole") << chart->name.toStdString();

    // A whole new definition with a record of its own; showing it changes nothing back.
    Sweep other = session.sweep();
    // The new definition brings its own record. The checks below prove that updating the fields
    // from it writes nothing back into it.
    other.properties = std::make_shared<Properties>("loop", SweepMode::CONTINOUS, Averages{5, 2}, false);
    session.setSweep(other);
    EXPECT_EQ(window->sweep_name->text(), "loop");
    EXPECT_TRUE(window->radio_continuous->isChecked());
    EXPECT_FALSE(window->radio_averaged->isChecked());
    EXPECT_FALSE(window->logarithmic->isChecked());
    EXPECT_EQ(window->averages->text(), "5");
    EXPECT_EQ(window->discard->text(), "2");
    EXPECT_EQ(properties().mode(), SweepMode::CONTINOUS);
    EXPECT_EQ(properties().averages(), (Averages{5, 2}));

    // The window's own changes reach every subscriber of the session as well.
    int announced = 0;
    // Connected only after setSweep, so only the two edits below are counted, one announcement
    // each.
    QObject::connect(&session, &SweepSession::sweepChanged, [&announced] { ++announced; });
    window->radio_single->click();
    finish(window->sweep_name, "yagi");
    EXPECT_EQ(announced, 2);
    EXPECT_EQ(properties().name(), "yagi");
}

TEST_F(SweepSettings, AveragingValuesAreCheckedAndWrittenBack)
{
    const struct {
        const char *count, *discard;
        const char *shownCount, *shownDiscard;
        Averages stored;
        bool warned;
    } cases[] = {
        {"5", "5", "3", "0", {3, 0}, true},       {"9", "4", "9", "4", {9, 4}, false},
        {" 25", "6 ", "25", "6", {25, 6}, false}, {"0", "0", "3", "0", {3, 0}, true},
        {"x", "2", "3", "0", {3, 0}, true},
    };
    for (const auto &c : cases) {
        // Reset to {7, 1} before each case, so a stored {3, 0} proves the defaults were written
        // rather than left over. Only discard's editingFinished is emitted, and it reads both
        // fields. A discard equal to the count, a count of 0 or an unreadable count all fall back
        // to 3/0 with a warning; surrounding spaces are trimmed.
        properties().setAverages({7, 1});
        test::LogCapture log;
        window->averages->setText(c.count);
        finish(window->discard, c.discard);
        EXPECT_EQ(window->averages->text(), c.shownCount) << c.count << "/" << c.discard;
        EXPECT_EQ(window->discard->text(), c.shownDiscard) << c.count << "/" << c.discard;
        EXPECT_EQ(properties().averages(), c.stored) << c.count << "/" << c.discard;
        EXPECT_EQ(log.contains(Level::Warning, "Illegal averaging values, set default"), c.warned) << c.count;
    }
}

TEST_F(SweepSettings, AttenuatorIsAbsoluteAndShownAsADecimal)
{
    const struct {
        const char *typed;
        const char *shown;
        double stored;
        bool warned;
    } cases[] = {
        {"20", "20.0", 20.0, false}, {"-6", "0", 0.0, true},  {"3.25", "3.25", 3.25, false},
        {"abc", "0", 0.0, true},     {"nan", "0", 0.0, true},
    };
    for (const auto &c : cases) {
        // Starting from 11 each time, so a stored 0 is a real reset. Negative, unreadable and
        // "nan" input all reset to 0 with a warning and show "0"; accepted values show with at
        // least one decimal.
        session.setS21att(11.0);
        test::LogCapture log;
        finish(window->s21att, c.typed);
        EXPECT_EQ(window->s21att->text(), c.shown) << c.typed;
        EXPECT_EQ(session.s21att(), c.stored) << c.typed;
        EXPECT_EQ(log.contains(Level::Warning,
                               "Values for attenuator are absolute and with no minus sign, resetting."),
                  c.warned)
            << c.typed;
    }
}

// Padding adds the given percent of the band's width at each end. For example, 1.8–2.0 MHz is 200
// kHz wide, so 10% adds 20 kHz: 1.78–2.02 MHz. For 1000–11000 Hz at 25%, 2500 Hz is added: the
// stop becomes 13500, and the start (-1500) is raised to 1.
TEST_F(SweepSettings, BandPaddingShowsAndSetsThePaddedSpan)
{
    const struct {
        std::int64_t start, end;
        int percent;
        const char *label;
        std::int64_t sweepStart, sweepEnd;
        const char *startBox, *stopBox;
    } cases[] = {
        {1800000, 2000000, 10, "Sweep span: 1.780MHz to 2.020MHz", 1780000, 2020000, "1.78MHz", "2.02MHz"},
        {1800000, 2000000, 100, "Sweep span: 1.600MHz to 2.200MHz", 1600000, 2200000, "1.6MHz", "2.2MHz"},
        {135700, 137800, 100, "Sweep span: 133.6kHz to 139.9kHz", 133600, 139900, "133.6kHz", "139.9kHz"},
        // The floor: 1000 - 2500 would lie below 1 Hz.
        {1000, 11000, 25, "Sweep span: 1.000Hz to 13.50kHz", 1, 13500, "1Hz", "13.5kHz"},
        {1800000, 2000000, 0, "Sweep span: 1.800MHz to 2.000MHz", 1800000, 2000000, "1.8MHz", "2MHz"},
    };
    for (const auto &c : cases) {
        chooseBand("test", c.start, c.end);
        choosePadding(c.percent);
        EXPECT_EQ(window->band_label->text(), c.label) << c.start << " " << c.percent;
        // Choosing shows the span; only the button changes the sweep.
        EXPECT_NE(sweepRange(), std::make_pair(c.sweepStart, c.sweepEnd));
        window->btn_set_band_sweep->click();
        EXPECT_EQ(panel->input_start->text(), c.startBox);
        EXPECT_EQ(panel->input_end->text(), c.stopBox);
        EXPECT_EQ(sweepRange(), std::make_pair(c.sweepStart, c.sweepEnd)) << c.start << " " << c.percent;
        // Moving the panel to 5–6 Hz makes the next case's range differ from the sweep, which the
        // EXPECT_NE before its click needs.
        panel->set_start(5);
        panel->set_end(6);
    }
}

TEST_F(SweepSettings, SetBandSweepWithoutAnInstrumentFillsThePanelAndTheSweep)
{
    ASSERT_FALSE(session.vnaConnected());
    // The 40 m band from the default table gives 7.0–7.2 MHz. With no instrument, the panel and
    // sweep still take it, and the point count stays at the session default.
    window->band_list->setCurrentIndex(window->band_list->findText("40 m"));
    window->btn_set_band_sweep->click();
    EXPECT_EQ(panel->input_start->text(), "7MHz");
    EXPECT_EQ(panel->input_end->text(), "7.2MHz");
    EXPECT_EQ(panel->input_center->text(), "7.1MHz");
    EXPECT_EQ(panel->input_span->text(), "200kHz");
    EXPECT_EQ(sweepRange(), Range(7000000, 7200000));
    EXPECT_EQ(session.sweep().points, SweepSession::DEFAULT_DATAPOINTS);
}

TEST_F(SweepSettings, UnreadableBandsAndAnEmptyTableApplyNothing)
{
    panel->set_start(1000000);
    panel->set_end(2000000);
    bands.addRow();
    const int row = bands.rowCount() - 1;
    bands.setData(bands.index(row, 0), "odd");
    // "1.5e6" is not a whole number. The label says so, and the button must leave the 1–2 MHz
    // range from above untouched.
    bands.setData(bands.index(row, 1), "1.5e6");
    bands.setData(bands.index(row, 2), "2000000");
    window->band_list->setCurrentIndex(row);
    EXPECT_TRUE(window->band_label->text().contains("not whole numbers")) << window->band_label->text().toStdString();
    window->btn_set_band_sweep->click();
    EXPECT_EQ(sweepRange(), Range(1000000, 2000000));

    // Row 0 is removed until none are left. With an empty table, neither the button nor a padding
    // choice changes anything, and the label goes blank.
    while (bands.rowCount() > 0)
        bands.removeRow(0);
    window->btn_set_band_sweep->click();
    choosePadding(25);
    EXPECT_EQ(window->band_label->text(), "");
    EXPECT_EQ(sweepRange(), Range(1000000, 2000000));
}
