/*
 * Linear magnitude chart: it starts with fixed limits of 0 to 1, otherwise takes a tens-rounded
 * range of the cached values. The grid labels have three digits, and SWR guide lines sit at the
 * reflection coefficient of each SWR.
 */
#include "gui/Charts/Magnitude.h"

namespace wavelore {

MagnitudeChart::MagnitudeChart(const QString &name, QWidget *parent) : LinearValueChart(name, parent)
{
    setUpLinearAxis(30, 0, 1);
    // The axis starts fixed at 0 to 1: an automatic range rounds to tens.
    setFixedValues(true);
}

MagnitudeChart *MagnitudeChart::copy() const
{
    return copyAs<MagnitudeChart>();
}

charts::AxisRange MagnitudeChart::valueRange() const
{
    return tensOrFixedRange(100, 0);
}

charts::ValueGrid MagnitudeChart::valueGrid(const charts::AxisRange &range) const
{
    return charts::evenGrid(range, topMargin, chartHeight, charts::threeDigitText, charts::threeDigitText);
}

void MagnitudeChart::drawGuides(QPainter &painter, const charts::ValueScale &scale)
{
    drawSWRLines(
        painter,
        [&](double swr) -> std::optional<int> {
            // The negated test also rejects NaN, so only an SWR above 1 gets a line.
            if (!(swr > 1.0))
                return std::nullopt;
            return scale.row(charts::swrToGamma(swr));
        },
        swrGuideText);
}

}  // namespace wavelore
