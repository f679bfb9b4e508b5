// 1,000 short exchanges (a command line out, a one-line answer back) with a simulated
// instrument on a pseudo-terminal: through the program's port (Interface: the serial
// library on its I/O thread); through the same Interface on the bare terminal (poll,
// read, write in this thread, as the program once did it); and the bare bound, the
// same exchanges made with bare system calls and no port class at all. The differences
// are what the port layer costs per exchange. Once more through the program's port while
// the program records (--record): the difference is what recording costs. Because the
// terminal's wake-ups dominate those figures on a busy machine, the same exchanges also run
// on the in-process link (no system calls), bare and recorded: that ratio is recording's own cost.
#include "core/SerialRecording.h"
#include "hardware/Interface.h"
#include "hardware/RecordingDevice.h"
#include "sim/InProcessLink.h"
#include "sim/Instrument.h"
#include "sim/PtyServer.h"
#include "support/BareTerminal.h"
#include "support/SimulatedPort.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include "support/ApplicationMain.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

using namespace wavelore;

namespace {

constexpr int EXCHANGES = 1000;
const QByteArray COMMAND = "version\r";
const QByteArray ANSWER = "1.2.3\r\n";

// Answers every command line at once with one short line.
class Answerer : public sim::Instrument {
public:
    void receive(QByteArrayView bytes, sim::ReplyQueue &out) override
    {
        for (char c : bytes)
            if (c == '\r')
                out.send(ANSWER);
    }
};

// The timed part of every port pair: EXCHANGES commands and their answers per iteration.
void timeExchanges(benchmark::State &state, Interface &port)
{
    for (auto _ : state) {
        for (int i = 0; i < EXCHANGES; ++i) {
            port.write(COMMAND);
            if (port.readLine() != ANSWER) {
                state.SkipWithError("wrong answer");
                return;
            }
        }
    }
    state.counters["per exchange"] = benchmark::Counter(
        EXCHANGES, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void exchangesThroughInterface(benchmark::State &state, bool bare, bool recorded = false)
{
    QTemporaryDir dir;  // outlives the port, which writes its close there
    sim::PtyServer server(std::make_unique<Answerer>());
    server.start();
    Interface port(QStringLiteral("serial"), QStringLiteral("Bench"));
    port.port = server.path();
    if (bare)
        port.setOpener(bench::bareTerminalOpener());
    if (recorded)
        setSerialRecording(std::make_shared<recording::Writer>(dir.filePath(QStringLiteral("bench.txt"))));
    port.open();
    setSerialRecording(nullptr);  // the open port keeps recording
    port.setTimeout(1.0);
    timeExchanges(state, port);
}

void BM_ExchangesThroughPort(benchmark::State &state)
{
    exchangesThroughInterface(state, false);
}

void BM_ExchangesThroughBareTerminal(benchmark::State &state)
{
    exchangesThroughInterface(state, true);
}

void BM_ExchangesThroughRecordingPort(benchmark::State &state)
{
    exchangesThroughInterface(state, false, true);
}

// Reads until a line feed, waiting in poll() as a hand-written port would.
bool bareReadLine(int fd, QByteArray &line)
{
    line.clear();
    char buffer[256];
    while (!line.endsWith('\n')) {
        pollfd pfd{fd, POLLIN, 0};
        if (::poll(&pfd, 1, 1000) <= 0)
            return false;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            return false;
        line.append(buffer, n);
    }
    return true;
}

void BM_ExchangesBare(benchmark::State &state)
{
    sim::PtyServer server(std::make_unique<Answerer>());
    server.start();
    const int fd = ::open(server.path().toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        state.SkipWithError("cannot open the pseudo-terminal");
        return;
    }
    termios tio{};
    ::tcgetattr(fd, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(fd, TCSANOW, &tio);
    QByteArray line;
    for (auto _ : state) {
        for (int i = 0; i < EXCHANGES; ++i) {
            if (::write(fd, COMMAND.constData(), size_t(COMMAND.size())) != COMMAND.size() ||
                !bareReadLine(fd, line) || line != ANSWER) {
                state.SkipWithError("bare exchange failed");
                ::close(fd);
                return;
            }
        }
    }
    ::close(fd);
    state.counters["per exchange"] = benchmark::Counter(
        EXCHANGES, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void inProcessExchanges(benchmark::State &state, bool recorded)
{
    QTemporaryDir dir;
    const sim::InProcessLink link(std::make_unique<Answerer>());
    Interface port(QStringLiteral("serial"), QStringLiteral("Bench"));
    port.port = QStringLiteral("in-process");
    port.setOpener(test::simulatedOpener(link));
    if (recorded)
        setSerialRecording(std::make_shared<recording::Writer>(dir.filePath(QStringLiteral("bench.txt"))));
    port.open();
    setSerialRecording(nullptr);
    timeExchanges(state, port);
}

void BM_InProcessExchanges(benchmark::State &state)
{
    inProcessExchanges(state, false);
}

void BM_InProcessExchangesRecorded(benchmark::State &state)
{
    inProcessExchanges(state, true);
}

}  // namespace

BENCHMARK(BM_InProcessExchanges)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InProcessExchangesRecorded)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExchangesBare)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExchangesThroughBareTerminal)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExchangesThroughPort)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExchangesThroughRecordingPort)->Unit(benchmark::kMillisecond)->UseRealTime();

WAVELORE_BENCHMARK_MAIN_WITH_APPLICATION()
