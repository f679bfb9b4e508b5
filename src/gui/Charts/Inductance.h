#pragma once
// Series equivalent inductance in henries against frequency ("S11 Serial L"); the fixed
// limits are typed and shown in pH, the labels are in the SI form.

#include "gui/Charts/LinearValue.h"

namespace wavelore {

class InductanceChart : public LinearValueChart {
    Q_OBJECT
public:
    explicit InductanceChart(const QString &name = {}, QWidget *parent = nullptr);

    double value(const Datapoint &d) const override { return quantities::seriesInductance(d); }
    InductanceChart *copy() const override;

protected:
    charts::AxisRange valueRange() const override;
    charts::ValueGrid valueGrid(const charts::AxisRange &range) const override;
};

}  // namespace wavelore
