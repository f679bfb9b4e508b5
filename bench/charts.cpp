// Painting each chart type into a 600 x 400 image with 10,000 and 100,000 points of a
// simulated series-RLC sweep, next to a bare QPainter drawing the same points with the
// same pen into the same image: the floor any chart stands on. Both are timed in the
// same iteration, so a busy machine slows them alike; "ratio" is chart time / bare time.
#include "gui/Charts/Capacitance.h"
#include "gui/Charts/Frequency.h"
#include "gui/Charts/Inductance.h"
#include "gui/Charts/LogMag.h"
#include "gui/Charts/Magnitude.h"
#include "gui/Charts/MagnitudeZ.h"
#include "gui/Charts/Phase.h"
#include "gui/Charts/Polar.h"
#include "gui/Charts/QFactor.h"
#include "gui/Charts/Smith.h"
#include "gui/Charts/VSWR.h"
#include "sim/Device.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>

using namespace wavelore;

namespace {

DataList sweep(const QString &device, int points)
{
    const auto dut = sim::parseDevice(device);
    DataList list;
    list.reserve(static_cast<std::size_t>(points));
    for (int i = 0; i < points; ++i) {
        const std::int64_t f = 1000000 + 29000000LL * i / (points - 1);
        const Complex s = dut->at(static_cast<double>(f)).s11;
        list.push_back({f, s.real(), s.imag()});
    }
    return list;
}

// The points the chart draws (those on its plot), in the order it draws them.
QPolygon drawnPoints(const Chart &chart)
{
    const auto *frequency = dynamic_cast<const FrequencyChart *>(&chart);
    QPolygon points;
    for (const Datapoint &d : chart.data()) {
        const auto p = chart.getPosition(d);
        if (!p)
            continue;
        if (frequency && !frequency->plotArea().contains(p->x(), p->y()))
            continue;
        points.append(*p);
    }
    return points;
}

void paintChart(benchmark::State &state, const std::function<Chart *()> &make)
{
    const int n = static_cast<int>(state.range(0));
    std::unique_ptr<Chart> chart(make());
    chart->resize(600, 400);
    chart->setData(sweep("series-rlc:r=10,l=1u,c=100p", n));
    QImage image(600, 400, QImage::Format_ARGB32_Premultiplied);
    chart->render(&image);  // sets the ranges the positions below use
    const QPolygon points = drawnPoints(*chart);
    QPen pen(chart->chartStyle().sweepColor);
    pen.setWidth(chart->chartStyle().pointSize);
    pen.setCosmetic(true);

    using Clock = std::chrono::steady_clock;
    double chartSeconds = 0;
    double bareSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        chart->render(&image);
        const auto t1 = Clock::now();
        {
            image.fill(chart->chartStyle().backgroundColor);
            QPainter painter(&image);
            painter.setPen(pen);
            painter.drawPoints(points);
        }
        const auto t2 = Clock::now();
        const double c = std::chrono::duration<double>(t1 - t0).count();
        chartSeconds += c;
        bareSeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(c);
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["bare_ms"] = bareSeconds / iterations * 1e3;
    state.counters["ratio"] = chartSeconds / bareSeconds;
    state.counters["points"] = points.size();
}

template <class C>
void registerChart(const char *name)
{
    benchmark::RegisterBenchmark(name, paintChart, std::function<Chart *()>([] { return new C("Chart"); }))
        ->Arg(10000)
        ->Arg(100000)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    registerChart<SmithChart>("Smith");
    registerChart<PolarChart>("Polar");
    registerChart<LogMagChart>("LogMag");
    registerChart<MagnitudeChart>("Magnitude");
    registerChart<MagnitudeZChart>("MagnitudeZ");
    registerChart<PhaseChart>("Phase");
    registerChart<VSWRChart>("VSWR");
    registerChart<QualityFactorChart>("QualityFactor");
    registerChart<CapacitanceChart>("Capacitance");
    registerChart<InductanceChart>("Inductance");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
