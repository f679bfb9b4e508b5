#pragma once
// Every protocol pause goes through one sleeper, so that tests of retry budgets can
// replace real waiting with a fast or simulated clock.

#include <functional>

namespace wavelore {

using Sleeper = std::function<void(double seconds)>;

// Blocks the calling thread for the given time; negative or zero returns at once.
void realSleep(double seconds);

}  // namespace wavelore
