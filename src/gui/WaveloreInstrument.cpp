// The main window's commands that touch the instrument and the sweep task.
#include "gui/Controls/SweepControl.h"
#include "gui/Marker/Widget.h"
#include "gui/Wavelore.h"

#include "core/Errors.h"
#include "core/Logging.h"
#include "hardware/Hardware.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QThread>

namespace wavelore {

namespace {
constexpr int DEFAULT_DATAPOINTS = 101;
}  // namespace

}  // namespace wavelore

Q_DECLARE_METATYPE(std::shared_ptr<wavelore::Interface>)

namespace wavelore {

std::shared_ptr<VNA> Wavelore::currentVNA() const
{
    std::scoped_lock lock(vnaLock_);
    return vna;
}

void Wavelore::setVNA(std::shared_ptr<VNA> driver)
{
    std::scoped_lock lock(vnaLock_);
    vna = std::move(driver);
}

int Wavelore::datapoints() const
{
    return vna ? vna->datapoints.load() : DEFAULT_DATAPOINTS;
}

bool Wavelore::vnaConnected() const
{
    return vna && vna->connected();
}

void Wavelore::buildSerialControl(QBoxLayout *column)
{
    auto *box = new QGroupBox(QStringLiteral("Serial port control"), this);
    box->setMaximumWidth(250);
    auto *layout = new QVBoxLayout(box);

    auto *portRow = new QHBoxLayout;
    portRow->addWidget(new QLabel(QStringLiteral("Serial port"), box));
    serialPortInput = new QComboBox(box);
    serialPortInput->setEditable(true);
    serialPortInput->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    portRow->addWidget(serialPortInput, 1);
    auto *rescan = new QPushButton(QStringLiteral("Rescan"), box);
    rescan->setFixedWidth(65);
    portRow->addWidget(rescan);
    layout->addLayout(portRow);

    auto *connectRow = new QHBoxLayout;
    btnSerialToggle = new QPushButton(QStringLiteral("Connect to device"), box);
    btnSerialToggle->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connectRow->addWidget(btnSerialToggle, 1);
    // The device settings window arrives later; its "Manage" button is shown once it exists.
    layout->addLayout(connectRow);
    column->addWidget(box);

    connect(rescan, &QPushButton::clicked, this, &Wavelore::rescanSerialPort);
    connect(btnSerialToggle, &QPushButton::clicked, this, &Wavelore::serialButtonClick);
    rescanSerialPort();
}

void Wavelore::rescanSerialPort()
{
    serialPortInput->clear();
    std::vector<std::shared_ptr<Interface>> found = extraInterfaces;
    for (auto &iface : get_interfaces())
        found.push_back(std::move(iface));
    for (const auto &iface : found)
        serialPortInput->insertItem(1, iface->toString(), QVariant::fromValue(iface));
    // Show the start of a long entry (the port name), not its end.
    if (QLineEdit *edit = serialPortInput->lineEdit())
        edit->setCursorPosition(0);
    serialPortInput->repaint();
}

void Wavelore::serialButtonClick()
{
    if (!vnaConnected())
        connect_device();
    else
        disconnect_device();
}

void Wavelore::connect_device()
{
    const QVariant carried = serialPortInput->currentData();
    const auto selected = carried.value<std::shared_ptr<Interface>>();
    if (!selected) {
        logger().error("Tried to open %s and failed: %s", serialPortInput->currentText(),
                       QStringLiteral("no known instrument port selected"));
        return;
    }
    {
        std::shared_ptr<Interface> previous = interface;
        std::unique_lock<std::mutex> lock;
        if (previous)
            lock = std::unique_lock<std::mutex>(previous->lock);
        interface = selected;
        logger().info("Connection %s", interface->toString());
        try {
            interface->open();
            interface->setTimeout(Serial::DEFAULT_TIMEOUT);
        } catch (const std::exception &error) {
            logger().error("Tried to open %s and failed: %s", interface->toString(),
                           QString::fromUtf8(error.what()));
            return;
        }
        if (!interface->isOpen()) {
            logger().error("Unable to open port %s", interface->toString());
            return;
        }
    }
    QThread::msleep(100);

    try {
        setVNA(Hardware::get_VNA(interface));
    } catch (const std::exception &error) {
        // Leave no half-connected driver behind: close the port opened for the attempt.
        logger().error("Unable to connect to VNA: %s", QString::fromUtf8(error.what()));
        setVNA(nullptr);
        std::scoped_lock lock(interface->lock);
        interface->close();
        return;
    }
    vna->validateInput = settings.value(KEY_SERIAL_INPUT_VALIDATION, true).toBool();
    btnSerialToggle->setText(QStringLiteral("Disconnect"));
    btnSerialToggle->repaint();

    std::vector<std::int64_t> frequencies;
    try {
        frequencies = vna->readFrequencies();
    } catch (const std::exception &error) {
        logger().error("Unable to read the frequencies of the instrument: %s",
                       QString::fromUtf8(error.what()));
        showError(QStringLiteral("Unable to read the frequencies of the instrument:\n\n") +
                  QString::fromUtf8(error.what()));
        disconnect_device();
        return;
    }
    if (frequencies.empty()) {
        logger().warning("No frequencies read");
        return;
    }
    const std::int64_t first = frequencies.front();
    const std::int64_t last = frequencies.back();
    logger().info("Read starting frequency %s and end frequency %s", QString::number(first),
                  QString::number(last));
    sweep_control->set_start(first);
    if (first < last)
        sweep_control->set_end(last);
    else
        sweep_control->set_end(first +
                               static_cast<std::int64_t>(datapoints()) * sweep_control->get_segments());
    sweep_control->set_segments(1);
    sweep_control->update_center_span();
    sweep_control->update_step_size();
    logger().debug("Starting initial sweep");
    sweep_start();
}

void Wavelore::disconnect_device()
{
    if (!interface)
        return;
    std::scoped_lock lock(interface->lock);
    logger().info("Closing connection to %s", interface->toString());
    interface->close();
    btnSerialToggle->setText(QStringLiteral("Connect to device"));
    btnSerialToggle->repaint();
}

void Wavelore::buildWorker()
{
    worker = std::make_unique<SweepWorker>(*this);
    connect(&worker->workerSignals, &WorkerSignals::updated, this, &Wavelore::dataUpdated);
    connect(&worker->workerSignals, &WorkerSignals::finished, this, &Wavelore::sweepFinished);
    connect(&worker->workerSignals, &WorkerSignals::sweepError, this, &Wavelore::showSweepError);
}

void Wavelore::sweep_start()
{
    if (!vnaConnected())
        return;
    worker->stopped = false;
    sweep_control->progress_bar->setValue(0);
    sweep_control->btn_start->setDisabled(true);
    sweep_control->btn_stop->setDisabled(false);
    sweep_control->toggle_settings(true);
    markerSet().resetLabels();
    clearSummary();
    settings.setValue(SweepControl::KEY_SEGMENTS, sweep_control->get_segments());
    logger().debug("Starting worker thread");
    threadpool.start(worker.get());
}

void Wavelore::sweep_stop()
{
    worker->stopped = true;
}

void Wavelore::sweepFinished()
{
    sweep_control->progress_bar->setValue(100);
    sweep_control->btn_start->setDisabled(false);
    sweep_control->btn_stop->setDisabled(true);
    sweep_control->toggle_settings(false);
}

void Wavelore::showSweepError()
{
    showError(worker->error_message());
    if (vna) {
        try {
            vna->flushSerialBuffers();
            vna->reconnect();
        } catch (const std::exception &error) {
            logger().warning("Recovering the link after a sweep error failed: %s",
                             QString::fromUtf8(error.what()));
        }
    }
    sweepFinished();
}

}  // namespace wavelore
