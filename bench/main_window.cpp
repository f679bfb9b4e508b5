// The whole main window at its default size with a sweep of a million points (S11 of a
// resonator, S21 of a band-pass filter) in its default charts, rendered into an image:
// - Repaint: the lists stay the same (a marker moved, the window uncovered);
// - NewSweep: a new sweep has arrived: the window's refresh (markers, every chart's lists,
//   the summary) and the repaint; the sweep is stored before the clock starts, as the
//   sweep task stores it on its own thread.
// Next to it in the same iteration, the bare bound: the same window without data plus a
// bare QPainter drawing the points the charts show, each pixel once, with the same pens.
// "ratio" is window time / bare time.
#include "gui/ChartGrid.h"
#include "gui/Wavelore.h"
#include "support/MillionPoints.h"

#include <QApplication>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

using namespace wavelore;

namespace {

constexpr int POINTS = 1000000;

struct Window {
    Wavelore window;
    Window()
    {
        window.resize(Wavelore::DEFAULT_WIDTH, Wavelore::DEFAULT_HEIGHT);
        window.show();
        QApplication::processEvents();
    }
    std::vector<Chart *> shown() const
    {
        std::vector<Chart *> list;
        for (const ChartGrid::Cell &cell : ChartGrid::CELLS)
            if (Chart *chart = window.chartGrid()->chartAt(cell.row, cell.column))
                list.push_back(chart);
        return list;
    }
};

void renderWindow(benchmark::State &state, bool newSweep)
{
    Window full;
    Window blank;
    const SweepLists first = bench::resonatorAndFilter(POINTS);
    full.window.saveData(*first.s11, *first.s21);
    full.window.dataUpdated();
    QImage image(full.window.size(), QImage::Format_ARGB32_Premultiplied);
    full.window.render(&image);  // the ranges the points below are placed with
    const std::vector<bench::ShownTrace> shown = bench::shownPoints(full.shown(), full.window);
    int distinct = 0;
    for (const bench::ShownTrace &trace : shown)
        distinct += static_cast<int>(trace.points.size());

    bench::timeBesideBare(
        state,
        [&] {
            if (newSweep)
                full.window.saveData(*first.s11, *first.s21);  // new lists of the same values
        },
        [&] {
            if (newSweep)
                full.window.dataUpdated();
            full.window.render(&image);
        },
        [&] {
            blank.window.render(&image);
            bench::drawBare(image, shown);
        });
    state.counters["pixels"] = distinct;
    state.counters["charts"] = static_cast<double>(full.shown().size());
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A settings store of its own: the default window, and nothing of the user's touched.
    QTemporaryDir settings;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    const auto add = [](const char *name, bool newSweep) {
        benchmark::RegisterBenchmark(name, renderWindow, newSweep)->UseManualTime()->Unit(benchmark::kMillisecond);
    };
    add("MainWindowMillion/Repaint", false);
    add("MainWindowMillion/NewSweep", true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
