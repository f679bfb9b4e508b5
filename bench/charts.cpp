// Painting each chart type into a 600 x 400 image with 10,000 and 100,000 points of a
// simulated series-RLC sweep (S11 and S21), next to a bare QPainter drawing the same
// points (those on the plot, of every trace the chart draws) with the same pens into the
// same image: the floor any chart stands on. Both are timed in the same iteration, so a
// busy machine slows them alike; "ratio" is chart time / bare time. Each chart is measured
// as it draws (each pixel once) and, under "<name>EverySample", drawing every sample.
#include "gui/Charts/Capacitance.h"
#include "gui/Charts/CombinedLogMag.h"
#include "gui/Charts/Frequency.h"
#include "gui/Charts/GroupDelay.h"
#include "gui/Charts/Inductance.h"
#include "gui/Charts/LogMag.h"
#include "gui/Charts/Magnitude.h"
#include "gui/Charts/MagnitudeZ.h"
#include "gui/Charts/Permeability.h"
#include "gui/Charts/Phase.h"
#include "gui/Charts/Polar.h"
#include "gui/Charts/QFactor.h"
#include "gui/Charts/RealImaginary.h"
#include "gui/Charts/SParameter.h"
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
#include <string>

using namespace wavelore;

namespace {

SweepLists sweep(const QString &device, int points)
{
    const auto dut = sim::parseDevice(device);
    DataList s11, s21;
    s11.reserve(static_cast<std::size_t>(points));
    s21.reserve(static_cast<std::size_t>(points));
    for (int i = 0; i < points; ++i) {
        const std::int64_t f = 1000000 + 29000000LL * i / (points - 1);
        const sim::SParameters s = dut->at(static_cast<double>(f));
        s11.push_back({f, s.s11.real(), s.s11.imag()});
        s21.push_back({f, s.s21.real(), s.s21.imag()});
    }
    return {shareData(std::move(s11)), shareData(std::move(s21))};
}

// One trace as the chart draws it: its points on the plot and its colour.
struct Trace {
    QPolygon points;
    QColor color;
};

// The points of a list the chart draws (those on its plot, or all on the reflection
// plane), in the order it draws them.
QPolygon drawnPoints(const Chart &chart, const DataList &samples,
                     const std::function<std::optional<int>(const Datapoint &)> &row)
{
    const auto *frequency = dynamic_cast<const FrequencyChart *>(&chart);
    QPolygon points;
    for (const Datapoint &d : samples) {
        const auto y = row(d);
        if (!y)
            continue;
        const QPoint p(chart.getXPosition(d), *y);
        if (frequency && !frequency->plotArea().contains(p.x(), p.y()))
            continue;
        points.append(p);
    }
    return points;
}

// Every trace the chart draws of the sweep, after a repaint set its ranges.
std::vector<Trace> tracesOf(const Chart &chart)
{
    const ChartStyle &style = chart.chartStyle();
    const auto rowOf = [&chart](const Datapoint &d) { return chart.getYPosition(d); };
    if (const auto *combined = dynamic_cast<const CombinedLogMagChart *>(&chart))
        return {{drawnPoints(chart, combined->data11(), rowOf), style.sweepColor},
                {drawnPoints(chart, combined->data21(), rowOf), style.secondarySweepColor}};
    if (const auto *two = dynamic_cast<const TwoTraceChart *>(&chart))
        return {
            {drawnPoints(chart, chart.data(), [two](const Datapoint &d) { return two->getReYPosition(d); }),
             style.sweepColor},
            {drawnPoints(chart, chart.data(), [two](const Datapoint &d) { return two->getImYPosition(d); }),
             style.secondarySweepColor}};
    if (const auto *parts = dynamic_cast<const SParameterChart *>(&chart))
        return {{drawnPoints(chart, chart.data(),
                             [parts](const Datapoint &d) { return parts->getReYPosition(d); }),
                 style.sweepColor},
                {drawnPoints(chart, chart.data(),
                             [parts](const Datapoint &d) { return parts->getImYPosition(d); }),
                 style.secondarySweepColor}};
    return {{drawnPoints(chart, chart.data(), rowOf), style.sweepColor}};
}

void paintChart(benchmark::State &state, const std::function<Chart *()> &make, bool reduce)
{
    const int n = static_cast<int>(state.range(0));
    std::unique_ptr<Chart> chart(make());
    chart->reduceTraces = reduce;
    chart->resize(600, 400);
    chart->setSweepLists(sweep("series-rlc:r=10,l=1u,c=100p", n));
    QImage image(600, 400, QImage::Format_ARGB32_Premultiplied);
    chart->render(&image);  // sets the ranges the positions below use
    const std::vector<Trace> traces = tracesOf(*chart);
    std::vector<QPen> pens;
    int drawn = 0;
    for (const Trace &trace : traces) {
        QPen pen(trace.color);
        pen.setWidth(chart->chartStyle().pointSize);
        pen.setCosmetic(true);
        pens.push_back(pen);
        drawn += static_cast<int>(trace.points.size());
    }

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
            for (std::size_t i = 0; i < traces.size(); ++i) {
                painter.setPen(pens[i]);
                painter.drawPoints(traces[i].points);
            }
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
    state.counters["points"] = drawn;
}

void registerChart(const char *name, std::function<Chart *()> make)
{
    for (const bool reduce : {true, false}) {
        const std::string title = reduce ? std::string(name) : std::string(name) + "EverySample";
        benchmark::RegisterBenchmark(title.c_str(), paintChart, make, reduce)
            ->Arg(10000)
            ->Arg(100000)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
}

template <class C>
void registerChart(const char *name)
{
    registerChart(name, [] { return new C("Chart"); });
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
    registerChart<CombinedLogMagChart>("CombinedLogMag");
    registerChart<SParameterChart>("SParameter");
    registerChart<GroupDelayChart>("GroupDelay");
    registerChart("GroupDelayS21", [] {
        Chart *chart = new GroupDelayChart("Chart", false);
        chart->setInput(ChartInput::S21);
        return chart;
    });
    registerChart<RealImaginaryChart>("RealImaginary");
    registerChart<PermeabilityChart>("Permeability");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
