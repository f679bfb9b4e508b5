#pragma once
// Series equivalent capacitance in farads against frequency ("S11 Serial C"); the
// fixed limits are typed and shown in pF.

#include "gui/Charts/Frequency.h"

namespace wavelore {

class CapacitanceChart : public FrequencyChart {
    Q_OBJECT
public:
    explicit CapacitanceChart(const QString &name = {}, QWidget *parent = nullptr);

    // Value range of the last repaint, in F.
    double minValue = 0;
    double maxValue = 100e-12;
    double span = 100e-12;

    std::optional<int> getYPosition(const Datapoint &d) const override;
    // In pF, the unit of the fixed limits.
    std::vector<double> valueAtPosition(int y) const override;
    CapacitanceChart *copy() const override;

protected:
    void drawValues(QPainter &painter) override;

private:
    charts::AxisRange range_;
    charts::ValueScale scale() const { return charts::makeScale(range_, topMargin, chartHeight); }
};

}  // namespace wavelore
