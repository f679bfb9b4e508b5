#include "app/Application.h"

#include "app/CommandLine.h"
#include "app/DemoBench.h"
#include "core/Logging.h"
#include "gui/Wavelore.h"
#include "hardware/Interface.h"
#include "sim/Config.h"
#include "sim/DeviceSwitch.h"
#include "sim/PtyServer.h"

#include <QApplication>

#include <cstdio>
#include <exception>
#include <memory>
#include <vector>

namespace wavelore {

namespace {
// The demo instrument: a text-shell analyser measuring a band-pass filter through a
// plausible error box, served on a pseudo-terminal for the life of the process. The
// pass band lies inside the first sweep's range, so the filter shows at once.
std::unique_ptr<sim::PtyServer> startSimulator(const std::shared_ptr<sim::DeviceSwitch> &bench)
{
    try {
        sim::Config config;
        config.model = QStringLiteral("Tavrin");
        config.dut = bench;
        config.noiseSeed = 1;
        auto server = std::make_unique<sim::PtyServer>(sim::makeInstrument(config));
        server->start();
        log::getLogger().info("Simulated instrument on %s", server->path());
        return server;
    } catch (const std::exception &error) {
        log::getLogger().error("Unable to start the simulated instrument: %s",
                               QString::fromUtf8(error.what()));
        return nullptr;
    }
}

std::shared_ptr<Interface> simulatedPort(const sim::PtyServer &server)
{
    auto port = std::make_shared<Interface>(QStringLiteral("serial"), QStringLiteral("Simulated Tavrin"));
    port->port = server.path();
    return port;
}

// An error escaping a slot or an event handler is logged and the program keeps running.
class GuardedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception &error) {
            log::getLogger().exception(error.what(), &error);
        } catch (...) {
            log::getLogger().exception("unknown exception");
        }
        return false;
    }
};
}  // namespace

int runApplication(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLineResult parsed = parseCommandLine(arguments);
    std::fputs(parsed.out.c_str(), stdout);
    std::fputs(parsed.err.c_str(), stderr);
    std::fflush(stdout);
    if (!parsed.options)
        return parsed.exitStatus;
    const CommandLineOptions &options = *parsed.options;

    std::fputs(bannerText().c_str(), stdout);
    std::fflush(stdout);

    if (auto error = log::setupLogging(options.debug, options.debugFile)) {
        std::fprintf(stderr, "wavelore: error: %s\n", error->c_str());
        return 1;
    }
    const auto &logger = log::getLogger();
    logger.info("Startup...");

    // Qt 6 scales for high-DPI screens by itself.
    GuardedApplication app(argc, argv);
    int status = 0;
    try {
        std::unique_ptr<sim::PtyServer> simulator;
        std::vector<std::shared_ptr<Interface>> extraPorts;
        std::shared_ptr<sim::DeviceSwitch> bench;
        if (options.simulate) {
            bench =
                std::make_shared<sim::DeviceSwitch>(sim::parseDevice(demoBenchDevice(0)));
            simulator = startSimulator(bench);
            if (simulator)
                extraPorts.push_back(simulatedPort(*simulator));
        }
        Wavelore window(nullptr, extraPorts);
        if (simulator)
            addBenchGroup(window, bench);
        window.show();
        status = app.exec();
    } catch (const std::exception &error) {
        logger.exception(error.what(), &error);
    } catch (...) {
        logger.exception("unknown exception");
    }
    log::flush();
    return status;
}

}  // namespace wavelore
