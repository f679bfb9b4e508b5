#include "gui/Charts/LogMag.h"

#include <QPainter>

namespace wavelore {

LogMagChart::LogMagChart(const QString &name, QWidget *parent) : FrequencyChart(name, parent)
{
    setUpValueAxis(30, -80, 10);
    nameSuffix = QStringLiteral(" (dB)");
    range_ = fixedRange();
}

std::optional<int> LogMagChart::getYPosition(const Datapoint &d) const
{
    return scale().finiteRow(logMag(d));
}

std::vector<double> LogMagChart::valueAtPosition(int y) const { return {scale().valueAt(y)}; }

LogMagChart *LogMagChart::copy() const
{
    auto *chart = new LogMagChart(name);
    copyInto(*chart);
    return chart;
}

void LogMagChart::copyInto(Chart &target) const
{
    FrequencyChart::copyInto(target);
    static_cast<LogMagChart &>(target).isInverted = isInverted;
}

void LogMagChart::drawValues(QPainter &painter)
{
    if (hasNoTraces())
        return;
    updateSpan();
    drawBandsIfEnabled(painter);

    range_ = tensOrFixedRange([this](const Datapoint &d) { return logMag(d); }, 100, -100);
    minValue = range_.min.value;
    maxValue = range_.max.value;
    span = range_.span;

    drawGrid(painter, charts::stepGrid(range_, topMargin, chartHeight));
    drawFrequencyTicks(painter);
    const charts::ValueScale rows = scale();
    drawSWRLines(
        painter,
        [&](double swr) -> std::optional<int> {
            if (!(swr > 1.0))
                return std::nullopt;
            const double level = charts::swrToDb(swr);
            return rows.row(isInverted ? -level : level);
        },
        [](double swr) { return QStringLiteral("VSWR: ") + charts::decimalNumberText(swr); });
    drawTraces(painter);
}

}  // namespace wavelore
