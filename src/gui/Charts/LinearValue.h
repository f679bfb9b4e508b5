#pragma once
// The base of the charts with one linear value axis whose range each repaint recomputes:
// dB, magnitude, |Z|, capacitance and inductance. Each supplies its quantity, its range
// and its grid; the drawing sequence is shared.

#include "core/Quantities.h"
#include "gui/Charts/Frequency.h"

namespace wavelore {

class LinearValueChart : public FrequencyChart {
    Q_OBJECT
public:
    using FrequencyChart::FrequencyChart;

    // Value range of the last repaint, in the unit of the quantity.
    double minValue = 0;
    double maxValue = 1;
    double span = 1;

    // The quantity of a sample as drawn; not finite: the sample has no row.
    virtual double value(const Datapoint &d) const = 0;
    // Which of its forms value() gives (a chart's choice, such as inverted or not): the
    // values kept for a list are made again when it changes.
    virtual int valueVariant() const { return 0; }

    std::optional<int> getYPosition(const Datapoint &d) const override;
    std::vector<double> exportValues(const DataList &list, std::size_t index) const override
    {
        return {value(list[index])};
    }
    double memoryValue(const Datapoint &d) const override { return value(d); }
    // In the unit of the fixed limits.
    std::vector<double> valueAtPosition(int y) const override;

protected:
    std::optional<int> limitRow(std::size_t, double value) const override { return scale().finiteRow(value); }
    // The constructor's set-up (see setUpValueAxis); limitScale is the quantity's unit in
    // the unit of the limits (1e12 for limits in pico units).
    void setUpLinearAxis(int left, double minLimit, double maxLimit, double limitScale = 1.0);
    // The range of the repaint, from the values cached for it.
    virtual charts::AxisRange valueRange() const = 0;
    virtual charts::ValueGrid valueGrid(const charts::AxisRange &range) const = 0;
    // Lines drawn over the grid before the traces (SWR guide lines).
    virtual void drawGuides(QPainter &painter, const charts::ValueScale &scale);

    // Bands, range, grid, frequency ticks, guides, the overlay (where drawn), traces.
    void drawValues(QPainter &painter) override;
    // The span, the values (of a new data stretch alone) and the range.
    std::optional<ScaleKey> prepareValues() override;

    charts::ValueScale scale() const { return charts::makeScale(range_, topMargin, chartHeight); }

private:
    // The grid of a range and plot height, made again only when either changed: most
    // repaints (a marker moved) keep them, and the SI labels are slow to write.
    const charts::ValueGrid &gridOf(const charts::AxisRange &range);

    charts::AxisRange range_;
    double limitScale_ = 1.0;
    struct GridKey {
        double min = 0, max = 0, span = 0;
        bool minTyped = false, maxTyped = false;
        int top = 0, height = 0;
        bool operator==(const GridKey &) const = default;
    };
    std::optional<GridKey> gridKey_;
    charts::ValueGrid grid_;
};

}  // namespace wavelore
