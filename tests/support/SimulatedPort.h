#pragma once
// The in-process simulated instrument behind the drivers' port, as the tests name it.

#include "app/SimulatedPort.h"

namespace wavelore::test {

using wavelore::simulatedOpener;
using wavelore::simulatedSleeper;

}  // namespace wavelore::test
