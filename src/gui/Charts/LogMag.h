#pragma once
// Magnitude in dB against frequency ("S11 Return Loss", "S21 Gain").

#include "gui/Charts/LinearValue.h"

namespace wavelore {

class LogMagChart : public LinearValueChart {
    Q_OBJECT
public:
    explicit LogMagChart(const QString &name = {}, QWidget *parent = nullptr);

    // Plot -dB: return loss as a positive number.
    bool isInverted = false;

    // The dB value as drawn (negated when inverted); infinite for a zero magnitude.
    double value(const Datapoint &d) const override
    {
        const double db = decibels(d);
        return isInverted ? -db : db;
    }
    static double decibels(const Datapoint &d) { return quantities::decibels(d); }
    std::vector<std::string> exportColumns() const override
    {
        return columnOf(isInverted ? quantities::Quantity::S11ReturnLoss : quantities::Quantity::S11Decibels, quantities::Quantity::S21Gain);
    }
    int valueVariant() const override { return isInverted ? 1 : 0; }
    bool drawsOverlay() const override { return true; }
    bool showsTraceMath() const override { return true; }
    // How deep the overlay may widen the value range, in dB.
    static constexpr double OVERLAY_DEPTH = 30.0;
    LogMagChart *copy() const override;

protected:
    // Limits are in dB of the quantity itself: drawn negated with the return loss shown positive.
    std::optional<int> limitRow(std::size_t trace, double value) const override
    {
        return LinearValueChart::limitRow(trace, isInverted ? -value : value);
    }
    void copyInto(Chart &target) const override;
    charts::AxisRange valueRange() const override;
    charts::ValueGrid valueGrid(const charts::AxisRange &range) const override;
    void drawGuides(QPainter &painter, const charts::ValueScale &scale) override;
};

}  // namespace wavelore
