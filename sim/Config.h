#pragma once
// The choices that make a simulated instrument, as the wavelore-sim program and the
// main program's demonstration mode take them from the command line.

#include "sim/Device.h"
#include "sim/Instrument.h"

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>

namespace wavelore::sim {

struct Config {
    QString model = QStringLiteral("Tavrin");
    QString firmware;  // empty: the member's default
    QString device = QStringLiteral("bandpass");
    std::optional<std::uint64_t> noiseSeed;
    QString fault = QStringLiteral("none");
    QString bandwidth;   // "listed", "indexed", "none"; empty: the member's own
    bool ideal = false;  // no error box
    // When set, measured instead of `device` (a DeviceSwitch lets the bench be changed later).
    std::shared_ptr<const Device> dut;
};

// Every model the simulator serves: the text-shell members, then the register-protocol one.
QStringList modelNames();

// A new instrument as configured; ValueError naming the first bad choice.
std::unique_ptr<Instrument> makeInstrument(const Config &config);

void addOptions(QCommandLineParser &parser);
// ValueError for a value that is not a number where one is needed.
Config configFromParser(const QCommandLineParser &parser);

}  // namespace wavelore::sim
