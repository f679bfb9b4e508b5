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
    std::vector<Chart *> shown() const { return bench::shownCharts(*window.chartGrid()); }
};

void renderWindow(benchmark::State &state, bool newSweep)
{
    Window full;
    Window blank;
    const SweepLists first = bench::resonatorAndFilter(POINTS);
    full.window.saveData(*first.s11, *first.s21);
    full.window.session().announceLists();
    QImage image(full.window.size(), QImage::Format_ARGB32_Premultiplied);
    full.window.render(&image);  // the ranges the points below are placed with
    const std::vector<bench::ShownTrace> shown = bench::shownPoints(full.shown(), full.window);

    bench::timeBesideBare(
        state,
        [&] {
            if (newSweep)
                full.window.saveData(*first.s11, *first.s21);  // new lists of the same values
        },
        [&] {
            if (newSweep)
                full.window.session().announceLists();
            full.window.render(&image);
        },
        [&] {
            blank.window.render(&image);
            bench::drawBare(image, shown);
        });
    state.counters["pixels"] = bench::pixelCount(shown);
    state.counters["charts"] = static_cast<double>(full.shown().size());
}

}  // namespace

int main(int argc, char **argv)
{
    // A settings store of its own: the default window, and nothing of the user's touched.
    QTemporaryDir settings;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    return bench::runPaintingBenchmarks(argc, argv, [] {
        const auto add = [](const char *name, bool newSweep) {
            benchmark::RegisterBenchmark(name, renderWindow, newSweep)->UseManualTime()->Unit(benchmark::kMillisecond);
        };
        add("MainWindowMillion/Repaint", false);
        add("MainWindowMillion/NewSweep", true);
    });
}
