#pragma once
// Magnitude of the impedance (50 Ω reference) against frequency ("S11 |Z|").

#include "gui/Charts/LinearValue.h"

namespace wavelore {

class MagnitudeZChart : public LinearValueChart {
    Q_OBJECT
public:
    explicit MagnitudeZChart(const QString &name = {}, QWidget *parent = nullptr);

    // Infinite for a reflection of exactly 1.
    double value(const Datapoint &d) const override { return quantities::impedanceMagnitude(d); }
    MagnitudeZChart *copy() const override;

protected:
    charts::AxisRange valueRange() const override;
    charts::ValueGrid valueGrid(const charts::AxisRange &range) const override;
};

}  // namespace wavelore
