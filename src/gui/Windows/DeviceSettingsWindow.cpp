/*
 * Shows what the connected instrument reports and sends the sweep settings it accepts. The
 * constructor builds a status column and a settings form, then wires each control to a handler.
 * Each handler reads the current driver from the session on every call, so it never keeps an
 * instrument that was swapped out. The lists of point counts and bandwidths are filled only by
 * updateFields, which also runs whenever the window is shown. Those refills are done with signals
 * blocked, so refreshing the lists never sends a change back to the instrument. When the session's
 * connection changes, the limits of the typed point count are applied again.
 */
#include "gui/Windows/DeviceSettingsWindow.h"

#include "core/Logging.h"
#include "hardware/VNA.h"
#include "sweep/SweepSession.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QSettings>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <mutex>

namespace wavelore {

namespace {
const log::Logger &logger()
{
    return log::getLogger("Windows.DeviceSettings");
}

const QString FEATURE_SCREENSHOTS = QStringLiteral("Screenshots");
const QString FEATURE_DATAPOINTS = QStringLiteral("Customizable data points");
const QString FEATURE_BANDWIDTH = QStringLiteral("Bandwidth");

// Whole numbers within the limits; a number above the top is refused as it is typed
// (a plain integer validator lets it stand as unfinished input).
class PointCountValidator : public QIntValidator {
public:
    using QIntValidator::QIntValidator;
    // With limits of 11 to 1001, typing "2000" makes this return Invalid, so the keystroke is
    // refused. "5" falls below the bottom and stays Intermediate, so the user can keep typing.
    State validate(QString &text, int &pos) const override
    {
        bool ok = false;
        const int value = text.trimmed().toInt(&ok);
        if (ok && value > top())
            return Invalid;
        return QIntValidator::validate(text, pos);
    }
};

// Each entry shows the value and its unit; its data is the bare value.
void fill(QComboBox *list, std::vector<int> values, const QString &unit = QString())
{
    // The vector is taken by value, so sorting it leaves the caller's list unchanged.
    std::sort(values.begin(), values.end());
    list->clear();
    for (int value : values)
        list->addItem(QString::number(value) + unit, value);
}

const QString HZ = QStringLiteral(" Hz");

// The firmware starts its reply with the word the row's label already shows
// ("calibration: none"); the rest is kept as sent.
QString calibrationState(const QString &reply)
{
    static const QString word = QStringLiteral("calibration:");
    // The match ignores case, so "Calibration: applied" gives "applied". A reply without the word
    // is shown whole.
    return reply.startsWith(word, Qt::CaseInsensitive) ? reply.mid(word.size()).trimmed() : reply;
}
}  // namespace

DeviceSettingsWindow::DeviceSettingsWindow(SweepSession &session, QSettings &settings,
                                           std::function<void()> stepSizeChanged, const QIcon &icon,
                                           Dialogs dialogs, QWidget *parent)
    : QWidget(parent, Qt::Window), session_(session), settings_(settings),
      stepSizeChanged_(std::move(stepSizeChanged)), dialogs_(dialogs)
{
    setWindowTitle(QStringLiteral("Device settings"));
    setWindowIcon(icon);

    auto *layout = new QHBoxLayout(this);
    auto *left = new QVBoxLayout;
    left->addWidget(buildStatus());
    btnRefresh = new QPushButton(QStringLiteral("Refresh"), this);
    btnCaptureScreenshot = new QPushButton(QStringLiteral("Screenshot"), this);
    left->addWidget(btnRefresh);
    left->addWidget(btnCaptureScreenshot);
    layout->addLayout(left);
    layout->addWidget(buildSettings(settings));

    screenshotWindow = new ScreenshotWindow(std::move(dialogs), this);
    screenshotWindow->setWindowIcon(icon);

    // Every control is connected after the build methods have created it; before that, these
    // pointers are still null.
    connect(btnRefresh, &QPushButton::clicked, this, &DeviceSettingsWindow::updateFields);
    connect(btnCaptureScreenshot, &QPushButton::clicked, this, &DeviceSettingsWindow::captureScreenshot);
    connect(validateInputCheckBox, &QCheckBox::toggled, this, &DeviceSettingsWindow::updateValidation);
    connect(datapoints, &QComboBox::currentIndexChanged, this, &DeviceSettingsWindow::updateNrDatapoints);
    connect(custom_points_checkBox, &QCheckBox::toggled, this, &DeviceSettingsWindow::customPoint_check);
    connect(custom_points_Eidt, &QLineEdit::textEdited, this, &DeviceSettingsWindow::updatecustomPoint);
    connect(bandwidth, &QComboBox::currentIndexChanged, this, &DeviceSettingsWindow::updateBandwidth);
    // A new instrument can have other point limits, so they are applied again on each change of
    // connection.
    connect(&session_, &SweepSession::connectionChanged, this, &DeviceSettingsWindow::applyPointLimits);
}

QWidget *DeviceSettingsWindow::buildStatus()
{
    auto *box = new QGroupBox(QStringLiteral("Status"), this);
    auto *column = new QVBoxLayout(box);
    auto *form = new QFormLayout;
    const auto row = [&](const char *label) {
        // Each value label says "Not connected." until updateFields replaces it.
        auto *value = new QLabel(QString::fromLatin1(NOT_CONNECTED), box);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(QString::fromLatin1(label), value);
        return value;
    };
    label_status = row("Status:");
    label_firmware = row("Firmware:");
    label_calibration = row("Calibration:");
    label_sn = row("SN:");
    column->addLayout(form);
    column->addWidget(new QLabel(QStringLiteral("Features:"), box));
    featureList = new QListWidget(box);
    column->addWidget(featureList);
    return box;
}

QWidget *DeviceSettingsWindow::buildSettings(QSettings &settings)
{
    auto *box = new QGroupBox(QStringLiteral("Settings"), this);
    auto *form = new QFormLayout(box);

    validateInputCheckBox = new QCheckBox(QStringLiteral("Validate received data"), box);
    validateInputCheckBox->setChecked(settings.value(KEY_SERIAL_INPUT_VALIDATION, false).toBool());
    form->addRow(QStringLiteral("Validation"), validateInputCheckBox);

    const std::shared_ptr<VNA> vna = session_.currentVNA();
    datapoints = new QComboBox(box);
    // Until an instrument fills the list, it holds only the session's own count, so the box is not
    // empty.
    datapoints->addItem(QString::number(session_.datapoints()), session_.datapoints());
    form->addRow(QStringLiteral("Datapoints"), datapoints);

    custom_points_checkBox = new QCheckBox(QStringLiteral("custom points"), box);
    custom_points_Eidt = new QLineEdit(QStringLiteral("101"), box);
    // The window is usually built before any instrument is connected: the limits follow
    // the driver on each connection and opening (applyPointLimits), and the instrument's
    // own limits apply again when a typed count is taken over.
    pointLimits_ = new PointCountValidator(VNA::DEFAULT_SWEEP_POINTS_MIN, VNA::DEFAULT_SWEEP_POINTS_MAX,
                                           custom_points_Eidt);
    custom_points_Eidt->setValidator(pointLimits_);
    // This runs only after pointLimits_ exists, because applyPointLimits writes into it.
    applyPointLimits();
    // The field opens only when the custom points box is ticked (customPoint_check).
    custom_points_Eidt->setDisabled(true);
    form->addRow(custom_points_checkBox, custom_points_Eidt);

    bandwidth = new QComboBox(box);
    // With no driver yet, the single entry is the driver's default bandwidth.
    const int current = vna ? vna->bandwidth.load() : VNA::DEFAULT_BANDWIDTH;
    bandwidth->addItem(QString::number(current) + HZ, current);
    form->addRow(QStringLiteral("Bandwidth"), bandwidth);
    return box;
}

void DeviceSettingsWindow::applyPointLimits()
{
    const std::shared_ptr<VNA> vna = session_.currentVNA();
    pointLimits_->setRange(vna ? vna->sweep_points_min : VNA::DEFAULT_SWEEP_POINTS_MIN,
                           vna ? vna->sweep_points_max : VNA::DEFAULT_SWEEP_POINTS_MAX);
}

void DeviceSettingsWindow::setVisible(bool visible)
{
    QWidget::setVisible(visible);
    // Every opening, also of the window already open, shows the instrument as it is now.
    if (visible)
        updateFields();
}

void DeviceSettingsWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QWidget::keyPressEvent(event);
}

void DeviceSettingsWindow::updateFields()
{
    // The limits are applied first, so they also fall back to the defaults when nothing is
    // connected.
    applyPointLimits();
    const std::shared_ptr<VNA> vna = session_.currentVNA();
    if (!vna || !vna->connected()) {
        for (QLabel *label : {label_status, label_firmware, label_calibration, label_sn})
            label->setText(QString::fromLatin1(NOT_CONNECTED));
        featureList->clear();
        btnCaptureScreenshot->setDisabled(true);
        return;
    }
    label_status->setText(QStringLiteral("Connected to ") + vna->name + QStringLiteral("."));
    label_firmware->setText(vna->name + QStringLiteral(" v") + vna->version.toString());
    // While a sweep runs, the instrument is not asked for its calibration.
    if (session_.running()) {
        label_calibration->setText(QStringLiteral("(Sweep running)"));
    } else {
        try {
            label_calibration->setText(calibrationState(vna->getCalibration()));
        } catch (const std::exception &error) {
            logger().warning("Reading the calibration status failed: %s", error.what());
            label_calibration->setText(QStringLiteral("Unknown"));
        }
    }
    label_sn->setText(vna->SN);

    const std::set<QString> features = vna->getFeatures();
    featureList->clear();
    for (const QString &feature : features)
        featureList->addItem(feature);
    // The screenshot button is enabled only if the instrument lists that feature.
    btnCaptureScreenshot->setEnabled(features.count(FEATURE_SCREENSHOTS) > 0);

    if (features.count(FEATURE_DATAPOINTS)) {
        if (custom_points_checkBox->isChecked())
            return;
        fillDatapoints();
        datapoints->setEnabled(true);
    } else {
        datapoints->setDisabled(true);
    }
    if (features.count(FEATURE_BANDWIDTH)) {
        fillBandwidths();
        bandwidth->setEnabled(true);
    } else {
        bandwidth->setDisabled(true);
    }
}

void DeviceSettingsWindow::fillDatapoints()
{
    const std::shared_ptr<VNA> vna = session_.currentVNA();
    // Without the blocker, refilling the list would fire currentIndexChanged and send a count to
    // the instrument.
    const QSignalBlocker quiet(datapoints);
    fill(datapoints, vna->valid_datapoints);
    select(datapoints, vna->datapoints.load());
}

void DeviceSettingsWindow::fillBandwidths()
{
    const std::shared_ptr<VNA> vna = session_.currentVNA();
    // The list starts with the current bandwidth, so it keeps one entry if the query is skipped or
    // fails.
    std::vector<int> choices{vna->bandwidth.load()};
    // A listed firmware is asked for its choices, which must wait while a sweep runs.
    if (vna->bw_method == BandwidthMethod::indexed || !session_.running()) {
        try {
            choices = vna->get_bandwidths();
        } catch (const std::exception &error) {
            logger().warning("Reading the bandwidths failed: %s", error.what());
        }
    }
    const QSignalBlocker quiet(bandwidth);
    fill(bandwidth, choices, HZ);
    select(bandwidth, vna->bandwidth.load());
}

void DeviceSettingsWindow::select(QComboBox *list, int value)
{
    const QSignalBlocker quiet(list);
    // A value missing from the list gives findData -1, which clears the selection.
    list->setCurrentIndex(list->findData(value));
}

void DeviceSettingsWindow::warn(const QString &title, const QString &text)
{
    dialogs_.warning(this, title, text);
}

void DeviceSettingsWindow::updateValidation(bool checked)
{
    // The setting is also stored when no instrument is connected, so the choice is kept in the
    // settings.
    if (const std::shared_ptr<VNA> vna = session_.currentVNA())
        vna->validateInput = checked;
    settings_.setValue(KEY_SERIAL_INPUT_VALIDATION, checked);
}

void DeviceSettingsWindow::captureScreenshot()
{
    const std::shared_ptr<VNA> vna = session_.currentVNA();
    if (!vna || !vna->connected())
        return;
    if (session_.running()) {
        warn(QStringLiteral("Screenshot"),
             QStringLiteral("A screenshot can be taken once the sweep has stopped."));
        return;
    }
    // toImage returns a null image for an incomplete screen, which leads to the warning below.
    const QImage picture = ScreenshotWindow::toImage(vna->getScreenshot());
    if (picture.isNull()) {
        warn(QStringLiteral("Screenshot"), QStringLiteral("The instrument did not send a complete screen."));
        return;
    }
    screenshotWindow->setScreenshot(QPixmap::fromImage(picture));
    screenshotWindow->show();
    screenshotWindow->raise();
}

void DeviceSettingsWindow::updateNrDatapoints(int i)
{
    const std::shared_ptr<VNA> vna = session_.currentVNA();
    if (!vna)
        return;
    // An index of -1 comes from a cleared list.
    if (i < 0 || session_.running()) {
        // The instrument keeps its count; the list says so again.
        select(datapoints, vna->datapoints.load());
        return;
    }
    logger().debug("DP: %s", datapoints->itemText(i));
    const int points = datapoints->itemData(i).toInt();
    // The driver's count is set first. The session's sweep follows, and only then does the sweep
    // panel recompute its step from the new count.
    vna->datapoints = points;
    session_.changeSweep([points](Sweep &sweep) { sweep.points = points; });
    stepSizeChanged_();
}

void DeviceSettingsWindow::updateBandwidth(int i)
{
    const std::shared_ptr<VNA> vna = session_.currentVNA();
    if (!vna)
        return;
    if (i < 0 || session_.running()) {
        select(bandwidth, vna->bandwidth.load());
        return;
    }
    logger().debug("Bandwidth: %s", bandwidth->itemText(i));
    const int hz = bandwidth->itemData(i).toInt();
    try {
        // If this throws, the driver keeps its old value. The list is then set back to it through
        // select, so no further change is sent.
        vna->set_bandwidth(hz);
    } catch (const std::exception &error) {
        // The instrument keeps the bandwidth it had; the list shows that one again.
        logger().warning("The instrument refused a bandwidth of %d Hz: %s", hz, error.what());
        select(bandwidth, vna->bandwidth.load());
        warn(QStringLiteral("Bandwidth"),
             QStringLiteral("The instrument refused a bandwidth of %1 Hz and keeps %2 Hz.\n\n%3")
                 .arg(hz)
                 .arg(vna->bandwidth.load())
                 .arg(QString::fromUtf8(error.what())));
    }
}

void DeviceSettingsWindow::customPoint_check(bool checked)
{
    // The list and the typed field exclude each other: only one of them sets the count.
    datapoints->setDisabled(checked);
    custom_points_Eidt->setEnabled(checked);
}

void DeviceSettingsWindow::updatecustomPoint(const QString &text)
{
    const std::shared_ptr<VNA> vna = session_.currentVNA();
    // textEdited fires only on the user's typing, so the setText at the end of this method does
    // not call it again.
    if (!vna || !custom_points_checkBox->isChecked() || text.isEmpty())
        return;
    bool ok = false;
    int points = text.toInt(&ok);
    // A number below the minimum is treated as typing still in progress and is ignored; the
    // validator allows it as Intermediate.
    if (!ok || points < vna->sweep_points_min)
        return;
    // The clamp covers a maximum that differs from the validator's top while the driver is
    // changing.
    points = std::min(points, vna->sweep_points_max);
    // An unchanged count sends nothing, so the sweep is not rebuilt for nothing.
    if (points == vna->datapoints.load())
        return;
    logger().debug("DP: %s", QString::number(points));
    vna->datapoints = points;
    session_.changeSweep([points](Sweep &sweep) { sweep.points = points; });
    stepSizeChanged_();
    // The text is normalised to the count that was sent: "0150" becomes "150".
    custom_points_Eidt->setText(QString::number(points));
}

}  // namespace wavelore
