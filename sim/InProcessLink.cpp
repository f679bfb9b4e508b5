/*
 * Connects host byte streams to one simulated instrument through a shared State guarded by a
 * single mutex. write() hands bytes to the instrument, which schedules timed replies in the queue,
 * and readSome() takes replies whose time has come; in simulated time it jumps the clock to the
 * next due reply or its deadline instead of sleeping. Every call runs update() first, so a hang-up
 * the queue scheduled becomes the unplugged state before the call acts. The link and its
 * connections share the State, which keeps the instrument alive as long as any of them exists.
 */
#include "sim/InProcessLink.h"

#include "core/Errors.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

namespace wavelore::sim {

namespace {
using Clock = std::chrono::steady_clock;
}  // namespace

struct InProcessLink::State {
    mutable std::mutex mutex;  // the host may use the link from several threads
    std::condition_variable changed;  // real time: a write or an unplug may end a read's wait
    std::unique_ptr<Instrument> instrument;
    ReplyQueue queue;
    QByteArray received;
    bool realTime = false;
    double now = 0;  // simulated time; real time counts from the link's making
    Clock::time_point start = Clock::now();
    int emptyReads = 0;
    bool unplugged = false;

    // Call with the mutex held.
    double clock()
    {
        if (realTime)
            now = std::chrono::duration<double>(Clock::now() - start).count();
        return now;
    }
    // Call with the mutex held: notices a hang-up that has come due.
    void update()
    {
        queue.setNow(clock());
        if (queue.hungUp())
            unplugged = true;
    }
    // Call with the mutex held: lets `until` (link time) come, or less when something changes.
    void waitUntil(std::unique_lock<std::mutex> &lock, double until)
    {
        if (!realTime) {
            // The maximum keeps simulated time from running backward when `until` is already past:
            // with now 2.0 and until 1.5, now stays 2.0.
            now = std::max(now, until);
            return;
        }
        // The wait can end early on a notify or spuriously; the caller's loop rechecks the queue,
        // the unplug and the deadline each time.
        changed.wait_until(lock, start + std::chrono::duration_cast<Clock::duration>(
                                              std::chrono::duration<double>(until)));
    }
};

InProcessLink::Connection::Connection(std::shared_ptr<State> state) : state_(std::move(state)) {}

void InProcessLink::Connection::write(QByteArrayView data)
{
    std::scoped_lock lock(state_->mutex);
    state_->update();
    if (state_->unplugged)
        throw IoError("write failed: the simulated instrument is gone");
    state_->received += data;
    state_->instrument->receive(data, state_->queue);
    state_->changed.notify_all();
}

QByteArray InProcessLink::Connection::readSome(qsizetype max, double timeout)
{
    std::unique_lock lock(state_->mutex);
    // The deadline is fixed once in link time and a negative timeout counts as zero, so such a
    // read checks the queue once and then returns empty; with now 1.0 and timeout 0.5 the deadline
    // is 1.5.
    const double deadline = state_->clock() + std::max(0.0, timeout);
    for (;;) {
        state_->update();
        // Due bytes are handed out before the unplug check, so replies that came due before a
        // hang-up still reach the host.
        QByteArray out = state_->queue.takeDue(max);
        if (!out.isEmpty())
            return out;
        if (state_->unplugged)
            throw IoError("read failed: the simulated instrument is gone");
        if (state_->now >= deadline) {
            ++state_->emptyReads;
            return {};
        }
        const std::optional<double> next = state_->queue.nextDue();
        // With now 1.0, a reply due at 1.2 and deadline 1.5, simulated time jumps to 1.2 and the
        // next pass takes the reply.
        state_->waitUntil(lock, next ? std::min(*next, deadline) : deadline);
    }
}

void InProcessLink::Connection::discardInput()
{
    std::scoped_lock lock(state_->mutex);
    state_->update();
    state_->queue.discardDue();
}

double InProcessLink::Connection::now() const
{
    std::scoped_lock lock(state_->mutex);
    return state_->clock();
}

InProcessLink::InProcessLink(std::unique_ptr<Instrument> instrument, Time time)
    : state_(std::make_shared<State>())
{
    state_->instrument = std::move(instrument);
    state_->realTime = time == Time::Real;
}

std::unique_ptr<InProcessLink::Connection> InProcessLink::connect(const QString &port) const
{
    std::scoped_lock lock(state_->mutex);
    state_->update();
    if (state_->unplugged)
        throw IoError("could not open port " + port.toStdString() + ": No such device");
    return std::make_unique<Connection>(state_);
}

void InProcessLink::advance(double seconds) const
{
    std::scoped_lock lock(state_->mutex);
    // A real-time clock ignores this because clock() reads the wall clock; negative pauses are
    // ignored too.
    if (!state_->realTime)
        state_->now += std::max(0.0, seconds);
}

double InProcessLink::now() const
{
    std::scoped_lock lock(state_->mutex);
    return state_->clock();
}

QByteArray InProcessLink::received() const
{
    std::scoped_lock lock(state_->mutex);
    return state_->received;
}

void InProcessLink::clearReceived()
{
    std::scoped_lock lock(state_->mutex);
    state_->received.clear();
}

int InProcessLink::emptyReads() const
{
    std::scoped_lock lock(state_->mutex);
    return state_->emptyReads;
}

void InProcessLink::unplug()
{
    std::scoped_lock lock(state_->mutex);
    state_->unplugged = true;
    state_->changed.notify_all();
}

Instrument &InProcessLink::instrument()
{
    return *state_->instrument;
}

}  // namespace wavelore::sim
