#include "sim/DeviceSwitch.h"

namespace wavelore::sim {

DeviceSwitch::DeviceSwitch(std::shared_ptr<const Device> device) : device_(std::move(device)) {}

void DeviceSwitch::connect(std::shared_ptr<const Device> device)
{
    device_.store(std::move(device));
}

void DeviceSwitch::connect(const QString &description)
{
    connect(std::shared_ptr<const Device>(parseDevice(description)));
}

void DeviceSwitch::turnAround()
{
    // Only the user-interface thread exchanges devices; the instrument only reads them.
    connect(turnedAround(device_.load()));
}

SParameters DeviceSwitch::at(double hz) const
{
    return device_.load()->at(hz);
}

}  // namespace wavelore::sim
