#pragma once
// What the chart benchmarks share: a sweep of a resonator's S11 and a band-pass filter's
// S21, and the points a set of charts shows, each pixel once, as a bare QPainter would
// draw them (the bare bound of a repaint).
#include "core/RFTools.h"
#include "gui/Charts/Chart.h"

#include <QPen>
#include <QPolygon>
#include <QWidget>

#include <vector>

namespace wavelore::bench {

SweepLists resonatorAndFilter(int points);

struct ShownTrace {
    QPolygon points;  // in the coordinates of the window the charts are in
    QPen pen;
};
std::vector<ShownTrace> shownPoints(const std::vector<Chart *> &charts, const QWidget &window);
// Draws the traces onto a device as a bare painter: one call per trace.
void drawBare(QPaintDevice &device, const std::vector<ShownTrace> &traces);

}  // namespace wavelore::bench
