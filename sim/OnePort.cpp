/*
 * Turns a load impedance into a one-port reflection, Γ = (z − Z0)/(z + Z0), at each frequency.
 */
#include "sim/OnePort.h"

namespace wavelore::sim {

std::unique_ptr<OnePort> OnePort::fromImpedance(std::function<Complex(double hz)> z)
{
    return std::make_unique<OnePort>([z = std::move(z)](double hz) {
        const Complex zl = z(hz);
        return (zl - Z0) / (zl + Z0);
    });
}

}  // namespace wavelore::sim
