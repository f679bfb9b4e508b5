#include "gui/Charts/MagnitudeZ.h"

namespace wavelore {

MagnitudeZChart::MagnitudeZChart(const QString &name, QWidget *parent) : FrequencyChart(name, parent)
{
    setUpValueAxis(30, 0, 100);
    range_ = fixedRange();
}

std::optional<int> MagnitudeZChart::getYPosition(const Datapoint &d) const
{
    return scale().finiteRow(magnitudeZ(d));
}

std::vector<double> MagnitudeZChart::valueAtPosition(int y) const { return {scale().valueAt(y)}; }

MagnitudeZChart *MagnitudeZChart::copy() const
{
    auto *chart = new MagnitudeZChart(name);
    copyInto(*chart);
    return chart;
}

void MagnitudeZChart::drawValues(QPainter &painter)
{
    if (hasNoTraces())
        return;
    updateSpan();
    drawBandsIfEnabled(painter);

    range_ = tensOrFixedRange(magnitudeZ, 100, 0);
    minValue = range_.min.value;
    maxValue = range_.max.value;
    span = range_.span;

    drawGrid(painter,
             charts::evenGrid(range_, topMargin, chartHeight, charts::threeDigitText, charts::threeDigitText));
    drawFrequencyTicks(painter);
    drawTraces(painter);
}

}  // namespace wavelore
