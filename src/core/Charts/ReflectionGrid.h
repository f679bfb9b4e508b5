#pragma once
// Grids of the charts on the reflection plane: the Smith chart's circles and arcs, the
// polar chart's circles and spokes, and the SWR circles.

#include <QLine>
#include <QPoint>
#include <QRect>

#include <optional>
#include <vector>

namespace wavelore::charts {

struct Ellipse {
    QPoint center;
    int rx = 0;
    int ry = 0;
};

// An arc as QPainter draws it: a (normalised) bounding rectangle, start and span in
// sixteenths of a degree, 0 at three o'clock, counter-clockwise positive.
struct Arc {
    QRect rect;
    int start = 0;
    int span = 0;
};

struct SmithGrid {
    Ellipse outer;
    QLine axis;
    std::vector<Ellipse> resistance;  // r = 1, 2, 3, 5, 0.5, 0.2
    std::vector<Arc> reactance;       // x = 4, 2, 1, 0.5, 0.2: capacitive arc, then inductive
};

// Around the centre (cx, cy) with the plot size w x h.
SmithGrid smithGrid(int cx, int cy, int w, int h);

struct PolarGrid {
    Ellipse outer;
    Ellipse half;
    std::vector<QLine> lines;  // horizontal and vertical axes, two diagonals
};
PolarGrid polarGrid(int cx, int cy, int w, int h);

// The radius of an SWR circle on a plot w wide: (s - 1) / (s + 1) * w / 2 rounded, an exact
// half to even; none for s <= 1 (or not finite).
std::optional<int> swrCircleRadius(double swr, int w);

}  // namespace wavelore::charts
