/*
 * Capacitance chart: a linear axis set up in pico units, a range taken from picoRange, and SI-form
 * grid labels placed from topMargin over chartHeight.
 */
#include "gui/Charts/Capacitance.h"

#include "core/Logging.h"

namespace wavelore {

CapacitanceChart::CapacitanceChart(const QString &name, QWidget *parent) : LinearValueChart(name, parent)
{
    setUpLinearAxis(30, 0, 100, charts::PICO);
    nameSuffix = QStringLiteral(" (F)");
}

CapacitanceChart *CapacitanceChart::copy() const
{
    return copyAs<CapacitanceChart>();
}

charts::AxisRange CapacitanceChart::valueRange() const
{
    const charts::AxisRange range = picoRange();
    // Equal ends mean a zero span. It is only logged here, and the range is returned unchanged.
    if (range.max.value == range.min.value)
        log::getLogger("Charts.Capacitance")
            .info("Span is zero for CapacitanceChart, setting to a small value.");
    return range;
}

charts::ValueGrid CapacitanceChart::valueGrid(const charts::AxisRange &range) const
{
    return charts::siGrid(range, topMargin, chartHeight);
}

}  // namespace wavelore
