/*
 * Builds what the painting benchmarks share: a sweep of a resonator's S11 and a filter's S21, the
 * charts a grid shows, the distinct window pixels each chart draws with its pen, and a bare
 * QPainter pass over them. shownPoints relies on the charts having been rendered once, so their
 * ranges are set.
 */
#include "support/MillionPoints.h"

#include "sim/Device.h"

#include <QApplication>
#include <QPainter>
#include <QSet>

namespace wavelore::bench {

SweepLists resonatorAndFilter(int points)
{
    const auto resonator = sim::parseDevice(QStringLiteral("series-rlc:r=10,l=1u,c=100p"));
    const auto filter = sim::parseDevice(QStringLiteral("bandpass:f0=15M,bw=4M,order=3,q=100"));
    DataList s11, s21;
    s11.reserve(static_cast<std::size_t>(points));
    s21.reserve(static_cast<std::size_t>(points));
    for (int i = 0; i < points; ++i) {
        // Frequencies run evenly from 1 MHz to 30 MHz, the last point giving 1000000 + 29000000 =
        // 30000000; the 64-bit product keeps 29000000 × 999999 from overflowing.
        const std::int64_t f = 1000000 + 29000000LL * i / (points - 1);
        const sim::SParameters r = resonator->at(static_cast<double>(f));
        const sim::SParameters s = filter->at(static_cast<double>(f));
        s11.push_back({f, r.s11.real(), r.s11.imag()});
        s21.push_back({f, s.s21.real(), s.s21.imag()});
    }
    return {shareData(std::move(s11)), shareData(std::move(s21))};
}

std::vector<Chart *> shownCharts(const ChartGrid &grid)
{
    std::vector<Chart *> list;
    // Charts come in the order of CELLS, and empty cells are skipped.
    for (const ChartGrid::Cell &cell : ChartGrid::CELLS)
        if (Chart *chart = grid.chartAt(cell.row, cell.column))
            list.push_back(chart);
    return list;
}

int pixelCount(const std::vector<ShownTrace> &traces)
{
    int count = 0;
    for (const ShownTrace &trace : traces)
        count += static_cast<int>(trace.points.size());
    return count;
}

std::vector<ShownTrace> shownPoints(const std::vector<Chart *> &charts, const QWidget &window)
{
    std::vector<ShownTrace> all;
    for (Chart *chart : charts) {
        // Duplicates are dropped within one chart only, so each chart draws each of its pixels
        // once.
        QSet<std::pair<int, int>> seen;
        ShownTrace trace;
        // Chart coordinates move into window coordinates because the bare drawing goes into the
        // window-sized image.
        const QPoint offset = chart->mapTo(&window, QPoint(0, 0));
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
        // A cosmetic pen keeps its width of pointSize pixels whatever the painter's transform.
        trace.pen.setCosmetic(true);
        all.push_back(std::move(trace));
    }
    return all;
}

void drawBare(QPaintDevice &device, const std::vector<ShownTrace> &traces)
{
    QPainter painter(&device);
    for (const ShownTrace &trace : traces) {
        painter.setPen(trace.pen);
        painter.drawPoints(trace.points);
    }
}

int runPaintingBenchmarks(int argc, char **argv, const std::function<void()> &add)
{
    // The offscreen platform lets the widgets paint with no display unless the caller chose a
    // platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    add();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace wavelore::bench
