// The calibration window with the sweep session alone, against the in-process simulated
// instrument whose bench the test rewires at each prompt.
#include "gui/Windows/CalibrationWindow.h"
#include "app/DemoBench.h"
#include "core/Calibration.h"
#include "core/Touchstone.h"
#include "gui/Controls/SimulatedBench.h"
#include "gui/Wavelore.h"
#include "hardware/Interface.h"
#include "hardware/VNA.h"
#include "sim/Config.h"
#include "sim/DeviceSwitch.h"
#include "sim/ErrorBox.h"
#include "sim/InProcessLink.h"
#include "support/SimulatedPort.h"
#include "support/TestEnvironment.h"
#include "sweep/SweepSession.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <map>

using namespace wavelore;

namespace {

// Every sweep has 51 points from 1 to 30 MHz, and the instrument is set to deliver that many per
// segment.
constexpr int POINTS = 51;
constexpr std::int64_t START = 1000000;
constexpr std::int64_t STOP = 30000000;
const char *const DEMO_FILTER = "bandpass:f0=15M,bw=3M";

// What the user was asked, and what the test answers.
struct Answers {
    // One message box as shown: its title and its text.
    struct Box {
        QString title;
        QString text;
    };
    std::vector<Box> shown;
    // The answer is looked up by the box title; a title with no entry is answered Ok.
    std::map<QString, QMessageBox::StandardButton> answer;  // by title; Ok when missing
    // A bench action runs after the box is recorded and before its answer returns, so the device
    // changes while the prompt is open, before the assistant measures.
    std::map<QString, std::function<void()>> before;        // bench actions by title
    // Each text prompt takes the next entry; `nullopt` cancels, and an empty queue also gives
    // `nullopt`.
    std::vector<std::optional<QString>> typed;              // getText answers, in turn
    QString openPath;                                       // "" = cancelled
    std::optional<QString> savePath;
    // Warnings are recorded in order.
    std::vector<Box> warnings;

    // Every callback captures `this`, so these answers must outlive any window given the dialogs.
    Dialogs dialogs()
    {
        Dialogs d;
        d.ask = [this](QWidget *, QMessageBox::Icon, const QString &title, const QString &text,
                       QMessageBox::StandardButtons, QMessageBox::StandardButton) {
            // The box is recorded first, then its bench action runs, then its answer is chosen.
            shown.push_back({title, text});
            if (auto it = before.find(title); it != before.end())
                it->second();
            auto it = answer.find(title);
            return it == answer.end() ? QMessageBox::Ok : it->second;
        };
        d.getText = [this](QWidget *, const QString &, const QString &, const QString &) -> std::optional<QString> {
            if (typed.empty())
                return std::nullopt;
            auto first = typed.front();
            typed.erase(typed.begin());
            return first;
        };
        d.openFile = [this](QWidget *, const QString &) { return openPath; };
        d.saveFile = [this](QWidget *, const QString &, const QString &, const QString &) {
            return savePath;
        };
        d.warning = [this](QWidget *, const QString &title, const QString &text) {
            warnings.push_back({title, text});
        };
        return d;
    }
    // Titles in the order the boxes were shown.
    QStringList titles() const
    {
        QStringList out;
        for (const Box &b : shown)
            out << b.title;
        return out;
    }
};

// A session connected to the simulated instrument measuring through its typical error box.
struct CalBench {
    // The switch lets a test put a different device on the bench between sweeps while the
    // instrument stays the same.
    std::shared_ptr<sim::DeviceSwitch> dut =
        std::make_shared<sim::DeviceSwitch>(sim::parseDevice(DEMO_FILTER));
    // The instrument is built from the switch, so the switch member must be declared above the
    // link. This config does not set `ideal`, unlike the end-to-end test's.
    sim::InProcessLink link{[this] {
        sim::Config config;
        config.dut = dut;
        return sim::makeInstrument(config);
    }()};
    std::shared_ptr<Interface> port = std::make_shared<Interface>("serial", "Tavrin");
    SweepSession session;
    QSettings settings = test::mainSettings();
    Answers answers;
    QStringList errors;
    // The window is built last in the constructor, after the session has been connected and given
    // its sweep.
    std::unique_ptr<CalibrationWindow> window;

    // `connect = false` gives a window over a session that was never connected, with no instrument
    // and no sweep set.
    explicit CalBench(bool connect = true)
    {
        // Clearing the settings drops any expert flag and saved standard sets left by another
        // test.
        settings.clear();
        if (connect) {
            port->port = QStringLiteral("sim");
            port->setOpener(test::simulatedOpener(link));
            port->setSleeper(test::simulatedSleeper(link));
            session.connectTo(port, true);
            // The instrument delivers what the sweep asks for per segment.
            session.currentVNA()->datapoints = POINTS;
            session.setSweep(Sweep(START, STOP, POINTS, 1, std::make_shared<Properties>()));
        }
        window = std::make_unique<CalibrationWindow>(
            session, settings,
            CalibrationHooks{[this] { session.start(); }, [this](const QString &text) { errors << text; }},
            answers.dialogs());
    }
    // The session is stopped and waited for before the members go away, so no sweep is still
    // running while they are destroyed.
    ~CalBench()
    {
        session.stop();
        session.waitForDone();
    }

    // Processes events in 10 ms slices for up to 60 s and returns the condition's final value.
    static bool waitFor(const std::function<bool()> &condition, int ms = 60000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!condition() && timer.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return condition();
    }
    // One sweep of what is on the bench, its finished signal delivered.
    void sweep(const QString &device)
    {
        // The device goes on the bench first, so the sweep measures it.
        dut->connect(device);
        int finished = 0;
        // The slot counts `runEnded` through a reference to a local; disconnecting before
        // returning keeps later runs from touching that variable once it is gone.
        auto connection = QObject::connect(&session, &SweepSession::runEnded,
                                           [&finished] { ++finished; });
        ASSERT_TRUE(session.start());
        ASSERT_TRUE(waitFor([&] { return finished > 0; }));
        QObject::disconnect(connection);
    }
    DataList s11() const { return *session.currentData().first; }
    DataList s21() const { return *session.currentData().second; }

    // Runs the whole assistant; the bench is rewired as each prompt asks.
    void runAssistant(const QString &open = QStringLiteral("open"), bool twoPort = true)
    {
        // Each prompt's title decides which standard goes on the bench. Isolation is measured with
        // the load on it. The `open` parameter lets a test use a non-ideal open.
        answers.before[QStringLiteral("Calibrate short")] = [this] { dut->connect(QStringLiteral("short")); };
        answers.before[QStringLiteral("Calibrate open")] = [this, open] { dut->connect(open); };
        answers.before[QStringLiteral("Calibrate load")] = [this] { dut->connect(QStringLiteral("load")); };
        answers.before[QStringLiteral("Calibrate isolation")] = [this] {
            dut->connect(QStringLiteral("load"));
        };
        answers.before[QStringLiteral("Calibrate through")] = [this] {
            dut->connect(QStringLiteral("through"));
        };
        // Yes continues from one-port to two-port; Apply stops after the one-port part.
        answers.answer[QStringLiteral("1-port calibration complete")] =
            twoPort ? QMessageBox::Yes : QMessageBox::Apply;
        answers.answer[QStringLiteral("Calibrate complete")] = QMessageBox::Apply;
        window->automaticCalibration();
        // A `nextStep` of −1 means the assistant has ended.
        ASSERT_TRUE(waitFor([this] { return window->nextStep == -1; }));
    }
};

// Largest distance between two lists' values and the true device's.
double worstError(const DataList &data, const std::function<sim::Complex(double)> &truth)
{
    // The worst magnitude of the complex difference from the model over all points; an empty list
    // gives 0.
    double worst = 0;
    for (const Datapoint &dp : data)
        worst = std::max(worst, std::abs(dp.z() - truth(double(dp.freq))));
    return worst;
}

std::function<sim::Complex(double)> trueS11(const QString &device)
{
    // The model is parsed once and held by the lambda, which keeps it alive.
    std::shared_ptr<sim::Device> d = sim::parseDevice(device);
    return [d](double hz) { return d->at(hz).s11; };
}
std::function<sim::Complex(double)> trueS21(const QString &device)
{
    std::shared_ptr<sim::Device> d = sim::parseDevice(device);
    return [d](double hz) { return d->at(hz).s21; };
}

}  // namespace

TEST(CalibrationWindow, AssistantCalibratesAgainstTheSimulatedBench)
{
    CalBench bench;
    bench.runAssistant();
    // A full two-port run shows these prompts in this order, with no error.
    EXPECT_EQ(bench.answers.titles(),
              QStringList({"Calibration assistant", "Calibrate short", "Calibrate open", "Calibrate load",
                           "1-port calibration complete", "Calibrate isolation", "Calibrate through",
                           "Calibrate complete"}));
    EXPECT_EQ(bench.window->calibration_status_label->text(), "Application calibration (51 points)");
    EXPECT_EQ(bench.window->calibration_source_label->text(), "Calibration assistant");
    EXPECT_TRUE(bench.window->calibration_check_label->text().isEmpty());
    EXPECT_TRUE(bench.window->btn_automatic->isEnabled());
    // The four standard labels each report their stored 51 points.
    for (QLabel *label : bench.window->standard_labels)
        EXPECT_EQ(label->text(), "Set (51 points)");
    const auto applied = bench.session.currentCalibration();
    ASSERT_TRUE(applied->isCalculated);
    EXPECT_TRUE(applied->isValid2Port());

    // One-port devices come out as the device itself, where the raw reading is far off.
    for (const QString device : {"series-rlc:r=10,l=1u,c=100p", "line:length=10,term=open"}) {
        bench.sweep(device);
        const double corrected = worstError(bench.s11(), trueS11(device));
        const double raw = worstError(bench.session.worker().rawData11(), trueS11(device));
        EXPECT_LT(corrected, 1e-6) << device.toStdString();
        EXPECT_GT(raw, 0.2) << device.toStdString();
        std::cout << device.toStdString() << ": raw S11 off by " << raw << ", corrected by " << corrected
                  << "\n";
    }

    // A two-port device: the transmission term cannot undo port 2's mismatch with the
    // device's own reflections, so a residue stays, far below the raw error.
    const QString filter = QLatin1String(DEMO_FILTER);
    // The corrected results must come within a third of the raw error, not within 1e-6, because of
    // the residue described above.
    bench.sweep(filter);
    const double s11 = worstError(bench.s11(), trueS11(filter));
    const double s21 = worstError(bench.s21(), trueS21(filter));
    const double rawS11 = worstError(bench.session.worker().rawData11(), trueS11(filter));
    const double rawS21 = worstError(bench.session.worker().rawData21(), trueS21(filter));
    std::cout << "demo filter: S11 raw " << rawS11 << " corrected " << s11 << "; S21 raw " << rawS21
              << " corrected " << s21 << "\n";
    // Port 2's match reflects what the filter passes back into port 1: a one-port
    // correction cannot know it, so S11 keeps a residue too.
    EXPECT_LT(s11, rawS11 / 3);
    EXPECT_LT(s21, rawS21 / 3);

    // A standard measured again with the manual buttons: the calibration is no longer the
    // assistant's alone and must not say so. Declining the question changes nothing.
    bench.sweep(QStringLiteral("load"));
    // With the question cancelled nothing is stored, so the calibration still names only the
    // assistant.
    bench.answers.answer[QStringLiteral("Are you sure?")] = QMessageBox::Cancel;
    bench.window->manual_save(Standard::Load);
    EXPECT_EQ(bench.window->workingCalibration().source, "Calibration assistant");
    bench.answers.answer[QStringLiteral("Are you sure?")] = QMessageBox::Yes;
    bench.window->manual_save(Standard::Load);
    // Once the load has been stored manually and the calibration recalculated, both the label and
    // the session report "Manual".
    bench.window->calculate();
    EXPECT_EQ(bench.window->calibration_source_label->text(), "Manual");
    EXPECT_EQ(bench.session.currentCalibration()->source, "Manual");
}

TEST(CalibrationWindow, NonIdealOpenEnteredInTheStandardsIsCorrectedOut)
{
    CalBench bench;
    // An open with 50 fF of capacitance. The box takes femtofarads: "50" becomes 50e-15 F below.
    const QString open = QStringLiteral("open:c=50e-15");
    bench.window->use_ideal_values->setChecked(false);
    bench.window->parameter_boxes["OpenC0"]->setText("50");
    // One-port only: the one-port prompt is answered Apply.
    bench.runAssistant(open, false);
    EXPECT_EQ(bench.window->calibration_source_label->text(), "Calibration assistant (Standards: Custom)");
    EXPECT_TRUE(bench.window->calibration_check_label->text().isEmpty());
    const auto applied = bench.session.currentCalibration();
    EXPECT_FALSE(applied->useIdealOpen);
    EXPECT_DOUBLE_EQ(applied->openC0, 50e-15);

    const QString device = QStringLiteral("line:length=10,term=open");
    bench.sweep(device);
    const double modelled = worstError(bench.s11(), trueS11(device));
    EXPECT_LT(modelled, 1e-6);
    // The same readings taken as an ideal open leave the open's turn in the result.
    bench.window->use_ideal_values->setChecked(true);
    bench.window->calculate();
    const double asIdeal = worstError(bench.s11(), trueS11(device));
    EXPECT_GT(asIdeal, 1e-5);
    EXPECT_GT(asIdeal, 100 * modelled);
}

TEST(CalibrationWindow, SanityLineSpeaksForSwappedShortAndOpenOnly)
{
    CalBench bench;
    bench.answers.answer[QStringLiteral("Are you sure?")] = QMessageBox::Yes;
    // An empty `expected` means the check line must stay empty. The third case puts a 10 pF open
    // where the load should be.
    struct Case {
        const char *onShort, *onOpen, *onLoad;
        const char *expected;  // fragment, or "" for silence
    } cases[] = {
        {"short", "open", "load", ""},
        {"open", "short", "load", "short and open readings look swapped"},
        {"short", "open", "open:c=10p", "load reads like a reflection"},
    };
    for (const Case &c : cases) {
        bench.sweep(c.onShort);
        bench.window->manual_save(Standard::Short);
        bench.sweep(c.onOpen);
        bench.window->manual_save(Standard::Open);
        bench.sweep(c.onLoad);
        bench.window->manual_save(Standard::Load);
        // The calibration is applied in every case, even when the check line warns.
        bench.window->calculate();
        const QString line = bench.window->calibration_check_label->text();
        if (*c.expected)
            EXPECT_TRUE(line.contains(QLatin1String(c.expected))) << line.toStdString();
        else
            EXPECT_TRUE(line.isEmpty()) << line.toStdString();
        EXPECT_EQ(bench.window->calibration_status_label->text(), "Application calibration (51 points)");
        // Reset between cases, so each starts with no stored standards.
        bench.window->reset();
    }
}

TEST(CalibrationWindow, ManualButtonsAskOnceThenStoreTheirLists)
{
    CalBench bench;
    // The bench holds the through, so the short button stores the through's S11 readings.
    bench.sweep(QStringLiteral("through"));
    // Cancelled: nothing stored, asked again next time.
    bench.answers.answer[QStringLiteral("Are you sure?")] = QMessageBox::Cancel;
    bench.window->manual_save(Standard::Short);
    EXPECT_EQ(bench.window->workingCalibration().data_size("short"), 0u);
    EXPECT_EQ(bench.window->standard_labels[0]->text(), "Uncalibrated");
    bench.answers.answer[QStringLiteral("Are you sure?")] = QMessageBox::Yes;
    // Yes on the first click sets the expert flag, so the second click asks nothing more: two
    // questions in all, counting the cancelled one.
    bench.window->standard_buttons[0]->click();
    bench.window->standard_buttons[3]->click();
    EXPECT_EQ(bench.answers.titles().count("Are you sure?"), 2);
    EXPECT_TRUE(bench.settings.value("ExpertCalibrationUser").toBool());
    EXPECT_TRUE(
        bench.answers.shown.back().text.contains("\n\nIf you are certain you know what you are doing"));

    // The through holds the S21 list, labelled with the S11 count.
    const Calibration &cal = bench.window->workingCalibration();
    EXPECT_EQ(bench.window->standard_labels[3]->text(), "Set (51 points)");
    const std::int64_t f = bench.s21().front().freq;
    // At the same frequency the through entry equals the S21 point and the short entry the S11
    // point.
    EXPECT_EQ(cal.dataset.get(f)[Standard::Through]->z(), bench.s21().front().z());
    EXPECT_EQ(cal.dataset.get(f)[Standard::Short]->z(), bench.s11().front().z());

    // A later window (a restart) does not ask again.
    CalibrationWindow again(bench.session, bench.settings, {[] {}, [](const QString &) {}},
                            bench.answers.dialogs());
    const auto asked = bench.answers.shown.size();
    again.manual_save(Standard::Open);
    EXPECT_EQ(bench.answers.shown.size(), asked);
    EXPECT_EQ(again.standard_labels[1]->text(), "Set (51 points)");
}

TEST(CalibrationWindow, ApplyResetAndOffsetDelay)
{
    CalBench bench;
    bench.answers.answer[QStringLiteral("Are you sure?")] = QMessageBox::Yes;
    bench.sweep(QStringLiteral("short"));
    bench.window->manual_save(Standard::Short);
    bench.sweep(QStringLiteral("open"));
    bench.window->manual_save(Standard::Open);
    // Calculating with only short and open stored fails with this message and leaves nothing
    // applied.
    bench.window->calculate();
    ASSERT_FALSE(bench.answers.shown.empty());
    EXPECT_EQ(bench.answers.shown.back().title, "Error applying calibration");
    EXPECT_EQ(
        bench.answers.shown.back().text,
        "All of short, open and load calibration stepsmust be completed for calibration to be applied.");
    EXPECT_EQ(bench.window->calibration_status_label->text(), "Applying calibration failed.");
    EXPECT_FALSE(bench.session.currentCalibration()->isCalculated);

    // Invalid parameters fall back to ideal, the rest still applies.
    bench.sweep(QStringLiteral("load"));
    bench.window->manual_save(Standard::Load);
    // "0" and "abc" are rejected, with a warning, for the open and the short, which fall back to
    // ideal values. The empty load box reads as 0 ohm and is used.
    bench.window->use_ideal_values->setChecked(false);
    bench.window->parameter_boxes["OpenC0"]->setText("0");
    bench.window->parameter_boxes["ShortL0"]->setText("abc");
    bench.window->parameter_boxes["LoadR"]->setText("");
    {
        test::LogCapture log(log::Level::Warning);
        bench.window->calculate();
        EXPECT_TRUE(log.contains(log::Level::Warning,
                                 "Invalid data for \"open\" calibration standard. Using ideal values."));
        EXPECT_TRUE(log.contains(log::Level::Warning,
                                 "Invalid data for \"short\" calibration standard. Using ideal values."));
    }
    auto applied = bench.session.currentCalibration();
    EXPECT_TRUE(applied->isCalculated);
    EXPECT_TRUE(applied->useIdealOpen);
    EXPECT_TRUE(applied->useIdealShort);
    EXPECT_FALSE(applied->useIdealLoad);  // an empty box counts as 0 ohm
    EXPECT_EQ(applied->loadR, 0.0);
    EXPECT_EQ(bench.window->calibration_source_label->text(), "Manual (Standards: Custom)");
    // Back to ideal values before the offset part, so it runs on a plain calibration.
    bench.window->use_ideal_values->setChecked(true);
    bench.window->calculate();

    // The offset delay reaches the task in seconds and re-corrects what is on screen.
    bench.sweep(QStringLiteral("open"));
    const Datapoint before = bench.s11().back();
    int redraws = 0;
    QObject::connect(&bench.session, &SweepSession::listsChanged, [&redraws] { ++redraws; });
    // The box is in picoseconds: 100 ps is 1e-10 s. Changing it redraws once.
    bench.window->input_offset_delay->setValue(100);
    EXPECT_DOUBLE_EQ(bench.session.offsetDelay(), 1e-10);
    EXPECT_EQ(redraws, 1);
    const Datapoint after = bench.s11().back();
    EXPECT_GT(std::abs(after.z() - before.z()), 1e-3);
    // The screen value equals the raw point delay-corrected first and calibrated after.
    EXPECT_LT(std::abs(after.z() -
                       bench.window->workingCalibration()
                           .correct11(correct_delay(bench.session.worker().rawData11().back(), 1e-10, true))
                           .z()),
              1e-12);

    // Refused while a sweep runs.
    bench.session.sweep().properties->setMode(SweepMode::CONTINOUS);
    ASSERT_TRUE(bench.session.start());
    bench.window->calculate();
    EXPECT_EQ(bench.errors.value(0),
              "Unable to apply calibration while a sweep is running. Please stop the sweep and try again.");
    bench.session.stop();
    bench.session.waitForDone();
    bench.session.sweep().properties->setMode(SweepMode::SINGLE);

    // Reset: labels back, raw data on screen.
    bench.window->reset();
    EXPECT_FALSE(bench.session.currentCalibration()->isCalculated);
    EXPECT_EQ(bench.window->calibration_status_label->text(), "Device calibration");
    EXPECT_EQ(bench.window->calibration_source_label->text(), "Device");
    for (QLabel *label : bench.window->standard_labels)
        EXPECT_EQ(label->text(), "Uncalibrated");
    EXPECT_EQ(bench.s11().back().z(), bench.session.worker().rawData11().back().z());
}

TEST(CalibrationWindow, SaveAndLoadFiles)
{
    CalBench bench;
    QTemporaryDir dir;
    bench.answers.answer[QStringLiteral("Are you sure?")] = QMessageBox::Yes;
    // Saving before any calculation is refused.
    bench.window->saveCalibration();
    EXPECT_EQ(bench.errors.value(0), "Cannot save an unapplied calibration state.");

    for (const char *device : {"short", "open", "load"}) {
        bench.sweep(device);
        bench.window->manual_save(standardNamed(device));
    }
    bench.window->calculate();
    // The notes are written to the file and come back when it is loaded.
    bench.window->notes_textedit->setPlainText("cable A\nport 0");
    const QString path = dir.filePath("bench.cal");
    bench.answers.savePath = path;
    bench.window->saveCalibration();
    ASSERT_TRUE(QFile::exists(path));
    // A successful save records its path under "CalibrationFile".
    EXPECT_EQ(bench.settings.value("CalibrationFile").toString(), path);

    // Cancelled, unreadable: nothing changes.
    const auto active = bench.session.currentCalibration();
    const QString status = bench.window->calibration_status_label->text();
    // An empty path is a cancel and does nothing. A missing file gives one warning that names it
    // and also changes nothing.
    bench.answers.openPath = "";
    bench.window->loadCalibration();
    EXPECT_EQ(bench.session.currentCalibration(), active);
    bench.answers.openPath = dir.filePath("missing.cal");
    bench.window->loadCalibration();
    EXPECT_EQ(bench.session.currentCalibration(), active);
    EXPECT_EQ(bench.window->calibration_status_label->text(), status);
    EXPECT_EQ(bench.window->standard_labels[0]->text(), "Set (51 points)");
    ASSERT_EQ(bench.answers.warnings.size(), 1u);
    EXPECT_TRUE(bench.answers.warnings[0].text.contains("missing.cal"));

    // Loaded after a reset: the stored standards read "Loaded", the through stays "Uncalibrated"
    // since only short, open and load were saved, and the source is the file's name.
    bench.window->reset();
    bench.answers.openPath = path;
    bench.window->loadCalibration();
    EXPECT_EQ(bench.window->standard_labels[0]->text(), "Loaded (51 points)");
    EXPECT_EQ(bench.window->standard_labels[3]->text(), "Uncalibrated");
    EXPECT_EQ(bench.window->calibration_source_label->text(), "bench.cal");
    EXPECT_EQ(bench.window->notes_textedit->toPlainText(), "cable A\nport 0");
    EXPECT_TRUE(bench.session.currentCalibration()->isCalculated);
}

TEST(CalibrationWindow, NamedStandardSets)
{
    // Standard sets need no instrument.
    CalBench bench(false);
    CalibrationWindow &w = *bench.window;
    ASSERT_EQ(w.cal_standard_save_selector->count(), 1);
    EXPECT_EQ(w.cal_standard_save_selector->currentText(), "New");

    // Save as new (cancel, empty, then a name), then a second one.
    bench.answers.typed = {std::nullopt, QString(), QString("kit A")};
    w.saveCalibrationStandard();
    w.saveCalibrationStandard();
    EXPECT_EQ(w.cal_standard_save_selector->count(), 1);
    w.parameter_boxes["OpenC0"]->setText("42");
    w.saveCalibrationStandard();
    EXPECT_EQ(w.cal_standard_save_selector->currentText(), "kit A");
    // With the last entry, "New", selected, saving asks for a name again and selects the added
    // set. "New" stays at the end of the list.
    w.cal_standard_save_selector->setCurrentIndex(w.cal_standard_save_selector->count() - 1);
    bench.answers.typed = {QString("kit B")};
    w.parameter_boxes["OpenC0"]->setText("7");
    w.saveCalibrationStandard();
    EXPECT_EQ(w.cal_standard_save_selector->currentIndex(), 1);
    QStringList items;
    for (int i = 0; i < w.cal_standard_save_selector->count(); ++i)
        items << w.cal_standard_save_selector->itemText(i);
    EXPECT_EQ(items, QStringList({"kit A", "kit B", "New"}));

    // Overwrite the selected one under its own name; load fills the boxes.
    w.cal_standard_save_selector->setCurrentIndex(0);
    w.parameter_boxes["OpenC0"]->setText("42");
    w.parameter_boxes["LoadR"]->setText("49.9");
    w.saveCalibrationStandard();
    w.parameter_boxes["LoadR"]->setText("1");
    w.parameter_boxes["OpenC0"]->setText("1");
    w.cal_standard_save_selector->setCurrentIndex(0);
    w.loadCalibrationStandard();
    EXPECT_EQ(w.parameter_boxes["LoadR"]->text(), "49.9");
    EXPECT_EQ(w.parameter_boxes["OpenC0"]->text(), "42");

    // Delete the first: the second moves up; then the only one: the array is empty.
    w.cal_standard_save_selector->setCurrentIndex(0);
    w.deleteCalibrationStandard();
    EXPECT_EQ(w.cal_standard_save_selector->itemText(0), "kit B");
    EXPECT_EQ(bench.settings.beginReadArray("CalibrationStandards"), 1);
    bench.settings.setArrayIndex(0);
    EXPECT_EQ(bench.settings.value("OpenC0").toString(), "7");
    bench.settings.endArray();
    w.cal_standard_save_selector->setCurrentIndex(0);
    w.deleteCalibrationStandard();
    EXPECT_EQ(bench.settings.beginReadArray("CalibrationStandards"), 0);
    bench.settings.endArray();
    EXPECT_EQ(w.cal_standard_save_selector->count(), 1);
    // With "New" selected, load and delete do nothing.
    w.parameter_boxes["LoadR"]->setText("3");
    w.loadCalibrationStandard();
    w.deleteCalibrationStandard();
    EXPECT_EQ(w.parameter_boxes["LoadR"]->text(), "3");
}

// A saved set may be named "New" like the entry for a new set: the two stay apart.
TEST(CalibrationWindow, StandardSetNamedNewIsNotTakenForTheNewEntry)
{
    CalBench bench(false);
    CalibrationWindow &w = *bench.window;
    // A set is saved under the name "New", next to the entry of the same text.
    bench.answers.typed = {QString("New")};
    w.parameter_boxes["OpenC0"]->setText("42");
    w.saveCalibrationStandard();
    ASSERT_EQ(w.cal_standard_save_selector->count(), 2);

    // Listed afresh, as when the window opens: the entry for a new set is chosen.
    w.listCalibrationStandards();
    EXPECT_EQ(w.cal_standard_save_selector->currentIndex(), 1);
    EXPECT_EQ(w.cal_standard_save_selector->currentData().toInt(), -1);

    // Save asks for a name and adds a set; delete and load leave the saved "New" alone.
    bench.answers.typed = {QString("kit B")};
    w.parameter_boxes["OpenC0"]->setText("7");
    w.saveCalibrationStandard();
    EXPECT_TRUE(bench.answers.typed.empty()) << "no name was asked";
    // With the new-set entry selected again, delete and load leave the saved sets and the boxes as
    // they are.
    w.listCalibrationStandards();
    w.deleteCalibrationStandard();
    w.loadCalibrationStandard();
    EXPECT_EQ(w.parameter_boxes["OpenC0"]->text(), "7");
    // Both sets are stored, in the order they were saved.
    ASSERT_EQ(bench.settings.beginReadArray("CalibrationStandards"), 2);
    bench.settings.setArrayIndex(0);
    EXPECT_EQ(bench.settings.value("Name").toString(), "New");
    EXPECT_EQ(bench.settings.value("OpenC0").toString(), "42");
    bench.settings.setArrayIndex(1);
    EXPECT_EQ(bench.settings.value("Name").toString(), "kit B");
    EXPECT_EQ(bench.settings.value("OpenC0").toString(), "7");
    bench.settings.endArray();
}

// With the ideal values in use, nothing about the standards' values can be changed,
// saved sets included.
TEST(CalibrationWindow, IdealValuesDisableTheSavedSetsWithTheModels)
{
    CalBench bench(false);
    CalibrationWindow &w = *bench.window;
    // The saved-sets group is found by its title.
    QGroupBox *saved = nullptr;
    for (QGroupBox *box : w.findChildren<QGroupBox *>())
        if (box->title() == "Saved settings")
            saved = box;
    ASSERT_NE(saved, nullptr);
    // The OpenC0 box's parent is taken as the open's model group.
    QWidget *openModel = w.parameter_boxes["OpenC0"]->parentWidget();
    ASSERT_TRUE(w.use_ideal_values->isChecked());
    // The check box is turned on, off and on again, and the enabled state must follow it each
    // time.
    for (bool ideal : {true, false, true}) {
        w.use_ideal_values->setChecked(ideal);
        EXPECT_EQ(saved->isEnabled(), !ideal) << ideal;
        EXPECT_EQ(openModel->isEnabled(), !ideal) << ideal;
        EXPECT_EQ(w.btn_standard_save->isEnabled(), !ideal) << ideal;
    }
}

TEST(CalibrationWindow, AssistantRefusesWithoutInstrumentAndEndsOnCancel)
{
    // Without an instrument, the assistant's first box is followed by a not-connected message, and
    // it ends at once.
    CalBench unplugged(false);
    unplugged.window->automaticCalibration();
    EXPECT_EQ(unplugged.answers.titles(), QStringList({"Calibration assistant", "Tavrin not connected"}));
    EXPECT_TRUE(unplugged.window->btn_automatic->isEnabled());
    EXPECT_EQ(unplugged.window->nextStep, -1);

    CalBench bench;
    // Cancelling the open prompt ends the assistant: the short is stored and the open is not.
    bench.answers.answer[QStringLiteral("Calibrate open")] = QMessageBox::Cancel;
    bench.window->automaticCalibration();
    ASSERT_TRUE(CalBench::waitFor([&] { return bench.window->nextStep == -1; }));
    EXPECT_EQ(bench.answers.titles().last(), "Calibrate open");
    EXPECT_TRUE(bench.window->btn_automatic->isEnabled());
    EXPECT_EQ(bench.window->standard_labels[0]->text(), "Set (51 points)");
    EXPECT_EQ(bench.window->standard_labels[1]->text(), "Uncalibrated");
    // Later sweeps no longer drive it.
    bench.sweep(QStringLiteral("open"));
    EXPECT_EQ(bench.window->standard_labels[1]->text(), "Uncalibrated");
}

namespace {
// What `--simulate` connects: the demo bench's first entry behind the default error box,
// on the in-process link.
struct DemoInstrument {
    // The bench starts with the device of the demo bench's first entry, and the port is wired to
    // the in-process link as in `CalBench`.
    std::shared_ptr<sim::DeviceSwitch> dut =
        std::make_shared<sim::DeviceSwitch>(sim::parseDevice(demoBenchDevice(0)));
    sim::InProcessLink link{[this] {
        sim::Config config;
        config.dut = dut;
        return sim::makeInstrument(config);
    }()};
    std::shared_ptr<Interface> port = [this] {
        auto p = std::make_shared<Interface>("serial", "Simulated Tavrin");
        p->port = QStringLiteral("sim");
        p->setOpener(test::simulatedOpener(link));
        p->setSleeper(test::simulatedSleeper(link));
        return p;
    }();
};
}  // namespace

// Demo mode as a person meets it: the main window with the simulated instrument, the
// bench chosen in the "Simulated instrument" group at each prompt of the assistant.
// With WAVELORE_SCREENSHOTS naming a folder, the windows are saved there as pictures.
TEST(CalibrationWindow, DemoModeMainWindowCalibratesFromTheBenchGroup)
{
    test::mainSettings().clear();
    DemoInstrument demo;
    const auto &dut = demo.dut;
    const auto &port = demo.port;

    {
        // A main window without the bench group has no bench widget but still has its calibration
        // window.
        Wavelore plain;
        plain.exitProcess = [](int) {};
        EXPECT_EQ(plain.findChild<SimulatedBench *>(), nullptr);
        EXPECT_NE(plain.windows.value("calibration"), nullptr);
    }
    Wavelore w(nullptr, {port});
    w.exitProcess = [](int) {};
    addBenchGroup(w, dut);
    auto *group = w.findChild<SimulatedBench *>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->title(), "Simulated instrument");
    // The group sits directly below the group holding the serial port input.
    EXPECT_EQ(w.left_column()->indexOf(group),
              w.left_column()->indexOf(w.serialPortInput()->parentWidget()) + 1);
    QComboBox *bench = group->device_input;
    EXPECT_EQ(bench->currentText(), "Demo filter");

    auto *window = qobject_cast<CalibrationWindow *>(w.windows.value("calibration"));
    ASSERT_NE(window, nullptr);
    Answers answers;
    // Each action selects a bench entry by its label, and it runs while the matching prompt is
    // open.
    auto choose = [bench](const char *label) { return [bench, label] { bench->setCurrentText(label); }; };
    answers.before = {{"Calibrate short", choose("Short")},
                      {"Calibrate open", choose("Open")},
                      {"Calibrate load", choose("Load")},
                      {"Calibrate isolation", choose("Load")},
                      {"Calibrate through", choose("Through")}};
    answers.answer[QStringLiteral("1-port calibration complete")] = QMessageBox::Yes;
    answers.answer[QStringLiteral("Calibrate complete")] = QMessageBox::Apply;
    window->setDialogs(answers.dialogs());

    w.resize(1600, 1000);
    w.show();
    // Connecting starts a sweep; the test waits for it to end with raw data before starting the
    // assistant.
    w.serialButtonClick();
    ASSERT_TRUE(w.session().vnaConnected());
    ASSERT_TRUE(
        CalBench::waitFor([&] { return !w.session().running() && !w.session().worker().rawData11().empty(); }));
    window->show();
    window->automaticCalibration();
    ASSERT_TRUE(CalBench::waitFor([&] { return window->nextStep == -1 && !w.session().running(); }));
    EXPECT_TRUE(w.calibration()->isCalculated);
    EXPECT_TRUE(w.calibration()->isValid2Port());

    // The test takes this entry to measure the device `demoBenchDevice(5)` returns, and compares
    // against that model.
    bench->setCurrentText("Open-ended cable (10 m)");
    w.sweep_start();
    ASSERT_TRUE(CalBench::waitFor([&] { return !w.session().running(); }));
    const QString cable = demoBenchDevice(5);
    const DataList s11 = *w.currentData().first;
    ASSERT_FALSE(s11.empty());
    EXPECT_LT(worstError(s11, trueS11(cable)), 1e-6);
    EXPECT_GT(worstError(w.session().worker().rawData11(), trueS11(cable)), 0.1);

    // The pictures are written only when the variable names a folder; events are processed first
    // so the windows are fully drawn.
    if (const QByteArray folder = qgetenv("WAVELORE_SCREENSHOTS"); !folder.isEmpty()) {
        QCoreApplication::processEvents();
        w.grab().save(QDir(QString::fromLocal8Bit(folder)).filePath("main-after-calibration.png"));
        window->grab().save(QDir(QString::fromLocal8Bit(folder)).filePath("calibration-window.png"));
    }
}

TEST(CalibrationWindow, InDemoModeTheAssistantPutsEachStandardOnTheBenchItself)
{
    test::mainSettings().clear();
    DemoInstrument demo;
    const auto &dut = demo.dut;
    const auto &port = demo.port;
    Wavelore w(nullptr, {port});
    w.exitProcess = [](int) {};
    addBenchGroup(w, dut);
    QComboBox *bench = w.findChild<SimulatedBench *>()->device_input;
    auto *window = qobject_cast<CalibrationWindow *>(w.windows.value("calibration"));
    ASSERT_NE(window, nullptr);

    // The user only presses the buttons; the bench is never touched by the test.
    Answers answers;
    QStringList benchWhenAsked;
    // Only records the bench entry showing at each prompt. The assistant itself has to choose the
    // entries.
    const auto seeBench = [&] { benchWhenAsked << bench->currentText(); };
    for (const char *title : {"Calibrate short", "Calibrate open", "Calibrate load", "Calibrate isolation",
                              "Calibrate through"})
        answers.before[title] = seeBench;
    answers.answer[QStringLiteral("1-port calibration complete")] = QMessageBox::Yes;
    answers.answer[QStringLiteral("Calibrate complete")] = QMessageBox::Apply;
    window->setDialogs(answers.dialogs());

    w.serialButtonClick();
    ASSERT_TRUE(w.session().vnaConnected());
    ASSERT_TRUE(CalBench::waitFor([&] { return !w.session().running(); }));
    window->automaticCalibration();
    ASSERT_TRUE(CalBench::waitFor([&] { return window->nextStep == -1 && !w.session().running(); }));
    // Isolation is measured with the load on the bench.
    EXPECT_EQ(benchWhenAsked, QStringList({"Short", "Open", "Load", "Load", "Through"}));
    for (const auto &box : answers.shown)
        if (box.title == "Calibrate open")
            EXPECT_TRUE(box.text.contains("The simulated instrument now measures the \"Open\" standard."))
                << box.text.toStdString();
    // When the assistant ends, the bench shows the device again.
    EXPECT_EQ(bench->currentText(), "Demo filter");  // back to the device at the end
    ASSERT_TRUE(w.calibration()->isCalculated);
    ASSERT_TRUE(w.calibration()->isValid2Port());

    // Selects a bench entry, runs one sweep of it and returns that sweep's data.
    const auto sweepOf = [&](const char *entry) {
        bench->setCurrentText(entry);
        w.sweep_start();
        EXPECT_TRUE(CalBench::waitFor([&] { return !w.session().running(); }));
        return w.currentData();
    };
    const auto [loadS11, loadS21] = sweepOf("Load");
    ASSERT_FALSE(loadS11->empty());
    // Once calibrated, the load reads below −40 dB and the through within 0.05 dB of 0 dB at every
    // point.
    for (const Datapoint &dp : *loadS11)
        EXPECT_LT(dp.gain(), -40.0) << dp.freq;
    const auto [throughS11, throughS21] = sweepOf("Through");
    ASSERT_FALSE(throughS21->empty());
    for (const Datapoint &dp : *throughS21)
        EXPECT_NEAR(dp.gain(), 0.0, 0.05) << dp.freq;
}

// After a two-port calibration in demo mode: the transmission choice goes with the
// calibration to the sweep and the file, and "Measure reversed" turns the bench's device
// around for one sweep, after which the device's sweeps are its true S11 and S21 although
// it does not look alike from both ends.
TEST(CalibrationWindow, TransmissionChoiceAndTheReversedSweepOfADevice)
{
    test::mainSettings().clear();
    DemoInstrument demo;
    Wavelore w(nullptr, {demo.port});
    w.exitProcess = [](int) {};
    addBenchGroup(w, demo.dut);
    auto *window = qobject_cast<CalibrationWindow *>(w.windows.value("calibration"));
    ASSERT_NE(window, nullptr);
    Answers answers;
    answers.answer[QStringLiteral("1-port calibration complete")] = QMessageBox::Yes;
    answers.answer[QStringLiteral("Calibrate complete")] = QMessageBox::Apply;
    window->setDialogs(answers.dialogs());
    w.serialButtonClick();
    ASSERT_TRUE(w.session().vnaConnected());
    ASSERT_TRUE(CalBench::waitFor([&] { return !w.session().running(); }));

    window->automaticCalibration();
    ASSERT_TRUE(CalBench::waitFor([&] { return window->nextStep == -1 && !w.session().running(); }));
    ASSERT_TRUE(w.calibration()->isValid2Port());
    // The assistant also keeps the through's reflection. The transmission choice starts as
    // "Simple", and no reversed sweep exists yet.
    EXPECT_TRUE(w.calibration()->dataset.completeThroughReflection());
    EXPECT_EQ(window->transmission_input->currentText(), "Simple");
    EXPECT_EQ(window->reversed_label->text(), "Not measured");

    // Changing the choice changes the applied calibration at once, and the saved file records it
    // in its header along with the extra columns.
    window->transmission_input->setCurrentText("Enhanced response");
    EXPECT_EQ(w.calibration()->transmission, TransmissionCorrection::Enhanced);
    QTemporaryDir dir;
    answers.savePath = dir.filePath("enhanced.cal");
    window->saveCalibration();
    {
        QFile saved(*answers.savePath);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        const QByteArray text = saved.readAll();
        EXPECT_TRUE(text.contains("# Transmission correction: Enhanced response\n"));
        EXPECT_TRUE(text.contains("# Extra columns: ThroughReflectionR ThroughReflectionI\n"));
    }

    // A fourth-order low-pass ladder at 15 MHz, put straight on the switch without going through
    // the bench list.
    const QString ladder = QStringLiteral("lowpass:fc=15M,order=4");
    demo.dut->connect(ladder);
    const auto truth = sim::parseDevice(ladder);
    const auto s21Error = [&](const DataList &data) {
        double worst = 0;
        for (const Datapoint &dp : data)
            worst = std::max(worst, std::abs(dp.z() - truth->at(double(dp.freq)).s21));
        return worst;
    };
    w.sweep_start();
    ASSERT_TRUE(CalBench::waitFor([&] { return !w.session().running(); }));
    // Port 2's load is in S11, and the ladder's S22 is not its S11.
    EXPECT_GT(std::max(worstError(*w.currentData().first, trueS11(ladder)), s21Error(*w.currentData().second)),
              1e-4);

    // Measuring reversed shows a prompt, sweeps once and stores a reversed pair with the same
    // point count as a forward sweep.
    window->measureReversed();
    ASSERT_TRUE(CalBench::waitFor([&] { return window->nextStep == -1 && !w.session().running(); }));
    const QStringList titles = answers.titles();
    ASSERT_GE(titles.size(), 2);
    EXPECT_EQ(titles[titles.size() - 2], "Measure reversed");
    EXPECT_EQ(titles.last(), "Reversed sweep complete");
    EXPECT_TRUE(answers.shown[answers.shown.size() - 2].text.contains(
        "The simulated instrument now measures its device turned around."));
    ASSERT_TRUE(w.calibration()->reversed);
    const std::size_t points = w.calibration()->reversed->first.size();
    EXPECT_EQ(points, w.currentData().first->size());
    // The label comes from the same `countLabel` the window uses.
    EXPECT_EQ(window->reversed_label->text(), CalibrationWindow::countLabel("Set", points));

    // With the reversed sweep stored, the forward sweep matches the model within 1e-6 in both S11
    // and S21.
    w.sweep_start();  // the device forward again
    ASSERT_TRUE(CalBench::waitFor([&] { return !w.session().running(); }));
    EXPECT_LT(worstError(*w.currentData().first, trueS11(ladder)), 1e-6);
    EXPECT_LT(s21Error(*w.currentData().second), 1e-6);
    // The 2-port export writes the known S12 and S22.
    const QString exported = dir.filePath("ladder.s2p");
    // The file is exported with format 4 and read back, and S12 and S22 are checked against the
    // model point by point.
    w.exportFileTo(4, exported);
    Touchstone file(exported);
    file.load();
    ASSERT_EQ(file.s22data().size(), points);
    for (std::size_t i = 0; i < points; ++i) {
        const sim::SParameters s = truth->at(double(file.s22data()[i].freq));
        EXPECT_LT(std::abs(file.s12data()[i].z() - s.s12), 1e-6) << i;
        EXPECT_LT(std::abs(file.s22data()[i].z() - s.s22), 1e-6) << i;
    }

    // Reset drops the reversed sweep and puts the transmission choice back to "Simple".
    window->reset();
    EXPECT_EQ(window->reversed_label->text(), "Not measured");
    EXPECT_EQ(window->transmission_input->currentText(), "Simple");
    EXPECT_FALSE(w.calibration()->reversed);
}
