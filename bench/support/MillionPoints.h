#pragma once
// What the chart benchmarks share: a sweep of a resonator's S11 and a band-pass filter's
// S21, and the points a set of charts shows, each pixel once, as a bare QPainter would
// draw them (the bare bound of a repaint).
#include "core/RFTools.h"
#include "gui/ChartGrid.h"
#include "gui/Charts/Chart.h"

#include <QPen>
#include <QPolygon>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <vector>

namespace wavelore::bench {

SweepLists resonatorAndFilter(int points);

// The charts a grid shows, cell by cell.
std::vector<Chart *> shownCharts(const ChartGrid &grid);

struct ShownTrace {
    QPolygon points;  // in the coordinates of the window the charts are in
    QPen pen;
};
std::vector<ShownTrace> shownPoints(const std::vector<Chart *> &charts, const QWidget &window);
int pixelCount(const std::vector<ShownTrace> &traces);
// Draws the traces onto a device as a bare painter: one call per trace.
void drawBare(QPaintDevice &device, const std::vector<ShownTrace> &traces);

// The main of a benchmark program that paints: an offscreen application unless a platform
// is chosen, the benchmarks registered by `add`, then the run.
int runPaintingBenchmarks(int argc, char **argv, const std::function<void()> &add);

// Each iteration: prepare (not timed), the work (the iteration's time), then its bare
// bound of the same work; sets the counters bare_ms and ratio (work / bare).
template <class Prepare, class Work, class Bare>
void timeBesideBare(benchmark::State &state, Prepare prepare, Work work, Bare bare)
{
    using Clock = std::chrono::steady_clock;
    double workSeconds = 0, bareSeconds = 0;
    for (auto _ : state) {
        prepare();
        const auto t0 = Clock::now();
        work();
        const auto t1 = Clock::now();
        bare();
        const auto t2 = Clock::now();
        const double w = std::chrono::duration<double>(t1 - t0).count();
        workSeconds += w;
        bareSeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(w);
    }
    state.counters["bare_ms"] = bareSeconds / static_cast<double>(state.iterations()) * 1e3;
    state.counters["ratio"] = workSeconds / bareSeconds;
}

}  // namespace wavelore::bench
