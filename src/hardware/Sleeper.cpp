/*
 * Real-time sleeper; a non-positive duration skips the sleep call.
 */
#include "hardware/Sleeper.h"

#include <chrono>
#include <thread>

namespace wavelore {

void realSleep(double seconds)
{
    if (seconds > 0)
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

}  // namespace wavelore
