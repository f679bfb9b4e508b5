/*
 * Draws the reflection plane as a polar chart. The constructor sizes the square plot, and each
 * repaint draws the header and the polar grid. The base class then draws the samples on top.
 */
#include "gui/Charts/Polar.h"

#include "core/Charts/ReflectionGrid.h"

#include <QPainter>

namespace wavelore {

PolarChart::PolarChart(const QString &name, QWidget *parent) : SquareChart(name, parent)
{
    setUpPlane();
}

PolarChart *PolarChart::copy() const
{
    return copyAs<PolarChart>();
}

void PolarChart::drawChart(QPainter &painter)
{
    drawHeader(painter, {3, width() - 5}, name);

    const charts::PolarGrid grid = charts::polarGrid(centerX(), centerY(), chartWidth, chartHeight);
    painter.setPen(foregroundColor);
    painter.setBrush(Qt::NoBrush);
    // The outer and half circles are drawn unfilled. The grid's straight lines follow in the same
    // foreground pen.
    for (const charts::Ellipse &circle : {grid.outer, grid.half})
        painter.drawEllipse(circle.center, circle.rx, circle.ry);
    for (const QLine &line : grid.lines)
        painter.drawLine(line);
}

void PolarChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawChart(painter);
    // The grid is painted first, so the traces cover it.
    drawValues(painter);
}

}  // namespace wavelore
