#include "sweep/SweepSession.h"

#include "core/Logging.h"
#include "hardware/Hardware.h"
#include "hardware/Interface.h"
#include "hardware/Serial.h"
#include "hardware/VNA.h"

#include <QDateTime>
#include <QThread>

#include <stdexcept>

namespace wavelore {

namespace {
const log::Logger &logger()
{
    return log::getLogger("SweepSession");
}
}  // namespace

SweepSession::SweepSession() : calibration_(std::make_shared<const Calibration>())
{
    // One task at a time: a second start is refused, and a run queued behind a finishing
    // one can never overlap it.
    threadpool_.setMaxThreadCount(1);
    worker_ = std::make_unique<SweepWorker>(*this);
}

SweepSession::~SweepSession()
{
    // The task refers to this session: it must have ended before the session goes.
    worker_->stopped = true;
    threadpool_.waitForDone();
}

std::shared_ptr<VNA> SweepSession::currentVNA() const
{
    return driver();
}

std::shared_ptr<VNA> SweepSession::driver() const
{
    std::scoped_lock lock(vnaLock_);
    return vna_;
}

void SweepSession::setVNA(std::shared_ptr<VNA> driver)
{
    std::scoped_lock lock(vnaLock_);
    vna_ = std::move(driver);
}

bool SweepSession::vnaConnected() const
{
    const auto current = driver();
    return current && current->connected();
}

int SweepSession::datapoints() const
{
    const auto current = driver();
    return current ? current->datapoints.load() : DEFAULT_DATAPOINTS;
}

void SweepSession::connectTo(std::shared_ptr<Interface> port, bool validateInput)
{
    openPort(std::move(port));
    identify(validateInput);
}

void SweepSession::openPort(std::shared_ptr<Interface> port)
{
    if (!port)
        throw std::invalid_argument("No instrument port selected");
    // A task still busy with the previous connection (a disconnect only asks it to stop)
    // must have ended before a port is opened and identified: its exchanges would mix
    // with the identification's.
    worker_->stopped = true;
    if (!threadpool_.waitForDone(RECONNECT_WAIT_MS))
        throw std::runtime_error("The previous sweep has not ended yet; try again in a moment");
    // The previous port may still be in an exchange.
    std::shared_ptr<Interface> previous = interface_;
    std::unique_lock<std::mutex> lock;
    if (previous)
        lock = std::unique_lock<std::mutex>(previous->lock);
    interface_ = std::move(port);
    logger().info("Connection %s", interface_->toString());
    interface_->open();
    interface_->setTimeout(Serial::DEFAULT_TIMEOUT);
    if (!interface_->isOpen())
        throw std::runtime_error("Unable to open port " + interface_->toString().toStdString());
}

void SweepSession::identify(bool validateInput)
{
    if (!interface_)
        throw std::invalid_argument("No instrument port selected");
    QThread::msleep(100);
    try {
        auto driver = Hardware::get_VNA(interface_);
        driver->validateInput = validateInput;
        setVNA(std::move(driver));
    } catch (...) {
        // Leave no half-connected driver behind: close the port opened for the attempt.
        setVNA(nullptr);
        std::scoped_lock lock(interface_->lock);
        interface_->close();
        throw;
    }
}

void SweepSession::disconnect()
{
    worker_->stopped = true;
    if (!interface_)
        return;
    std::scoped_lock lock(interface_->lock);
    logger().info("Closing connection to %s", interface_->toString());
    interface_->close();
}

std::shared_ptr<const Calibration> SweepSession::currentCalibration() const
{
    const std::scoped_lock lock(calibrationLock_);
    return calibration_;
}

void SweepSession::setCalibration(Calibration calibration)
{
    auto next = std::make_shared<const Calibration>(std::move(calibration));
    const std::scoped_lock lock(calibrationLock_);
    calibration_.swap(next);  // the old one is released outside the lock
}

void SweepSession::resetCalibration()
{
    setCalibration(Calibration());
}

bool SweepSession::start()
{
    if (!vnaConnected())
        return false;
    // Claimed here, not when the pool gets round to the task: a second start in between
    // must already see it running.
    bool idle = false;
    if (!worker_->running.compare_exchange_strong(idle, true)) {
        logger().warning("A sweep is running; not starting another");
        return false;
    }
    worker_->stopped = false;
    threadpool_.start(worker_.get());
    return true;
}

void SweepSession::stop()
{
    worker_->stopped = true;
}

bool SweepSession::running() const
{
    return worker_->running.load();
}

bool SweepSession::waitForDone(int timeoutMs)
{
    return threadpool_.waitForDone(timeoutMs);
}

QString SweepSession::defaultSource() const
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QString text = sweep.properties->name() + " " + stamp;
    qsizetype first = 0;
    while (first < text.size() && text.at(first).isSpace())
        ++first;
    return text.mid(first);  // an unnamed sweep gives the date and time alone
}

void SweepSession::saveData(DataList s11, DataList s21, std::optional<QString> source)
{
    const double att = s21att();
    if (att > 0)
        s21 = corr_att_data(s21, att);
    QString name = source ? *source : defaultSource();
    std::scoped_lock lock(dataLock);
    lists_.replace(std::move(s11), std::move(s21), std::move(name));
}

void SweepSession::saveSegment(std::size_t offset, std::size_t measured, DataList s11, DataList s21)
{
    const double att = s21att();
    if (att > 0)
        s21 = corr_att_data(s21, att);
    lists_.post(offset, measured, std::move(s11), std::move(s21), defaultSource());
}

std::pair<SharedData, SharedData> SweepSession::currentData() const
{
    std::scoped_lock lock(dataLock);
    const SweepStore::Snapshot now = lists_.snapshot();
    return {now.s11, now.s21};
}

SweepSession::Current SweepSession::current() const
{
    std::scoped_lock lock(dataLock);
    SweepStore::Snapshot now = lists_.snapshot();
    return {std::move(now.s11), std::move(now.s21), std::move(now.source), now.picks, now.revision};
}

QString SweepSession::sweepSource() const
{
    std::scoped_lock lock(dataLock);
    return lists_.snapshot().source;
}

}  // namespace wavelore
