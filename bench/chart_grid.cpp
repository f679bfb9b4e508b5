// The main window's chart grid with its default charts (S11 Smith chart and return loss,
// S21 polar plot and gain) showing a sweep of a million points, rendered whole into a
// 1200 x 800 image:
// - Repaint: the lists stay the same (a marker moved, the window uncovered);
// - NewSweep: every repaint has new lists (as after a sweep), so every value is made again.
// - RepaintEverySample: as Repaint with the charts drawing every sample (for comparison).
// Next to it in the same iteration, the bare bound: the same grid without data (frames,
// grids, labels) plus a bare QPainter drawing the points the charts show, each pixel once,
// with the same pens. "ratio" is grid time / bare time.
#include "gui/ChartGrid.h"
#include "gui/Charts/Chart.h"
#include "gui/Charts/ChartSet.h"
#include "support/MillionPoints.h"

#include <QGridLayout>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

using namespace wavelore;

namespace {

constexpr int POINTS = 1000000;

// A window holding the chart grid as the main window fills it from empty settings.
struct GridWindow {
    QTemporaryDir folder;
    QSettings settings{folder.filePath("grid.ini"), QSettings::IniFormat};
    QWidget window;
    QGridLayout *layout = new QGridLayout(&window);
    ChartSet charts{&window, &window};
    ChartGrid grid{charts, settings, *layout};

    GridWindow()
    {
        grid.placeStored();
        window.resize(1200, 800);
        window.show();
        layout->activate();
    }
    std::vector<Chart *> shown() const { return bench::shownCharts(grid); }
};

void renderGrid(benchmark::State &state, bool newLists, bool reduce)
{
    GridWindow full;
    GridWindow blank;
    for (Chart *chart : full.shown())
        chart->reduceTraces = reduce;
    const SweepLists first = bench::resonatorAndFilter(POINTS);
    // The same values in other lists: a chart takes them for a new sweep.
    const SweepLists second{shareData(DataList(*first.s11)), shareData(DataList(*first.s21))};
    full.charts.setSweep(first);
    QImage image(full.window.size(), QImage::Format_ARGB32_Premultiplied);
    full.window.render(&image);  // the ranges the points below are placed with
    const std::vector<bench::ShownTrace> shown = bench::shownPoints(full.shown(), full.window);

    using Clock = std::chrono::steady_clock;
    double blankSeconds = 0;
    bool useSecond = true;
    bench::timeBesideBare(
        state,
        [&] {
            if (newLists) {
                full.charts.setSweep(useSecond ? second : first);
                useSecond = !useSecond;
            }
        },
        [&] { full.window.render(&image); },
        [&] {
            const auto t0 = Clock::now();
            blank.window.render(&image);
            blankSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
            bench::drawBare(image, shown);
        });
    state.counters["blank_ms"] = blankSeconds / static_cast<double>(state.iterations()) * 1e3;
    state.counters["pixels"] = bench::pixelCount(shown);
    state.counters["charts"] = static_cast<double>(full.shown().size());
}

}  // namespace

int main(int argc, char **argv)
{
    return bench::runPaintingBenchmarks(argc, argv, [] {
        const auto add = [](const char *name, bool newLists, bool reduce) {
            benchmark::RegisterBenchmark(name, renderGrid, newLists, reduce)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        };
        add("GridMillion/Repaint", false, true);
        add("GridMillion/NewSweep", true, true);
        // For comparison: the charts drawing every sample.
        add("GridMillion/RepaintEverySample", false, false);
    });
}
