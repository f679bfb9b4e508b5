#pragma once
// Quality factor of the impedance against frequency ("S11 Quality Factor").

#include "core/Quantities.h"
#include "gui/Charts/Frequency.h"

namespace wavelore {

class QualityFactorChart : public FrequencyChart {
    Q_OBJECT
public:
    explicit QualityFactorChart(const QString &name = {}, QWidget *parent = nullptr);

    // Range of the last repaint.
    double minQ = 0;
    double maxQ = 0;

    std::optional<int> getYPosition(const Datapoint &d) const override;
    std::vector<double> valueAtPosition(int y) const override;
    std::vector<std::string> exportColumns() const override { return columnOf(quantities::Quantity::QFactor, quantities::Quantity::QFactor); }
    std::vector<double> exportValues(const DataList &list, std::size_t index) const override
    {
        return {quantities::qFactor(list[index])};
    }
    QualityFactorChart *copy() const override;

protected:
    std::optional<int> limitRow(std::size_t, double value) const override
    {
        return hasRange() ? scale().finiteRow(value) : std::nullopt;
    }
    // The frame, then the range and the grid.
    void drawChart(QPainter &painter) override;
    void drawValues(QPainter &painter) override;

private:
    charts::AxisRange range_;
    charts::ValueScale scale() const { return charts::makeScale(range_, topMargin, chartHeight); }
    // An automatic range of no height (no positive Q) leaves the plot empty.
    bool hasRange() const { return range_.span > 0; }
};

}  // namespace wavelore
