#pragma once
// The bare bound of the port layer: a terminal device in raw mode driven with bare
// system calls (poll, read, write) in the caller's thread, as the program once did it
// itself. Behind Serial::setOpener it runs the same driver code over the same pseudo-
// terminal as the program's own port, so the two can be compared in one run.

#include "hardware/Serial.h"

namespace wavelore::bench {

// Opens the path raw, non-blocking; IoError when that fails.
Serial::Opener bareTerminalOpener();

}  // namespace wavelore::bench
