/*
 * Draws R/ω and X/ω on one shared value axis, linear or logarithmic as chosen from a menu.
 * setRange stores the range and precomputes its logarithmic rows, which row() reuses while the
 * plot geometry is unchanged. drawValues caches both quantities and sets the range: fixed, or the
 * extent of both traces with a positive floor on the log axis. It rebuilds the grid only when the
 * range, the axis kind or the geometry changed, then draws both traces.
 */
#include "gui/Charts/Permeability.h"

#include "core/Charts/ImpedanceAxes.h"

#include <QAction>

#include <tuple>

namespace wavelore {

namespace {
// The lowest minimum of an automatic logarithmic axis.
constexpr double LOG_FLOOR = 0.01;
}  // namespace

PermeabilityChart::PermeabilityChart(const QString &name, QWidget *parent) : TwoTraceChart(name, parent)
{
    leftMargin = 40;
    rightMargin = 30;
    chartWidth = 230;
    chartHeight = 250;
    minDisplayValue = -100;
    maxDisplayValue = 100;
    setMinimumSize(300, 290);
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    setBackgroundColor(backgroundColor);
    setAutoFillBackground(true);
    nameSuffix = QStringLiteral(" (") + QChar(0x00B5) + QChar(0x2126) + QStringLiteral(" / Hz)");
    setRange(fixedRange());
    syncMenu();

    // The choice starts logarithmic, matching logarithmicY; setLogarithmicY checks the returned
    // actions to show the current choice.
    std::tie(action_set_linear_y, action_set_logarithmic_y) =
        addValueScaleChoice(true, [this](bool logarithmic) { setLogarithmicY(logarithmic); });
}

void PermeabilityChart::setLogarithmicY(bool logarithmic)
{
    logarithmicY = logarithmic;
    (logarithmic ? action_set_logarithmic_y : action_set_linear_y)->setChecked(true);
    // The grid key includes the axis kind, so the repaint rebuilds the grid.
    update();
}

void PermeabilityChart::setRange(const charts::AxisRange &range)
{
    range_ = range;
    logRows_ = logScale().rows();
}

std::optional<int> PermeabilityChart::row(double v) const
{
    if (logarithmicY) {
        // The logarithms of the limits follow the plot's height, which a resize changes.
        if (logRows_.height == chartHeight && logRows_.top == topMargin)
            return logRows_.row(v);
        return logScale().row(v);
    }
    return charts::makeScale(range_, topMargin, chartHeight).finiteRow(v);
}

std::vector<double> PermeabilityChart::valueAtPosition(int y) const
{
    if (logarithmicY)
        return {logScale().valueAt(y)};
    return {charts::makeScale(range_, topMargin, chartHeight).valueAt(y)};
}

PermeabilityChart *PermeabilityChart::copy() const
{
    return copyAs<PermeabilityChart>();
}

void PermeabilityChart::copyInto(Chart &target) const
{
    TwoTraceChart::copyInto(target);
    // Goes through setLogarithmicY so the copy's own menu action is checked as well.
    static_cast<PermeabilityChart &>(target).setLogarithmicY(logarithmicY);
}

void PermeabilityChart::drawValues(QPainter &painter)
{
    if (hasNoTraces())
        return;
    updateSpan();
    drawBandsIfEnabled(painter);
    cacheQuantities();
    if (fixedValues) {
        setRange(fixedRange());
    } else {
        const charts::Extent extent = bothExtent(1000, -1000);
        if (extent.found) {
            // Example: an extent of -5 to 200 gives 0.01 to 200 on the log axis, while the linear
            // axis keeps -5.
            const double minimum = logarithmicY ? std::max(LOG_FLOOR, extent.min) : extent.min;
            setRange(charts::makeRange({minimum, true}, {extent.max, true}));
        } else {
            setRange(fixedRange());
        }
    }
    max = range_.max.value;
    span = range_.span;
    const GridKey key{max, span, logarithmicY, topMargin, chartHeight};
    if (gridKey_ != key) {
        // The labels are read back through valueAtPosition, so the grid follows whichever axis
        // kind is active.
        grid_ = charts::readBackGrid([this](int y) { return valueAtPosition(y).front(); }, max - span,
                                     topMargin, chartHeight);
        gridKey_ = key;
    }
    drawWideGrid(painter, grid_);
    drawFrequencyTicks(painter);
    drawTwoTraces(painter);
}

}  // namespace wavelore
