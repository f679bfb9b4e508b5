#include "gui/Charts/Capacitance.h"

#include "core/Logging.h"

namespace wavelore {

CapacitanceChart::CapacitanceChart(const QString &name, QWidget *parent) : FrequencyChart(name, parent)
{
    setUpValueAxis(30, 0, 100);
    nameSuffix = QStringLiteral(" (F)");
    range_ = fixedRange(charts::PICO, charts::PICO_ZERO_SPAN);
}

std::optional<int> CapacitanceChart::getYPosition(const Datapoint &d) const
{
    return scale().finiteRow(d.capacitiveEquivalent());
}

std::vector<double> CapacitanceChart::valueAtPosition(int y) const { return {scale().valueAt(y) * charts::PICO}; }

CapacitanceChart *CapacitanceChart::copy() const
{
    auto *chart = new CapacitanceChart(name);
    copyInto(*chart);
    return chart;
}

void CapacitanceChart::drawValues(QPainter &painter)
{
    if (hasNoTraces())
        return;
    updateSpan();
    drawBandsIfEnabled(painter);
    range_ = picoRange([](const Datapoint &d) { return d.capacitiveEquivalent(); });
    if (range_.max.value == range_.min.value)
        log::getLogger("Charts.Capacitance").info("Span is zero for CapacitanceChart, setting to a small value.");
    minValue = range_.min.value;
    maxValue = range_.max.value;
    span = range_.span;
    drawGrid(painter, charts::siGrid(range_, topMargin, chartHeight));
    drawFrequencyTicks(painter);
    drawTraces(painter);
}

}  // namespace wavelore
