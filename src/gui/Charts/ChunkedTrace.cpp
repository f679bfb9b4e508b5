/*
 * Draws a chunked trace stretch by stretch. Stretches with null bounds are skipped; for a partial
 * repaint, so is any stretch whose bounds, widened by the widest pen, miss the area.
 */
#include "gui/Charts/ChunkedTrace.h"

#include <QPainter>

namespace wavelore {

void ChunkedTrace::draw(QPainter &painter, const QColor &color, int lineThickness, int pointSize,
                        const QRect &area) const
{
    const int pen = std::max({lineThickness, pointSize, 1});
    for (std::size_t k = 0; k < stretches_.size(); ++k) {
        if (bounds_[k].isNull())
            continue;
        if (area.isEmpty() || bounds_[k].adjusted(-pen, -pen, pen, pen).intersects(area))
            stretches_[k].draw(painter, color, lineThickness, pointSize);
    }
}

}  // namespace wavelore
