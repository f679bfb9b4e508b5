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

SweepSession::SweepSession(QObject *parent)
    : QObject(parent), calibration_(std::make_shared<const Calibration>())
{
    qRegisterMetaType<wavelore::SweepSnapshot>();
    // One task at a time: a second start is refused, and a run queued behind a finishing
    // one (or the recovery after a failed one) can never overlap it.
    threadpool_.setMaxThreadCount(1);
    worker_ = std::make_unique<SweepWorker>(*this);
    refreshTimer_.setSingleShot(true);
    refreshTimer_.setInterval(REFRESH_INTERVAL_MS);
    connect(&refreshTimer_, &QTimer::timeout, this, &SweepSession::tellPending);
    const WorkerSignals &task = worker_->workerSignals;
    connect(&task, &WorkerSignals::updated, this, &SweepSession::taskUpdated);
    connect(&task, &WorkerSignals::finished, this, &SweepSession::taskFinished);
    connect(&task, &WorkerSignals::sweepError, this, &SweepSession::taskFailed);
}

Sweep SweepSession::sweep() const
{
    std::scoped_lock lock(sweepLock_);
    return sweep_;
}

void SweepSession::setSweep(const Sweep &definition)
{
    {
        std::scoped_lock lock(sweepLock_);
        sweep_ = definition;
    }
    emit sweepChanged();
}

void SweepSession::changeSweep(const std::function<void(Sweep &)> &change)
{
    {
        std::scoped_lock lock(sweepLock_);
        change(sweep_);
    }
    emit sweepChanged();
}

SweepSession::~SweepSession()
{
    // The task (and a recovery) refers to this session: it must have ended before the
    // session goes.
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
    // The previous port may still be in an exchange: it is closed between exchanges.
    if (interface_ && interface_ != port)
        interface_->closeExclusively();
    interface_ = std::move(port);
    disconnected_ = false;
    linkLost_ = false;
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
        interface_->closeExclusively();
        emit connectionChanged(false);
        throw;
    }
    emit connectionChanged(true);
}

void SweepSession::disconnect()
{
    worker_->stopped = true;
    if (!interface_)
        return;
    disconnected_ = true;
    logger().info("Closing connection to %s", interface_->toString());
    interface_->closeExclusively();
    emit connectionChanged(false);
}

std::shared_ptr<const Calibration> SweepSession::currentCalibration() const
{
    const std::scoped_lock lock(calibrationLock_);
    return calibration_;
}

void SweepSession::setCalibration(Calibration calibration)
{
    auto next = std::make_shared<const Calibration>(std::move(calibration));
    {
        const std::scoped_lock lock(calibrationLock_);
        calibration_.swap(next);  // the old one is released outside the lock
    }
    emit calibrationChanged();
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
    runOpen_ = true;
    const std::vector<std::int64_t> frequencies = sweep().get_frequencies();
    plannedLength_ = frequencies.size();
    plannedSpan_.reset();
    if (!frequencies.empty())
        plannedSpan_ = PlannedSpan{frequencies.front(), frequencies.back()};
    emit runStarted();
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

double SweepSession::progress() const
{
    return worker_->percentage.load();
}

void SweepSession::taskUpdated()
{
    // Told with the next frame's announcement, together with the lists they belong to.
    owedProgress_.push_back(worker_->percentage.load());
    if (!refreshTimer_.isActive())
        refreshTimer_.start();
}

void SweepSession::tellPending()
{
    // A read of an averaged segment changes no list: only its progress is told.
    if (!announcePending())
        tellOwedProgress();
}

void SweepSession::tellOwedProgress()
{
    for (const double percent : std::exchange(owedProgress_, {}))
        emit progressChanged(percent);
}

bool SweepSession::announcePending()
{
    if (dataRevision() == announcedRevision_)
        return false;
    announceLists();
    return true;
}

void SweepSession::announceLists()
{
    refreshTimer_.stop();  // whatever waited for it is announced now
    SweepSnapshot now;
    {
        std::scoped_lock lock(dataLock);
        SweepStore::Snapshot taken = lists_.snapshot();
        now = {std::move(taken.s11), std::move(taken.s21), std::move(taken.source), taken.picks, taken.revision,
               lists_.changeBetween(announcedRevision_, taken.revision), std::nullopt};
        lists_.forgetChangesUpTo(taken.revision);
    }
    if (runOpen_ && now.s11->size() < plannedLength_)
        now.planned = plannedSpan_;
    announcedRevision_ = now.revision;
    tellOwedProgress();
    emit listsChanged(now);
}

void SweepSession::taskFinished()
{
    // A failed run announces its end with its error; a run started meanwhile is not this one.
    if (!runOpen_ || worker_->running.load())
        return;
    endRun(QString());
}

void SweepSession::taskFailed()
{
    if (!runOpen_ || worker_->running.load())
        return;
    // The task has tried the link again already (recoverLink); a link it could not bring
    // back is closed, so the window shows what is true: not connected.
    if (linkLost_.exchange(false))
        disconnect();
    endRun(worker_->error_message());
}

QString SweepSession::recoverLink(VNA &vna)
{
    // On the task's thread, before it goes idle: a new run cannot start meanwhile, and the
    // window stays responsive while the link is tried again. A port the user closed stays
    // closed: its failure is the end of the run, not a broken link.
    if (disconnected_.load())
        return {};
    try {
        vna.flushSerialBuffers();
        vna.reconnect();
        return {};
    } catch (const std::exception &failure) {
        logger().warning("Recovering the link after a sweep error failed: %s", QString::fromUtf8(failure.what()));
        linkLost_ = true;  // the port is closed when the run ends, on the session's thread
        return QStringLiteral("\n\nThe instrument could not be reached again: %1\nCheck the cable, press "
                              "\"Rescan\" and connect again.")
            .arg(QString::fromUtf8(failure.what()));
    }
}

void SweepSession::endRun(const QString &error)
{
    if (!runOpen_)
        return;
    runOpen_ = false;
    // The last segments are announced at once, before the end.
    tellPending();
    emit runEnded(error);
}

bool SweepSession::showMeasured(bool corrected)
{
    if (running() || worker_->measured() == 0)
        return false;
    auto raw = worker_->measuredRaw();
    auto [s11, s21] = corrected ? worker_->applyCalibration(raw.first, raw.second) : std::move(raw);
    saveData(std::move(s11), std::move(s21), sweepSource());
    return true;
}

QString SweepSession::stampText() const
{
    const qint64 second = QDateTime::currentSecsSinceEpoch();
    std::scoped_lock lock(stampLock_);
    if (second != stampSecond_) {
        stamp_ = QDateTime::fromSecsSinceEpoch(second).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        stampSecond_ = second;
    }
    return stamp_;
}

QString SweepSession::defaultSource() const
{
    QString text = sweep().properties->name() + " " + stampText();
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
    {
        std::scoped_lock lock(dataLock);
        lists_.replace(std::move(s11), std::move(s21), std::move(name));
    }
    if (QThread::currentThread() == thread())
        announceLists();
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
