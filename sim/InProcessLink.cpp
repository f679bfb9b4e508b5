#include "sim/InProcessLink.h"

#include "core/Errors.h"

#include <algorithm>
#include <mutex>
#include <optional>

namespace wavelore::sim {

struct InProcessLink::State {
    mutable std::mutex mutex;  // the host may use the link from several threads
    std::unique_ptr<Instrument> instrument;
    ReplyQueue queue;
    QByteArray received;
    double now = 0;
    int emptyReads = 0;
    bool unplugged = false;

    // Call with the mutex held: notices a hang-up that has come due.
    void update()
    {
        queue.setNow(now);
        if (queue.hungUp())
            unplugged = true;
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
}

QByteArray InProcessLink::Connection::readSome(qsizetype max, double timeout)
{
    std::scoped_lock lock(state_->mutex);
    const double deadline = state_->now + std::max(0.0, timeout);
    for (;;) {
        state_->update();
        QByteArray out = state_->queue.takeDue(max);
        if (!out.isEmpty())
            return out;
        if (state_->unplugged)
            throw IoError("read failed: the simulated instrument is gone");
        const std::optional<double> next = state_->queue.nextDue();
        if (next && *next <= deadline) {
            state_->now = std::max(state_->now, *next);
            continue;
        }
        state_->now = std::max(state_->now, deadline);
        ++state_->emptyReads;
        return {};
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
    return state_->now;
}

InProcessLink::InProcessLink(std::unique_ptr<Instrument> instrument) : state_(std::make_shared<State>())
{
    state_->instrument = std::move(instrument);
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
    state_->now += std::max(0.0, seconds);
}

double InProcessLink::now() const
{
    std::scoped_lock lock(state_->mutex);
    return state_->now;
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
}

Instrument &InProcessLink::instrument()
{
    return *state_->instrument;
}

}  // namespace wavelore::sim
