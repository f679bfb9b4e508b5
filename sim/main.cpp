// wavelore-sim: a simulated instrument on a pseudo-terminal. Prints the device path on
// standard output, then serves until it is interrupted or terminated.
#include "core/Errors.h"
#include "sim/Config.h"
#include "sim/PtyServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <pthread.h>

int main(int argc, char **argv)
{
    // Block the stop signals before any thread starts, so only sigwait below sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("wavelore-sim"));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Simulated vector network analyser on a pseudo-terminal.\n"
                       "Prints the device path to open, then serves until interrupted."));
    parser.addHelpOption();
    wavelore::sim::addOptions(parser);
    parser.process(app);

    try {
        const wavelore::sim::Config config = wavelore::sim::configFromParser(parser);
        wavelore::sim::PtyServer server(wavelore::sim::makeInstrument(config));
        server.start();
        std::printf("%s\n", server.path().toLocal8Bit().constData());
        std::fflush(stdout);
        std::fprintf(stderr, "Simulating %s (%s), device %s, fault %s\n", qPrintable(config.model),
                     config.firmware.isEmpty() ? "default firmware" : qPrintable(config.firmware),
                     qPrintable(config.device), qPrintable(config.fault));
        int signal = 0;
        sigwait(&stopSignals, &signal);
        server.stop();
    } catch (const wavelore::Error &error) {
        std::fprintf(stderr, "wavelore-sim: %s\n", error.what());
        return 2;
    }
    return 0;
}
