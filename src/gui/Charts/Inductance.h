#pragma once
// Series equivalent inductance in henries against frequency ("S11 Serial L"); the
// fixed limits are typed and shown in pH.

#include "gui/Charts/Frequency.h"

namespace wavelore {

class InductanceChart : public FrequencyChart {
    Q_OBJECT
public:
    explicit InductanceChart(const QString &name = {}, QWidget *parent = nullptr);

    // Value range of the last repaint, in H.
    double minValue = 0;
    double maxValue = 100e-12;
    double span = 100e-12;

    std::optional<int> getYPosition(const Datapoint &d) const override;
    // In pH, the unit of the fixed limits.
    std::vector<double> valueAtPosition(int y) const override;
    InductanceChart *copy() const override;

protected:
    void drawValues(QPainter &painter) override;

private:
    charts::AxisRange range_;
    charts::ValueScale scale() const { return charts::makeScale(range_, topMargin, chartHeight); }
};

}  // namespace wavelore
