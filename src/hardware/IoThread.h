#pragma once
// A thread with an event loop of its own that runs calls for other threads, one at a
// time, blocking the caller until the call is done and handing back its result or its
// exception. Objects bound to a thread (a serial port) are made, used and deleted here.

#include <QObject>
#include <QThread>

#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>

namespace wavelore {

class IoThread {
public:
    IoThread();
    ~IoThread();
    IoThread(const IoThread &) = delete;
    IoThread &operator=(const IoThread &) = delete;

    template <class F>
    auto run(F &&call) -> std::invoke_result_t<F>
    {
        using Result = std::invoke_result_t<F>;
        if constexpr (std::is_void_v<Result>) {
            runHere([&] { call(); });
        } else {
            std::optional<Result> result;
            runHere([&] { result.emplace(call()); });
            return std::move(*result);
        }
    }

    // The object whose thread the calls run on, to bind other objects to the same thread.
    QObject *context() const { return context_.get(); }

private:
    void runHere(const std::function<void()> &call);
    // On the I/O thread: runs the call handed over and tells its end.
    void runPending();
    // Receives the posted "run the call handed over" on the I/O thread.
    class Receiver : public QObject {
    public:
        explicit Receiver(IoThread &owner) : owner_(owner) {}
        bool event(QEvent *event) override;

    private:
        IoThread &owner_;
    };

    QThread thread_;
    std::unique_ptr<Receiver> context_;
    std::mutex calls_;  // one call at a time, even while a call waits in an event loop
    // The call handed over and its end, through the standard library's mutex and
    // condition, which race checkers see (Qt's blocking connection waits on a semaphore of
    // its own they cannot see into).
    std::mutex handover_;
    std::condition_variable ended_;
    const std::function<void()> *pending_ = nullptr;
    bool done_ = false;
};

}  // namespace wavelore
