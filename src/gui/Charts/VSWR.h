#pragma once
// Voltage standing wave ratio against frequency ("S11 VSWR"), on a linear or logarithmic axis.

#include "core/Quantities.h"
#include "gui/Charts/Frequency.h"

namespace wavelore {

class VSWRChart : public FrequencyChart {
    Q_OBJECT
public:
    static constexpr double DEFAULT_MAXIMUM = 25;

    explicit VSWRChart(const QString &name = {}, QWidget *parent = nullptr);

    bool logarithmicY = false;
    // Top of the range of the last repaint, and its span.
    double maxVSWR = 3;
    double span = 2;
    QAction *action_set_linear_y = nullptr;
    QAction *action_set_logarithmic_y = nullptr;

    void setLogarithmicY(bool logarithmic);
    // The row of a VSWR value; none (not drawn) where a logarithmic axis has no row.
    std::optional<int> getYPositionFromValue(double vswr) const;
    std::optional<int> getYPosition(const Datapoint &d) const override;
    std::vector<double> valueAtPosition(int y) const override;
    void resetDisplayLimits() override;
    std::vector<std::string> exportColumns() const override { return columnOf(quantities::Quantity::S11Vswr, quantities::Quantity::S11Vswr); }
    std::vector<double> exportValues(const DataList &list, std::size_t index) const override
    {
        return {quantities::vswr(list[index])};
    }
    VSWRChart *copy() const override;

protected:
    std::optional<int> limitRow(std::size_t, double value) const override { return getYPositionFromValue(value); }
    void copyInto(Chart &target) const override;
    void drawValues(QPainter &painter) override;

private:
    charts::AxisRange range_;
    charts::ValueScale linearScale() const { return charts::makeScale(range_, topMargin, chartHeight); }
    charts::LogScale logScale() const { return {range_.max.value, range_.span, topMargin, chartHeight}; }
};

}  // namespace wavelore
