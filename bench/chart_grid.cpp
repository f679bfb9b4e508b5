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
#include "sim/Device.h"

#include <QApplication>
#include <QGridLayout>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

using namespace wavelore;

namespace {

constexpr int POINTS = 1000000;

// S11 of a resonator, S21 of a band-pass filter.
SweepLists sweep(int points)
{
    const auto resonator = sim::parseDevice(QStringLiteral("series-rlc:r=10,l=1u,c=100p"));
    const auto filter = sim::parseDevice(QStringLiteral("bandpass:f0=15M,bw=4M,order=3,q=100"));
    DataList s11, s21;
    s11.reserve(static_cast<std::size_t>(points));
    s21.reserve(static_cast<std::size_t>(points));
    for (int i = 0; i < points; ++i) {
        const std::int64_t f = 1000000 + 29000000LL * i / (points - 1);
        const sim::SParameters r = resonator->at(static_cast<double>(f));
        const sim::SParameters s = filter->at(static_cast<double>(f));
        s11.push_back({f, r.s11.real(), r.s11.imag()});
        s21.push_back({f, s.s21.real(), s.s21.imag()});
    }
    return {shareData(std::move(s11)), shareData(std::move(s21))};
}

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
    std::vector<Chart *> shown() const
    {
        std::vector<Chart *> list;
        for (const ChartGrid::Cell &cell : ChartGrid::CELLS)
            if (Chart *chart = grid.chartAt(cell.row, cell.column))
                list.push_back(chart);
        return list;
    }
};

// The points each chart shows, each pixel once, in window coordinates, with its colour.
struct Shown {
    QPolygon points;
    QPen pen;
};
std::vector<Shown> shownPoints(const GridWindow &grid)
{
    std::vector<Shown> all;
    for (Chart *chart : grid.shown()) {
        QSet<std::pair<int, int>> seen;
        Shown trace;
        const QPoint offset = chart->mapTo(&grid.window, QPoint(0, 0));
        const QRect area = chart->rect();
        for (const Datapoint &d : chart->data())
            if (const auto p = chart->getPosition(d); p && area.contains(*p)) {
                if (!seen.contains({p->x(), p->y()})) {
                    seen.insert({p->x(), p->y()});
                    trace.points.append(*p + offset);
                }
            }
        trace.pen = QPen(chart->chartStyle().sweepColor);
        trace.pen.setWidth(chart->chartStyle().pointSize);
        trace.pen.setCosmetic(true);
        all.push_back(std::move(trace));
    }
    return all;
}

void renderGrid(benchmark::State &state, bool newLists, bool reduce)
{
    GridWindow full;
    GridWindow blank;
    for (Chart *chart : full.shown())
        chart->reduceTraces = reduce;
    const SweepLists first = sweep(POINTS);
    // The same values in other lists: a chart takes them for a new sweep.
    const SweepLists second{shareData(DataList(*first.s11)), shareData(DataList(*first.s21))};
    full.charts.setSweep(first);
    QImage image(full.window.size(), QImage::Format_ARGB32_Premultiplied);
    full.window.render(&image);  // the ranges the points below are placed with
    const std::vector<Shown> shown = shownPoints(full);
    int distinct = 0;
    for (const Shown &trace : shown)
        distinct += static_cast<int>(trace.points.size());

    using Clock = std::chrono::steady_clock;
    double gridSeconds = 0, bareSeconds = 0, blankSeconds = 0;
    bool useSecond = true;
    for (auto _ : state) {
        if (newLists) {
            full.charts.setSweep(useSecond ? second : first);
            useSecond = !useSecond;
        }
        const auto t0 = Clock::now();
        full.window.render(&image);
        const auto t1 = Clock::now();
        blank.window.render(&image);
        const auto t2 = Clock::now();
        {
            QPainter painter(&image);
            for (const Shown &trace : shown) {
                painter.setPen(trace.pen);
                painter.drawPoints(trace.points);
            }
        }
        const auto t3 = Clock::now();
        const double g = std::chrono::duration<double>(t1 - t0).count();
        gridSeconds += g;
        blankSeconds += std::chrono::duration<double>(t2 - t1).count();
        bareSeconds += std::chrono::duration<double>(t3 - t1).count();
        state.SetIterationTime(g);
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["bare_ms"] = bareSeconds / iterations * 1e3;
    state.counters["blank_ms"] = blankSeconds / iterations * 1e3;
    state.counters["ratio"] = gridSeconds / bareSeconds;
    state.counters["pixels"] = distinct;
    state.counters["charts"] = static_cast<double>(full.shown().size());
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const auto add = [](const char *name, bool newLists, bool reduce) {
        benchmark::RegisterBenchmark(name, renderGrid, newLists, reduce)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    };
    add("GridMillion/Repaint", false, true);
    add("GridMillion/NewSweep", true, true);
    // For comparison: the charts drawing every sample.
    add("GridMillion/RepaintEverySample", false, false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
