#pragma once
// Puts a port's read time-out back however the code that changed it ends.

#include "hardware/Serial.h"

namespace wavelore {

class TimeoutRestorer {
public:
    explicit TimeoutRestorer(Serial &port) : port_(port), timeout_(port.timeout()) {}
    ~TimeoutRestorer() { port_.setTimeout(timeout_); }
    TimeoutRestorer(const TimeoutRestorer &) = delete;
    TimeoutRestorer &operator=(const TimeoutRestorer &) = delete;

private:
    Serial &port_;
    double timeout_;
};

}  // namespace wavelore
