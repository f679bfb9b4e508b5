#include "gui/Charts/LogMag.h"

namespace wavelore {

LogMagChart::LogMagChart(const QString &name, QWidget *parent) : LinearValueChart(name, parent)
{
    setUpLinearAxis(30, -80, 10);
    nameSuffix = QStringLiteral(" (dB)");
}

LogMagChart *LogMagChart::copy() const
{
    return copyAs<LogMagChart>();
}

void LogMagChart::copyInto(Chart &target) const
{
    FrequencyChart::copyInto(target);
    static_cast<LogMagChart &>(target).isInverted = isInverted;
}

charts::AxisRange LogMagChart::valueRange() const
{
    return tensOrFixedRange(100, -100);
}

charts::ValueGrid LogMagChart::valueGrid(const charts::AxisRange &range) const
{
    return charts::stepGrid(range, topMargin, chartHeight);
}

void LogMagChart::drawGuides(QPainter &painter, const charts::ValueScale &scale)
{
    drawSWRLines(
        painter,
        [&](double swr) -> std::optional<int> {
            if (!(swr > 1.0))
                return std::nullopt;
            const double level = charts::swrToDb(swr);
            return scale.row(isInverted ? -level : level);
        },
        swrGuideText);
}

}  // namespace wavelore
