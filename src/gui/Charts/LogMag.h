#pragma once
// Magnitude in dB against frequency ("S11 Return Loss", "S21 Gain").

#include "gui/Charts/Frequency.h"

namespace wavelore {

class LogMagChart : public FrequencyChart {
    Q_OBJECT
public:
    explicit LogMagChart(const QString &name = {}, QWidget *parent = nullptr);

    // Value range of the last repaint.
    double minValue = -80;
    double maxValue = 10;
    double span = 90;
    // Plot -dB: return loss as a positive number.
    bool isInverted = false;

    // The dB value as drawn (negated when inverted); -inf for a zero magnitude.
    double logMag(const Datapoint &d) const { return isInverted ? -d.gain() : d.gain(); }

    std::optional<int> getYPosition(const Datapoint &d) const override;
    std::vector<double> valueAtPosition(int y) const override;
    LogMagChart *copy() const override;

protected:
    void copyInto(Chart &target) const override;
    void drawValues(QPainter &painter) override;

private:
    charts::AxisRange range_;
    charts::ValueScale scale() const { return charts::makeScale(range_, topMargin, chartHeight); }
};

}  // namespace wavelore
