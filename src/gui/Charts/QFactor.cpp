#include "gui/Charts/QFactor.h"

namespace wavelore {

QualityFactorChart::QualityFactorChart(const QString &name, QWidget *parent) : FrequencyChart(name, parent)
{
    setUpValueAxis(35, 0, 100);
    range_ = charts::qRange(0);
}

std::optional<int> QualityFactorChart::getYPosition(const Datapoint &d) const
{
    if (!hasRange())
        return std::nullopt;
    return scale().finiteRow(d.qFactor());
}

std::vector<double> QualityFactorChart::valueAtPosition(int y) const
{
    if (!hasRange())
        return {};
    return {scale().valueAt(y)};
}

QualityFactorChart *QualityFactorChart::copy() const
{
    auto *chart = new QualityFactorChart(name);
    copyInto(*chart);
    return chart;
}

void QualityFactorChart::drawChart(QPainter &painter)
{
    FrequencyChart::drawChart(painter);
    if (fixedValues) {
        range_ = fixedRange();
    } else {
        double largest = 0;
        for (const Datapoint &d : data())
            if (const double q = d.qFactor(); std::isfinite(q) && q > largest)
                largest = q;
        range_ = charts::qRange(largest);
    }
    minQ = range_.min.value;
    maxQ = range_.max.value;
    if (hasRange())
        drawGrid(painter, charts::qGrid(range_, topMargin, chartHeight));
}

void QualityFactorChart::drawValues(QPainter &painter)
{
    if (hasNoTraces() || !hasRange())
        return;
    updateSpan();
    drawBandsIfEnabled(painter);
    drawFrequencyTicks(painter);
    drawTraces(painter);
}

}  // namespace wavelore
