/*
 * |Z| chart with fixed limits of 0 to 100, an automatic range from tensOrFixedRange(100, 0) over
 * the cached values, and an even grid with three-digit labels.
 */
#include "gui/Charts/MagnitudeZ.h"

namespace wavelore {

MagnitudeZChart::MagnitudeZChart(const QString &name, QWidget *parent) : LinearValueChart(name, parent)
{
    setUpLinearAxis(30, 0, 100);
}

MagnitudeZChart *MagnitudeZChart::copy() const
{
    return copyAs<MagnitudeZChart>();
}

charts::AxisRange MagnitudeZChart::valueRange() const
{
    return tensOrFixedRange(100, 0);
}

charts::ValueGrid MagnitudeZChart::valueGrid(const charts::AxisRange &range) const
{
    return charts::evenGrid(range, topMargin, chartHeight, charts::threeDigitText, charts::threeDigitText);
}

}  // namespace wavelore
