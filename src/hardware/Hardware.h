#pragma once
// Identification: which driver class fits the instrument behind an opened port.

#include "hardware/Interface.h"
#include "hardware/VNA.h"

#include <QString>

#include <memory>

namespace wavelore::Hardware {

inline constexpr int RETRIES = 3;
inline constexpr double WAIT = 0.05;
// Misses before the echo of "info": a slow instrument's reply may start a second or two
// late (each miss is a read time-out and a WAIT).
inline constexpr int ECHO_RETRIES = 20;

// The answer to a lone carriage return: "v1" (prompt), "vh" (line break, then prompt),
// "v2" (the register-protocol instrument's digit) or an empty text.
QString detect_version(Interface &port);

// The text shell's "info" reply as lines joined by line feeds; empty when it stays silent
// (no echo within ECHO_RETRIES misses, or RETRIES misses in a row after it).
QString get_info(Interface &port);

// A new driver, with its start-up exchanges done, for the instrument behind an opened
// interface. IoError when the port fails or the driver's start-up does.
std::shared_ptr<VNA> get_VNA(std::shared_ptr<Interface> iface);

}  // namespace wavelore::Hardware
