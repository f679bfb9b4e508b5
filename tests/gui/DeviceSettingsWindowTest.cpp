// The device settings and screenshot windows with the sweep session alone, against every
// instrument model the in-process simulator serves.
#include "gui/Windows/DeviceSettingsWindow.h"
#include "core/Errors.h"
#include "gui/Controls/SweepControl.h"
#include "gui/Windows/ScreenshotWindow.h"
#include "hardware/Interface.h"
#include "hardware/Tavrin.h"
#include "hardware/VNA.h"
#include "sim/Config.h"
#include "sim/InProcessLink.h"
#include "support/QtPrinters.h"
#include "support/SimulatedPort.h"
#include "support/TestEnvironment.h"
#include "sweep/SweepSession.h"

#include <QDir>
#include <QFile>
#include <QIntValidator>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <optional>

using namespace wavelore;
using log::Level;

namespace {

// What the windows asked and told the user; the test's answers.
struct Answers {
    // Each warning a window raised, as a (title, text) pair in the order raised; tests count them
    // to prove there was exactly one report or none.
    std::vector<std::pair<QString, QString>> warnings;
    // The path the scripted save dialog returns; std::nullopt plays the user cancelling, which the
    // save test uses to check that nothing is written or reported.
    std::optional<QString> savePath;
    // Counts how often the save dialog was requested, so a test can prove that saving from an
    // empty window never reached the dialog.
    int saveDialogs = 0;

    // Builds the dialog hooks handed to the windows in place of modal dialogs. Both lambdas
    // capture this, so the Answers must outlive every window that received the result.
    Dialogs dialogs()
    {
        Dialogs d;
        // Besides returning the scripted path, the hook checks the caption, filter and default
        // suffix the screenshot window passes on every call.
        d.saveFile = [this](QWidget *, const QString &caption, const QString &filter, const QString &suffix) {
            ++saveDialogs;
            EXPECT_EQ(caption, "Save image");
            EXPECT_EQ(filter, "PNG (*.png);;All files (*.*)");
            // A name typed without an extension still names a format.
            EXPECT_EQ(suffix, "png");
            return savePath;
        };
        // The warning is recorded instead of shown, so no test ever blocks on a message box.
        d.warning = [this](QWidget *, const QString &title, const QString &text) {
            warnings.emplace_back(title, text);
        };
        return d;
    }
};

// Packs the model, firmware and fault names into the configuration that sim::makeInstrument builds
// an instrument from.
sim::Config simulatorConfig(const QString &model, const QString &firmware, const QString &fault)
{
    sim::Config config;
    config.model = model;
    config.firmware = firmware;
    config.fault = fault;
    return config;
}

// A session, a sweep panel and the window; connected to a simulated instrument on request.
struct DeviceBench {
    // Cleared in the constructor, so each bench starts from an empty store. Tests read
    // test::mainSettings() again later to show that the window wrote through to the same store.
    QSettings settings = test::mainSettings();
    // The panel and window hold references to the session. It is declared before them, so it is
    // destroyed after them.
    SweepSession session;
    // The port's opener and sleeper are given *link. Declaring it before port means it is
    // destroyed after port.
    std::unique_ptr<sim::InProcessLink> link;
    std::shared_ptr<Interface> port;
    // The window's dialog lambdas capture &answers. Because it is declared before window, it is
    // destroyed after the window.
    Answers answers;
    std::unique_ptr<SweepControl> panel;
    std::unique_ptr<DeviceSettingsWindow> window;

    // Order matters here: the store is emptied and the sweep gets fresh Properties before the
    // panel and window read either. The window's callback refreshes the panel's step label, which
    // the point-count test checks.
    DeviceBench()
    {
        settings.clear();
        session.changeSweep([](Sweep &sweep) { sweep.properties = std::make_shared<Properties>(); });
        panel = std::make_unique<SweepControl>(session, settings);
        window = std::make_unique<DeviceSettingsWindow>(
            session, settings, [this] { panel->update_step_size(); }, QIcon(), answers.dialogs());
    }
    // Clears the running flag a test may have set, then drops the connection, so each bench ends
    // disconnected.
    ~DeviceBench()
    {
        session.worker().running = false;
        session.disconnect();
    }

    // Only wires a simulated instrument to a new Interface; nothing is opened or sent yet. The
    // opener and sleeper route the port's I/O and waits through the in-process simulator. The
    // fault name selects a scripted misbehaviour, "none" meaning a normal instrument.
    void plugIn(const QString &model, const QString &firmware = {}, const QString &fault = "none")
    {
        link = std::make_unique<sim::InProcessLink>(
            sim::makeInstrument(simulatorConfig(model, firmware, fault)));
        port = std::make_shared<Interface>("serial", model);
        port->port = QStringLiteral("sim");
        port->setOpener(test::simulatedOpener(*link));
        port->setSleeper(test::simulatedSleeper(*link));
    }
    // plugIn followed by connectTo, after which the session holds a driver for the model that
    // tests reach through vna().
    void connect(const QString &model, const QString &firmware = {})
    {
        plugIn(model, firmware);
        session.connectTo(port, false);
    }
    // Everything the host sent since the last call.
    QByteArray sent()
    {
        // Clearing right after reading means each call returns only the bytes sent since the
        // previous call. Tests call it once, with the result unused, to drop connection or
        // start-up traffic before the step under test.
        QByteArray bytes = link->received();
        link->clearReceived();
        return bytes;
    }
    std::shared_ptr<VNA> vna() const { return session.currentVNA(); }
    // The session's sweep count is separate from the driver's datapoints, so tests check both.
    int sweepPoints()
    {
        return session.sweep().points;
    }
};

// The item texts of a combo box, in order, so a whole list can be compared in one expectation.
QStringList entries(const QComboBox *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->itemText(i);
    return texts;
}

// The same for a list widget, reading each item's text.
QStringList features(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

// A missing text fails the test and names that text. Because ASSERT inside a helper returns only
// from the helper, the caller goes on with the selection unchanged.
void chooseEntry(QComboBox *list, const QString &text)
{
    const int index = list->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    list->setCurrentIndex(index);
}

// The six bandwidths expected from the Tavrin-K9 and Tavrin-M_R3. The plain Tavrin also shows this
// list once a refresh runs with no sweep in progress.
const QStringList INDEXED_BANDWIDTHS{"10 Hz", "33 Hz", "100 Hz", "333 Hz", "1000 Hz", "2000 Hz"};

}  // namespace

TEST(DeviceSettings, BeforeAnyInstrumentEveryFieldSaysNotConnected)
{
    DeviceBench bench;
    DeviceSettingsWindow &w = *bench.window;
    EXPECT_EQ(w.windowTitle(), "Device settings");
    w.show();
    for (QLabel *label : {w.label_status, w.label_firmware, w.label_calibration, w.label_sn})
        EXPECT_EQ(label->text(), "Not connected.");
    // With no driver there are no features, and capturing is disabled.
    EXPECT_EQ(w.featureList->count(), 0);
    EXPECT_FALSE(w.btnCaptureScreenshot->isEnabled());
    EXPECT_FALSE(w.validateInputCheckBox->isChecked());
    // Without an instrument, each list holds a single default: 101 points and 1000 Hz.
    EXPECT_EQ(entries(w.datapoints), QStringList{"101"});
    EXPECT_EQ(entries(w.bandwidth), QStringList{"1000 Hz"});
    EXPECT_EQ(w.custom_points_Eidt->text(), "101");
    EXPECT_FALSE(w.custom_points_Eidt->isEnabled());
    // The custom field's validator starts at 11..101 before any driver is known.
    const auto *limits = qobject_cast<const QIntValidator *>(w.custom_points_Eidt->validator());
    ASSERT_NE(limits, nullptr);
    EXPECT_EQ(limits->bottom(), 11);
    EXPECT_EQ(limits->top(), 101);
    // Nothing to capture from, nothing to set.
    w.captureScreenshot();
    // Index 0 with no driver changes nothing and raises no warning.
    w.updateNrDatapoints(0);
    EXPECT_FALSE(w.screenshotWindow->isVisible());
    EXPECT_TRUE(bench.answers.warnings.empty());
}

TEST(DeviceSettings, EveryModelShowsItsStatusPointsAndBandwidths)
{
    // The same texts as INDEXED_BANDWIDTHS. Cases compare whole lists, so order counts too.
    const QStringList listed{"10 Hz", "33 Hz", "100 Hz", "333 Hz", "1000 Hz", "2000 Hz"};
    // One case per model and firmware pair: the labels, lists and capture availability expected
    // right after connecting. An empty bandwidths list means the combo is disabled and shows only
    // selectedBandwidth.
    const struct {
        const char *model, *firmware;
        const char *status, *firmwareText, *calibration, *sn;
        QStringList points;
        QStringList bandwidths;  // empty: the list is disabled
        const char *selectedBandwidth;
        bool screenshots;
    } cases[] = {
        {"Tavrin",
         "",
         "Connected to Tavrin.",
         "Tavrin v0.7.1",
         "none",
         "SIM-TAVRIN-0.7.1",
         {"11", "51", "101"},
         listed,
         "2000 Hz",
         true},
        {"Tavrin-K",
         "",
         "Connected to Tavrin-K.",
         "Tavrin-K v0.7.1",
         "none",
         "SIM-TAVRIN-K-0.7.1",
         {"11", "51", "101"},
         listed,
         "2000 Hz",
         true},
        {"Tavrin-K9",
         "",
         "Connected to Tavrin-K9.",
         "Tavrin-K9 v0.7.1",
         "none",
         "SIM-TAVRIN-K9-0.7.1",
         {"11", "51", "101", "201"},
         INDEXED_BANDWIDTHS,
         "2000 Hz",
         true},
        {"Tavrin-M",
         "",
         "Connected to Tavrin-M.",
         "Tavrin-M v0.7.1",
         "none",
         "SIM-TAVRIN-M-0.7.1",
         {"11", "51", "101"},
         listed,
         "2000 Hz",
         true},
        {"Tavrin-M_R3",
         "",
         "Connected to Tavrin-M_R3.",
         "Tavrin-M_R3 v0.7.1",
         "none",
         "SIM-TAVRIN-M_R3-0.7.1",
         {"11", "51", "101", "151", "201"},
         INDEXED_BANDWIDTHS,
         "2000 Hz",
         true},
        {"Ombra",
         "",
         "Connected to Ombra.",
         "Ombra v1.0.3",
         "none",
         "SIM-OMBRA-1.0.3",
         {"11", "51", "101"},
         listed,
         "2000 Hz",
         false},
        {"Tavrin-R3",
         "",
         "Connected to Tavrin-R3.",
         "Tavrin-R3 v1.0.3",
         "Unknown",
         "NOT SUPORT",
         {"11", "51", "101", "201", "301", "501", "1023"},
         {},
         "1000 Hz",
         false},
        // The old firmware's extra first point leaves one point less for the largest count.
        {"Tavrin-R3",
         "1.0.1",
         "Connected to Tavrin-R3.",
         "Tavrin-R3 v1.0.1",
         "Unknown",
         "NOT SUPORT",
         {"11", "51", "101", "201", "301", "501", "1021"},
         {},
         "1000 Hz",
         false},
    };
    // A fresh bench for each case, so no driver, store or simulator state carries over between
    // models.
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.firmware);
        DeviceBench bench;
        bench.connect(c.model, c.firmware);
        DeviceSettingsWindow &w = *bench.window;
        // Drops the start-up traffic, so the later check sees only what showing the window sent.
        bench.sent();
        w.show();
        EXPECT_EQ(w.label_status->text(), c.status);
        EXPECT_EQ(w.label_firmware->text(), c.firmwareText);
        EXPECT_EQ(w.label_calibration->text(), c.calibration);
        EXPECT_EQ(w.label_sn->text(), c.sn);
        QStringList expectedFeatures;
        // The expected features come from the driver itself, so this checks that the window copies
        // them in order. The next check still requires custom points on every model.
        for (const QString &feature : bench.vna()->features)
            expectedFeatures << feature;
        EXPECT_EQ(features(w.featureList), expectedFeatures);
        EXPECT_TRUE(expectedFeatures.contains("Customizable data points"));
        EXPECT_EQ(w.btnCaptureScreenshot->isEnabled(), c.screenshots);

        EXPECT_EQ(entries(w.datapoints), c.points);
        // Every model opens at 101 points, and every case's list contains it.
        EXPECT_EQ(w.datapoints->currentText(), "101");
        EXPECT_TRUE(w.datapoints->isEnabled());
        if (c.bandwidths.isEmpty()) {
            EXPECT_FALSE(w.bandwidth->isEnabled());
            EXPECT_EQ(entries(w.bandwidth), QStringList{c.selectedBandwidth});
        } else {
            EXPECT_TRUE(w.bandwidth->isEnabled());
            EXPECT_EQ(entries(w.bandwidth), c.bandwidths);
        }
        EXPECT_EQ(w.bandwidth->currentText(), c.selectedBandwidth);
        // The unit is for the eye; the data the instrument is sent stays in Hz.
        for (int i = 0; i < w.bandwidth->count(); ++i)
            EXPECT_EQ(w.bandwidth->itemData(i).toString() + " Hz", w.bandwidth->itemText(i));
        // Refilling the lists selected the instrument's values again and set nothing.
        EXPECT_FALSE(bench.sent().contains("bandwidth "));
        // Nor did refilling the lists change the driver's point count.
        EXPECT_EQ(bench.vna()->datapoints, 101);
    }
}

TEST(DeviceSettings, ChoosingAPointCountReachesTheDriverTheSweepAndTheStepLabel)
{
    DeviceBench bench;
    bench.connect("Tavrin-K9");
    // The span is 1 MHz to 3 MHz. With 101 points, 2,000,000 / 100 gives 20 kHz per step; with 201
    // points, 2,000,000 / 200 gives 10 kHz.
    bench.panel->set_start(1000000);
    bench.panel->set_end(3000000);
    EXPECT_EQ(bench.panel->label_step->text(), "20.00kHz/step");
    bench.window->show();
    // The log is captured only from here, so the debug line can come only from the choice below.
    test::LogCapture log;
    chooseEntry(bench.window->datapoints, "201");
    // One pick reaches the driver, the sweep and the session, and the step label through the
    // window's callback.
    EXPECT_EQ(bench.vna()->datapoints, 201);
    EXPECT_EQ(bench.sweepPoints(), 201);
    EXPECT_EQ(bench.session.datapoints(), 201);
    EXPECT_EQ(bench.panel->label_step->text(), "10.00kHz/step");
    EXPECT_TRUE(log.contains(Level::Debug, "DP: 201"));
    // The next refresh keeps the choice.
    bench.window->btnRefresh->click();
    EXPECT_EQ(bench.window->datapoints->currentText(), "201");
}

TEST(DeviceSettings, CustomPointsAreKeptWithinTheLimits)
{
    DeviceBench bench;
    bench.connect("Tavrin-K9");
    DeviceSettingsWindow &w = *bench.window;
    w.show();
    // Checking the box swaps which control is live: the list is disabled and the field enabled.
    w.custom_points_checkBox->click();
    EXPECT_FALSE(w.datapoints->isEnabled());
    EXPECT_TRUE(w.custom_points_Eidt->isEnabled());

    w.custom_points_Eidt->clear();
    // QIntValidator accepts "5" as a possible prefix, but it is below 11, so driver and sweep stay
    // at 101.
    QTest::keyClicks(w.custom_points_Eidt, "5");
    EXPECT_EQ(bench.vna()->datapoints, 101) << "below the driver's minimum: ignored";
    EXPECT_EQ(bench.sweepPoints(), 101);

    // The field takes no count above the maximum of 101: the last digit of 150 is refused.
    w.custom_points_Eidt->clear();
    // Typed one key at a time: "1" is below 11 and dropped, "15" is within 11..101 and applied,
    // and "150" is refused. That leaves 15 in the field and in the driver.
    QTest::keyClicks(w.custom_points_Eidt, "150");
    EXPECT_EQ(w.custom_points_Eidt->text(), "15");
    EXPECT_EQ(bench.vna()->datapoints, 15);
    EXPECT_EQ(bench.sweepPoints(), 15);
    // The validator is asked directly about a count just above its top of 101.
    int pos = 0;
    QString above = QStringLiteral("102");
    EXPECT_EQ(w.custom_points_Eidt->validator()->validate(above, pos), QValidator::Invalid);

    // A count past the validator (set directly) is cut to the driver's maximum.
    w.updatecustomPoint(QStringLiteral("150"));
    // 150 is cut to 101, and the field is rewritten to show the value actually used.
    EXPECT_EQ(bench.vna()->datapoints, 101);
    EXPECT_EQ(w.custom_points_Eidt->text(), "101");

    // Refresh updates the labels and features but neither list.
    w.datapoints->clear();
    w.bandwidth->clear();
    // Changed on the driver directly; the label following it proves that a refresh reads the
    // driver again.
    bench.vna()->SN = QStringLiteral("changed");
    w.btnRefresh->click();
    EXPECT_EQ(w.label_sn->text(), "changed");
    EXPECT_EQ(w.datapoints->count(), 0);
    EXPECT_EQ(w.bandwidth->count(), 0);

    // Unchecked, the field is ignored and the list is back.
    w.custom_points_checkBox->click();
    EXPECT_TRUE(w.datapoints->isEnabled());
    EXPECT_FALSE(w.custom_points_Eidt->isEnabled());
    // With the box unchecked, a count of 51 is not applied and the driver keeps 101.
    w.updatecustomPoint(QStringLiteral("51"));
    EXPECT_EQ(bench.vna()->datapoints, 101);
}

// The window exists before any instrument: the field learns the limits of each driver
// connected later, up to the 201 points of the largest Tavrin-M.
TEST(DeviceSettings, CustomPointsFollowTheLimitsOfTheConnectedDriver)
{
    DeviceBench bench;
    DeviceSettingsWindow &w = *bench.window;
    const auto *limits = qobject_cast<const QIntValidator *>(w.custom_points_Eidt->validator());
    ASSERT_NE(limits, nullptr);
    // Before any connection, the field has the default top of 101.
    ASSERT_EQ(limits->top(), 101);

    bench.connect("Tavrin-M_R3");
    EXPECT_EQ(limits->bottom(), 11);
    // Connecting alone widens the limits to 11..201, with no refresh or show in between.
    EXPECT_EQ(limits->top(), 201) << "known from the connection, before the window opens";
    w.show();
    w.custom_points_checkBox->click();
    w.custom_points_Eidt->clear();
    QTest::keyClicks(w.custom_points_Eidt, "201");
    EXPECT_EQ(w.custom_points_Eidt->text(), "201");
    EXPECT_EQ(bench.vna()->datapoints, 201);
    EXPECT_EQ(bench.sweepPoints(), 201);
    w.custom_points_Eidt->clear();
    // 150 now lies within 11..201, so it is applied in full.
    QTest::keyClicks(w.custom_points_Eidt, "150");
    EXPECT_EQ(bench.vna()->datapoints, 150);
    w.custom_points_Eidt->clear();
    // "20" is applied on the way and "202" is refused for being above 201, so the field and driver
    // end at 20.
    QTest::keyClicks(w.custom_points_Eidt, "202");
    EXPECT_EQ(w.custom_points_Eidt->text(), "20");
    EXPECT_EQ(bench.vna()->datapoints, 20);

    // The next instrument's driver allows 101 again.
    bench.session.disconnect();
    bench.connect("Tavrin-K9");
    EXPECT_EQ(limits->top(), 101);
    w.custom_points_Eidt->clear();
    QTest::keyClicks(w.custom_points_Eidt, "150");
    // Back at a top of 101, the last digit of 150 is refused again.
    EXPECT_EQ(w.custom_points_Eidt->text(), "15");
}

TEST(DeviceSettings, WhileASweepRunsTheInstrumentIsLeftAlone)
{
    DeviceBench bench;
    bench.connect("Tavrin");
    DeviceSettingsWindow &w = *bench.window;
    w.show();
    ASSERT_EQ(w.label_calibration->text(), "none");
    // Drops earlier traffic, so the final sent() check covers only what happens while the sweep is
    // flagged.
    bench.sent();

    // Opened again while the sweep runs.
    bench.session.worker().running = true;
    // Hiding and showing again runs the window's show-time refresh under the flag.
    w.hide();
    w.show();
    EXPECT_EQ(w.label_calibration->text(), "(Sweep running)");
    EXPECT_EQ(w.label_status->text(), "Connected to Tavrin.");
    EXPECT_EQ(entries(w.datapoints), (QStringList{"11", "51", "101"}));
    // The listed firmware's choices would need a query: only the current one is shown.
    EXPECT_EQ(entries(w.bandwidth), QStringList{"2000 Hz"});

    // A pick made during the sweep is reverted to 101 and never reaches the driver.
    chooseEntry(w.datapoints, "51");
    EXPECT_EQ(bench.vna()->datapoints, 101);
    EXPECT_EQ(w.datapoints->currentText(), "101");
    // The list holds only 2000 Hz, so index 0 is the current value and the driver stays at 2000.
    w.updateBandwidth(0);
    EXPECT_EQ(bench.vna()->bandwidth, 2000);
    // The capture is refused with a single "Screenshot" warning, and no window opens.
    w.captureScreenshot();
    EXPECT_FALSE(w.screenshotWindow->isVisible());
    ASSERT_EQ(bench.answers.warnings.size(), 1u);
    EXPECT_EQ(bench.answers.warnings[0].first, "Screenshot");
    EXPECT_EQ(bench.sent(), QByteArray());

    // Once the flag is cleared, a refresh queries the instrument again: the calibration label and
    // the full bandwidth list return.
    bench.session.worker().running = false;
    w.btnRefresh->click();
    EXPECT_EQ(w.label_calibration->text(), "none");
    EXPECT_EQ(entries(w.bandwidth), INDEXED_BANDWIDTHS);
}

TEST(DeviceSettings, BandwidthChoicesReachTheInstrument)
{
    // The K9 and M_R3 commands carry a value other than the chosen Hz, while the plain Tavrin
    // sends the Hz itself. Each case pins the exact bytes.
    const struct {
        const char *model;
        const char *chosen;
        QByteArray command;
    } cases[] = {
        {"Tavrin", "100", "bandwidth 100\r"},
        {"Tavrin-K9", "33", "bandwidth 58\r"},
        {"Tavrin-M_R3", "10", "bandwidth 181\r"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.model);
        DeviceBench bench;
        bench.connect(c.model);
        bench.window->show();
        // Start-up bytes are dropped and the log captured afterwards, so both checks see only the
        // choice.
        bench.sent();
        test::LogCapture log;
        chooseEntry(bench.window->bandwidth, QString(c.chosen) + " Hz");
        // The driver keeps the Hz value, whatever number the command carried.
        EXPECT_EQ(bench.vna()->bandwidth, QString(c.chosen).toInt());
        EXPECT_TRUE(bench.sent().contains(c.command));
        EXPECT_TRUE(log.contains(Level::Debug, std::string("Bandwidth: ") + c.chosen));
        EXPECT_TRUE(bench.answers.warnings.empty());
    }
}

TEST(DeviceSettings, ARefusedBandwidthIsReportedAndTheOldOneKept)
{
    DeviceBench bench;
    // This firmware refuses every bandwidth, the start-up's widest one too, so the driver is
    // made on a closed port (no start-up) and the port opened afterwards.
    bench.plugIn("Tavrin", "0.7.1", "refused-bandwidth");
    // Opening the port and reading version and features by hand gives the window what it needs.
    // setVNA then hands the driver to the session without connectTo.
    std::shared_ptr<VNA> vna = VNA::create<Tavrin>(bench.port);
    bench.port->open();
    vna->version = vna->readVersion();
    vna->read_features();
    bench.session.setVNA(vna);
    DeviceSettingsWindow &w = *bench.window;
    w.show();
    ASSERT_TRUE(w.bandwidth->isEnabled());
    // Without the start-up, the list opens at 1000 Hz, the value the warning below names as kept.
    ASSERT_EQ(w.bandwidth->currentText(), "1000 Hz");
    chooseEntry(w.bandwidth, "100 Hz");
    // The refused pick leaves both the driver and the list at 1000 Hz.
    EXPECT_EQ(vna->bandwidth, 1000);
    EXPECT_EQ(w.bandwidth->currentText(), "1000 Hz");
    ASSERT_EQ(bench.answers.warnings.size(), 1u);
    EXPECT_EQ(bench.answers.warnings[0].first, "Bandwidth");
    EXPECT_TRUE(bench.answers.warnings[0].second.startsWith(
        "The instrument refused a bandwidth of 100 Hz and keeps 1000 Hz."))
        << bench.answers.warnings[0].second.toStdString();
    // The link still works.
    w.btnRefresh->click();
    EXPECT_EQ(w.label_calibration->text(), "none");
}

TEST(DeviceSettings, ValidationSwitchReachesTheDriverAndTheStore)
{
    DeviceBench bench;
    bench.connect("Tavrin-K");
    // The box starts unchecked because the bench emptied the store. Reading test::mainSettings()
    // afresh shows the value reached the store, not just the driver.
    bench.window->validateInputCheckBox->click();
    EXPECT_TRUE(bench.vna()->validateInput);
    EXPECT_TRUE(test::mainSettings().value("SerialInputValidation").toBool());
    bench.window->validateInputCheckBox->click();
    EXPECT_FALSE(bench.vna()->validateInput);
    EXPECT_FALSE(test::mainSettings().value("SerialInputValidation").toBool());

    // A new window starts from the stored value.
    bench.settings.setValue("SerialInputValidation", true);
    // A second window on the same session and store; its callback does nothing because no panel is
    // involved.
    DeviceSettingsWindow again(
        bench.session, bench.settings, [] {}, QIcon(), bench.answers.dialogs());
    EXPECT_TRUE(again.validateInputCheckBox->isChecked());
}

TEST(DeviceSettings, ACaptureOpensAtItsSizeAndScales)
{
    DeviceBench bench;
    bench.connect("Tavrin-K9");
    DeviceSettingsWindow &w = *bench.window;
    w.show();
    // Clicking the button rather than calling captureScreenshot also checks that the button is
    // wired to it.
    w.btnCaptureScreenshot->click();
    ScreenshotWindow &shot = *w.screenshotWindow;
    ASSERT_TRUE(shot.isVisible());
    EXPECT_EQ(shot.windowTitle(), "Screenshot");
    // The K9 simulator's screen is 480x320, and the window first opens at exactly the capture's
    // size.
    EXPECT_EQ(shot.pix().size(), QSize(480, 320));
    EXPECT_EQ(shot.size(), QSize(480, 320));
    EXPECT_TRUE(bench.sent().contains("capture\r"));
    QStringList menu;
    for (QAction *action : shot.actions())
        menu << action->text();
    // Five scale entries, each giving the capture size times n, followed by the save entry.
    EXPECT_EQ(menu, (QStringList{"Original size (480x320)", "2x size (960x640)", "3x size (1440x960)",
                                 "4x size (1920x1280)", "5x size (2400x1600)", "Save image"}));
    // Entry 2 is 3x: 480 * 3 = 1440 by 320 * 3 = 960, and both the window and the shown pixmap
    // follow.
    shot.sizeActions()[2]->trigger();
    EXPECT_EQ(shot.size(), QSize(1440, 960));
    EXPECT_EQ(shot.pixmap().size(), QSize(1440, 960));
    shot.sizeActions()[0]->trigger();
    EXPECT_EQ(shot.size(), QSize(480, 320));

    // A second capture keeps the window's size.
    shot.resize(600, 300);
    w.captureScreenshot();
    EXPECT_EQ(shot.size(), QSize(600, 300));
    // Aspect ratio kept: 480x320 fits 600x300 as 450x300.
    EXPECT_EQ(shot.pixmap().size(), QSize(450, 300));
}

TEST(DeviceSettings, EveryScreenOfTheFamilyIsCaptured)
{
    const struct {
        const char *model;
        // Each model's simulated screen size; pix() must match it exactly.
        QSize size;
    } cases[] = {{"Tavrin", {320, 240}},
                 {"Tavrin-K", {320, 240}},
                 {"Tavrin-M", {800, 480}},
                 {"Tavrin-M_R3", {800, 480}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.model);
        DeviceBench bench;
        bench.connect(c.model);
        bench.window->show();
        bench.window->captureScreenshot();
        const QImage image = bench.window->screenshotWindow->pix().toImage();
        EXPECT_EQ(image.size(), c.size);
        // The simulator frames its screen in white on black; its grid is grey, which the
        // wrong byte order would turn blue.
        EXPECT_GT(image.pixelColor(0, 0).lightness(), 240);
        EXPECT_EQ(image.pixelColor(1, 1).lightness(), 0);
        // A point 3 pixels below the vertical middle, at x 12. For 320x240 that is (12, 123); for
        // 800x480 it is (12, 243).
        const QColor grid = image.pixelColor(12, c.size.height() / 2 + 3);
        EXPECT_GT(grid.lightness(), 100);
        // Low saturation means grey. The channels are printed on failure to show any colour cast.
        EXPECT_LT(grid.hsvSaturation(), 10) << grid.red() << " " << grid.green() << " " << grid.blue();
    }
}

TEST(DeviceSettings, AFailedCaptureIsReported)
{
    DeviceBench bench;
    bench.connect("Tavrin-K9");
    bench.window->show();
    // With the link unplugged, the capture arrives incomplete and the window reports it instead of
    // opening.
    bench.link->unplug();
    bench.window->captureScreenshot();
    EXPECT_FALSE(bench.window->screenshotWindow->isVisible());
    ASSERT_EQ(bench.answers.warnings.size(), 1u);
    EXPECT_EQ(bench.answers.warnings[0].second, "The instrument did not send a complete screen.");
}

TEST(Screenshot, CapturesBecomePicturesInBothPixelFormats)
{
    // A 2x1 argb32 capture with an empty buffer, filled below.
    Screenshot argb{2, 1, Screenshot::Format::argb32, {}};
    // The words are appended in host byte order. As QRgb, 0xFFFF0000 is opaque red and 0xFF0000FF
    // opaque blue, so equal pixels show they were read as native 32-bit words.
    for (std::uint32_t word : {0xFFFF0000u, 0xFF0000FFu})
        argb.pixels.append(reinterpret_cast<const char *>(&word), sizeof word);
    const QImage wide = ScreenshotWindow::toImage(argb);
    ASSERT_EQ(wide.size(), QSize(2, 1));
    EXPECT_EQ(wide.pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(wide.pixel(1, 0), 0xFF0000FFu);

    Screenshot rgb565{1, 2, Screenshot::Format::rgb565, {}};
    // In RGB565, 0x07E0 sets only the six green bits and 0xF800 only the five red bits. Full
    // channels must expand to 255.
    for (std::uint16_t word : {std::uint16_t(0x07E0), std::uint16_t(0xF800)})
        rgb565.pixels.append(reinterpret_cast<const char *>(&word), sizeof word);
    const QImage narrow = ScreenshotWindow::toImage(rgb565);
    ASSERT_EQ(narrow.size(), QSize(1, 2));
    EXPECT_EQ(narrow.pixelColor(0, 0), QColor(0, 255, 0));
    EXPECT_EQ(narrow.pixelColor(0, 1), QColor(255, 0, 0));

    // Both an empty capture and one a byte short give a null image rather than a partial one.
    EXPECT_TRUE(ScreenshotWindow::toImage({}).isNull());
    Screenshot shortCapture = argb;
    shortCapture.pixels.chop(1);
    EXPECT_TRUE(ScreenshotWindow::toImage(shortCapture).isNull());
}

TEST(Screenshot, SavesThePictureAsShownAndReportsFailures)
{
    Answers answers;
    ScreenshotWindow window(answers.dialogs());
    {
        test::LogCapture log;
        // Saving with no picture only logs a warning and never reaches the dialog.
        window.saveScreenshot();
        EXPECT_TRUE(log.contains(Level::Warning, "The user got shown an empty screenshot window?"));
        EXPECT_EQ(answers.saveDialogs, 0);
    }
    QImage picture(320, 240, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    window.setScreenshot(QPixmap::fromImage(picture));
    // The menu texts follow the picture set: 2x of 320x240 is 640x480.
    EXPECT_EQ(window.sizeActions()[1]->text(), "2x size (640x480)");
    window.setScale(2);

    QTemporaryDir dir;
    const QString path = dir.filePath("screen.png");
    answers.savePath = path;
    window.saveScreenshot();
    // Reading the file back shows that the doubled picture on display was saved, not the 320x240
    // original.
    QImage saved(path);
    EXPECT_EQ(saved.size(), QSize(640, 480)) << "the picture as shown, scaled to the window";
    EXPECT_EQ(saved.pixelColor(10, 10), QColor(Qt::darkBlue));
    EXPECT_TRUE(answers.warnings.empty());

    // The extension decides the format.
    answers.savePath = dir.filePath("screen.bmp");
    window.saveScreenshot();
    QFile bmp(dir.filePath("screen.bmp"));
    ASSERT_TRUE(bmp.open(QIODevice::ReadOnly));
    // "BM" is the signature that opens a BMP file, so the .bmp extension chose the format.
    EXPECT_EQ(bmp.read(2), "BM");

    // Cancelled: nothing written, nothing said.
    answers.savePath = std::nullopt;
    // With the dialog cancelled, no warning appears.
    window.saveScreenshot();
    EXPECT_TRUE(answers.warnings.empty());

    // Each path fails differently: the missing directory cannot be written, and an unknown or
    // absent extension names no image format. Each must give exactly one "Save image" warning and
    // leave no file.
    const struct {
        QString path;
        const char *reason;
    } failures[] = {
        {dir.filePath("missing/screen.png"), "Cannot write "},
        {dir.filePath("screen.nothing"), "image format"},
        {dir.filePath("noextension"), "image format"},
    };
    for (const auto &f : failures) {
        // Cleared each round, so the count checks this path alone.
        answers.warnings.clear();
        answers.savePath = f.path;
        window.saveScreenshot();
        ASSERT_EQ(answers.warnings.size(), 1u) << f.path.toStdString();
        EXPECT_EQ(answers.warnings[0].first, "Save image");
        EXPECT_TRUE(answers.warnings[0].second.contains(f.reason))
            << answers.warnings[0].second.toStdString();
        EXPECT_FALSE(QFile::exists(f.path));
    }
}
