#pragma once
// A device on port 1 only: its reflection; nothing reaches port 2.

#include "sim/Device.h"

#include <functional>

namespace wavelore::sim {

class OnePort : public Device {
public:
    using Reflection = std::function<Complex(double hz)>;
    explicit OnePort(Reflection gamma) : gamma_(std::move(gamma)) {}

    // A load of impedance z(f) against 50 Ω.
    static std::unique_ptr<OnePort> fromImpedance(std::function<Complex(double hz)> z);

    SParameters at(double hz) const override { return {gamma_(hz), 0.0, 0.0, 0.0}; }

private:
    Reflection gamma_;
};

}  // namespace wavelore::sim
