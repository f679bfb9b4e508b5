// One pass of the sweep task over 100 segments of 101 points against a simulated
// instrument on the in-process link (simulated time: no protocol pause costs anything),
// next to the simulator answering the same commands on its own. The difference is the
// program's work per point: driver exchanges, parsing, averaging, correction, storing.
#include "core/Calibration.h"
#include "core/Settings/Sweep.h"
#include "hardware/Hardware.h"
#include "sim/Config.h"
#include "sim/InProcessLink.h"
#include "support/SimulatedPort.h"
#include "sweep/SweepWorker.h"

#include <benchmark/benchmark.h>

#include <mutex>

using namespace wavelore;

namespace {

constexpr int SEGMENTS = 100;
constexpr int POINTS = 101;

sim::Config instrumentConfig()
{
    sim::Config config;
    config.firmware = QStringLiteral("0.1.9");  // "sweep", "frequencies", "data 0", "data 1"
    config.device = QStringLiteral("bandpass");
    return config;
}

// Keeps what it is handed the way the main window does: shared copies under a lock.
class Owner : public SweepOwner {
public:
    std::shared_ptr<VNA> vna;
    Sweep sweep{1000000, 900000000, POINTS, SEGMENTS, std::make_shared<Properties>()};
    std::shared_ptr<const Calibration> calibration = std::make_shared<const Calibration>();

    std::shared_ptr<VNA> currentVNA() const override { return vna; }
    Sweep &mainSweep() override { return sweep; }
    std::shared_ptr<const Calibration> currentCalibration() const override { return calibration; }
    void saveData(DataList s11, DataList s21, std::optional<QString>) override
    {
        auto shared11 = std::make_shared<const DataList>(std::move(s11));
        auto shared21 = std::make_shared<const DataList>(std::move(s21));
        std::scoped_lock guard(lock_);
        data11_ = std::move(shared11);
        data21_ = std::move(shared21);
    }

private:
    std::mutex lock_;
    SharedData data11_;
    SharedData data21_;
};

void setPerPoint(benchmark::State &state)
{
    state.counters["per point"] = benchmark::Counter(
        SEGMENTS * POINTS, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_WorkerPass(benchmark::State &state)
{
    sim::InProcessLink link(sim::makeInstrument(instrumentConfig()));
    auto iface = std::make_shared<Interface>("serial", "Tavrin");
    iface->port = QStringLiteral("sim");
    iface->setOpener(test::simulatedOpener(link));
    iface->setSleeper(test::simulatedSleeper(link));
    iface->open();
    Owner owner;
    owner.vna = Hardware::get_VNA(iface);
    SweepWorker worker(owner);
    for (auto _ : state) {
        worker.run();
        if (worker.percentage != 100.0 || !worker.error_message().isEmpty())
            state.SkipWithError(worker.error_message().toStdString().c_str());
    }
    setPerPoint(state);
}

// The simulator's share: the same command lines straight into the instrument.
void BM_SimulatorAlone(benchmark::State &state)
{
    auto instrument = sim::makeInstrument(instrumentConfig());
    const Sweep sweep(1000000, 900000000, POINTS, SEGMENTS, std::make_shared<Properties>());
    std::vector<QByteArray> commands;
    for (int i = 0; i < SEGMENTS; ++i) {
        const auto [start, stop] = sweep.get_index_range(i);
        commands.push_back(QStringLiteral("sweep %1 %2 %3\r").arg(start).arg(stop).arg(POINTS).toLatin1());
        commands.push_back("frequencies\r");
        commands.push_back("data 0\r");
        commands.push_back("data 1\r");
    }
    sim::ReplyQueue out;
    for (auto _ : state) {
        for (const QByteArray &command : commands) {
            instrument->receive(command, out);
            benchmark::DoNotOptimize(out.takeDue(1 << 20));
        }
    }
    setPerPoint(state);
}

}  // namespace

BENCHMARK(BM_WorkerPass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimulatorAlone)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
