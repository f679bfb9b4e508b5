#pragma once
// Series equivalent capacitance in farads against frequency ("S11 Serial C"); the fixed
// limits are typed and shown in pF, the labels are in the SI form.

#include "gui/Charts/LinearValue.h"

namespace wavelore {

class CapacitanceChart : public LinearValueChart {
    Q_OBJECT
public:
    explicit CapacitanceChart(const QString &name = {}, QWidget *parent = nullptr);

    double value(const Datapoint &d) const override { return quantities::seriesCapacitance(d); }
    CapacitanceChart *copy() const override;

protected:
    charts::AxisRange valueRange() const override;
    charts::ValueGrid valueGrid(const charts::AxisRange &range) const override;
};

}  // namespace wavelore
