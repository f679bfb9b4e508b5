#pragma once
// The simulated instrument that --simulate serves: which model and firmware, which
// misbehaviour, and starting it for the life of the process: on a pseudo-terminal where
// the system can make one, else in-process in real time behind the same port list entry.

#include "sim/Config.h"
#include "sim/DeviceSwitch.h"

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

// Set (to anything) in the environment, --simulate behaves as on a system without
// pseudo-terminals and serves the instrument in-process.
inline constexpr auto SIMULATE_IN_PROCESS_VARIABLE = "WAVELORE_SIMULATE_IN_PROCESS";
// The port name of an instrument served in-process, which has no device path.
inline constexpr auto IN_PROCESS_PORT = "in-process";

// A running simulator, the exchangeable device it measures and the port to open.
struct RunningSimulator {
    std::shared_ptr<sim::DeviceSwitch> bench;
    std::shared_ptr<void> server;  // keeps the pseudo-terminal server running; none in-process
    std::shared_ptr<Interface> port;
};

// Starts the chosen simulator measuring the demo device; ValueError for a bad choice.
RunningSimulator startSimulator(const SimulatorChoice &choice);

}  // namespace wavelore
