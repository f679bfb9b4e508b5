#pragma once
// The real and imaginary parts of the sample on one axis ("S11 Real/Imaginary",
// "S21 Real/Imaginary"): the real part in the sweep colour, the imaginary part in the
// secondary sweep colour.

#include "gui/Charts/Frequency.h"

namespace wavelore {

class SParameterChart : public FrequencyChart {
    Q_OBJECT
public:
    explicit SParameterChart(const QString &name = {}, QWidget *parent = nullptr);

    // Value range of the last repaint.
    double minValue = -1;
    double maxValue = 1;
    double span = 2;

    std::optional<int> getReYPosition(const Datapoint &d) const;
    std::optional<int> getImYPosition(const Datapoint &d) const;
    // The real row.
    std::optional<int> getYPosition(const Datapoint &d) const override { return getReYPosition(d); }
    std::vector<double> valueAtPosition(int y) const override;
    SParameterChart *copy() const override;

protected:
    void drawChart(QPainter &painter) override;
    void drawValues(QPainter &painter) override;

private:
    charts::ValueScale scale() const { return charts::makeScale(range_, topMargin, chartHeight); }
    charts::AxisRange range_;
};

}  // namespace wavelore
