/*
 * Declares the linear magnitude chart: value() gives the magnitude of each sample, and the chart
 * supplies its own range, grid and SWR guide lines to the shared LinearValueChart drawing.
 */
#pragma once
// Linear reflection or transmission magnitude against frequency ("|S11|", "|S21|").

#include "gui/Charts/LinearValue.h"

namespace wavelore {

class MagnitudeChart : public LinearValueChart {
    Q_OBJECT
public:
    explicit MagnitudeChart(const QString &name = {}, QWidget *parent = nullptr);

    // This one value is cached for drawing, exported and used for memory traces.
    double value(const Datapoint &d) const override { return quantities::magnitude(d); }
    MagnitudeChart *copy() const override;

protected:
    charts::AxisRange valueRange() const override;
    charts::ValueGrid valueGrid(const charts::AxisRange &range) const override;
    void drawGuides(QPainter &painter, const charts::ValueScale &scale) override;
};

}  // namespace wavelore
