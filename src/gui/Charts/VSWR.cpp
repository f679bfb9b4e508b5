/*
 * Draws VSWR against frequency on a linear or logarithmic value axis, chosen from the context
 * menu. Each repaint in drawValues works out range_ from either the fixed limits or the extent of
 * the cached data, copies its top and span into maxVSWR and span, and draws the grid, the SWR
 * lines and the traces with rows from that range. getYPositionFromValue, valueAtPosition and
 * limitRow therefore use the range of the last repaint. An infinite VSWR is moved to the top of
 * that range before its row is found.
 */
#include "gui/Charts/VSWR.h"

#include "core/Quantities.h"

#include <QAction>

#include <limits>
#include <tuple>

namespace wavelore {

namespace {
// An infinite VSWR (a reflection of 1 or more) is drawn on the top edge of the plot.
double clipped(double vswr, double top)
{
    // Only positive infinity is replaced. Example: with a top of 25, infinity becomes 25 and lands
    // on the top row, while a finite 30 stays 30.
    return vswr == std::numeric_limits<double>::infinity() ? top : vswr;
}
}  // namespace

VSWRChart::VSWRChart(const QString &name, QWidget *parent) : FrequencyChart(name, parent)
{
    setUpValueAxis(30, 1, DEFAULT_MAXIMUM);
    // Gives the rows a range before the first repaint.
    range_ = charts::vswrRange(0, maxDisplayLimit());

    // Both entries are kept so setLogarithmicY can tick the one matching a mode set from code.
    std::tie(action_set_linear_y, action_set_logarithmic_y) =
        addValueScaleChoice(false, [this](bool logarithmic) { setLogarithmicY(logarithmic); });
}

void VSWRChart::setLogarithmicY(bool logarithmic)
{
    logarithmicY = logarithmic;
    (logarithmic ? action_set_logarithmic_y : action_set_linear_y)->setChecked(true);
    update();
}

std::optional<int> VSWRChart::getYPositionFromValue(double vswr) const
{
    vswr = clipped(vswr, range_.max.value);
    if (logarithmicY)
        return logScale().row(vswr);
    return linearScale().finiteRow(vswr);
}

std::optional<int> VSWRChart::getYPosition(const Datapoint &d) const
{
    return getYPositionFromValue(quantities::vswr(d));
}

std::vector<double> VSWRChart::valueAtPosition(int y) const
{
    // The inverse of getYPositionFromValue on the same scale, giving one value.
    return {logarithmicY ? logScale().valueAt(y) : linearScale().valueAt(y)};
}

void VSWRChart::resetDisplayLimits()
{
    // The top goes back to 25 on a linear axis before the base class resets the rest.
    maxDisplayValue = DEFAULT_MAXIMUM;
    maxDisplayValueTyped = false;
    setLogarithmicY(false);
    FrequencyChart::resetDisplayLimits();
}

VSWRChart *VSWRChart::copy() const
{
    return copyAs<VSWRChart>();
}

void VSWRChart::copyInto(Chart &target) const
{
    FrequencyChart::copyInto(target);
    // The cast requires the target to be a VSWRChart.
    static_cast<VSWRChart &>(target).setLogarithmicY(logarithmicY);
}

void VSWRChart::drawValues(QPainter &painter)
{
    // With no traces, nothing is drawn and range_ keeps the last repaint's range.
    if (hasNoTraces())
        return;
    updateSpan();
    drawBandsIfEnabled(painter);

    cacheValuesOnce(0, quantities::vswr);
    if (fixedValues) {
        // Below 1 there is no VSWR: the axis never starts lower.
        const charts::AxisLimit low = minDisplayValue < 1 ? charts::AxisLimit{1} : minDisplayLimit();
        range_ = charts::makeRange(low, maxDisplayLimit());
    } else {
        // The reference does not count.
        const double inf = std::numeric_limits<double>::infinity();
        // Started from (inf, -inf), so only cached values shape the extent; when none is found,
        // -inf goes to vswrRange as the top found.
        const charts::Extent extent = cachedExtent(inf, -inf, false);
        range_ = charts::vswrRange(extent.found ? extent.max : -inf, maxDisplayLimit());
    }
    // The range of this repaint is published for code that reads maxVSWR and span.
    maxVSWR = range_.max.value;
    span = range_.span;

    drawGrid(painter, logarithmicY ? charts::vswrLogGrid(range_, topMargin, chartHeight)
                                   : charts::vswrLinearGrid(range_, topMargin, chartHeight));
    drawFrequencyTicks(painter);
    drawSWRLines(
        painter, [this](double swr) { return getYPositionFromValue(swr); },
        [](double swr) { return charts::decimalNumberText(swr); });
    // The rows of getYPositionFromValue, with the scale made once rather than per sample.
    if (logarithmicY) {
        const charts::LogRows rows = logScale().rows();
        drawCachedTraces(
            painter, [rows, top = range_.max.value](double v) { return rows.row(clipped(v, top)); },
            scaleKey(rows));
    } else {
        const charts::ValueScale rows = linearScale();
        drawCachedTraces(
            painter, [rows, top = range_.max.value](double v) { return rows.finiteRow(clipped(v, top)); },
            scaleKey(rows));
    }
}

}  // namespace wavelore
