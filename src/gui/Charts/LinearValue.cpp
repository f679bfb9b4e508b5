/*
 * Shared drawing for the charts with one linear value axis. prepareValues updates the span, caches
 * value() of each sample under valueVariant() and takes the subclass's valueRange(). drawValues
 * then draws bands, the cached grid, frequency ticks, guides, the overlay and the cached traces
 * through one ValueScale. Read-back positions are multiplied by limitScale_ into the unit of the
 * limits.
 */
#include "gui/Charts/LinearValue.h"

namespace wavelore {

std::optional<int> LinearValueChart::getYPosition(const Datapoint &d) const
{
    return scale().finiteRow(value(d));
}

std::vector<double> LinearValueChart::valueAtPosition(int y) const
{
    // Example: with limitScale_ 1e12, a row reading 2e-11 H reports 20 (pH).
    return {scale().valueAt(y) * limitScale_};
}

void LinearValueChart::setUpLinearAxis(int left, double minLimit, double maxLimit, double limitScale)
{
    setUpValueAxis(left, minLimit, maxLimit);
    limitScale_ = limitScale;
    // Until the first repaint, positions follow the fixed limits.
    range_ = fixedRange(limitScale);
}

void LinearValueChart::drawGuides(QPainter &, const charts::ValueScale &) {}

const charts::ValueGrid &LinearValueChart::gridOf(const charts::AxisRange &range)
{
    const GridKey key{range.min.value, range.max.value, range.span, range.min.typed,
                      range.max.typed, topMargin,       chartHeight};
    // The first call has no key, so a grid is always built once. After that, only a changed range,
    // typed flag or plot geometry rebuilds it.
    if (gridKey_ != key) {
        grid_ = valueGrid(range);
        gridKey_ = key;
    }
    return grid_;
}

std::optional<FrequencyChart::ScaleKey> LinearValueChart::prepareValues()
{
    if (hasNoTraces())
        return std::nullopt;
    updateSpan();
    // The cached values are made again when valueVariant() changes, such as inverting a dB chart.
    cacheValuesOnce(valueVariant(), [this](const Datapoint &d) { return value(d); }, true);
    range_ = valueRange();
    minValue = range_.min.value;
    maxValue = range_.max.value;
    span = range_.span;
    return scaleKey(scale());
}

void LinearValueChart::drawValues(QPainter &painter)
{
    if (!prepareValues())
        return;
    drawBandsIfEnabled(painter);
    drawGrid(painter, gridOf(range_));
    drawFrequencyTicks(painter);
    const charts::ValueScale rows = scale();
    drawGuides(painter, rows);
    if (drawsOverlay() && !overlay().empty()) {
        drawTrace(painter, overlay(), secondarySweepColor,
                  [this, rows](const Datapoint &d, std::size_t) { return rows.finiteRow(value(d)); });
    }
    drawCachedTraces(
        painter, [rows](double v) { return rows.finiteRow(v); }, scaleKey(rows));
}

}  // namespace wavelore
