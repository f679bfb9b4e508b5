/*
 * Draws samples on a square reflection plane and keeps their placed points between repaints.
 * drawValues places the data and the reference into kept batches, keyed by everything that can
 * move a point. While that key holds, only the changed stretch of the data is placed again.
 * dataArrived chooses between a full repaint and a repaint of just the area around the changed
 * samples. Both merge pending changes into tracesStale_ through takeChanges, and drawValues
 * records the data and markers it painted for dataArrived to compare against next time. Mouse
 * moves send the active marker to the nearest sample, and resizes keep the plot square.
 */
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
    // Until setUpPlane or a resize, the plot is the widget less 40 pixels each way.
    chartWidth = width() - 40;
    chartHeight = height() - 40;
}

void SquareChart::setUpPlane()
{
    chartWidth = chartHeight = 250;
    // The extra 40 pixels leave a 20-pixel border on each side of the 250-pixel plot.
    setMinimumSize(chartWidth + 40, chartHeight + 40);
    setBackgroundColor(backgroundColor);
    setAutoFillBackground(true);
}

void SquareChart::placeTrace(TraceBatch &batch, const TraceBatch::Drawing &drawing, const DataList &list,
                             std::int64_t low, std::int64_t high) const
{
    batch.start(drawing, list.size());
    placeStretch(batch, list, 0, list.size(), low, high);
    batch.finish();
}

void SquareChart::placeStretch(TraceBatch &batch, const DataList &list, std::size_t first, std::size_t last,
                               std::int64_t low, std::int64_t high) const
{
    clearUpperVectorHalves();  // after the painting so far
    const Placement at = placement();
    const bool lines = drawLines;
    const bool skipRepeats = batch.ignoresRepeats();
    // The line from the sample before the stretch starts where placing every sample would.
    std::optional<QPoint> previous = first > 0 ? at.point(list[first - 1]) : std::nullopt;
    for (std::size_t i = first; i < last; ++i) {
        const Datapoint &d = list[i];
        const std::optional<QPoint> point = at.point(d);
        // A sample outside low to high, inclusive, adds nothing, but its point still becomes
        // previous, so the next sample's line starts there. A sample with no point clears
        // previous, so no line bridges the gap.
        if (point && d.freq >= low && d.freq <= high) {
            // When repeats are ignored, a sample on the same point as the one before adds neither
            // a point nor a line.
            if (skipRepeats && previous == point)
                continue;
            batch.addPoint(*point);
            if (lines && previous)
                batch.addLine(*previous, *point);
        }
        previous = point;
    }
}

std::pair<std::int64_t, std::int64_t> SquareChart::referenceRange() const
{
    // The bounds are the first and last frequencies of the data, or of the reference when there is
    // no data. With both lists empty, they are 0 and 0.
    const DataList &range = data().empty() ? reference() : data();
    if (range.empty())
        return {0, 0};
    return {range.front().freq, range.back().freq};
}

void SquareChart::takeChanges()
{
    // If either the pending or the new change is whole, the pending state becomes Stretch{}.
    // Otherwise a partial change widens the pending stretch to cover both, so 10 to 20 and 15 to
    // 30 give 10 to 30.
    const Stretch changed = takeDataStretch();
    if (tracesStale_.whole || changed.whole)
        tracesStale_ = Stretch{};
    else if (!changed.empty())
        tracesStale_ = tracesStale_.empty()
                           ? changed
                           : Stretch{std::min(tracesStale_.from, changed.from), std::max(tracesStale_.to, changed.to), false};
}

void SquareChart::dataArrived()
{
    // Hidden, nothing is made: showing the chart repaints it whole.
    if (!isVisible())
        return;
    // The old list is kept so the old points of the changed samples can be compared with the new
    // ones below.
    const SharedData before = placedData_;
    takeChanges();
    // The reference's frequency range limits where it is drawn, so a new range moves its points.
    const bool sameReference =
        reference().empty() || (keptKey_ && keptKey_->low == referenceRange().first && keptKey_->high == referenceRange().second);
    // A full repaint is needed when no painting is kept, the change is whole, the reference range
    // moved or the markers moved. Redrawing one area cannot cover those.
    if (!before || !keptKey_ || tracesStale_.whole || !sameReference || paintedMarkers_ != markerLocations()) {
        update();
        return;
    }
    // The changed samples, the one before (its line to them) and the one after, as drawn so
    // far and as they are now.
    const Placement at = placement();
    QRect changed;
    for (const DataList *list : {before.get(), &data()}) {
        // The stretch is widened by one sample on each side and clamped to each list's size. For
        // example, a change over 5 to 8 covers samples 4 to 8 in a list of nine or more.
        const std::size_t first = tracesStale_.from > 0 ? tracesStale_.from - 1 : 0;
        const std::size_t last = std::min(tracesStale_.to + 1, list->size());
        for (std::size_t i = first; i < last; ++i)
            if (const auto point = at.point((*list)[i]))
                changed |= QRect(*point, QSize(1, 1));
    }
    // None of the changed samples has a point on the plot, so nothing needs repainting.
    if (changed.isNull())
        return;
    // Wide enough for the pens and for a marker with its number on a changed sample.
    const int pad = std::max(lineThickness, pointSize) + 2 * markerHalfWidth + 24;
    update(changed.adjusted(-pad, -pad, pad, pad));
}

void SquareChart::drawValues(QPainter &painter)
{
    const DataList &samples = data();
    const DataList &ref = reference();
    if (samples.empty() && ref.empty())
        return;

    // The points stay where they are while the plot and the drawing do; of new data, only
    // the changed stretch is placed again.
    takeChanges();
    // With no reference, the bounds are 0 and 0, and the key records them as such.
    const auto [low, high] = ref.empty() ? std::pair<std::int64_t, std::int64_t>{} : referenceRange();
    // A change in the reference list or its range, the widget or plot size, the line mode or
    // either pen makes the kept points invalid.
    const TracesKey key{sharedReference(),
                        low,
                        high,
                        size(),
                        chartWidth,
                        chartHeight,
                        drawLines,
                        drawingOf(painter, sweepColor),
                        drawingOf(painter, referenceColor)};
    const auto placer = [this](const DataList &list, std::int64_t from, std::int64_t to) {
        return [this, &list, from, to](TraceBatch &batch, std::size_t first, std::size_t last) {
            placeStretch(batch, list, first, last, from, to);
        };
    };
    // The data is never clipped by frequency, so its bounds cover every int64 value.
    constexpr std::int64_t everywhere[] = {std::numeric_limits<std::int64_t>::min(),
                                           std::numeric_limits<std::int64_t>::max()};
    // A new key or a whole change places both lists again from scratch. Otherwise only the stale
    // stretch of the data is placed again, which also happens when the list's length changed. The
    // reference is only ever placed whole.
    if (keptKey_ != key || tracesStale_.whole) {
        keptKey_.reset();
        keptData_.placeAll(key.dataDrawing, samples.size(), placer(samples, everywhere[0], everywhere[1]));
        // The reference only where the data is (its own range when there is no data).
        keptReference_.placeAll(key.referenceDrawing, ref.size(), placer(ref, low, high));
        keptKey_ = key;
    } else if (!tracesStale_.empty() || (placedData_ && placedData_->size() != samples.size())) {
        // The start is clamped to the list size, so a shrunk list still gets a start inside it.
        keptData_.place(key.dataDrawing, samples.size(), std::min(tracesStale_.from, samples.size()),
                        tracesStale_.to, placer(samples, everywhere[0], everywhere[1]));
    }
    // All pending changes are now placed. The empty stretch and the recorded data and markers are
    // what dataArrived compares against next.
    tracesStale_ = Stretch{0, 0, false};
    placedData_ = sharedData();
    paintedMarkers_ = markerLocations();
    const QRect area = paintedArea(painter);
    // Memory traces and the overlay are placed afresh on every repaint. Only the sweep and the
    // reference are kept between repaints.
    for (const MemoryDrawing &memory : memoryTraces()) {
        TraceBatch &batch = reusedBatch();
        placeTrace(batch, drawingOf(painter, memory.color), memoryList(memory), everywhere[0], everywhere[1]);
        drawBatch(painter, batch, memory.color);
    }
    keptData_.draw(painter, sweepColor, lineThickness, pointSize, area);
    keptReference_.draw(painter, referenceColor, lineThickness, pointSize, area);
    if (drawsOverlay() && !overlay().empty()) {
        TraceBatch &batch = reusedBatch();
        placeTrace(batch, drawingOf(painter, secondarySweepColor), overlay(), everywhere[0], everywhere[1]);
        drawBatch(painter, batch, secondarySweepColor);
    }

    const QList<Marker *> markers = markerList();
    for (qsizetype n = 0; n < markers.size(); ++n) {
        const Marker *marker = markers[n];
        // A marker whose location falls outside the data list is skipped, but it still counts in
        // the numbering, so the marker at index n always gets label n+1.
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
    // The pointer position is taken relative to the top-left of the centred square plot.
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
    // Each sample is measured by its distance from the pointer, with the real part plotted right
    // of the centre and the imaginary part above it. On a tie, the earlier sample wins.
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
    // The plot is the shorter side less 40 pixels, so a 400 by 300 resize gives a 260 by 260 plot.
    chartWidth = chartHeight = std::min(size.width(), size.height()) - 40;
    update();
}

}  // namespace wavelore
