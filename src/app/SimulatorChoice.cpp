#include "app/SimulatorChoice.h"

#include "core/Errors.h"
#include "core/Logging.h"
#include "hardware/Interface.h"
#include "sim/Fault.h"

namespace wavelore {

std::optional<QString> SimulatorChoice::fromArguments(const std::optional<QString> &value, bool faultGiven,
                                                      const QString &fault,
                                                      std::optional<SimulatorChoice> &choice)
{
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
    const QString model = (colon < 0 ? value : value.left(colon)).trimmed();
    if (!model.isEmpty())
        choice.model = model;
    if (colon >= 0)
        choice.firmware = value.mid(colon + 1).trimmed();
    if (!sim::modelNames().contains(choice.model))
        throw ValueError("unknown model \"" + choice.model.toStdString() +
                         "\" (models: " + simulatorModels().toStdString() + ")");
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

RunningSimulator startSimulator(const SimulatorChoice &choice)
{
    RunningSimulator running;
    running.bench =
        std::make_shared<sim::DeviceSwitch>(sim::parseDevice(QLatin1String(SimulatorChoice::DEMO_DEVICE)));
    running.server = std::make_unique<sim::PtyServer>(sim::makeInstrument(choice.config(running.bench)));
    running.server->start();
    log::getLogger().info("Simulated instrument %s on %s", choice.model, running.server->path());
    running.port =
        std::make_shared<Interface>(QStringLiteral("serial"), QStringLiteral("Simulated ") + choice.model);
    running.port->port = running.server->path();
    return running;
}

}  // namespace wavelore
