#include "gui/Charts/Inductance.h"

namespace wavelore {

InductanceChart::InductanceChart(const QString &name, QWidget *parent) : FrequencyChart(name, parent)
{
    setUpValueAxis(30, 0, 100);
    nameSuffix = QStringLiteral(" (H)");
    range_ = fixedRange(charts::PICO, charts::PICO_ZERO_SPAN);
}

std::optional<int> InductanceChart::getYPosition(const Datapoint &d) const
{
    return scale().finiteRow(d.inductiveEquivalent());
}

std::vector<double> InductanceChart::valueAtPosition(int y) const { return {scale().valueAt(y) * charts::PICO}; }

InductanceChart *InductanceChart::copy() const
{
    auto *chart = new InductanceChart(name);
    copyInto(*chart);
    return chart;
}

void InductanceChart::drawValues(QPainter &painter)
{
    if (hasNoTraces())
        return;
    updateSpan();
    drawBandsIfEnabled(painter);
    range_ = picoRange([](const Datapoint &d) { return d.inductiveEquivalent(); });
    minValue = range_.min.value;
    maxValue = range_.max.value;
    span = range_.span;
    drawGrid(painter, charts::siGrid(range_, topMargin, chartHeight));
    drawFrequencyTicks(painter);
    drawTraces(painter);
}

}  // namespace wavelore
