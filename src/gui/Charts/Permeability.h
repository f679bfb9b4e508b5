#pragma once
// R/ω and X/ω (resistance and reactance divided by frequency) on one shared axis,
// logarithmic at start ("S11 R/ω & X/ω").

#include "gui/Charts/TwoTrace.h"

namespace wavelore {

class PermeabilityChart : public TwoTraceChart {
    Q_OBJECT
public:
    explicit PermeabilityChart(const QString &name = {}, QWidget *parent = nullptr);

    bool logarithmicY = true;
    // The range of the last repaint.
    double max = 0;
    double span = 0.01;

    QAction *action_set_linear_y = nullptr;
    QAction *action_set_logarithmic_y = nullptr;

    void setLogarithmicY(bool logarithmic);

    // R × 1e7 / f and X × 1e7 / f, f in Hz.
    std::pair<double, double> quantities(const Datapoint &d) const override
    {
        const auto [r, x] = resistanceReactance(d);
        const double perHz = 1e7 / static_cast<double>(d.freq);
        return {r * perHz, x * perHz};
    }
    // Named after what they hold: the chart's unit text does not match its factor 1e7.
    std::vector<std::string> exportColumns() const override { return {"R_x1e7_per_Hz", "X_x1e7_per_Hz"}; }
    std::optional<int> reRow(double v) const override { return row(v); }
    std::optional<int> imRow(double v) const override { return row(v); }
    std::vector<double> valueAtPosition(int y) const override;
    PermeabilityChart *copy() const override;

protected:
    void copyInto(Chart &target) const override;
    void drawValues(QPainter &painter) override;

private:
    // No row on the logarithmic axis where a limit or the value is not positive.
    std::optional<int> row(double v) const;
    void setRange(const charts::AxisRange &range);
    charts::LogScale logScale() const { return {range_.max.value, range_.span, topMargin, chartHeight}; }
    charts::AxisRange range_;
    // The logarithmic rows of range_ (kept with it: a row then costs one logarithm).
    charts::LogRows logRows_;
    // The grid of the last repaint and what it was made from: its labels are written in
    // the SI form, which is slow, and most repaints (a marker moved) keep the range.
    struct GridKey {
        double max = 0, span = 0;
        bool logarithmic = false;
        int top = 0, height = 0;
        bool operator==(const GridKey &) const = default;
    };
    std::optional<GridKey> gridKey_;
    charts::ValueGrid grid_;
};

}  // namespace wavelore
