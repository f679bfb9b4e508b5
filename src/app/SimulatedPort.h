#pragma once
// The host side of an in-process simulated instrument: its connections as the port's
// devices, its clock as the protocol pauses. The simulator knows nothing of the
// drivers' port classes, so the two meet only here.

#include "hardware/Serial.h"
#include "hardware/Sleeper.h"
#include "sim/InProcessLink.h"

namespace wavelore {

// For Serial::setOpener: every open connects a new endpoint to the link's instrument.
Serial::Opener simulatedOpener(const sim::InProcessLink &link);
// For Interface::setSleeper: a pause advances the link's clock.
Sleeper simulatedSleeper(const sim::InProcessLink &link);

}  // namespace wavelore
