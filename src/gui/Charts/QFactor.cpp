/*
 * Plots the quality factor of each sample against frequency. drawChart chooses the range for the
 * repaint, from the fixed limits or from the largest cached Q, and records it in minQ and maxQ.
 * The position and value lookups and drawValues then map through that same range. While the range
 * has no height, all of them return nothing.
 */
#include "gui/Charts/QFactor.h"

#include "core/Quantities.h"

namespace wavelore {

QualityFactorChart::QualityFactorChart(const QString &name, QWidget *parent) : FrequencyChart(name, parent)
{
    setUpValueAxis(35, 0, 100);
    range_ = charts::qRange(0);
}

std::optional<int> QualityFactorChart::getYPosition(const Datapoint &d) const
{
    if (!hasRange())
        return std::nullopt;
    return scale().finiteRow(quantities::qFactor(d));
}

std::vector<double> QualityFactorChart::valueAtPosition(int y) const
{
    if (!hasRange())
        return {};
    return {scale().valueAt(y)};
}

QualityFactorChart *QualityFactorChart::copy() const
{
    return copyAs<QualityFactorChart>();
}

void QualityFactorChart::drawChart(QPainter &painter)
{
    FrequencyChart::drawChart(painter);
    // The Q values are cached before the range is derived, because cachedExtent reads that cache.
    cacheValuesOnce(0, quantities::qFactor);
    if (fixedValues) {
        range_ = fixedRange();
    } else {
        // The reference does not count.
        range_ = charts::qRange(cachedExtent(0, 0, false).max);
    }
    minQ = range_.min.value;
    maxQ = range_.max.value;
    if (hasRange())
        drawGrid(painter, charts::qGrid(range_, topMargin, chartHeight));
}

void QualityFactorChart::drawValues(QPainter &painter)
{
    // With no height the grid was skipped too, so the plot stays empty rather than dividing by a
    // zero span.
    if (hasNoTraces() || !hasRange())
        return;
    updateSpan();
    drawBandsIfEnabled(painter);
    drawFrequencyTicks(painter);
    const charts::ValueScale rows = scale();
    drawCachedTraces(
        painter, [rows](double q) { return rows.finiteRow(q); }, scaleKey(rows));
}

}  // namespace wavelore
