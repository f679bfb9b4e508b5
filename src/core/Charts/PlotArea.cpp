/*
 * Pixel arithmetic on the plot rectangle: clipping a segment at the top or bottom edge, finding a
 * band's columns, and building the boxes that wheel zoom and panning hand on. It also works out
 * the limits that a zoom between two positions fixes.
 */
#include "core/Charts/PlotArea.h"

#include "core/Charts/ChartText.h"
#include "core/NumberText.h"

#include <algorithm>
#include <cmath>

namespace wavelore::charts {

QPoint PlotArea::clipToward(QPoint inside, QPoint outside) const
{
    double edge = 0;
    if (outside.y() < top)
        edge = top;
    else if (outside.y() > bottom())
        edge = bottom();
    else
        return inside;
    const double dy = outside.y() - inside.y();
    if (dy == 0)
        return inside;  // parallel to the edge
    // t is the fraction of the segment at which it meets the edge: inside (10, 50), outside (30,
    // -50) and top 0 give t = 0.5 and the point (20, 0).
    const double t = (edge - inside.y()) / dy;
    return {truncate(inside.x() + t * (outside.x() - inside.x())), truncate(edge)};
}

std::optional<std::pair<int, int>> bandColumns(std::int64_t start, std::int64_t end, std::int64_t fstart,
                                               std::int64_t fstop, const PlotArea &plot,
                                               const std::function<int(std::int64_t)> &column)
{
    if (end < fstart || start > fstop)
        return std::nullopt;
    if (start < fstart && fstop < end)
        return std::nullopt;
    // The band starts no further left than one column inside the left edge and ends no further
    // right than the right edge.
    const int x1 = std::max(plot.left + 1, column(start));
    const int x2 = std::min(plot.right(), column(end));
    return std::make_pair(x1, x2);
}

std::optional<ZoomBox> wheelZoomBox(const PlotArea &plot, QPoint pointer, int angleDelta, bool keepX,
                                    bool keepY)
{
    if (angleDelta == 0 || plot.width <= 0 || plot.height <= 0)
        return std::nullopt;
    // r counts notches; fx and fy place the pointer as a fraction of the plot, never below 0.
    const double r = std::abs(angleDelta) / 120.0;
    const double fx = std::max(0, pointer.x() - plot.left) / static_cast<double>(plot.width);
    const double fy = std::max(0, pointer.y() - plot.top) / static_cast<double>(plot.height);
    if (angleDelta > 0) {
        // Zooming in cuts r tenths of each size, split by the pointer's fraction so the point
        // under it keeps its place. Example: width 500, one notch and fx 0.2 move the left edge in
        // by 10 and the right edge by 40.
        const double zx = keepX ? 0.0 : r * plot.width / 10.0;
        const double zy = keepY ? 0.0 : r * plot.height / 10.0;
        return ZoomBox{{truncate(plot.left + fx * zx), truncate(plot.top + fy * zy)},
                       {truncate(plot.right() - (1 - fx) * zx), truncate(plot.bottom() - (1 - fy) * zy)}};
    }
    // Ninths on the way out undo one notch in: a plot 450 wide grows by 50, back to 500.
    const double zx = keepX ? 0.0 : r * plot.width / 9.0;
    const double zy = keepY ? 0.0 : r * plot.height / 9.0;
    return ZoomBox{{truncate(plot.left - fx * zx), truncate(plot.top - fy * zy)},
                   {truncate(plot.right() + (1 - fx) * zx), truncate(plot.bottom() + (1 - fy) * zy)}};
}

ZoomBox panBox(const PlotArea &plot, int dx, int dy)
{
    return {{plot.left + dx, plot.top + dy}, {plot.right() + dx, plot.bottom() + dy}};
}

ZoomLimits zoomLimits(const std::vector<double> &values1, const std::vector<double> &values2, std::int64_t f1,
                      std::int64_t f2)
{
    ZoomLimits out;
    if (values1.size() == 1 && values2.size() == 1 && values1[0] != values2[0] && std::isfinite(values1[0]) &&
        std::isfinite(values2[0])) {
        const auto [low, high] = std::minmax(values1[0], values2[0]);
        // Values closer than the rounding keep the axis as it is, like equal ones.
        if (roundTo(low, 3) < roundTo(high, 3))
            out.values = std::make_pair(roundTo(low, 3), roundTo(high, 3));
    }
    // Both frequencies are clamped before they are compared: 0 and -5 both become 1 Hz, so they
    // fix no frequencies.
    f1 = std::max<std::int64_t>(1, f1);
    f2 = std::max<std::int64_t>(1, f2);
    if (f1 != f2)
        out.frequencies = std::minmax(f1, f2);
    return out;
}

}  // namespace wavelore::charts
