/*
 * Plots the real and imaginary parts of each sample against frequency on one shared vertical
 * scale. The chart starts in fixed mode with limits of -1 and 1. Each drawValues picks the range
 * for the repaint and records it in minValue, maxValue and span. The row and value lookups then
 * use that same range, and drawChart adds the axis labels, the header and the frame.
 */
#include "gui/Charts/SParameter.h"

#include <QPainter>

namespace wavelore {

SParameterChart::SParameterChart(const QString &name, QWidget *parent) : FrequencyChart(name, parent)
{
    setUpValueAxis(30, -1, 1);
    // The range is set here so position lookups have a scale before the first repaint.
    range_ = fixedRange();
    setFixedValues(true);
}

std::optional<int> SParameterChart::getReYPosition(const Datapoint &d) const
{
    return scale().finiteRow(d.re);
}

std::optional<int> SParameterChart::getImYPosition(const Datapoint &d) const
{
    return scale().finiteRow(d.im);
}

std::vector<double> SParameterChart::valueAtPosition(int y) const
{
    return {scale().valueAt(y)};
}

SParameterChart *SParameterChart::copy() const
{
    return copyAs<SParameterChart>();
}

void SParameterChart::drawChart(QPainter &painter)
{
    painter.setPen(textColor);
    painter.drawText(10, 15, QStringLiteral("Real"));
    painter.drawText(leftMargin + chartWidth - 15, 15, QStringLiteral("Imag"));
    // The name in the middle, clear of the two axis heads.
    const int realEnd = 10 + QFontMetrics(font()).horizontalAdvance(QStringLiteral("Real"));
    // The Real label starts at x 10, so its right end is 10 plus its measured width. The header
    // starts HEADER_GAP past that end and stops HEADER_GAP before the Imag label.
    drawHeader(painter, {realEnd + charts::HEADER_GAP, leftMargin + chartWidth - 15 - charts::HEADER_GAP, true},
               name, SweepTitle::left_out);
    painter.setPen(foregroundColor);
    // The vertical axis runs at the left margin and the horizontal axis along the bottom. Each
    // overshoots the plot by 5 pixels.
    painter.drawLine(leftMargin, topMargin - 5, leftMargin, topMargin + chartHeight + 5);
    painter.drawLine(leftMargin - 5, topMargin + chartHeight, leftMargin + chartWidth,
                     topMargin + chartHeight);
}

void SParameterChart::drawValues(QPainter &painter)
{
    if (hasNoTraces())
        return;
    updateSpan();
    drawBandsIfEnabled(painter);
    // Automatic is always -1 to 1, whatever the data.
    range_ = fixedValues ? fixedRange() : charts::makeRange({-1}, {1});
    minValue = range_.min.value;
    maxValue = range_.max.value;
    span = range_.span;
    drawGrid(painter, charts::sParameterGrid(range_, topMargin, chartHeight));
    drawFrequencyTicks(painter);

    // Both lambdas capture this one scale, so a real value and an imaginary value of 0.5 land on
    // the same row.
    const charts::ValueScale rows = scale();
    const auto real = [&rows](const Datapoint &d, std::size_t) { return rows.finiteRow(d.re); };
    const auto imag = [&rows](const Datapoint &d, std::size_t) { return rows.finiteRow(d.im); };
    // Behind the sweep: both parts of each shown memory trace in its colour.
    drawMemoryTraces(painter, real);
    drawMemoryTraces(painter, imag);
    // The data and the reference are drawn for both parts, real first. The markers go only on the
    // data, once per part.
    drawTrace(painter, data(), sweepColor, real);
    drawTrace(painter, reference(), referenceColor, real);
    drawTrace(painter, data(), secondarySweepColor, imag);
    drawTrace(painter, reference(), secondaryReferenceColor, imag);
    drawMarkers(painter, data(), real);
    drawMarkers(painter, data(), imag);
}

}  // namespace wavelore
