#include "app/Application.h"

#include "app/ConvertCommand.h"
#include "app/ConvertReport.h"

#include "app/CommandLine.h"
#include "app/DemoBench.h"
#include "app/Measurement.h"
#include "app/ProgramRecording.h"
#include "app/SimulatorChoice.h"
#include "core/Logging.h"
#include "gui/Wavelore.h"
#include "hardware/Interface.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>

#include <cstdio>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

namespace wavelore {

namespace {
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

ProgramWindow openProgramWindow(const CommandLineOptions &options)
{
    ProgramWindow program;
    std::vector<std::shared_ptr<Interface>> extraPorts;
    if (options.simulate) {
        try {
            program.simulator = startSimulator(*options.simulate);
            extraPorts.push_back(program.simulator->port);
        } catch (const std::exception &error) {
            log::getLogger().error("Unable to start the simulated instrument: %s", QString::fromUtf8(error.what()));
        }
    }
    program.window = std::make_unique<Wavelore>(nullptr, extraPorts);
    if (program.simulator)
        addBenchGroup(*program.window, program.simulator->bench);
    if (options.session) {
        // Once the loop runs, so the window is up behind any box the session brings.
        Wavelore *window = program.window.get();
        const QString path = *options.session;
        QTimer::singleShot(0, window, [window, path] { window->openSessionFrom(path); });
    }
    return program;
}

int runApplication(int argc, char **argv)
{
    const QStringList arguments = commandArguments(argc, argv);
    // A measurement from the command line needs no window, nor a display.
    if (arguments.size() > 1 && arguments[1] == QStringLiteral("measure"))
        return runMeasureCommand(argc, argv);
    if (arguments.size() > 1 && arguments[1] == QStringLiteral("convert")) {
        // A report draws charts, which are widgets: they need an application for widgets,
        // offscreen where no display is asked for.
        const bool report = std::any_of(arguments.begin(), arguments.end(), [](const QString &argument) {
            return argument.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive);
        });
        if (!report)
            return runConvertCommand(argc, argv);
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        return runConvertCommand(argc, argv, writeConvertedReport);
    }
    const CommandLineResult parsed = parseCommandLine(arguments);
    std::fputs(parsed.out.c_str(), stdout);
    std::fputs(parsed.err.c_str(), stderr);
    std::fflush(stdout);
    if (!parsed.options)
        return parsed.exitStatus;
    const CommandLineOptions &options = *parsed.options;
    if (!options.record.isEmpty())
        flushRecordingOnStopSignals();

    std::fputs(bannerText().c_str(), stdout);
    std::fflush(stdout);

    if (auto error = log::setupLogging(options.debug, options.debugFile)) {
        std::fprintf(stderr, "wavelore: error: %s\n", error->c_str());
        return 1;
    }
    // Made before the window, so it outlives the window's ports and sees them close.
    std::optional<ProgramRecording> recording;
    if (!options.record.isEmpty()) {
        try {
            recording.emplace(options.record);
        } catch (const std::exception &error) {
            std::fprintf(stderr, "wavelore: error: %s\n", error.what());
            return 1;
        }
    }
    const auto &logger = log::getLogger();
    logger.info("Startup...");

    // Qt 6 scales for high-DPI screens by itself.
    GuardedApplication app(argc, argv);
    int status = 0;
    try {
        ProgramWindow program = openProgramWindow(options);
        program.window->show();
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
