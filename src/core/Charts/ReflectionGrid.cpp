/*
 * Builds the pixel geometry of the Smith and polar grids around a centre, and the radius of an SWR
 * circle; fractional sizes are truncated toward zero through ti.
 */
#include "core/Charts/ReflectionGrid.h"

#include "core/Charts/ChartText.h"
#include "core/Charts/ValueAxis.h"

#include <cmath>
#include <numbers>

namespace wavelore::charts {

namespace {
int ti(double v)
{
    return truncate(v);
}

// The capacitive arc below the axis and its mirror image above it.
void addArcPair(std::vector<Arc> &arcs, int left, int top, int width, int height, int start, int span)
{
    arcs.push_back({QRect(left, top, width, height), start, span});
    // The mirror box sits one height higher, above the axis, and the negated angles reflect the
    // arc across it.
    arcs.push_back({QRect(left, top - height, width, height), -start, -span});
}
}  // namespace

SmithGrid smithGrid(int cx, int cy, int w, int h)
{
    SmithGrid grid;
    grid.outer = {{cx, cy}, ti(w / 2.0), ti(h / 2.0)};
    grid.axis = QLine(cx - ti(w / 2.0), cy, cx + ti(w / 2.0), cy);
    const struct {
        double offset;  // of the centre, as a fraction of w / 2
        double divisor;
    } circles[] = {{0.5, 4}, {2.0 / 3.0, 6}, {0.75, 8}, {5.0 / 6.0, 12}, {1.0 / 3.0, 3}, {1.0 / 6.0, 2.4}};
    for (const auto &c : circles)
        grid.resistance.push_back({{cx + ti(c.offset * w / 2.0), cy}, ti(w / c.divisor), ti(h / c.divisor)});

    // Each box has its top on the axis and its side equal to the diameter of the reactance circle.
    // x = 4 gives radius w/8, so the box is w/4 wide, starts at cx + 0.375w and ends at the right
    // edge.
    addArcPair(grid.reactance, cx + ti(0.375 * w), cy, ti(w / 4.0), ti(w / 4.0), 1440, 2432);
    addArcPair(grid.reactance, cx + ti(w / 4.0), cy, ti(w / 2.0), ti(h / 2.0), 1440, 2032);
    addArcPair(grid.reactance, cx, cy, w, h, 1440, 1440);
    addArcPair(grid.reactance, cx - ti(w / 2.0), cy, 2 * w, 2 * h, 1592, 696);
    addArcPair(grid.reactance, cx - 2 * w, cy, 5 * w, 5 * h, 1501, 301);
    return grid;
}

PolarGrid polarGrid(int cx, int cy, int w, int h)
{
    PolarGrid grid;
    grid.outer = {{cx, cy}, ti(w / 2.0), ti(h / 2.0)};
    grid.half = {{cx, cy}, ti(w / 4.0), ti(h / 4.0)};
    const int k = ti(h / 2.0 * std::sin(std::numbers::pi / 4));
    grid.lines = {QLine(cx - ti(w / 2.0), cy, cx + ti(w / 2.0), cy),
                  QLine(cx, cy - ti(h / 2.0), cx, cy + ti(h / 2.0)), QLine(cx + k, cy + k, cx - k, cy - k),
                  QLine(cx + k, cy - k, cx - k, cy + k)};
    return grid;
}

std::optional<int> swrCircleRadius(double swr, int w)
{
    // The negated test also refuses NaN. Example: s = 3 gives 0.5, so a plot w = 400 gives radius
    // 100.
    if (!(swr > 1.0) || !std::isfinite(swr))
        return std::nullopt;
    return roundEven(swrToGamma(swr) * w / 2.0);
}

}  // namespace wavelore::charts
