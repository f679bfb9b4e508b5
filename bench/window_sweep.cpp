// The main window on a real display (run it under Xvfb: xvfb-run -a -s '-screen 0 1920x1080x24')
// sweeping the simulator on its own pseudo-terminal, as a user does: range and segments
// typed into the sweep panel, "Sweep" clicked.
// - Segments/N: the window's CPU (every thread of this process) for a 1-900 MHz sweep of N
//   segments; the bare bound is `wavelore measure` sweeping the same range in the same way
//   (its own process, timed by the kernel), run right after. "ratio" = window / measure;
//   "lastToFirst" = CPU of the last 100 segments / CPU of the first 100.
// - Continuous: 1-60 MHz in 10 segments, swept continuously for a while; the bare bound is
//   the simulator's CPU over the same time. Also the wake-ups per second of this process
//   (context switches of all its threads) and of its busiest thread.
// The figures are one run each (counters); the benchmark's own time is the window's CPU.
#include "gui/Controls/SweepControl.h"
#include "gui/Wavelore.h"
#include "gui/Windows/AboutWindow.h"
#include "hardware/Interface.h"
#include "sweep/SweepSession.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <csignal>
#include <cstdio>
#include <map>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

using namespace wavelore;

namespace {

double seconds(const timeval &t)
{
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

// CPU seconds of this process, all threads.
double ownCpu()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// CPU seconds of another process (all its threads), from the scheduler's nanosecond
// counts: the simulator uses little, and the clock ticks of /proc/PID/stat are too coarse.
double cpuOf(pid_t pid)
{
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    double total = 0;
    for (const QString &tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile schedstat(tasks.filePath(tid + QStringLiteral("/schedstat")));
        if (schedstat.open(QIODevice::ReadOnly))
            total += schedstat.readAll().split(' ').value(0).toDouble() / 1e9;
    }
    return total;
}

// Context switches of every thread of this process, by thread name.
std::map<std::string, long> wakeUps()
{
    std::map<std::string, long> counts;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(tid + QStringLiteral("/comm")));
        QFile status(tasks.filePath(tid + QStringLiteral("/status")));
        if (!comm.open(QIODevice::ReadOnly) || !status.open(QIODevice::ReadOnly))
            continue;
        const std::string name = comm.readAll().trimmed().toStdString() + "/" + tid.toStdString();
        long switches = 0;
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("voluntary_ctxt_switches") || line.startsWith("nonvoluntary_ctxt_switches"))
                switches += line.mid(line.indexOf(':') + 1).trimmed().toLong();
        counts[name] = switches;
    }
    return counts;
}

// A program started with its standard output read through a pipe.
struct Spawned {
    pid_t pid = -1;
    int out = -1;
};

Spawned spawn(const std::vector<std::string> &arguments)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::vector<char *> argv;
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    Spawned spawned;
    if (posix_spawn(&spawned.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        spawned.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    spawned.out = pipeEnds[0];
    return spawned;
}

// The simulator on its pseudo-terminal, ended with the benchmark.
struct Simulator {
    Spawned process = spawn({WAVELORE_SIM_BINARY});
    QString path;
    Simulator()
    {
        std::string line;
        char c = 0;
        while (read(process.out, &c, 1) == 1 && c != '\n')
            line += c;
        path = QString::fromStdString(line);
    }
    ~Simulator()
    {
        kill(process.pid, SIGTERM);
        waitpid(process.pid, nullptr, 0);
        close(process.out);
    }
};

// `wavelore measure` of a sweep: its CPU seconds, as the kernel counted them.
double measureCpu(const QString &port, const char *start, const char *stop, int segments)
{
    const QString output = QDir::temp().filePath(QStringLiteral("wavelore-bench-%1.s2p").arg(getpid()));
    Spawned measure = spawn({WAVELORE_BINARY, "measure", "--port", port.toStdString(), "--start", start, "--stop",
                             stop, "--segments", std::to_string(segments), "--output", output.toStdString()});
    int status = 0;
    rusage usage{};
    wait4(measure.pid, &status, 0, &usage);
    close(measure.out);
    QFile::remove(output);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::fprintf(stderr, "wavelore measure failed (status %d)\n", status);
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The main window, shown, connected to the simulator, its first sweep done.
struct Window {
    std::unique_ptr<Wavelore> window;
    explicit Window(const QString &path)
    {
        QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Wavelore"),
                           QStringLiteral("Wavelore"));
        settings.setValue(AboutWindow::KEY_CHECK_FOR_UPDATES, QStringLiteral("No"));
        settings.sync();
        auto port = std::make_shared<Interface>(QStringLiteral("serial"), QStringLiteral("Simulated"));
        port->port = path;
        window = std::make_unique<Wavelore>(nullptr, std::vector<std::shared_ptr<Interface>>{port});
        window->exitProcess = [](int) {};
        window->resize(Wavelore::DEFAULT_WIDTH, Wavelore::DEFAULT_HEIGHT);
        window->show();
        window->serialButtonClick();
        waitUntilIdle();
    }
    SweepSession &session() { return window->session(); }
    // Sleeps in the event loop until the run has ended and the panel is back; a time-out
    // once a second looks again, waking the window no more than that.
    void waitUntilIdle()
    {
        while (session().running() || !window->sweepControl()->btn_start->isEnabled()) {
            QEventLoop loop;
            QObject::connect(&session(), &SweepSession::runEnded, &loop, &QEventLoop::quit, Qt::QueuedConnection);
            QTimer::singleShot(1000, &loop, &QEventLoop::quit);
            loop.exec();
        }
    }
    // Types the range and segments into the sweep panel.
    void setSweep(std::int64_t start, std::int64_t stop, int segments)
    {
        SweepControl *control = window->sweepControl();
        control->set_start(start);
        control->set_end(stop);
        control->set_segments(segments);
    }
};

void segments(benchmark::State &state, int count)
{
    Simulator simulator;
    Window window(simulator.path);
    window.setSweep(1000000, 900000000, count);
    double cpu = 0, firstHundred = 0, lastHundred = 0;
    for (auto _ : state) {
        const int points = window.session().datapoints();
        double atHundred = -1, atLastHundred = -1;
        const double before = ownCpu();
        QObject::connect(&window.session(), &SweepSession::listsChanged, window.window.get(),
                         [&](const SweepSnapshot &lists) {
                             const auto done = static_cast<int>(lists.s11->size() / static_cast<std::size_t>(points));
                             if (done >= 100 && atHundred < 0)
                                 atHundred = ownCpu();
                             if (done >= count - 100 && atLastHundred < 0)
                                 atLastHundred = ownCpu();
                         });
        window.window->sweepControl()->btn_start->click();
        window.waitUntilIdle();
        const double after = ownCpu();
        cpu = after - before;
        firstHundred = atHundred - before;
        lastHundred = after - atLastHundred;
        state.SetIterationTime(cpu);
    }
    // The port is the window's while it is connected.
    window.window->serialButtonClick();
    const double bare = measureCpu(simulator.path, "1M", "900M", count);
    state.counters["windowCpu"] = cpu;
    state.counters["measureCpu"] = bare;
    state.counters["ratio"] = cpu / bare;
    if (count >= 200)
        state.counters["lastToFirst"] = lastHundred / firstHundred;
}

// The window's event loop for a while, with no timer of the benchmark's own in it.
void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void continuous(benchmark::State &state)
{
    Simulator simulator;
    Window window(simulator.path);
    window.setSweep(1000000, 60000000, 10);
    window.session().changeSweep([](Sweep &sweep) { sweep.properties->setMode(SweepMode::CONTINOUS); });
    constexpr int WARM_UP_MS = 2000;
    constexpr int MEASURED_MS = 30000;
    for (auto _ : state) {
        window.window->sweepControl()->btn_start->click();
        runFor(WARM_UP_MS);
        const double cpu0 = ownCpu(), sim0 = cpuOf(simulator.process.pid);
        const auto wakes0 = wakeUps();
        int steps = 0;
        const QMetaObject::Connection counting =
            QObject::connect(&window.session(), &SweepSession::progressChanged, [&steps] { ++steps; });
        QElapsedTimer clock;
        clock.start();
        runFor(MEASURED_MS);
        const double elapsed = static_cast<double>(clock.elapsed()) / 1000.0;
        const double cpu = ownCpu() - cpu0, sim = cpuOf(simulator.process.pid) - sim0;
        const auto wakes = wakeUps();
        QObject::disconnect(counting);
        window.session().stop();
        window.waitUntilIdle();
        long total = 0;
        for (const auto &[name, count] : wakes) {
            const auto start = wakes0.find(name);
            const long woken = count - (start == wakes0.end() ? 0 : start->second);
            total += woken;
            if (woken / elapsed >= 1.0)
                std::fprintf(stderr, "  %-28s %6.1f wake-ups/s\n", name.c_str(), woken / elapsed);
        }
        state.SetIterationTime(cpu);
        state.counters["windowCpu"] = cpu;
        state.counters["simulatorCpu"] = sim;
        state.counters["ratio"] = cpu / sim;
        state.counters["wakeUpsPerSecond"] = static_cast<double>(total) / elapsed;
        // The pace the simulator kept: the ratio compares the same work only if it is steady.
        state.counters["segmentsPerSecond"] = steps / elapsed;
    }
}

}  // namespace

int main(int argc, char **argv)
{
    // A settings store of its own: the default window, and nothing of the user's touched.
    QTemporaryDir settings;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QApplication app(argc, argv);
    for (int count : {100, 1000})
        benchmark::RegisterBenchmark(("WindowSweep/Segments/" + std::to_string(count)).c_str(), segments, count)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kSecond);
    benchmark::RegisterBenchmark("WindowSweep/Continuous", continuous)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kSecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
