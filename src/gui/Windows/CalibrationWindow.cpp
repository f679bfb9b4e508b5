/*
 * Builds a calibration from measured standards, applies it and hands it to a SweepSession, which
 * then corrects its sweeps with it. The left column holds the status, manual standard buttons,
 * offset delay, transmission correction, the reversed measurement, the assistant, Apply/Reset,
 * notes and file buttons. The right column holds model values for non-ideal standards, plus named
 * sets of those values stored as a QSettings array. One Calibration member is the working state,
 * and publish() pushes it to the session after each change. The assistant and the reversed
 * measurement advance through nextStep: each sweep is started by hooks.startSweep, the session's
 * runEnded signal reaches assistantSweepEnded, and that stores the reading for the current step
 * and prompts for the next one, with -1 meaning no step pending.
 */
#include "gui/Windows/CalibrationWindow.h"

#include "core/CalibrationCheck.h"
#include "core/Logging.h"
#include "sweep/SweepSession.h"
#include "sweep/SweepWorker.h"

#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QSettings>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

namespace wavelore {

namespace {

const log::Logger &logger()
{
    return log::getLogger("wavelore.gui.Windows.CalibrationWindow");
}

constexpr int MIN_WIDTH = 450;
// Button i is cast to Standard i, so BUTTON_TEXT must list the names in Standard's numbering
// order.
constexpr int STANDARD_COUNT = 5;
const char *const BUTTON_TEXT[STANDARD_COUNT] = {"Short", "Open", "Load", "Through", "Isolation"};
const QString UNCALIBRATED = QStringLiteral("Uncalibrated");
const QString NOT_MEASURED = QStringLiteral("Not measured");

// One box of the right column: its settings key, row label, initial text and the factor
// that turns the text's unit into the model's.
struct Parameter {
    // Also the QSettings key under which saved sets store this box's text.
    const char *key;
    const char *label;
    const char *initial;
    // The entered number is divided by this to give SI units. For example, OpenC0 "50" becomes 50
    // / 1e15 = 5e-14 F.
    double divisor;
};

// The four modelled standards, each with its boxes, in the layout's order.
struct ModelGroup {
    const char *title;
    const char *name;  // in the warning
    std::vector<Parameter> parameters;
};

// Built once on first use. Each group's name is also its group box's object name, which
// idealCheckboxChanged looks up. readStandardModels reads each group's values by position, so the
// parameter order here fixes which value lands in which calibration field.
const std::vector<ModelGroup> &modelGroups()
{
    static const std::vector<ModelGroup> groups{
        {"Short",
         "short",
         {{"ShortL0", "L0 (H(e-12))", "0", 1e12},
          {"ShortL1", "L1 (H(e-24))", "0", 1e24},
          {"ShortL2", "L2 (H(e-33))", "0", 1e33},
          {"ShortL3", "L3 (H(e-42))", "0", 1e42},
          {"ShortDelay", "Offset Delay (ps)", "0", 1e12}}},
        {"Open",
         "open",
         {{"OpenC0", "C0 (F(e-15))", "50", 1e15},
          {"OpenC1", "C1 (F(e-27))", "0", 1e27},
          {"OpenC2", "C2 (F(e-36))", "0", 1e36},
          {"OpenC3", "C3 (F(e-45))", "0", 1e45},
          {"OpenDelay", "Offset Delay (ps)", "0", 1e12}}},
        {"Load",
         "load",
         {{"LoadR", "Resistance (\u2126)", "50", 1.0},
          {"LoadL", "Inductance (H(e-12))", "0", 1e12},
          {"LoadDelay", "Offset Delay (ps)", "0", 1e12}}},
        {"Through", "through", {{"ThroughDelay", "Offset Delay (ps)", "0", 1e12}}},
    };
    return groups;
}

// Lists every parameter key in layout order. The keys name the line edits in parameter_boxes and
// the fields of each saved set.
const QStringList &parameterKeys()
{
    static const QStringList keys = [] {
        QStringList out;
        for (const ModelGroup &group : modelGroups())
            for (const Parameter &p : group.parameters)
                out << QLatin1String(p.key);
        return out;
    }();
    return keys;
}

// Gives the name that the calibration stores a standard's reading under; CAL_NAMES is indexed by
// the enum's value.
std::string stdName(Standard standard)
{
    return std::string(CAL_NAMES[static_cast<std::size_t>(standard)]);
}

QString errorText(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

// Zero margins keep the pair aligned with the form's other rows.
QWidget *rowOf(QWidget *a, QWidget *b, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(a);
    layout->addWidget(b);
    return row;
}

}  // namespace

// buildRightColumn must run before listCalibrationStandards, because it creates the selector that
// the listing fills.
CalibrationWindow::CalibrationWindow(SweepSession &session_, QSettings &settings_, CalibrationHooks hooks_,
                                     Dialogs dialogs_, QWidget *parent)
    : QWidget(parent, Qt::Window), session(session_), settings(settings_), hooks(std::move(hooks_)),
      dialogs(std::move(dialogs_))
{
    setWindowTitle(QStringLiteral("Calibration"));
    setMinimumWidth(MIN_WIDTH);
    auto *columns = new QHBoxLayout(this);
    columns->addWidget(buildLeftColumn());
    columns->addWidget(buildRightColumn());
    listCalibrationStandards();
}

// For example, ("Set", 101) gives "Set (101 points)".
QString CalibrationWindow::countLabel(const QString &prefix, std::size_t size)
{
    return QStringLiteral("%1 (%2 points)").arg(prefix).arg(size);
}

QWidget *CalibrationWindow::buildLeftColumn()
{
    auto *column = new QWidget(this);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *active = new QGroupBox(QStringLiteral("Active calibration"), column);
    auto *activeLayout = new QFormLayout(active);
    calibration_status_label = new QLabel(QStringLiteral("Device calibration"), active);
    calibration_source_label = new QLabel(QStringLiteral("Tavrin"), active);
    // "Application calibration (10001 points)" and a long standards name: wrapped, never cut.
    for (QLabel *label : {calibration_status_label, calibration_source_label}) {
        label->setWordWrap(true);
        // Together with word wrap, this keeps the phrase on one line and moves only longer text
        // onto further lines.
        label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("Application calibration")));
    }
    activeLayout->addRow(QStringLiteral("Calibration:"), calibration_status_label);
    activeLayout->addRow(QStringLiteral("Source:"), calibration_source_label);
    calibration_check_label = new QLabel(active);
    calibration_check_label->setWordWrap(true);
    calibration_check_label->setStyleSheet(QStringLiteral("color: #b03000"));
    // Stays hidden until calculate gets a non-empty sanity text.
    calibration_check_label->hide();
    activeLayout->addRow(calibration_check_label);
    layout->addWidget(active);

    auto *calibrate = new QGroupBox(QStringLiteral("Calibrate"), column);
    auto *calLayout = new QFormLayout(calibrate);
    for (int i = 0; i < STANDARD_COUNT; ++i) {
        const auto standard = static_cast<Standard>(i);
        standard_buttons[i] = new QPushButton(QLatin1String(BUTTON_TEXT[i]), calibrate);
        standard_labels[i] = new QLabel(UNCALIBRATED, calibrate);
        // Each lambda captures its own standard by value, so button i always saves standard i.
        connect(standard_buttons[i], &QPushButton::clicked, this,
                [this, standard] { manual_save(standard); });
        calLayout->addRow(standard_buttons[i], standard_labels[i]);
    }
    // An empty label that only adds a blank row.
    calLayout->addRow(new QLabel(calibrate));
    input_offset_delay = new QDoubleSpinBox(calibrate);
    input_offset_delay->setDecimals(2);
    // Spans ±10,000,000 ps, that is ±10 µs.
    input_offset_delay->setRange(-10000000, 10000000);
    input_offset_delay->setSuffix(QStringLiteral(" ps"));
    input_offset_delay->setValue(0);
    // Fires on every step or edit. Each value goes to the session at once, without Apply.
    connect(input_offset_delay, &QDoubleSpinBox::valueChanged, this, &CalibrationWindow::setOffsetDelay);
    calLayout->addRow(QStringLiteral("Offset delay"), input_offset_delay);
    transmission_input = new QComboBox(calibrate);
    // setTransmission maps an item's text back with transmissionNamed, and showTransmission
    // selects by text, so the items must be exactly these names.
    for (const auto correction : {TransmissionCorrection::Simple, TransmissionCorrection::Enhanced})
        transmission_input->addItem(transmissionName(correction));
    connect(transmission_input, &QComboBox::currentIndexChanged, this, &CalibrationWindow::setTransmission);
    calLayout->addRow(QStringLiteral("Transmission correction:"), transmission_input);
    btn_reversed = new QPushButton(QStringLiteral("Measure reversed"), calibrate);
    reversed_label = new QLabel(NOT_MEASURED, calibrate);
    connect(btn_reversed, &QPushButton::clicked, this, &CalibrationWindow::measureReversed);
    calLayout->addRow(btn_reversed, reversed_label);
    btn_automatic = new QPushButton(QStringLiteral("Calibration assistant"), calibrate);
    connect(btn_automatic, &QPushButton::clicked, this, &CalibrationWindow::automaticCalibration);
    calLayout->addRow(btn_automatic);
    btn_apply = new QPushButton(QStringLiteral("Apply"), calibrate);
    btn_reset = new QPushButton(QStringLiteral("Reset"), calibrate);
    connect(btn_apply, &QPushButton::clicked, this, &CalibrationWindow::calculate);
    connect(btn_reset, &QPushButton::clicked, this, &CalibrationWindow::reset);
    calLayout->addRow(rowOf(btn_apply, btn_reset, calibrate));
    layout->addWidget(calibrate);

    auto *notes = new QGroupBox(QStringLiteral("Notes"), column);
    auto *notesLayout = new QVBoxLayout(notes);
    notes_textedit = new QPlainTextEdit(notes);
    notesLayout->addWidget(notes_textedit);
    layout->addWidget(notes);

    auto *files = new QGroupBox(QStringLiteral("Files"), column);
    auto *filesLayout = new QHBoxLayout(files);
    btn_save_file = new QPushButton(QStringLiteral("Save calibration"), files);
    btn_load_file = new QPushButton(QStringLiteral("Load calibration"), files);
    connect(btn_save_file, &QPushButton::clicked, this, &CalibrationWindow::saveCalibration);
    connect(btn_load_file, &QPushButton::clicked, this, &CalibrationWindow::loadCalibration);
    filesLayout->addWidget(btn_save_file);
    filesLayout->addWidget(btn_load_file);
    layout->addWidget(files);
    return column;
}

QWidget *CalibrationWindow::buildRightColumn()
{
    auto *standards = new QGroupBox(QStringLiteral("Calibration standards"), this);
    auto *layout = new QVBoxLayout(standards);
    use_ideal_values = new QCheckBox(QStringLiteral("Use ideal values"), standards);
    // Checked at start, which matches the model groups being created disabled below.
    use_ideal_values->setChecked(true);
    connect(use_ideal_values, &QCheckBox::toggled, this, &CalibrationWindow::idealCheckboxChanged);
    layout->addWidget(use_ideal_values);
    for (const ModelGroup &group : modelGroups()) {
        auto *box = new QGroupBox(QLatin1String(group.title), standards);
        auto *form = new QFormLayout(box);
        for (const Parameter &p : group.parameters) {
            auto *edit = new QLineEdit(QLatin1String(p.initial), box);
            parameter_boxes.insert(QLatin1String(p.key), edit);
            form->addRow(QString::fromUtf8(p.label), edit);
        }
        // Kept disabled while ideal values are used. idealCheckboxChanged finds the box by the
        // object name set next and enables it.
        box->setEnabled(false);
        box->setObjectName(QLatin1String(group.name));
        layout->addWidget(box);
    }
    // Sets of standard values: of no use while the ideal values are used.
    auto *saved = new QGroupBox(QStringLiteral("Saved settings"), standards);
    // The name idealCheckboxChanged searches for.
    saved->setObjectName(QStringLiteral("saved_settings"));
    saved->setEnabled(false);
    auto *savedLayout = new QHBoxLayout(saved);
    cal_standard_save_selector = new QComboBox(saved);
    btn_standard_load = new QPushButton(QStringLiteral("Load"), saved);
    btn_standard_save = new QPushButton(QStringLiteral("Save"), saved);
    btn_standard_delete = new QPushButton(QStringLiteral("Delete"), saved);
    connect(btn_standard_load, &QPushButton::clicked, this, &CalibrationWindow::loadCalibrationStandard);
    connect(btn_standard_save, &QPushButton::clicked, this, &CalibrationWindow::saveCalibrationStandard);
    connect(btn_standard_delete, &QPushButton::clicked, this, &CalibrationWindow::deleteCalibrationStandard);
    savedLayout->addWidget(cal_standard_save_selector, 1);
    savedLayout->addWidget(btn_standard_load);
    savedLayout->addWidget(btn_standard_save);
    savedLayout->addWidget(btn_standard_delete);
    layout->addWidget(saved);
    layout->addStretch(1);
    return standards;
}

void CalibrationWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Sends the whole working calibration, so the session always holds what this window shows.
void CalibrationWindow::publish()
{
    session.setCalibration(calibration);
}

// redisplay(false) after reset shows the data without correction.
void CalibrationWindow::redisplay(bool corrected)
{
    // While a run is in progress its next segment uses the new settings anyway.
    session.showMeasured(corrected);
}

// Once the user answers Yes, the flag is stored under KEY_EXPERT and later calls return true
// without asking. Cancel stores nothing, so the next manual press asks again.
bool CalibrationWindow::checkExpertUser()
{
    if (settings.value(QLatin1String(KEY_EXPERT), false).toBool())
        return true;
    const QString text = QStringLiteral(
        "Use of the manual calibration buttons is non-intuitive, and primarily suited for users "
        "with very specialized needs. The buttons do not sweep for you, nor do they interact "
        "with the Tavrin calibration.\n\n"
        "If you are trying to do a calibration of the Tavrin, do so on the device itself instead. "
        "If you are trying to do a calibration with Wavelore, use the Calibration Assistant if "
        "possible.\n\n"
        "If you are certain you know what you are doing, click Yes.");
    // Cancel is the default button, so pressing Enter does not consent.
    const auto answer = dialogs.ask(this, QMessageBox::Question, QStringLiteral("Are you sure?"), text,
                                    QMessageBox::Yes | QMessageBox::Cancel, QMessageBox::Cancel);
    if (answer != QMessageBox::Yes)
        return false;
    settings.setValue(QLatin1String(KEY_EXPERT), true);
    return true;
}

void CalibrationWindow::manual_save(Standard standard)
{
    // A standard measured by hand makes this a manual calibration, whoever began it (the
    // assistant, a file): the source must not claim the readings came from there.
    if (checkExpertUser()) {
        calibration.source = QStringLiteral("Manual");
        cal_save(standard);
    }
}

// Takes the last sweep from the session. Through and Isolation store S21 and the others S11, while
// the label always counts the S11 points.
void CalibrationWindow::cal_save(Standard standard)
{
    const auto [s11, s21] = session.currentData();
    const bool transmission = standard == Standard::Through || standard == Standard::Isolation;
    calibration.insert(stdName(standard), transmission ? *s21 : *s11);
    // The through's reflection is port 2's match seen from port 1.
    if (standard == Standard::Through)
        calibration.insertThroughReflection(*s11);
    // Published before the label changes, so each stored standard reaches the session at once,
    // even before Apply.
    publish();
    standard_labels[static_cast<std::size_t>(standard)]->setText(
        countLabel(QStringLiteral("Set"), s11->size()));
}

void CalibrationWindow::setOffsetDelay(double ps)
{
    logger().debug("New offset delay value: %f ps", ps);
    // Converts picoseconds to seconds, so 100 ps becomes 1e-10 s.
    session.setOffsetDelay(ps / 1e12);
    redisplay(true);
}

// Returns true only when the ideal checkbox is set. Otherwise it parses each group, and a group
// with bad input falls back to ideal on its own while the others keep their values. It then
// returns false even if every group fell back, which makes calculate add "(Standards: Custom)".
bool CalibrationWindow::readStandardModels()
{
    if (use_ideal_values->isChecked()) {
        calibration.useIdealShort = calibration.useIdealOpen = calibration.useIdealLoad =
            calibration.useIdealThrough = true;
        return true;
    }
    for (const ModelGroup &group : modelGroups()) {
        std::vector<double> values;
        bool valid = true;
        for (const Parameter &p : group.parameters) {
            const QString text = parameter_boxes.value(QLatin1String(p.key))->text().trimmed();
            bool ok = true;
            // An empty box counts as a valid 0. Text that does not parse clears ok, so for example
            // Short L0 "abc" sends the whole short group to ideal.
            const double value = text.isEmpty() ? 0.0 : text.toDouble(&ok);
            valid = valid && ok;
            values.push_back(value / p.divisor);
        }
        const std::string name = group.name;
        // An open with zero C0 is not accepted. Typing "0" in OpenC0 makes the open ideal.
        if (valid && name == "open" && values[0] == 0.0)
            valid = false;
        if (!valid) {
            logger().warning("Invalid data for \"%s\" calibration standard. Using ideal values.", name);
            // Cleared so that no part of a rejected group is written to the calibration.
            values.clear();
        }
        // Values are taken by position in modelGroups. For the short, values[4] comes from
        // ShortDelay and goes into shortLength.
        if (name == "short") {
            calibration.useIdealShort = !valid;
            if (valid) {
                calibration.shortL0 = values[0], calibration.shortL1 = values[1],
                calibration.shortL2 = values[2];
                calibration.shortL3 = values[3], calibration.shortLength = values[4];
            }
        } else if (name == "open") {
            calibration.useIdealOpen = !valid;
            if (valid) {
                calibration.openC0 = values[0], calibration.openC1 = values[1],
                calibration.openC2 = values[2];
                calibration.openC3 = values[3], calibration.openLength = values[4];
            }
        } else if (name == "load") {
            calibration.useIdealLoad = !valid;
            if (valid)
                calibration.loadR = values[0], calibration.loadL = values[1],
                calibration.loadLength = values[2];
        } else {
            // Reached only by the through group, the only one left.
            calibration.useIdealThrough = !valid;
            if (valid)
                calibration.throughLength = values[0];
        }
    }
    return false;
}

void CalibrationWindow::calculate()
{
    // Refuses to apply during a sweep; the working calibration stays unchanged.
    if (session.running()) {
        hooks.showError(QStringLiteral(
            "Unable to apply calibration while a sweep is running. Please stop the sweep and try again."));
        return;
    }
    // Runs before calc_corrections, so the model fields and ideal flags are in place when the
    // corrections are computed.
    const bool ideal = readStandardModels();
    calibration_check_label->clear();
    calibration_check_label->hide();
    try {
        calibration.calc_corrections();
    } catch (const std::exception &error) {
        // Publishes on failure as well, so the session gets the state this window holds, including
        // the model fields just read.
        publish();
        dialogs.ask(this, QMessageBox::Warning, QStringLiteral("Error applying calibration"),
                    errorText(error), QMessageBox::Ok, QMessageBox::Ok);
        calibration_status_label->setText(QStringLiteral("Applying calibration failed."));
        calibration_source_label->setText(calibration.source);
        return;
    }
    publish();
    calibration_status_label->setText(
        countLabel(QStringLiteral("Application calibration"), calibration.size()));
    calibration_source_label->setText(calibration.source +
                                      (ideal ? QString() : QStringLiteral(" (Standards: Custom)")));
    // An empty text means nothing to report, and the label then stays hidden.
    const QString check = calibrationSanity(calibration);
    calibration_check_label->setText(check);
    calibration_check_label->setVisible(!check.isEmpty());
    redisplay(true);
}

void CalibrationWindow::reset()
{
    // A fresh Calibration also clears the source, the notes, the reversed pair and the
    // transmission choice. showTransmission then sets the combo box and the reversed label back to
    // match it.
    calibration = Calibration();
    session.resetCalibration();
    for (QLabel *label : standard_labels)
        label->setText(UNCALIBRATED);
    calibration_status_label->setText(QStringLiteral("Device calibration"));
    // The status now reads "Device" because the session goes back to the device's own calibration.
    calibration_source_label->setText(QStringLiteral("Device"));
    calibration_check_label->clear();
    calibration_check_label->hide();
    notes_textedit->clear();
    showTransmission();
    redisplay(false);
}

void CalibrationWindow::saveCalibration()
{
    // Only a calculated calibration is written; the check stops a file of raw readings without
    // corrections.
    if (!calibration.isCalculated) {
        hooks.showError(QStringLiteral("Cannot save an unapplied calibration state."));
        return;
    }
    const std::optional<QString> name =
        dialogs.saveFile(this, QString(), QLatin1String(FILE_FILTER), QStringLiteral("cal"));
    // A cancelled dialog gives no value or an empty one, and nothing is saved.
    if (!name || name->isEmpty())
        return;
    const QString notes = notes_textedit->toPlainText();
    // Splitting an empty string would give one empty line, so an empty edit gives no notes
    // instead.
    calibration.notes = notes.isEmpty() ? QStringList() : notes.split(QLatin1Char('\n'));
    // Published so the session's copy carries the same notes as the file.
    publish();
    try {
        calibration.save(*name);
        // The path is remembered only after a save that did not throw.
        settings.setValue(QLatin1String(KEY_FILE), *name);
    } catch (const std::exception &error) {
        logger().error("Calibration save failed!");
        logger().debug("%s", errorText(error));
        hooks.showError(QStringLiteral("Calibration save failed."));
    }
}

void CalibrationWindow::loadCalibration()
{
    const QString path = dialogs.openFile(this, QLatin1String(FILE_FILTER));
    if (path.isEmpty())
        return;
    // Read into a copy: a file that cannot be read changes nothing at all.
    Calibration loaded = calibration;
    try {
        loaded.load(path);
    } catch (const std::exception &error) {
        logger().warning("Calibration file %s not loaded: %s", path, errorText(error));
        dialogs.warning(this, QStringLiteral("Calibration not loaded"),
                              QStringLiteral("The calibration file \"%1\" could not be read:\n\n%2")
                                  .arg(QDir::toNativeSeparators(path), errorText(error)));
        return;
    }
    // A file that reads but holds a value that is not finite is refused too. The problem text goes
    // into the log and the box, and nothing changes.
    if (const auto problem = loaded.nonFiniteValue()) {
        logger().warning("Calibration file %s not loaded: %s", path, *problem);
        dialogs.warning(this, QStringLiteral("Calibration not loaded"),
                        QStringLiteral("The calibration file \"%1\" cannot be used: %2.")
                            .arg(QDir::toNativeSeparators(path), QString::fromStdString(*problem)));
        return;
    }
    useCalibration(std::move(loaded));
    // Stored only after the file was taken into use.
    settings.setValue(QLatin1String(KEY_FILE), path);
}

// Replaces the working calibration, brings the transmission and reversed controls in line with it,
// and publishes. Without a valid 1-port set it stops there: nothing is calculated and the standard
// labels keep their old text. Otherwise the labels show the loaded point counts and calculate
// applies it. calculate reads the right column into the model fields, as it does on any Apply.
void CalibrationWindow::useCalibration(Calibration loaded)
{
    calibration = std::move(loaded);
    showTransmission();
    publish();
    if (!calibration.isValid1Port())
        return;
    for (Standard s : {Standard::Short, Standard::Open, Standard::Load})
        standard_labels[static_cast<std::size_t>(s)]->setText(
            countLabel(QStringLiteral("Loaded"), calibration.data_size(stdName(s))));
    // The two-port labels change only when through and isolation data are both valid.
    if (calibration.isValid2Port())
        for (Standard s : {Standard::Through, Standard::Isolation})
            standard_labels[static_cast<std::size_t>(s)]->setText(
                countLabel(QStringLiteral("Loaded"), calibration.data_size(stdName(s))));
    calculate();
    // Filled after calculate, so the notes appear even if applying fails and only shows an error.
    notes_textedit->clear();
    for (const QString &note : calibration.notes)
        notes_textedit->appendPlainText(note);
}

// Looks up the group boxes by the object names set in buildRightColumn.
void CalibrationWindow::idealCheckboxChanged()
{
    const bool custom = !use_ideal_values->isChecked();
    for (const ModelGroup &group : modelGroups())
        if (auto *box = findChild<QGroupBox *>(QLatin1String(group.name)))
            box->setEnabled(custom);
    if (auto *saved = findChild<QGroupBox *>(QStringLiteral("saved_settings")))
        saved->setEnabled(custom);
}

// Adds one item per saved set, with its array index as item data, then a "New" item with data -1,
// which is selected. A set without a name shows "INVALID NAME".
void CalibrationWindow::listCalibrationStandards()
{
    cal_standard_save_selector->clear();
    const int count = settings.beginReadArray(QLatin1String(KEY_STANDARDS));
    for (int i = 0; i < count; ++i) {
        settings.setArrayIndex(i);
        const QString name =
            settings.value(QStringLiteral("Name"), QStringLiteral("INVALID NAME")).toString();
        cal_standard_save_selector->addItem(name, i);
    }
    settings.endArray();
    cal_standard_save_selector->addItem(QStringLiteral("New"), -1);
    // By its data: a saved set may be called "New" as well.
    cal_standard_save_selector->setCurrentIndex(cal_standard_save_selector->findData(-1));
}

void CalibrationWindow::saveCalibrationStandard()
{
    // The array is opened only to read its size.
    const int count = settings.beginReadArray(QLatin1String(KEY_STANDARDS));
    settings.endArray();
    int index = cal_standard_save_selector->currentData().toInt();
    QString name;
    // "New" asks for a name and appends at index count. Otherwise the selected set is overwritten
    // under its shown name.
    if (index == -1) {
        const std::optional<QString> typed = dialogs.getText(
            this, QStringLiteral("Calibration standard name"), QStringLiteral("Enter name to save as"), QString());
        if (!typed || typed->isEmpty())
            return;
        name = *typed;
        index = count;
    } else {
        name = cal_standard_save_selector->currentText();
    }
    // The size is kept or grown by one. With 3 sets, a new one goes to index 3 with size 4, while
    // overwriting index 1 keeps size 3.
    settings.beginWriteArray(QLatin1String(KEY_STANDARDS), std::max(count, index + 1));
    settings.setArrayIndex(index);
    settings.setValue(QStringLiteral("Name"), name);
    for (const QString &key : parameterKeys())
        settings.setValue(key, parameter_boxes.value(key)->text());
    settings.endArray();
    settings.sync();
    listCalibrationStandards();
    // Reselects the set just saved, since the relisting selected "New".
    cal_standard_save_selector->setCurrentIndex(index);
}

void CalibrationWindow::loadCalibrationStandard()
{
    const int index = cal_standard_save_selector->currentData().toInt();
    // "New" has no stored values.
    if (index == -1)
        return;
    settings.beginReadArray(QLatin1String(KEY_STANDARDS));
    settings.setArrayIndex(index);
    for (const QString &key : parameterKeys()) {
        // Keys missing from a set get the boxes' initial values: 50 for OpenC0 and LoadR, 0 for
        // the rest.
        const QString fallback = key == QStringLiteral("OpenC0") || key == QStringLiteral("LoadR")
                                     ? QStringLiteral("50")
                                     : QStringLiteral("0");
        parameter_boxes.value(key)->setText(settings.value(key, fallback).toString());
    }
    settings.endArray();
}

// Copies the keys of every entry but the selected one, removes the whole array and writes the kept
// entries back from index 0. Deleting index 1 of 3 turns entries 0 and 2 into 0 and 1. The
// relisting then selects "New".
void CalibrationWindow::deleteCalibrationStandard()
{
    const int index = cal_standard_save_selector->currentData().toInt();
    if (index == -1)
        return;
    QList<QMap<QString, QVariant>> kept;
    const int count = settings.beginReadArray(QLatin1String(KEY_STANDARDS));
    for (int i = 0; i < count; ++i) {
        if (i == index)
            continue;
        settings.setArrayIndex(i);
        QMap<QString, QVariant> entry;
        for (const QString &key : settings.childKeys())
            entry.insert(key, settings.value(key));
        kept << entry;
    }
    settings.endArray();
    settings.remove(QLatin1String(KEY_STANDARDS));
    settings.beginWriteArray(QLatin1String(KEY_STANDARDS), int(kept.size()));
    for (int i = 0; i < kept.size(); ++i) {
        settings.setArrayIndex(i);
        for (auto it = kept[i].cbegin(); it != kept[i].cend(); ++it)
            settings.setValue(it.key(), it.value());
    }
    settings.endArray();
    settings.sync();
    listCalibrationStandards();
}

// Joins the paragraphs with blank lines. Ok is the default button, which the assistant's callers
// compare against.
QMessageBox::StandardButton CalibrationWindow::prompt(const QString &title, const QStringList &paragraphs,
                                                      QMessageBox::StandardButtons buttons)
{
    return dialogs.ask(this, QMessageBox::Information, title, paragraphs.join(QStringLiteral("\n\n")),
                       buttons, QMessageBox::Ok);
}

namespace {
const QString READY = QStringLiteral("Press Ok when you are ready to continue.");
}

// Disables the assistant button, and every early return enables it again. The checks run in order:
// the user agrees, the device is connected, and continuous sweep is off. The simulated bench's
// entry is saved before onBench changes it, so restoreBench can put it back. reset runs only after
// the short prompt is accepted, so cancelling earlier keeps the current calibration. The source is
// set after reset because reset replaces the calibration.
void CalibrationWindow::automaticCalibration()
{
    btn_automatic->setDisabled(true);
    const QString intro = QStringLiteral(
        "This calibration assistant will help you create a calibration in the Wavelore application.  It will "
        "sweep the standards for you, and guide you through the process.<br><br>Before starting, ensure you "
        "have Open, Short and Load standards available, and the cables you wish to have calibrated with the "
        "device connected.<br><br>If you want a 2-port calibration, also have a \"through\" connector to "
        "hand.<br><br><b>The best results are achieved by having the Tavrin calibrated on-device for the "
        "full "
        "span of interest and saved to save slot 0 before starting.</b><br><br>Once you are ready to "
        "proceed, "
        "press Ok");
    if (prompt(QStringLiteral("Calibration assistant"), {intro}) != QMessageBox::Ok) {
        btn_automatic->setDisabled(false);
        return;
    }
    logger().info("Starting automatic calibration assistant.");
    if (!session.vnaConnected()) {
        prompt(QStringLiteral("Tavrin not connected"),
               {QStringLiteral("Please ensure the Tavrin is connected before attempting calibration.")},
               QMessageBox::Ok);
        btn_automatic->setDisabled(false);
        return;
    }
    if (session.sweep().properties->mode() == SweepMode::CONTINOUS) {
        prompt(QStringLiteral("Continuous sweep enabled"),
               {QStringLiteral("Please disable continuous sweeping before attempting calibration.")},
               QMessageBox::Ok);
        btn_automatic->setDisabled(false);
        return;
    }
    // bench_.current may be empty, in which case nothing is saved and restoreBench does nothing.
    if (bench_.current)
        benchBefore_ = bench_.current();
    if (prompt(QStringLiteral("Calibrate short"),
               QStringList{QStringLiteral("Please connect the \"short\" standard to port 0 of the Tavrin.")} +
                   onBench(QStringLiteral("Short")) + QStringList{READY}) != QMessageBox::Ok) {
        restoreBench();
        btn_automatic->setDisabled(false);
        return;
    }
    reset();
    calibration.source = QStringLiteral("Calibration assistant");
    publish();
    // Marks that the next finished sweep is the short.
    nextStep = 0;
    // UniqueConnection stops a second connection from running each step twice; endAssistant
    // disconnects it again.
    connect(&session, &SweepSession::runEnded, this, &CalibrationWindow::assistantSweepEnded,
            Qt::UniqueConnection);
    hooks.startSweep();
}

// When a simulated bench is present, switches it at once, while the prompt is built and before the
// user answers, and returns a paragraph saying so. Without a bench it returns nothing, so the
// prompt holds only the instructions.
QStringList CalibrationWindow::onBench(const QString &entry)
{
    if (!bench_.choose)
        return {};
    bench_.choose(entry);
    return {QStringLiteral("The simulated instrument now measures the \"%1\" standard.").arg(entry)};
}

// Clears the saved entry in every case, so a later restore cannot replay an old one.
void CalibrationWindow::restoreBench()
{
    if (bench_.choose && !benchBefore_.isEmpty())
        bench_.choose(benchBefore_);
    benchBefore_.clear();
}

// Checks nextStep before setting it to -1: only a reversed measurement turns the simulated device
// back, undoing the turn made in measureReversed. Disconnecting runEnded keeps later sweeps from
// driving the assistant.
void CalibrationWindow::endAssistant()
{
    if (nextStep == REVERSED_STEP && bench_.turnAround)
        bench_.turnAround();  // the simulated device back in its forward position
    nextStep = -1;
    restoreBench();
    btn_automatic->setDisabled(false);
    btn_reversed->setDisabled(false);
    disconnect(&session, &SweepSession::runEnded, this, &CalibrationWindow::assistantSweepEnded);
}

void CalibrationWindow::assistantSweepEnded(const QString &error)
{
    // A failed sweep measured no standard: the assistant ends (the error has its own box)
    // rather than keep a part of one.
    if (!error.isEmpty()) {
        logger().warning("Calibration assistant ended by a failed sweep");
        endAssistant();
        return;
    }
    automaticCalibrationStep();
}

// Each case stores the sweep that just ended for its step, then asks about the next one. The order
// is 0 short, 1 open, 2 load, then either stop or continue with 3 isolation and 4 through. When
// the user cancels, the readings stored so far stay in the published calibration without being
// applied.
void CalibrationWindow::automaticCalibrationStep()
{
    // Moves to the next step and sweeps when the user answers Ok, else ends.
    auto next = [this](int step, const QString &title, const QStringList &paragraphs) {
        if (prompt(title, paragraphs) != QMessageBox::Ok) {
            endAssistant();
            return;
        }
        nextStep = step;
        hooks.startSweep();
    };
    switch (nextStep) {
    case 0:
        cal_save(Standard::Short);
        next(1, QStringLiteral("Calibrate open"),
             QStringList{QStringLiteral("Please connect the \"open\" standard to port 0 of the Tavrin."),
                         QStringLiteral("Either use a supplied open, or leave the end of the cable "
                                        "unconnected if desired.")} +
                 onBench(QStringLiteral("Open")) + QStringList{READY});
        return;
    case 1:
        cal_save(Standard::Open);
        next(2, QStringLiteral("Calibrate load"),
             QStringList{QStringLiteral("Please connect the \"load\" standard to port 0 of the Tavrin.")} +
                 onBench(QStringLiteral("Load")) + QStringList{READY});
        return;
    case 2: {
        cal_save(Standard::Load);
        const auto answer =
            prompt(QStringLiteral("1-port calibration complete"),
                   {QStringLiteral("The required steps for a 1-port calibration are now complete."),
                    QStringLiteral(
                        "If you wish to continue and perform a 2-port calibration, press \"Yes\".  To apply "
                        "the 1-port calibration and stop, press \"Apply\"")},
                   QMessageBox::Yes | QMessageBox::Apply | QMessageBox::Cancel);
        // Yes goes on to two-port, Apply calculates the 1-port calibration, and Cancel ends
        // without applying.
        if (answer == QMessageBox::Yes) {
            // Isolation is measured before through, with the same load setting still on the bench.
            next(3, QStringLiteral("Calibrate isolation"),
                 QStringList{QStringLiteral("Please connect the \"load\" standard to port 1 of the Tavrin."),
                             QStringLiteral("If available, also connect a load standard to port 0.")} +
                     onBench(QStringLiteral("Load")) + QStringList{READY});
            return;
        }
        if (answer == QMessageBox::Apply)
            calculate();
        endAssistant();
        return;
    }
    case 3:
        cal_save(Standard::Isolation);
        next(4, QStringLiteral("Calibrate through"),
             QStringList{QStringLiteral(
                 "Please connect the \"through\" standard between port 0 and port 1 of the Tavrin.")} +
                 onBench(QStringLiteral("Through")) + QStringList{READY});
        return;
    case 4: {
        cal_save(Standard::Through);
        const auto answer =
            prompt(QStringLiteral("Calibrate complete"),
                   {QStringLiteral("The calibration process is now complete.  Press \"Apply\" to "
                                   "apply the calibration parameters.")},
                   QMessageBox::Apply | QMessageBox::Cancel);
        if (answer == QMessageBox::Apply)
            calculate();
        endAssistant();
        return;
    }
    case REVERSED_STEP:
        storeReversed();
        // Ends first, so the simulated device is turned forward before the prompt asks the user to
        // turn the real one back.
        endAssistant();
        prompt(QStringLiteral("Reversed sweep complete"),
               {QStringLiteral("Please turn the device back: its port 1 to port 0 and its port 2 to port 1 of "
                               "the Tavrin."),
                QStringLiteral("Its next sweeps are corrected as a full two-port at the frequencies swept "
                               "turned around.")},
               QMessageBox::Ok);
        return;
    // Any other value ends the assistant.
    default:
        endAssistant();
    }
}

void CalibrationWindow::setTransmission(int index)
{
    const auto chosen = transmissionNamed(transmission_input->itemText(index));
    // Unknown names and a choice equal to the current one are ignored, so nothing is republished
    // needlessly.
    if (!chosen || *chosen == calibration.transmission)
        return;
    calibration.transmission = *chosen;
    publish();
    redisplay(true);
}

void CalibrationWindow::showTransmission()
{
    // Blocking signals keeps setCurrentText from calling setTransmission, which would publish
    // again.
    const QSignalBlocker blocker(transmission_input);
    transmission_input->setCurrentText(transmissionName(calibration.transmission));
    reversed_label->setText(calibration.reversed
                                ? countLabel(QStringLiteral("Set"), calibration.reversed->first.size())
                                : NOT_MEASURED);
}

// Needs an applied 2-port calibration, no sweep running, no assistant step pending and a connected
// device. A simulated device is turned before the prompt so the prompt can say so, and it is
// turned back if the user cancels. After Ok, the REVERSED_STEP case runs when the sweep ends.
void CalibrationWindow::measureReversed()
{
    if (!calibration.isCalculated || !calibration.isValid2Port()) {
        hooks.showError(QStringLiteral("Measuring a device turned around needs an applied calibration with "
                                       "through and isolation."));
        return;
    }
    if (session.running() || nextStep != -1) {
        hooks.showError(QStringLiteral("Please wait for the sweep in progress to end, then try again."));
        return;
    }
    if (!session.vnaConnected()) {
        prompt(QStringLiteral("Tavrin not connected"),
               {QStringLiteral("Please ensure the Tavrin is connected before measuring.")}, QMessageBox::Ok);
        return;
    }
    QStringList paragraphs{QStringLiteral("Please turn the device around: connect its port 2 to port 0 and its "
                                          "port 1 to port 1 of the Tavrin.")};
    if (bench_.turnAround) {
        bench_.turnAround();
        paragraphs << QStringLiteral("The simulated instrument now measures its device turned around.");
    }
    if (prompt(QStringLiteral("Measure reversed"), paragraphs + QStringList{READY}) != QMessageBox::Ok) {
        if (bench_.turnAround)
            bench_.turnAround();
        return;
    }
    // Both buttons stay disabled until endAssistant, so neither can start during the reversed
    // sweep.
    btn_automatic->setDisabled(true);
    btn_reversed->setDisabled(true);
    nextStep = REVERSED_STEP;
    connect(&session, &SweepSession::runEnded, this, &CalibrationWindow::assistantSweepEnded,
            Qt::UniqueConnection);
    hooks.startSweep();
}

// Uses the worker's raw measurement rather than the session's current data, and applies only the
// offset delay. The pair is held by a shared pointer to const. showTransmission shows its point
// count, and publish hands it to the session.
void CalibrationWindow::storeReversed()
{
    // Uncorrected, with the offset delay the forward sweeps get as well.
    auto [s11, s21] = session.worker().measuredRaw();
    auto delayed = SweepWorker::correct(std::move(s11), std::move(s21), session.offsetDelay(), nullptr);
    calibration.reversed = std::make_shared<const std::pair<DataList, DataList>>(std::move(delayed));
    showTransmission();
    publish();
}

}  // namespace wavelore
