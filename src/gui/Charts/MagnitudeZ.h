#pragma once
// Magnitude of the impedance (50 Ω reference) against frequency ("S11 |Z|").

#include "gui/Charts/Frequency.h"

namespace wavelore {

class MagnitudeZChart : public FrequencyChart {
    Q_OBJECT
public:
    explicit MagnitudeZChart(const QString &name = {}, QWidget *parent = nullptr);

    // Value range of the last repaint.
    double minValue = 0;
    double maxValue = 100;
    double span = 100;

    // Infinite for a reflection of exactly 1.
    static double magnitudeZ(const Datapoint &d) { return std::abs(d.impedance()); }

    std::optional<int> getYPosition(const Datapoint &d) const override;
    std::vector<double> valueAtPosition(int y) const override;
    MagnitudeZChart *copy() const override;

protected:
    void drawValues(QPainter &painter) override;

private:
    charts::AxisRange range_;
    charts::ValueScale scale() const { return charts::makeScale(range_, topMargin, chartHeight); }
};

}  // namespace wavelore
