#pragma once
// The base of the charts on the reflection plane: keeps the plot square.

#include "gui/Charts/Chart.h"

namespace wavelore {

// Samples are drawn at their complex value: the unit circle is the edge of the plot, a
// square of side chartWidth centred in the widget. The Smith and polar charts share the
// traces, the markers and the choice of a marker by pointer.
class SquareChart : public Chart {
    Q_OBJECT
public:
    explicit SquareChart(const QString &name = {}, QWidget *parent = nullptr);

    int getXPosition(const Datapoint &d) const override;
    // None for a sample whose value is not finite.
    std::optional<int> getYPosition(const Datapoint &d) const override;

protected:
    // What the Smith and polar charts set up: a 250 x 250 plot and the background fill.
    void setUpPlane();
    int centerX() const { return width() / 2; }
    int centerY() const { return height() / 2; }
    // The data and the reference (inside the data's frequency range), then the markers.
    void drawValues(QPainter &painter);
    // Moves the active marker to the sample drawn nearest to the pointer.
    void mouseMoveEvent(QMouseEvent *event) override;

    // In the grid the widget stays square (its width follows its height); a pop-out keeps
    // the shape the user gives it and the plot takes the shorter side.
    void resizeEvent(QResizeEvent *event) override;
};

}  // namespace wavelore
