#pragma once
// Demo mode: what can be connected to the simulated instrument, and the main window's
// "Simulated instrument" group that chooses it.

#include "sim/DeviceSwitch.h"

#include <QString>

#include <memory>

namespace wavelore {

class Wavelore;

// The description (for sim::parseDevice) of the bench's entry; entry 0 is connected at the start.
QString demoBenchDevice(int index);
// Adds the group right under the window's serial group; choosing an entry connects it.
void addBenchGroup(Wavelore &window, std::shared_ptr<sim::DeviceSwitch> bench);

}  // namespace wavelore
