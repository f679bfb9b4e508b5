#pragma once
// The base of the charts on the reflection plane: keeps the plot square.

#include "core/Charts/ChartText.h"
#include "gui/Charts/Chart.h"
#include "gui/Charts/ChunkedTrace.h"

#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace wavelore {

// Samples are drawn at their complex value: the unit circle is the edge of the plot, a
// square of side chartWidth centred in the widget. The Smith and polar charts share the
// traces, the markers and the choice of a marker by pointer.
class SquareChart : public Chart {
    Q_OBJECT
public:
    explicit SquareChart(const QString &name = {}, QWidget *parent = nullptr);

    int getXPosition(const Datapoint &d) const final { return placement().column(d); }
    // None for a sample whose value is not finite.
    std::optional<int> getYPosition(const Datapoint &d) const final
    {
        const std::optional<QPoint> point = placement().point(d);
        return point ? std::optional<int>(point->y()) : std::nullopt;
    }

protected:
    // What the Smith and polar charts set up: a 250 x 250 plot and the background fill.
    void setUpPlane();
    int centerX() const { return width() / 2; }
    int centerY() const { return height() / 2; }
    // The data, the reference (inside the data's frequency range) and the overlay where the
    // chart draws one, then the markers.
    void drawValues(QPainter &painter);
    // The points of the samples from low to high Hz and the lines joining them.
    void placeTrace(TraceBatch &batch, const TraceBatch::Drawing &drawing, const DataList &list,
                    std::int64_t low, std::int64_t high) const;
    // Samples [first, last) of them into a started batch, joined to the sample before.
    void placeStretch(TraceBatch &batch, const DataList &list, std::size_t first, std::size_t last,
                      std::int64_t low, std::int64_t high) const;
    // New data: visible, only the part of the plane around the changed samples is repainted
    // when nothing else of the picture changes with them.
    void dataArrived() override;
    // Moves the active marker to the sample drawn nearest to the pointer.
    void mouseMoveEvent(QMouseEvent *event) override;

    // In the grid the widget stays square (its width follows its height); a pop-out keeps
    // the shape the user gives it and the plot takes the shorter side.
    void resizeEvent(QResizeEvent *event) override;

private:
    // Where samples are drawn on the plot as it is now. Inline and held by value: a trace
    // places every sample, and the numbers stay in registers through the loop.
    struct Placement {
        double centreX, centreY, width, height;
        int column(const Datapoint &d) const { return charts::truncate(centreX + d.re * width / 2.0); }
        int row(const Datapoint &d) const { return charts::truncate(centreY - d.im * height / 2.0); }
        // None for a sample whose value is not finite.
        std::optional<QPoint> point(const Datapoint &d) const
        {
            if (!std::isfinite(d.re) || !std::isfinite(d.im))
                return std::nullopt;
            return QPoint(column(d), row(d));
        }
    };
    Placement placement() const
    {
        return {this->width() / 2.0, this->height() / 2.0, double(chartWidth), double(chartHeight)};
    }

    // What the kept traces were placed with.
    struct TracesKey {
        SharedData reference;
        std::int64_t low = 0, high = 0;  // the reference's frequencies drawn
        QSize size;
        int chartWidth = 0, chartHeight = 0;
        bool lines = false;
        TraceBatch::Drawing dataDrawing, referenceDrawing;
        bool operator==(const TracesKey &) const = default;
    };
    std::optional<TracesKey> keptKey_;
    ChunkedTrace keptData_, keptReference_;
    // The data samples changed since the kept data trace was placed (whole: all), and the
    // list it was placed from.
    Stretch tracesStale_;
    SharedData placedData_;
    std::vector<int> paintedMarkers_;
    // Takes the data's changed stretch into tracesStale_.
    void takeChanges();
    // The reference's frequencies drawn: those of the data, else its own.
    std::pair<std::int64_t, std::int64_t> referenceRange() const;
};

}  // namespace wavelore
