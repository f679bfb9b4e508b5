#include "gui/Charts/Magnitude.h"

namespace wavelore {

MagnitudeChart::MagnitudeChart(const QString &name, QWidget *parent) : FrequencyChart(name, parent)
{
    setUpValueAxis(30, 0, 1);
    // The magnitude axis starts fixed at 0 to 1: an automatic range rounds to tens.
    setFixedValues(true);
    range_ = fixedRange();
}

std::optional<int> MagnitudeChart::getYPosition(const Datapoint &d) const
{
    return scale().finiteRow(magnitude(d));
}

std::vector<double> MagnitudeChart::valueAtPosition(int y) const { return {scale().valueAt(y)}; }

MagnitudeChart *MagnitudeChart::copy() const
{
    auto *chart = new MagnitudeChart(name);
    copyInto(*chart);
    return chart;
}

void MagnitudeChart::drawValues(QPainter &painter)
{
    if (hasNoTraces())
        return;
    updateSpan();
    drawBandsIfEnabled(painter);

    range_ = tensOrFixedRange(magnitude, 100, 0);
    minValue = range_.min.value;
    maxValue = range_.max.value;
    span = range_.span;

    drawGrid(painter,
             charts::evenGrid(range_, topMargin, chartHeight, charts::threeDigitText, charts::threeDigitText));
    drawFrequencyTicks(painter);
    const charts::ValueScale rows = scale();
    drawSWRLines(
        painter,
        [&](double swr) -> std::optional<int> {
            if (!(swr > 1.0))
                return std::nullopt;
            return rows.row(charts::swrToGamma(swr));
        },
        [](double swr) { return QStringLiteral("VSWR: ") + charts::decimalNumberText(swr); });
    drawTraces(painter);
}

}  // namespace wavelore
