#pragma once
// The plot rectangle of a chart drawn against frequency and the arithmetic on it:
// which points are plotted, where a line leaves the plot, band areas, and the
// rectangles that wheel zoom and panning hand to the zoom.

#include <QPoint>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace wavelore::charts {

struct PlotArea {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    bool operator==(const PlotArea &) const = default;
    int right() const { return left + width; }
    int bottom() const { return top + height; }

    // Edges included.
    bool contains(int x, int y) const { return left <= x && x <= right() && top <= y && y <= bottom(); }
    // Where the segment from the inside point to the outside one crosses the top or the
    // bottom edge; the inside point itself when the outside one lies only beside the plot.
    QPoint clipToward(QPoint inside, QPoint outside) const;
};

// The columns x1 < x2 of a band's area, or nothing for a band that lies wholly outside
// fstart..fstop or strictly encloses the whole span.
std::optional<std::pair<int, int>> bandColumns(std::int64_t start, std::int64_t end, std::int64_t fstart,
                                               std::int64_t fstop, const PlotArea &plot,
                                               const std::function<int(std::int64_t)> &column);

struct ZoomBox {
    QPoint first;
    QPoint second;
};

// The rectangle one wheel turn zooms to: angleDelta in eighths of a degree (120 per notch),
// positive zooms in around the pointer; keepX / keepY leave that axis at its range.
// Nothing without a vertical turn.
std::optional<ZoomBox> wheelZoomBox(const PlotArea &plot, QPoint pointer, int angleDelta, bool keepX,
                                    bool keepY);

// The plot rectangle moved by (dx, dy) pixels: a pan step.
ZoomBox panBox(const PlotArea &plot, int dx, int dy);

// What a zoom to two positions fixes: the value limits (smaller first, rounded to three
// decimals) when both positions read exactly one value and the values differ, and the
// frequency limits (each at least 1 Hz) when they differ.
struct ZoomLimits {
    std::optional<std::pair<double, double>> values;
    std::optional<std::pair<std::int64_t, std::int64_t>> frequencies;
};
ZoomLimits zoomLimits(const std::vector<double> &values1, const std::vector<double> &values2, std::int64_t f1,
                      std::int64_t f2);

}  // namespace wavelore::charts
