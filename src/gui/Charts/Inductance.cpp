/*
 * Series inductance chart: the fixed limits 0 to 100 are in pH (scale charts::PICO), the automatic
 * range comes from picoRange(), and the grid labels use the SI form.
 */
#include "gui/Charts/Inductance.h"

namespace wavelore {

InductanceChart::InductanceChart(const QString &name, QWidget *parent) : LinearValueChart(name, parent)
{
    setUpLinearAxis(30, 0, 100, charts::PICO);
    nameSuffix = QStringLiteral(" (H)");
}

InductanceChart *InductanceChart::copy() const
{
    return copyAs<InductanceChart>();
}

charts::AxisRange InductanceChart::valueRange() const
{
    return picoRange();
}

charts::ValueGrid InductanceChart::valueGrid(const charts::AxisRange &range) const
{
    return charts::siGrid(range, topMargin, chartHeight);
}

}  // namespace wavelore
