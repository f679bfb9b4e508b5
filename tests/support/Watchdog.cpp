/*
 * Starts a thread that waits on a condition variable for the given number of seconds. If the
 * destructor has not set finished_ by then, it prints a message and ends the process with code 3,
 * with no cleanup.
 */
#include "support/Watchdog.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace wavelore::test {

Watchdog::Watchdog(double seconds, std::string what)
{
    thread_ = std::thread([this, seconds, what = std::move(what)] {
        std::unique_lock lock(mutex_);
        if (!done_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return finished_; })) {
            std::fprintf(stderr, "%s hung: still running after %.0f s\n", what.c_str(), seconds);
            std::fflush(stderr);
            std::_Exit(3);
        }
    });
}

Watchdog::~Watchdog()
{
    {
        std::scoped_lock lock(mutex_);
        finished_ = true;
    }
    done_.notify_all();
    thread_.join();
}

}  // namespace wavelore::test
