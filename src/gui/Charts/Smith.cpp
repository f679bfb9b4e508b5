/*
 * Draws the Smith chart grid and its SWR circles beneath the traces of the reflection plane.
 * smithGrid supplies the grid geometry for the current plot size. paintEvent draws all of it
 * before drawValues, so the traces paint over it.
 */
#include "gui/Charts/Smith.h"

#include "core/Charts/ChartText.h"
#include "core/Charts/ReflectionGrid.h"

#include <QPainter>

namespace wavelore {

SmithChart::SmithChart(const QString &name, QWidget *parent) : SquareChart(name, parent)
{
    setUpPlane();
}

SmithChart *SmithChart::copy() const
{
    return copyAs<SmithChart>();
}

void SmithChart::drawSmithChart(QPainter &painter)
{
    const int cx = centerX();
    const int cy = centerY();
    drawHeader(painter, {3, width() - 5}, name);

    const charts::SmithGrid grid = charts::smithGrid(cx, cy, chartWidth, chartHeight);
    painter.setPen(foregroundColor);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(grid.outer.center, grid.outer.rx, grid.outer.ry);
    painter.drawLine(grid.axis);
    for (const charts::Ellipse &circle : grid.resistance)
        painter.drawEllipse(circle.center, circle.rx, circle.ry);
    for (const charts::Arc &arc : grid.reactance)
        painter.drawArc(arc.rect, arc.start, arc.span);

    painter.setPen(swrColor);
    // An SWR value for which swrCircleRadius gives no radius is skipped. Each other value becomes
    // a circle around the plot centre with its value as a label.
    for (double swr : swrMarkers) {
        const auto radius = charts::swrCircleRadius(swr, chartWidth);
        if (!radius)
            continue;
        painter.drawEllipse(QPoint(cx, cy), *radius, *radius);
        // The 100 by 20 label box is centred on the circle's x and starts 4 pixels above its
        // lowest point.
        painter.drawText(QRect(cx - 50, cy - 4 + *radius, 100, 20), Qt::AlignCenter,
                         charts::decimalNumberText(swr));
    }
}

void SmithChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawSmithChart(painter);
    drawValues(painter);
}

}  // namespace wavelore
