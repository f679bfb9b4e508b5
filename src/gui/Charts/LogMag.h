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
    // The sample's dB value: 10 log10 |z|^2 through log2, without a square root and about
    // twice as fast as log10 (called for every sample of a repaint).
    static double decibels(const Datapoint &d)
    {
        constexpr double DB_PER_OCTAVE = 3.0102999566398120;  // 10 log10(2)
        return DB_PER_OCTAVE * std::log2(d.re * d.re + d.im * d.im);
    }
    int valueVariant() const override { return isInverted ? 1 : 0; }
    bool drawsOverlay() const override { return true; }
    bool showsTraceMath() const override { return true; }
    // How deep the overlay may widen the value range, in dB.
    static constexpr double OVERLAY_DEPTH = 30.0;
    LogMagChart *copy() const override;

protected:
    void copyInto(Chart &target) const override;
    charts::AxisRange valueRange() const override;
    charts::ValueGrid valueGrid(const charts::AxisRange &range) const override;
    void drawGuides(QPainter &painter, const charts::ValueScale &scale) override;
};

}  // namespace wavelore
