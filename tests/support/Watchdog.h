#pragma once
// Ends the test program with a message when a test runs far past its expected time, so
// that a hang on a pseudo-terminal fails at once instead of blocking the run.

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace wavelore::test {

class Watchdog {
public:
    explicit Watchdog(double seconds, std::string what = "test");
    ~Watchdog();
    Watchdog(const Watchdog &) = delete;
    Watchdog &operator=(const Watchdog &) = delete;

private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::thread thread_;
};

}  // namespace wavelore::test
