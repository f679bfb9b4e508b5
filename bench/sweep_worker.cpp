// One pass of the sweep task over 10, 100 and 990 segments of 101 points against a
// simulated instrument on the in-process link (simulated time: no protocol pause costs
// anything), next to the simulator answering the same commands on its own. The
// difference is the program's work per point: driver exchanges, parsing, averaging,
// correction, storing. The task stores into a real sweep session while this thread
// plays the user interface at the display's pace (every 16 ms it takes the lists and
// the summary when they changed), as the main window does; the pass ends when the last
// segment is on display. The task runs on a pool thread that outlives the passes, as the
// session runs it. The same passes over a pseudo-terminal compare the program's
// port with a bare terminal driven in the task's own thread. A third bound drives the
// simulator through the in-process link without parsing what it answers.
#include "core/Calibration.h"
#include "core/Settings/Sweep.h"
#include "hardware/Hardware.h"
#include "sim/Config.h"
#include "sim/InProcessLink.h"
#include "sim/PtyServer.h"
#include "support/BareTerminal.h"
#include "support/SimulatedPort.h"
#include "sweep/SweepSession.h"
#include "sweep/SweepWorker.h"

#include <QCoreApplication>
#include <QThreadPool>
#include "support/ApplicationMain.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <future>
#include <thread>

using namespace wavelore;

namespace {

constexpr int POINTS = 101;
constexpr auto FRAME = std::chrono::milliseconds(16);

sim::Config instrumentConfig()
{
    sim::Config config;
    config.firmware = QStringLiteral("0.1.9");  // "sweep", "frequencies", "data 0", "data 1"
    config.device = QStringLiteral("bandpass");
    return config;
}

Sweep sweepOf(int segments)
{
    return Sweep(1000000, 900000000, POINTS, segments, std::make_shared<Properties>());
}

// The command lines a pass of the sweep task sends, segment by segment.
std::vector<QByteArray> commandsOf(int segments)
{
    const Sweep sweep = sweepOf(segments);
    std::vector<QByteArray> commands;
    for (int i = 0; i < segments; ++i) {
        const auto [start, stop] = sweep.get_index_range(i);
        commands.push_back(QStringLiteral("sweep %1 %2 %3\r").arg(start).arg(stop).arg(POINTS).toLatin1());
        commands.push_back("frequencies\r");
        commands.push_back("data 0\r");
        commands.push_back("data 1\r");
    }
    return commands;
}

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void setPerPoint(benchmark::State &state)
{
    state.counters["per point"] =
        benchmark::Counter(static_cast<double>(state.range(0) * POINTS),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Passes of the sweep task over the instrument behind the open port.
void runPasses(benchmark::State &state, const std::shared_ptr<Interface> &iface)
{
    const int segments = static_cast<int>(state.range(0));
    SweepSession session;
    session.setSweep(sweepOf(segments));
    session.setVNA(Hardware::get_VNA(iface));
    SweepWorker worker(session);
    double uiSeconds = 0;
    double taskCpuSeconds = 0;  // written by the task thread, read after waitForDone
    std::int64_t frames = 0;
    std::size_t shownPoints = 0;
    QThreadPool pool;
    pool.setMaxThreadCount(1);
    pool.setExpiryTimeout(-1);
    // One pass, as the user interface sees it: until its last segment is on display.
    const auto pass = [&] {
        worker.running = true;  // as the session's start claims it, before the task runs
        std::promise<void> ended;
        std::future<void> end = ended.get_future();
        pool.start([&] {
            const double cpuBefore = threadCpuSeconds();
            worker.run();
            taskCpuSeconds += threadCpuSeconds() - cpuBefore;
            ended.set_value();
        });
        std::uint64_t shown = session.dataRevision();
        for (bool last = false; !last;) {
            // A frame later, or at once when the task ends.
            last = end.wait_for(FRAME) == std::future_status::ready;
            if (session.dataRevision() == shown)
                continue;
            const auto begin = std::chrono::steady_clock::now();
            const SweepSession::Current now = session.current();
            benchmark::DoNotOptimize(now.picks.summary(*now.s11, *now.s21));
            shown = now.revision;
            shownPoints = now.s11->size();
            uiSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
            ++frames;
        }
        pool.waitForDone();
        if (worker.percentage != 100.0 || !worker.error_message().isEmpty() ||
            shownPoints != static_cast<std::size_t>(segments * POINTS)) {
            const std::string error = "shown " + std::to_string(shownPoints) + " points at " +
                                      std::to_string(worker.percentage.load()) + " %; " +
                                      worker.error_message().toStdString();
            state.SkipWithError(error.c_str());
            return false;
        }
        return true;
    };
    // The first pass after a change of the sweep definition also lays out the task's
    // lists (fresh pages for a long sweep): reported on its own, outside the timed passes
    // that a repeating or continuous sweep makes.
    const auto firstBegin = std::chrono::steady_clock::now();
    if (!pass())
        return;
    const double firstSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - firstBegin).count();
    uiSeconds = taskCpuSeconds = 0;
    frames = 0;
    for (auto _ : state)
        if (!pass())
            break;
    state.counters["first pass ms"] = firstSeconds * 1e3;
    setPerPoint(state);
    state.counters["ui ms/pass"] = uiSeconds * 1e3 / static_cast<double>(state.iterations());
    // The task's own processor time: with the simulator's share below, the ratio that
    // a busy machine does not blur.
    state.counters["task cpu ms/pass"] = taskCpuSeconds * 1e3 / static_cast<double>(state.iterations());
    state.counters["frames/pass"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
}

void BM_WorkerPass(benchmark::State &state)
{
    sim::InProcessLink link(sim::makeInstrument(instrumentConfig()));
    auto iface = std::make_shared<Interface>("serial", "Tavrin");
    iface->port = QStringLiteral("sim");
    iface->setOpener(test::simulatedOpener(link));
    iface->setSleeper(test::simulatedSleeper(link));
    iface->open();
    runPasses(state, iface);
}

// The same on a pseudo-terminal in real time (the protocol pauses skipped), through the
// program's own port (the serial library on its I/O thread) or through the bare terminal
// in the task's thread: what the port layer adds to a sweep.
void workerPassPty(benchmark::State &state, bool bare)
{
    sim::PtyServer server(sim::makeInstrument(instrumentConfig()));
    server.start();
    auto iface = std::make_shared<Interface>("serial", "Tavrin");
    iface->port = server.path();
    if (bare)
        iface->setOpener(bench::bareTerminalOpener());
    iface->setSleeper([](double) {});
    iface->open();
    runPasses(state, iface);
}

void BM_WorkerPassPty(benchmark::State &state)
{
    workerPassPty(state, false);
}

void BM_WorkerPassPtyBareTerminal(benchmark::State &state)
{
    workerPassPty(state, true);
}

// The simulator's share: the same command lines straight into the instrument.
void BM_SimulatorAlone(benchmark::State &state)
{
    const int segments = static_cast<int>(state.range(0));
    auto instrument = sim::makeInstrument(instrumentConfig());
    const std::vector<QByteArray> commands = commandsOf(segments);
    sim::ReplyQueue out;
    for (auto _ : state) {
        for (const QByteArray &command : commands) {
            instrument->receive(command, out);
            benchmark::DoNotOptimize(out.takeDue(1 << 20));
        }
    }
    setPerPoint(state);
}

// The same exchanges through the in-process link the worker passes use, each read up
// to its prompt and not parsed: the bound for everything but the program's own work.
void BM_SimulatorOverLink(benchmark::State &state)
{
    const int segments = static_cast<int>(state.range(0));
    sim::InProcessLink link(sim::makeInstrument(instrumentConfig()));
    const auto connection = link.connect(QStringLiteral("sim"));
    const std::vector<QByteArray> commands = commandsOf(segments);
    QByteArray reply;
    for (auto _ : state) {
        for (const QByteArray &command : commands) {
            connection->write(command);
            reply.clear();
            while (!reply.endsWith("ch> "))
                reply += connection->readSome(4096, 1.0);
            benchmark::DoNotOptimize(reply.data());
        }
        link.clearReceived();  // the link's record of what was written, not wanted here
    }
    setPerPoint(state);
}

}  // namespace

BENCHMARK(BM_SimulatorOverLink)->Arg(10)->Arg(100)->Arg(990)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SimulatorAlone)->Arg(10)->Arg(100)->Arg(990)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WorkerPass)->Arg(10)->Arg(100)->Arg(990)->Unit(benchmark::kMillisecond)->UseRealTime();
// The simulator paces its replies in real time (about 4 ms a point), so ten segments suffice.
BENCHMARK(BM_WorkerPassPtyBareTerminal)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WorkerPassPty)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

WAVELORE_BENCHMARK_MAIN_WITH_APPLICATION()
