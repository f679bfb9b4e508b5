#pragma once
// One trace's points and joining lines as they are drawn, with one call per pen. With more
// samples than pixels most samples land where others already did; a batch told how it will
// be drawn leaves out what would not change the picture:
// - a point on a pixel where an opaque point already is (a translucent colour darkens with
//   every point drawn over it, until the colour no longer changes: that many are kept);
// - of an opaque trace's lines, the vertical ones that follow each other in one column are
//   one line from the lowest to the highest row (the column's first, lowest, highest and
//   last values), and a line to a neighbouring pixel is its two pixels.

#include <QColor>
#include <QLine>
#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QSize>
#include <QVector>

#include <cstdint>
#include <vector>

class QPainter;

namespace wavelore {

class TraceBatch {
public:
    // How the batch will be drawn: what it may leave out.
    struct Drawing {
        // The device's pixels (points outside are all kept); empty: nothing is left out.
        QSize area;
        // How many points on one pixel change the picture: 1 for an opaque colour; 0: all.
        int pointRepeats = 0;
        // Lines may be merged (an opaque colour: a pixel drawn twice shows the same).
        bool mergeLines = false;
        bool operator==(const Drawing &) const = default;
    };
    // How a painter draws a colour with points of a size: what a batch for it may leave out.
    // Nothing with antialiasing, an opacity, another composition mode, or a translucent
    // colour on a device whose blending is not known.
    static Drawing drawingFor(const QPainter &painter, QSize area, const QColor &color, int pointSize);
    // For a translucent colour on a device of a format: the number of points drawn on one
    // pixel after which one more changes nothing (found by drawing); 0 when unknown.
    static int repeatsUntilSaturated(const QColor &color, int pointSize, int imageFormat);

    // Empties the batch for a trace of about n points, drawn as given.
    void start(const Drawing &drawing, std::size_t n = 0);
    void addPoint(QPoint p)
    {
        if (drawing_.pointRepeats <= 0 || !inArea(p)) {
            passes_.front().append(p);
            return;
        }
        const std::size_t i = index(p);
        std::uint8_t &count = pointCounts_[i];
        if (count == 0)
            touched_.push_back(i);
        if (count < drawing_.pointRepeats)
            passes_[count++].append(p);
    }
    void addLine(QPoint a, QPoint b);
    // Whether a point added again right after itself, with the zero-length line joining
    // them, leaves the picture as it is (an opaque colour): placing may skip it, which is
    // most samples when there are many more of them than pixels.
    bool ignoresRepeats() const { return drawing_.pointRepeats == 1 && drawing_.mergeLines; }
    // Ends the trace (the last merged line is written); what is added after is kept as given.
    void finish();
    // Batch after batch of one drawing (the stretches of a trace): the per-pixel tallies
    // stay allocated and only the pixels a batch touched are cleared at its finish.
    void setKeepsTallies(bool keep) { keepsTallies_ = keep; }
    // Hands what was drawn to `target` (a finished batch), taking its memory in exchange.
    void moveDrawnInto(TraceBatch &target);
    // The pixels the points and lines lie on (without the pens' width); empty: none.
    QRect bounds() const;
    bool isEmpty() const { return passes_.front().isEmpty() && lines_.isEmpty() && linePixels_.isEmpty(); }

    // Lines, then pixels of short lines (both with the line pen), then points: each a pass
    // drawn in one call, the points of pass k being those drawn at least k + 1 times.
    void draw(QPainter &painter, const QColor &color, int lineThickness, int pointSize) const;

    // What is drawn: the points of every pass, in order, the lines and the line pixels.
    const std::vector<QPolygon> &pointPasses() const { return passes_; }
    const QVector<QLine> &lines() const { return lines_; }
    const QPolygon &linePixels() const { return linePixels_; }

    // Whether a painter draws a point of a colour exactly as the square of the point's
    // size around it (a translucent colour on whole pixels), which draw() then fills.
    static bool fillsPointsAsSquares(const QPainter &painter, const QColor &color);

private:
    bool inArea(QPoint p) const
    {
        return unsigned(p.x()) < unsigned(drawing_.area.width()) &&
               unsigned(p.y()) < unsigned(drawing_.area.height());
    }
    std::size_t index(QPoint p) const
    {
        return std::size_t(p.y()) * std::size_t(drawing_.area.width()) + std::size_t(p.x());
    }
    void addLinePixel(QPoint p);
    void flushColumn();

    Drawing drawing_;
    std::vector<QPolygon> passes_ = std::vector<QPolygon>(1);
    QVector<QLine> lines_;
    QPolygon linePixels_;
    // Per pixel of the area: points drawn there so far, and whether a line pixel is there.
    std::vector<std::uint8_t> pointCounts_;
    std::vector<bool> linePixelSeen_;
    std::vector<std::size_t> touched_;  // pixels whose tallies are not zero
    bool keepsTallies_ = false;
    QSize talliedArea_;  // of the kept tallies
    // The vertical line being merged: its column and rows.
    bool columnOpen_ = false;
    int columnX_ = 0, columnLow_ = 0, columnHigh_ = 0;
};

}  // namespace wavelore
