#pragma once
// Phase angle in degrees against frequency ("S11 Phase", "S21 Phase"), optionally unwrapped.

#include "gui/Charts/Frequency.h"

namespace wavelore {

class PhaseChart : public FrequencyChart {
    Q_OBJECT
public:
    explicit PhaseChart(const QString &name = {}, QWidget *parent = nullptr);

    // Angle range of the last repaint.
    double minAngle = -180;
    double maxAngle = 180;
    double span = 360;
    bool unwrap = false;
    QAction *action_unwrap = nullptr;

    void setUnwrap(bool unwrap);

    // The angle of a sample as drawn: unwrapped at its place in the data (or else in the
    // reference) while unwrap is on.
    double angle(const Datapoint &d) const;
    std::vector<std::string> exportColumns() const override { return columnOf(quantities::Quantity::S11Phase, quantities::Quantity::S21Phase); }
    std::vector<double> exportValues(const DataList &list, std::size_t index) const override
    {
        return {angle(list[index])};
    }
    std::optional<int> getYPosition(const Datapoint &d) const override;
    std::vector<double> valueAtPosition(int y) const override;
    PhaseChart *copy() const override;

protected:
    std::optional<int> limitRow(std::size_t, double value) const override { return scale().finiteRow(value); }
    void copyInto(Chart &target) const override;
    void drawValues(QPainter &painter) override;

private:
    // Unwrapped angles in degrees, one per sample, made at a repaint with unwrap on and new lists.
    std::vector<double> unwrappedData;
    std::vector<double> unwrappedReference;
    charts::AxisRange range_;
    charts::ValueScale scale() const { return charts::makeScale(range_, topMargin, chartHeight); }
    charts::AxisRange automaticRange() const;
};

}  // namespace wavelore
