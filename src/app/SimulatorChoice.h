#pragma once
// The simulated instrument that --simulate serves: which model and firmware, which
// misbehaviour, and starting it on a pseudo-terminal for the life of the process.

#include "sim/Config.h"
#include "sim/DeviceSwitch.h"
#include "sim/PtyServer.h"

#include <QString>

#include <memory>
#include <optional>

namespace wavelore {

class Interface;

struct SimulatorChoice {
    // The demo device: a band-pass filter whose pass band lies inside the first sweep's range.
    static constexpr auto DEMO_DEVICE = "bandpass:f0=28.5M,bw=1M";
    static constexpr auto DEFAULT_MODEL = "Tavrin";

    QString model = QLatin1String(DEFAULT_MODEL);
    QString firmware;  // empty: the model's own default
    QString fault = QStringLiteral("none");

    // value is "MODEL" or "MODEL:FIRMWARE" (empty: the default model), fault a fault kind of the
    // simulator. ValueError naming the bad choice and the possible ones.
    static SimulatorChoice parse(const QString &value, const QString &fault = QStringLiteral("none"));
    // The command line's --simulate value (none: not given) with --simulate-fault (faultGiven,
    // fault) into `choice`; the usage error's text when they do not fit together.
    static std::optional<QString> fromArguments(const std::optional<QString> &value, bool faultGiven,
                                                const QString &fault, std::optional<SimulatorChoice> &choice);
    // The simulator's configuration measuring dut (noise from a fixed seed, as a bench has).
    sim::Config config(std::shared_ptr<const sim::Device> dut) const;
};

// "Tavrin, Tavrin-K, ...": every model the simulator serves.
QString simulatorModels();
// "none, silence, ...": every fault kind.
QString simulatorFaults();

// A simulator serving on a pseudo-terminal, the exchangeable device it measures and the
// port to open.
struct RunningSimulator {
    std::shared_ptr<sim::DeviceSwitch> bench;
    std::unique_ptr<sim::PtyServer> server;
    std::shared_ptr<Interface> port;
};

// Starts the chosen simulator measuring the demo device; ValueError for a bad choice,
// IoError when no pseudo-terminal can be made.
RunningSimulator startSimulator(const SimulatorChoice &choice);

}  // namespace wavelore
