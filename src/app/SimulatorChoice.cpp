/*
 * Turns the --simulate and --simulate-fault arguments into a checked SimulatorChoice and starts
 * the chosen simulated instrument. parse splits MODEL:FIRMWARE, checks the model against the
 * simulator's list and builds one instrument so the simulator rejects a bad firmware or fault.
 * startSimulator then serves a fresh instrument measuring the demo device, on a pseudo-terminal
 * when one can be made, otherwise through an in-process link reached by the port's opener.
 */
#include "app/SimulatorChoice.h"

#include "app/SimulatedPort.h"
#include "core/Errors.h"
#include "core/Logging.h"
#include "hardware/Interface.h"
#include "sim/Fault.h"
#include "sim/InProcessLink.h"
#ifdef WAVELORE_SIM_PTY
#include "sim/PtyServer.h"
#endif

namespace wavelore {

std::optional<QString> SimulatorChoice::fromArguments(const std::optional<QString> &value, bool faultGiven,
                                                      const QString &fault,
                                                      std::optional<SimulatorChoice> &choice)
{
    // --simulate-fault alone is a usage error; without --simulate nothing is chosen, no error is
    // returned and choice is left untouched.
    if (faultGiven && !value)
        return QStringLiteral("argument --simulate-fault: only together with --simulate");
    if (!value)
        return std::nullopt;
    try {
        choice = parse(*value, fault);
    } catch (const std::exception &error) {
        return QStringLiteral("argument --simulate: ") + QString::fromUtf8(error.what());
    }
    return std::nullopt;
}

SimulatorChoice SimulatorChoice::parse(const QString &value, const QString &fault)
{
    SimulatorChoice choice;
    const qsizetype colon = value.indexOf(QLatin1Char(':'));
    // An empty model before the colon keeps the default; for example ":1.2" gives the default
    // model with firmware "1.2".
    const QString model = (colon < 0 ? value : value.left(colon)).trimmed();
    if (!model.isEmpty())
        choice.model = model;
    if (colon >= 0)
        choice.firmware = value.mid(colon + 1).trimmed();
    if (!sim::modelNames().contains(choice.model))
        throw ValueError("unknown model \"" + choice.model.toStdString() +
                         "\" (models: " + simulatorModels().toStdString() + ")");
    // A blank fault falls back to "none".
    choice.fault = fault.trimmed().isEmpty() ? QStringLiteral("none") : fault.trimmed();
    // Making the instrument once checks the firmware and whether the fault fits the model,
    // with the simulator's own words.
    sim::makeInstrument(choice.config(nullptr));
    return choice;
}

sim::Config SimulatorChoice::config(std::shared_ptr<const sim::Device> dut) const
{
    sim::Config config;
    config.model = model;
    config.firmware = firmware;
    config.fault = fault;
    config.device = QLatin1String(DEMO_DEVICE);
    config.dut = std::move(dut);
    // A fixed seed gives every run the same noise.
    config.noiseSeed = 1;
    return config;
}

QString simulatorModels()
{
    return sim::modelNames().join(QStringLiteral(", "));
}

QString simulatorFaults()
{
    return sim::Fault::help();
}

namespace {

// The device path of a pseudo-terminal serving the instrument, or none where the system
// cannot make one (then the server is not started).
std::optional<QString> serveOnPseudoTerminal([[maybe_unused]] const SimulatorChoice &choice,
                                             [[maybe_unused]] RunningSimulator &running)
{
#ifdef WAVELORE_SIM_PTY
    if (qEnvironmentVariableIsSet(SIMULATE_IN_PROCESS_VARIABLE))
        return std::nullopt;
    // The instrument measures the shared bench, so a device exchanged on running.bench reaches it.
    auto server = std::make_shared<sim::PtyServer>(sim::makeInstrument(choice.config(running.bench)));
    try {
        server->start();
    } catch (const IoError &error) {
        log::getLogger().info("No pseudo-terminal for the simulated instrument (%s)",
                              QString::fromUtf8(error.what()));
        return std::nullopt;
    }
    // Stored only after start succeeds, so a failed start leaves running.server empty.
    running.server = server;
    return server->path();
#else
    return std::nullopt;
#endif
}

}  // namespace

RunningSimulator startSimulator(const SimulatorChoice &choice)
{
    RunningSimulator running;
    running.bench =
        std::make_shared<sim::DeviceSwitch>(sim::parseDevice(QLatin1String(SimulatorChoice::DEMO_DEVICE)));
    running.port =
        std::make_shared<Interface>(QStringLiteral("serial"), QStringLiteral("Simulated ") + choice.model);
    // On a pseudo-terminal the port is the device path and no opener is set.
    if (const auto path = serveOnPseudoTerminal(choice, running)) {
        log::getLogger().info("Simulated instrument %s on %s", choice.model, *path);
        running.port->port = *path;
        return running;
    }
    // Reached through the port's opener instead of a device path; it answers in real time
    // like a port, and the port's own pauses stay real.
    const sim::InProcessLink link(sim::makeInstrument(choice.config(running.bench)), sim::InProcessLink::Time::Real);
    running.port->port = QLatin1String(IN_PROCESS_PORT);
    running.port->setOpener(simulatedOpener(link));
    log::getLogger().info("Simulated instrument %s served in-process", choice.model);
    return running;
}

}  // namespace wavelore
