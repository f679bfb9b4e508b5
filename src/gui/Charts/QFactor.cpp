#include "gui/Charts/QFactor.h"

namespace wavelore {

namespace {
// As Datapoint::qFactor, |X / R| of Z = 50 (1 + Γ) / (1 - Γ), which reduces to
// |2 Im Γ / (1 - |Γ|²)|, without a complex division per sample; -1 where R is 0.
double qOf(const Datapoint &d)
{
    if (d.re == 1.0 && d.im == 0.0)
        return 0.0;  // an open: infinite resistance
    const double resistance = 1.0 - d.re * d.re - d.im * d.im;
    if (resistance == 0.0)
        return -1.0;
    return std::abs(2.0 * d.im / resistance);
}
}  // namespace

QualityFactorChart::QualityFactorChart(const QString &name, QWidget *parent) : FrequencyChart(name, parent)
{
    setUpValueAxis(35, 0, 100);
    range_ = charts::qRange(0);
}

std::optional<int> QualityFactorChart::getYPosition(const Datapoint &d) const
{
    if (!hasRange())
        return std::nullopt;
    return scale().finiteRow(qOf(d));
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
    cacheValuesOnce(0, qOf);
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
