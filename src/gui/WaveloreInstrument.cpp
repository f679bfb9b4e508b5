// The main window's commands that touch the instrument and the sweep task.
#include "gui/Controls/SweepControl.h"
#include "gui/Wavelore.h"

#include "core/Errors.h"
#include "core/Logging.h"
#include "hardware/Hardware.h"
#include "hardware/Interface.h"
#include "hardware/TypedPort.h"
#include "hardware/VNA.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QThread>

Q_DECLARE_METATYPE(std::shared_ptr<wavelore::Interface>)

namespace wavelore {

namespace {
std::vector<std::shared_ptr<Interface>> listedPorts(const QComboBox &box)
{
    std::vector<std::shared_ptr<Interface>> listed;
    for (int i = 0; i < box.count(); ++i)
        if (auto iface = box.itemData(i).value<std::shared_ptr<Interface>>())
            listed.push_back(std::move(iface));
    return listed;
}

// After a connection and a rescan, the box shows the port in use (a typed one joins the list).
void showConnectedPort(QComboBox &box, const SweepSession &session)
{
    const std::shared_ptr<Interface> &current = session.interface();
    if (!current || !session.vnaConnected())
        return;
    int index = -1;
    for (int i = 0; i < box.count() && index < 0; ++i)
        if (box.itemData(i).value<std::shared_ptr<Interface>>() == current)
            index = i;
    if (index < 0) {
        box.insertItem(0, current->toString(), QVariant::fromValue(current));
        index = 0;
    }
    box.setCurrentIndex(index);
    box.setEditText(current->toString());
}
}  // namespace

void Wavelore::buildSerialControl(QBoxLayout *column)
{
    auto *box = new QGroupBox(QStringLiteral("Serial port control"), this);
    box->setMaximumWidth(250);
    auto *layout = new QVBoxLayout(box);

    // The port list has a row of its own: an entry such as "/dev/ttyACM0 (Tavrin-K9)" does
    // not fit beside the caption and the button in this narrow column.
    auto *portRow = new QHBoxLayout;
    portRow->addWidget(new QLabel(QStringLiteral("Serial port"), box));
    portRow->addStretch(1);
    auto *rescan = new QPushButton(QStringLiteral("Rescan"), box);
    rescan->setFixedWidth(65);
    portRow->addWidget(rescan);
    layout->addLayout(portRow);
    serialPortInput_ = new QComboBox(box);
    serialPortInput_->setEditable(true);
    // What the box shows is what connects: no inline completion that would turn a typed path
    // into a listed entry, and no entry without a port added by Enter.
    serialPortInput_->setCompleter(nullptr);
    serialPortInput_->setInsertPolicy(QComboBox::NoInsert);
    serialPortInput_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout->addWidget(serialPortInput_);

    auto *connectRow = new QHBoxLayout;
    btnSerialToggle = new QPushButton(QStringLiteral("Connect to device"), box);
    btnSerialToggle->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connectRow->addWidget(btnSerialToggle, 1);
    auto *manage = new QPushButton(QStringLiteral("Manage"), box);
    manage->setFixedWidth(65);
    connectRow->addWidget(manage);
    layout->addLayout(connectRow);
    column->addWidget(box);

    connect(rescan, &QPushButton::clicked, this, &Wavelore::rescanSerialPort);
    connect(btnSerialToggle, &QPushButton::clicked, this, &Wavelore::serialButtonClick);
    connect(manage, &QPushButton::clicked, this,
            [this] { display_window(QStringLiteral("device_settings")); });
    rescanSerialPort();
}

void Wavelore::rescanSerialPort()
{
    serialPortInput_->clear();
    std::vector<std::shared_ptr<Interface>> found = extraInterfaces;
    for (auto &iface : get_interfaces())
        found.push_back(std::move(iface));
    for (const auto &iface : found)
        serialPortInput_->insertItem(1, iface->toString(), QVariant::fromValue(iface));
    showConnectedPort(*serialPortInput_, session_);
    // Show the start of a long entry (the port name), not its end.
    if (QLineEdit *edit = serialPortInput_->lineEdit())
        edit->setCursorPosition(0);
    serialPortInput_->repaint();
}

void Wavelore::serialButtonClick()
{
    if (!session_.vnaConnected())
        connect_device();
    else
        disconnect_device();
}

void Wavelore::connect_device()
{
    // The text decides, not the entry selected before it was edited: a typed path is opened
    // as it is, never silently replaced by a listed instrument.
    const auto selected = portForText(serialPortInput_->currentText(), listedPorts(*serialPortInput_));
    if (!selected) {
        logger().error("Tried to open %s and failed: %s", serialPortInput_->currentText(),
                       QStringLiteral("no port given"));
        showError(QStringLiteral("No instrument port is selected.\n\nPlug in the instrument, press "
                                 "\"Rescan\" and choose its port from the list, or type the path of "
                                 "its serial device."));
        return;
    }
    try {
        session_.openPort(selected);
    } catch (const std::exception &error) {
        logger().error("Tried to open %s and failed: %s", selected->toString(),
                       QString::fromUtf8(error.what()));
        showError(QStringLiteral("Unable to open %1:\n%2\n\nCheck that the instrument is plugged in and that "
                                 "no other program uses the port, then press \"Rescan\" and try again.")
                      .arg(selected->toString(), QString::fromUtf8(error.what())));
        return;
    }
    try {
        session_.identify(settings.value(KEY_SERIAL_INPUT_VALIDATION, true).toBool());
    } catch (const std::exception &error) {
        logger().error("Unable to connect to VNA: %s", QString::fromUtf8(error.what()));
        showError(
            QStringLiteral("Unable to connect to the instrument on %1:\n%2\n\nCheck that it is switched "
                           "on and is one this program supports, then try again.")
                .arg(selected->toString(), QString::fromUtf8(error.what())));
        return;
    }
    showConnectedPort(*serialPortInput_, session_);

    std::vector<std::int64_t> frequencies;
    try {
        frequencies = session_.currentVNA()->readFrequencies();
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
        sweep_control->set_end(first + static_cast<std::int64_t>(session_.datapoints()) *
                                           sweep_control->get_segments());
    sweep_control->set_segments(1);
    sweep_control->update_center_span();
    sweep_control->update_step_size();
    logger().debug("Starting initial sweep");
    sweep_start();
}

void Wavelore::disconnect_device()
{
    if (!session_.interface())
        return;
    session_.disconnect();
}

void Wavelore::sweep_start()
{
    // One sweep at a time: a second start (a click, a reconnect) is refused by the session.
    if (session_.running() || !session_.vnaConnected())
        return;
    sweep_control->storeRange(settings);
    logger().debug("Starting worker thread");
    session_.start();
}

void Wavelore::sweep_stop()
{
    session_.stop();
}

}  // namespace wavelore
