#include "hardware/IoThread.h"

#include <QCoreApplication>
#include <QEvent>

#include <utility>

namespace wavelore {

namespace {

// An event of its own carries nothing: the call waits in the thread's hand-over slot.
const QEvent::Type RUN_PENDING = static_cast<QEvent::Type>(QEvent::registerEventType());

}  // namespace

bool IoThread::Receiver::event(QEvent *event)
{
    if (event->type() != RUN_PENDING)
        return QObject::event(event);
    owner_.runPending();
    return true;
}

IoThread::IoThread() : context_(std::make_unique<Receiver>(*this))
{
    context_->moveToThread(&thread_);
    thread_.setObjectName(QStringLiteral("serial I/O"));
    thread_.start();
}

IoThread::~IoThread()
{
    thread_.quit();
    thread_.wait();
}

void IoThread::runHere(const std::function<void()> &call)
{
    std::exception_ptr error;
    const auto guarded = [&] {
        try {
            call();
        } catch (...) {
            error = std::current_exception();
        }
    };
    if (QThread::currentThread() == &thread_) {
        guarded();
    } else {
        std::scoped_lock one(calls_);
        const std::function<void()> handed = guarded;
        std::unique_lock hold(handover_);
        pending_ = &handed;
        done_ = false;
        hold.unlock();
        QCoreApplication::postEvent(context_.get(), new QEvent(RUN_PENDING));
        hold.lock();
        ended_.wait(hold, [this] { return done_; });
    }
    if (error)
        std::rethrow_exception(error);
}

void IoThread::runPending()
{
    const std::function<void()> *call = nullptr;
    {
        std::scoped_lock take(handover_);
        call = std::exchange(pending_, nullptr);
    }
    if (!call)
        return;
    (*call)();
    // Told under the lock: the caller, and with it this object, may be gone the moment the
    // lock is let go.
    std::scoped_lock end(handover_);
    done_ = true;
    ended_.notify_one();
}

}  // namespace wavelore
