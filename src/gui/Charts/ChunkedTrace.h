#pragma once
// A trace kept as one batch per stretch of consecutive samples: when some samples change,
// only their stretches are placed again, and a repaint of part of a chart draws only the
// stretches that reach into it. Every stretch is placed the same way whether the trace is
// placed at once or stretch by stretch, so the picture does not depend on the order in
// which the samples arrived.

#include "gui/Charts/TraceBatch.h"

#include <QRect>

#include <algorithm>
#include <cstddef>
#include <vector>

class QColor;
class QPainter;

namespace wavelore {

class ChunkedTrace {
public:
    // Samples per stretch: enough that a trace of a million samples is about a thousand
    // batches (one draw call each), few enough that placing the stretches a segment
    // touches costs little beside the segment's own work.
    static constexpr std::size_t STRETCH = 1024;

    ChunkedTrace() { placer_.setKeepsTallies(true); }

    // Places the stretches of a trace of n samples that hold samples [from, to), and the
    // one after (its first line joins the changed samples); stretches past n go.
    // place(batch, first, last) adds samples [first, last) to a started batch. Returns the
    // pixels of what was replaced and of what replaced it.
    template <class Place>
    QRect place(const TraceBatch::Drawing &drawing, std::size_t n, std::size_t from, std::size_t to, Place place)
    {
        QRect changed;
        const std::size_t count = (n + STRETCH - 1) / STRETCH;
        for (std::size_t k = count; k < stretches_.size(); ++k)
            changed |= bounds_[k];
        stretches_.resize(count);
        bounds_.resize(count);
        to = to >= n ? n : to + 1;
        for (std::size_t k = from / STRETCH; k < count && k * STRETCH < to; ++k) {
            const std::size_t first = k * STRETCH;
            const std::size_t last = std::min(n, first + STRETCH);
            placer_.start(drawing, last - first);
            place(placer_, first, last);
            placer_.finish();
            placer_.moveDrawnInto(stretches_[k]);
            changed |= bounds_[k];
            bounds_[k] = stretches_[k].bounds();
            changed |= bounds_[k];
        }
        return changed;
    }
    // Places every stretch of a trace of n samples.
    template <class Place>
    void placeAll(const TraceBatch::Drawing &drawing, std::size_t n, Place place)
    {
        stretches_.clear();
        bounds_.clear();
        this->place(drawing, n, 0, n, place);
    }
    // Draws the stretches whose pixels (widened by the pens) meet `area`; an empty area:
    // every stretch.
    void draw(QPainter &painter, const QColor &color, int lineThickness, int pointSize, const QRect &area) const;

private:
    std::vector<TraceBatch> stretches_;
    std::vector<QRect> bounds_;
    TraceBatch placer_;
};

}  // namespace wavelore
