/*
 * Computes and draws the charts that plot two quantities per sample. cacheQuantities splits every
 * data and reference sample into its first and second quantity once per pair of lists, and the
 * extents and drawTwoTraces then read those four vectors by sample index rather than calling
 * quantities again. They index the vectors with positions in data() and reference(), so
 * cacheQuantities has to run after a list changes and before they do. Memory traces are not
 * cached: their quantities are worked out per sample both for the extent and when drawn. Markers
 * are drawn, and found, on both of their sample's rows.
 */
#include "gui/Charts/TwoTrace.h"

#include "gui/Marker/Marker.h"

#include <QPainter>

#include <cmath>
#include <limits>
#include <tuple>

namespace wavelore {

namespace {
// Legend strokes are opaque and 2 pixels wide whatever the trace colour's alpha, so a translucent
// trace colour still reads clearly in the legend; the colour is taken by value, so the caller's
// colour keeps its alpha.
QPen legendPen(QColor color)
{
    color.setAlpha(255);
    return QPen(color, 2);
}

// The distance of a point to the nearer of two rows at one column.
double distanceToNearer(int x, int y, int column, std::optional<int> row1, std::optional<int> row2)
{
    // Starting at infinity, a sample with neither row gets an infinite distance and can never win
    // in getNearestMarker. Example: point (10, 40), column 12, rows 30 and 45: dy is 5 and the
    // distance is hypot(2, 5), about 5.39.
    double dy = std::numeric_limits<double>::infinity();
    for (const auto &row : {row1, row2})
        if (row)
            dy = std::min(dy, std::abs(static_cast<double>(*row - y)));
    return std::hypot(static_cast<double>(column - x), dy);
}
}  // namespace

Marker *TwoTraceChart::getNearestMarker(int x, int y) const
{
    const DataList &samples = data();
    Marker *nearest = nullptr;
    // With 1e6 as the first best, a marker whose sample has no row at all is never picked; if no
    // marker qualifies, null is returned.
    double best = 1e6;
    for (Marker *marker : markerList()) {
        // Markers whose location falls outside the current data are skipped, not clamped to the
        // last sample.
        if (marker->location < 0 || static_cast<std::size_t>(marker->location) >= samples.size())
            continue;
        const Datapoint &d = samples[static_cast<std::size_t>(marker->location)];
        const double distance = distanceToNearer(x, y, getXPosition(d), getReYPosition(d), getImYPosition(d));
        if (distance < best) {
            best = distance;
            nearest = marker;
        }
    }
    return nearest;
}

void TwoTraceChart::drawChart(QPainter &painter)
{
    painter.setPen(textColor);
    painter.drawText(10, 15, QStringLiteral("R"));
    // "X" sits 10 pixels right of the plot's right edge, above the second quantity's strokes in
    // the legend.
    painter.drawText(leftMargin + chartWidth + 10, 15, QStringLiteral("X"));
    // Clear of the legend strokes beside "R" and of those before "X".
    drawHeader(painter, {std::max(leftMargin + 5, 30), leftMargin + chartWidth - 4}, name + nameSuffix);
    // The two axes overshoot the plot by 5 pixels at their ends.
    painter.setPen(foregroundColor);
    painter.drawLine(leftMargin, topMargin - 5, leftMargin, topMargin + chartHeight + 5);
    painter.drawLine(leftMargin - 5, topMargin + chartHeight, leftMargin + chartWidth + 5,
                     topMargin + chartHeight);
}

void TwoTraceChart::drawWideGrid(QPainter &painter, const charts::ValueGrid &grid)
{
    painter.setPen(foregroundColor);
    for (int y : grid.rows)
        painter.drawLine(leftMargin - 5, y, leftMargin + chartWidth + 5, y);
    painter.setPen(textColor);
    for (const charts::TextAt &label : grid.labels)
        painter.drawText(label.x, label.y, label.text);
}

void TwoTraceChart::cacheQuantities()
{
    // When both lists are the same as at the last split, the four vectors are still current and
    // nothing is recomputed.
    if (quantitiesData_ == sharedData() && quantitiesReference_ == sharedReference())
        return;
    quantitiesData_ = sharedData();
    quantitiesReference_ = sharedReference();
    // Both vectors are resized to the list's length, so an empty list leaves them empty, and
    // values that are not finite are stored as they come.
    const auto split = [this](const DataList &list, std::vector<double> &first, std::vector<double> &second) {
        first.resize(list.size());
        second.resize(list.size());
        for (std::size_t i = 0; i < list.size(); ++i)
            std::tie(first[i], second[i]) = quantities(list[i]);
    };
    split(data(), dataFirst, dataSecond);
    split(reference(), referenceFirst, referenceSecond);
}

void TwoTraceChart::addExtent(charts::Extent &extent, const std::vector<double> &dataValues,
                              const std::vector<double> &referenceValues, bool second) const
{
    // Every data value counts, whatever its frequency; reference and memory samples count only
    // inside fstart to fstop.
    for (double v : dataValues)
        extent.add(v);
    const DataList &ref = reference();
    // The bound on both sizes keeps a reference vector shorter than the list from being read past
    // its end.
    for (std::size_t i = 0; i < ref.size() && i < referenceValues.size(); ++i)
        if (ref[i].freq >= fstart && ref[i].freq <= fstop)
            extent.add(referenceValues[i]);
    for (const MemoryDrawing &memory : memoryTraces())
        for (const Datapoint &d : memoryList(memory))
            if (d.freq >= fstart && d.freq <= fstop) {
                // Memory samples are not cached, so their quantities are computed here; bothExtent
                // computes them twice, once per quantity.
                const auto [r, x] = quantities(d);
                extent.add(second ? x : r);
            }
}

charts::Extent TwoTraceChart::firstExtent(double startMin, double startMax) const
{
    charts::Extent extent{startMin, startMax};
    addExtent(extent, dataFirst, referenceFirst, false);
    return extent;
}

charts::Extent TwoTraceChart::secondExtent(double startMin, double startMax) const
{
    charts::Extent extent{startMin, startMax};
    addExtent(extent, dataSecond, referenceSecond, true);
    return extent;
}

charts::Extent TwoTraceChart::bothExtent(double startMin, double startMax) const
{
    charts::Extent extent{startMin, startMax};
    addExtent(extent, dataFirst, referenceFirst, false);
    addExtent(extent, dataSecond, referenceSecond, true);
    return extent;
}

void TwoTraceChart::drawTwoTraces(QPainter &painter)
{
    // The second quantity's legend strokes start at the plot's right edge, under the "X" label;
    // the first quantity's sit at x 20 to 25, beside "R". Data strokes are at row 9, reference
    // strokes at row 14.
    const int right = leftMargin + chartWidth;
    if (!data().empty()) {
        painter.setPen(legendPen(sweepColor));
        painter.drawLine(20, 9, 25, 9);
        painter.setPen(legendPen(secondarySweepColor));
        painter.drawLine(right, 9, right + 5, 9);
    }
    if (!reference().empty()) {
        painter.setPen(legendPen(referenceColor));
        painter.drawLine(20, 14, 25, 14);
        painter.setPen(legendPen(secondaryReferenceColor));
        painter.drawLine(right, 14, right + 5, 14);
    }

    // Each row function looks up the cached value by the sample index drawTrace passes, so it must
    // be handed the same list the vector was split from; the vectors are members and outlive the
    // draw.
    const auto rowIn = [](const std::vector<double> &values, auto rowOf) {
        return [&values, rowOf](const Datapoint &, std::size_t i) { return rowOf(values[i]); };
    };
    const auto first = [this](double v) { return reRow(v); };
    const auto second = [this](double v) { return imRow(v); };
    // Memory traces are drawn once per quantity and first, so the data and reference traces drawn
    // after them paint over them.
    drawMemoryTraces(painter, [this](const Datapoint &d, std::size_t) { return getReYPosition(d); });
    drawMemoryTraces(painter, [this](const Datapoint &d, std::size_t) { return getImYPosition(d); });
    drawTrace(painter, data(), sweepColor, rowIn(dataFirst, first));
    drawTrace(painter, data(), secondarySweepColor, rowIn(dataSecond, second));
    drawTrace(painter, reference(), referenceColor, rowIn(referenceFirst, first));
    drawTrace(painter, reference(), secondaryReferenceColor, rowIn(referenceSecond, second));

    // A marker gets both symbols even where a quantity lies outside the plot.
    const QList<Marker *> markers = markerList();
    // A marker's number is its position in the list plus one, so skipped markers leave gaps rather
    // than renumbering the rest.
    for (qsizetype n = 0; n < markers.size(); ++n) {
        const Marker *marker = markers[n];
        if (marker->location < 0 || static_cast<std::size_t>(marker->location) >= data().size())
            continue;
        const auto index = static_cast<std::size_t>(marker->location);
        const int x = getXPosition(data()[index]);
        // A missing row (outside the plot or not finite) drops only that symbol; the other
        // quantity's symbol is still drawn.
        for (const std::optional<int> y : {reRow(dataFirst[index]), imRow(dataSecond[index])})
            if (y)
                drawMarker(x, *y, painter, marker->color, static_cast<int>(n) + 1);
    }
}

}  // namespace wavelore
