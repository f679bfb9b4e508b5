#pragma once
// A device under test that can be exchanged while the instrument runs, as a person on the
// bench unplugs one device and plugs in the next. The next measurement sees the new one.

#include "sim/Device.h"

#include <atomic>
#include <memory>

namespace wavelore::sim {

class DeviceSwitch : public Device {
public:
    explicit DeviceSwitch(std::shared_ptr<const Device> device);
    // Safe from any thread.
    void connect(std::shared_ptr<const Device> device);
    // Parses the description first (parseDevice): ValueError leaves the old device connected.
    void connect(const QString &description);
    // Turns the connected device around (its ports swapped); again turns it back.
    void turnAround();
    SParameters at(double hz) const override;

private:
    std::atomic<std::shared_ptr<const Device>> device_;
};

}  // namespace wavelore::sim
