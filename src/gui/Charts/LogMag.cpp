/*
 * dB chart. Values are the decibels of each sample, negated when inverted. The automatic range is
 * rounded to tens and may be widened by the overlay by at most ±OVERLAY_DEPTH. The grid is
 * stepped, and SWR guide lines sit at the dB level of each SWR.
 */
#include "gui/Charts/LogMag.h"

#include <algorithm>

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
    // The copy keeps the inversion; the base copy does not carry it.
    static_cast<LogMagChart &>(target).isInverted = isInverted;
}

charts::AxisRange LogMagChart::valueRange() const
{
    if (fixedValues || overlay().empty())
        return tensOrFixedRange(100, -100);
    // The overlay (a matched sweep) widens the range by OVERLAY_DEPTH dB at most: its dip to
    // an exact match would otherwise flatten the measured curve.
    charts::Extent extent = cachedExtent(100, -100);
    for (const Datapoint &d : overlay())
        if (d.freq >= fstart && d.freq <= fstop)
            extent.add(std::clamp(value(d), -OVERLAY_DEPTH, OVERLAY_DEPTH));
    return extent.found ? charts::tensRange(extent) : fixedRange();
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
            // An SWR of 1 or less, or NaN, gets no line.
            if (!(swr > 1.0))
                return std::nullopt;
            const double level = charts::swrToDb(swr);
            // Negated with the trace when inverted, so the line stays on the plotted curve's side.
            return scale.row(isInverted ? -level : level);
        },
        swrGuideText);
}

}  // namespace wavelore
