#include "hardware/IoThread.h"

#include <QMetaObject>

namespace wavelore {

IoThread::IoThread() : context_(std::make_unique<QObject>())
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
        QMetaObject::invokeMethod(context_.get(), guarded, Qt::BlockingQueuedConnection);
    }
    if (error)
        std::rethrow_exception(error);
}

}  // namespace wavelore
