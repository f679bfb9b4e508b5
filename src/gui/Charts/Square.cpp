#include "gui/Charts/Square.h"

#include "core/Charts/ChartText.h"
#include "core/VectorState.h"
#include "gui/Marker/Widget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>
#include <limits>

namespace wavelore {

SquareChart::SquareChart(const QString &name, QWidget *parent) : Chart(name, parent)
{
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    chartWidth = width() - 40;
    chartHeight = height() - 40;
}

void SquareChart::setUpPlane()
{
    chartWidth = chartHeight = 250;
    setMinimumSize(chartWidth + 40, chartHeight + 40);
    setBackgroundColor(backgroundColor);
    setAutoFillBackground(true);
}

void SquareChart::placeTrace(TraceBatch &batch, const TraceBatch::Drawing &drawing, const DataList &list,
                             std::int64_t low, std::int64_t high) const
{
    batch.start(drawing, list.size());
    clearUpperVectorHalves();  // after the painting so far
    const Placement at = placement();
    const bool lines = drawLines;
    const bool skipRepeats = batch.ignoresRepeats();
    std::optional<QPoint> previous;
    for (const Datapoint &d : list) {
        const std::optional<QPoint> point = at.point(d);
        if (point && d.freq >= low && d.freq <= high) {
            if (skipRepeats && previous == point)
                continue;
            batch.addPoint(*point);
            if (lines && previous)
                batch.addLine(*previous, *point);
        }
        previous = point;
    }
    batch.finish();
}

void SquareChart::drawValues(QPainter &painter)
{
    const DataList &samples = data();
    const DataList &ref = reference();
    if (samples.empty() && ref.empty())
        return;

    // The points stay where they are while the lists, the plot and the drawing do.
    const TracesKey key{sharedData(),
                        sharedReference(),
                        size(),
                        chartWidth,
                        chartHeight,
                        drawLines,
                        drawingOf(painter, sweepColor),
                        drawingOf(painter, referenceColor)};
    if (keptKey_ != key) {
        keptKey_.reset();
        placeTrace(keptData_, key.dataDrawing, samples, std::numeric_limits<std::int64_t>::min(),
                   std::numeric_limits<std::int64_t>::max());
        // The reference only where the data is (its own range when there is no data).
        const DataList &range = samples.empty() ? ref : samples;
        placeTrace(keptReference_, key.referenceDrawing, ref, range.front().freq, range.back().freq);
        keptKey_ = key;
    }
    drawBatch(painter, keptData_, sweepColor);
    drawBatch(painter, keptReference_, referenceColor);
    if (drawsOverlay() && !overlay().empty()) {
        TraceBatch &batch = reusedBatch();
        placeTrace(batch, drawingOf(painter, secondarySweepColor), overlay(), std::numeric_limits<std::int64_t>::min(),
                   std::numeric_limits<std::int64_t>::max());
        drawBatch(painter, batch, secondarySweepColor);
    }

    const QList<Marker *> markers = markerList();
    for (qsizetype n = 0; n < markers.size(); ++n) {
        const Marker *marker = markers[n];
        if (marker->location < 0 || static_cast<std::size_t>(marker->location) >= samples.size())
            continue;
        if (const auto point = getPosition(samples[static_cast<std::size_t>(marker->location)]))
            drawMarker(point->x(), point->y(), painter, marker->color, static_cast<int>(n) + 1);
    }
}

void SquareChart::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() == Qt::RightButton) {
        event->ignore();
        return;
    }
    const QPointF pos = event->position();
    const double ax = pos.x() - (width() - chartWidth) / 2.0;
    const double ay = pos.y() - (height() - chartHeight) / 2.0;
    if (ax < 0 || ax > chartWidth || ay < 0 || ay > chartHeight || (data().empty() && reference().empty())) {
        event->ignore();
        return;
    }
    event->accept();
    const DataList &target = data().empty() ? reference() : data();
    const double cx = width() / 2.0;
    const double cy = height() / 2.0;
    const Datapoint *nearest = nullptr;
    double best = std::numeric_limits<double>::infinity();
    for (const Datapoint &d : target) {
        const double distance =
            std::hypot(cx + d.re * chartWidth / 2.0 - pos.x(), cy - d.im * chartHeight / 2.0 - pos.y());
        if (distance < best) {
            best = distance;
            nearest = &d;
        }
    }
    if (nearest)
        moveActiveMarkerTo(nearest->freq);
}

void SquareChart::resizeEvent(QResizeEvent *event)
{
    // The plot is a square sized by the shorter side and centred, in the grid as in a
    // pop-out. Forcing the widget itself square made a taller window take its width from
    // the marker column and push the grid out of the window.
    const QSize size = event->size();
    chartWidth = chartHeight = std::min(size.width(), size.height()) - 40;
    update();
}

}  // namespace wavelore
