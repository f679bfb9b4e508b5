// wavelore-sim: a simulated instrument on a pseudo-terminal. Prints the device path on
// standard output, then serves until it is interrupted or terminated. With --replay it
// serves a recording instead and ends by itself: at the first difference from the
// recording (status 1) or once the recording has been played to its end (status 0).
#include "core/Errors.h"
#include "core/FileIO.h"
#include "core/SerialRecording.h"
#include "sim/Config.h"
#include "sim/PtyServer.h"
#include "sim/ReplayInstrument.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <pthread.h>

namespace {

using namespace wavelore;

// How long a finished replay still serves, so its last reply is read before the terminal goes.
constexpr double LINGER_SECONDS = 1.0;

// Seconds on the monotonic clock, compared below with the due time of the last queued reply.
double steadyNow()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A wavelore::Error thrown while reading or writing the recording is reported by main with status
// 2.
int anonymiseFile(const QString &path)
{
    std::vector<recording::Event> events = recording::readFile(path);
    const int changes = sim::anonymise(events, QDir::homePath());
    writeBytesSafely(path, recording::fileText(events));
    std::fprintf(stderr, "%s: %d serial number(s) and folder name(s) replaced\n", qPrintable(path), changes);
    return 0;
}

int serveReplay(const QString &path, bool loose, const sigset_t &stopSignals)
{
    std::vector<recording::Event> events = recording::readFile(path);
    // The count is taken before the events are moved into the instrument.
    const std::size_t count = events.size();
    auto instrument = std::make_unique<sim::ReplayInstrument>(
        std::move(events), loose ? sim::ReplayInstrument::Mode::loose : sim::ReplayInstrument::Mode::strict);
    // The shared progress stays reachable after the instrument moves into the server, and this
    // thread polls it while the server serves.
    const auto progress = instrument->progress();
    sim::PtyServer server(std::move(instrument));
    server.start();
    std::printf("%s\n", server.path().toLocal8Bit().constData());
    std::fflush(stdout);
    std::fprintf(stderr, "Replaying %s (%zu events)%s\n", qPrintable(path), count,
                 loose ? ", loosely: commands matched by their first word, answered at once" : "");
    // Waiting at most 50 ms for a stop signal lets the loop also check for failure and completion
    // about twenty times a second.
    const timespec tick{0, 50 * 1000 * 1000};
    for (;;) {
        // A loose replay stopped by a signal always exits 0; a strict one exits 0 only if it had
        // already finished.
        if (sigtimedwait(&stopSignals, nullptr, &tick) > 0) {
            server.stop();
            if (loose || progress->finished())
                return 0;
            std::fprintf(stderr, "wavelore-sim: the replay was stopped before the end of the recording\n");
            return 1;
        }
        // Failure is checked before completion, so a reported difference always gives status 1.
        if (const auto failure = progress->failure()) {
            server.stop();
            std::fprintf(stderr, "wavelore-sim: %s, %s\n", qPrintable(path), qPrintable(*failure));
            return 1;
        }
        // After finishing, the server keeps running until a second past the last reply's due time,
        // so the program can read that reply before the terminal goes.
        if (progress->finished() && steadyNow() > progress->lastDue() + LINGER_SECONDS) {
            server.stop();
            std::fprintf(stderr, "Replay of %s complete\n", qPrintable(path));
            return 0;
        }
    }
}

}  // namespace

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
    const QCommandLineOption replay(
        QStringLiteral("replay"),
        QStringLiteral("Serve a recording made with wavelore --record instead of a model: the same commands "
                       "get the recorded replies after the recorded delays. Ends with status 1 at the first "
                       "command that differs, naming the recording's line, and with 0 once it is played."),
        QStringLiteral("FILE"));
    const QCommandLineOption loose(
        QStringLiteral("loose"),
        QStringLiteral("With --replay: match commands by their first word only (binary requests by their first "
                       "two bytes) and answer at once, for recordings taken with another sweep range."));
    const QCommandLineOption anonymise(
        QStringLiteral("anonymise"),
        QStringLiteral("Replace the instrument's serial numbers and the user's folders in a recording, in place, "
                       "and exit."),
        QStringLiteral("FILE"));
    parser.addOptions({replay, loose, anonymise});
    parser.process(app);

    try {
        // --anonymise wins when given together with --replay.
        if (parser.isSet(anonymise))
            return anonymiseFile(parser.value(anonymise));
        if (parser.isSet(replay))
            return serveReplay(parser.value(replay), parser.isSet(loose), stopSignals);
        // --loose without --replay is rejected as a usage error, exiting with status 2.
        if (parser.isSet(loose))
            throw wavelore::ValueError("--loose goes with --replay FILE");
        // Without --replay the configured model is served until any of the three blocked signals
        // arrives, then the process exits 0.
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
