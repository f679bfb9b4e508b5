#pragma once
// Linear reflection or transmission magnitude against frequency ("|S11|", "|S21|").

#include "gui/Charts/Frequency.h"

namespace wavelore {

class MagnitudeChart : public FrequencyChart {
    Q_OBJECT
public:
    explicit MagnitudeChart(const QString &name = {}, QWidget *parent = nullptr);

    // Value range of the last repaint.
    double minValue = 0;
    double maxValue = 1;
    double span = 1;

    static double magnitude(const Datapoint &d) { return std::abs(d.z()); }

    std::optional<int> getYPosition(const Datapoint &d) const override;
    std::vector<double> valueAtPosition(int y) const override;
    MagnitudeChart *copy() const override;

protected:
    void drawValues(QPainter &painter) override;

private:
    charts::AxisRange range_;
    charts::ValueScale scale() const { return charts::makeScale(range_, topMargin, chartHeight); }
};

}  // namespace wavelore
