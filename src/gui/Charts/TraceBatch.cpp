#include "gui/Charts/TraceBatch.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <tuple>

namespace wavelore {

namespace {
QPen cosmeticPen(const QColor &color, int width)
{
    QPen pen(color);
    pen.setWidth(width);
    pen.setCosmetic(true);
    return pen;
}

// The largest point size whose repeats are worked out; bigger points are all drawn.
constexpr int LARGEST_COUNTED_POINT = 16;
// A pixel changes at most 255 times under one colour drawn again and again (the blending
// of every channel is monotone, so each change moves it one way); more are never counted.
constexpr int MOST_REPEATS = 255;
}  // namespace

int TraceBatch::repeatsUntilSaturated(const QColor &color, int pointSize, int imageFormat)
{
    const auto format = static_cast<QImage::Format>(imageFormat);
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied)
        return 0;
    if (pointSize < 1 || pointSize > LARGEST_COUNTED_POINT)
        return 0;
    static std::mutex lock;
    static std::map<std::tuple<QRgb, int, int>, int> known;
    const std::tuple key{color.rgba(), pointSize, imageFormat};
    std::scoped_lock guard(lock);
    if (const auto it = known.find(key); it != known.end())
        return it->second;

    // A cell for every value a channel can hold, opaque and (where the format has alpha)
    // translucent; a point of the colour drawn again and again on each until nothing changes.
    // The channels blend apart from each other, so these cells meet every state a pixel of
    // a chart can be in.
    const int cell = pointSize + 4;
    const bool alpha = format == QImage::Format_ARGB32_Premultiplied;
    const int rows = alpha ? 32 : 16;
    QImage probe(16 * cell, rows * cell, format);
    QPolygon centres;
    {
        QPainter fill(&probe);
        fill.setCompositionMode(QPainter::CompositionMode_Source);
        for (int n = 0; n < 16 * rows; ++n) {
            const int v = n % 256;
            const QPoint corner(n % 16 * cell, n / 16 * cell);
            fill.fillRect(QRect(corner, QSize(cell, cell)),
                          n < 256 ? QColor(v, v, v) : QColor(255, 255, 255, v));
            centres.append(corner + QPoint(cell / 2, cell / 2));
        }
    }
    int repeats = 0;
    for (int pass = 1; pass <= MOST_REPEATS; ++pass) {
        const QImage before = probe.copy();
        {
            QPainter painter(&probe);
            painter.setPen(cosmeticPen(color, pointSize));
            painter.drawPoints(centres);
        }
        if (probe == before) {
            repeats = pass - 1;
            break;
        }
    }
    known[key] = repeats;
    return repeats;
}

TraceBatch::Drawing TraceBatch::drawingFor(const QPainter &painter, QSize area, const QColor &color,
                                           int pointSize)
{
    if (painter.testRenderHint(QPainter::Antialiasing) || painter.opacity() != 1.0 ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver || area.isEmpty())
        return {};
    if (color.alpha() == 255)
        return {area, 1, true};
    const QPaintEngine *engine = painter.paintEngine();
    const QPaintDevice *device = engine ? engine->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image)
        return {};
    const int repeats =
        repeatsUntilSaturated(color, pointSize, static_cast<const QImage *>(device)->format());
    if (repeats <= 0)
        return {};
    return {area, repeats, false};
}

void TraceBatch::start(const Drawing &drawing, std::size_t n)
{
    drawing_ = drawing;
    drawing_.pointRepeats = std::min(drawing_.pointRepeats, MOST_REPEATS);
    passes_.resize(std::max(1, drawing_.pointRepeats));
    for (QPolygon &pass : passes_)
        pass.clear();
    lines_.clear();
    linePixels_.clear();
    columnOpen_ = false;
    const std::size_t pixels = drawing_.area.isEmpty() ? 0 : index({0, drawing_.area.height()});
    touched_.clear();
    // Kept tallies of the same area are all zero (cleared at the last finish).
    const bool kept = keepsTallies_ && talliedArea_ == drawing_.area;
    if (drawing_.pointRepeats > 0) {
        if (!kept || pointCounts_.size() != pixels)
            pointCounts_.assign(pixels, 0);
    } else {
        passes_.front().reserve(static_cast<qsizetype>(n));
    }
    if (drawing_.mergeLines && (!kept || linePixelSeen_.size() != pixels))
        linePixelSeen_.assign(pixels, false);
    talliedArea_ = drawing_.area;
}

void TraceBatch::addLinePixel(QPoint p)
{
    const std::size_t i = index(p);
    if (linePixelSeen_[i])
        return;
    linePixelSeen_[i] = true;
    touched_.push_back(i);
    linePixels_.append(p);
}

void TraceBatch::flushColumn()
{
    if (!columnOpen_)
        return;
    lines_.append(QLine(columnX_, columnLow_, columnX_, columnHigh_));
    columnOpen_ = false;
}

void TraceBatch::addLine(QPoint a, QPoint b)
{
    if (!drawing_.mergeLines) {
        lines_.append(QLine(a, b));
        return;
    }
    if (a.x() == b.x()) {
        const int low = std::min(a.y(), b.y());
        const int high = std::max(a.y(), b.y());
        // Rows that meet or overlap the open line's: one line covers both.
        if (columnOpen_ && a.x() == columnX_ && low <= columnHigh_ + 1 && high >= columnLow_ - 1) {
            columnLow_ = std::min(columnLow_, low);
            columnHigh_ = std::max(columnHigh_, high);
            return;
        }
        flushColumn();
        columnOpen_ = true;
        columnX_ = a.x();
        columnLow_ = low;
        columnHigh_ = high;
        return;
    }
    flushColumn();
    if (std::abs(a.x() - b.x()) == 1 && std::abs(a.y() - b.y()) <= 1 && inArea(a) && inArea(b)) {
        addLinePixel(a);
        addLinePixel(b);
        return;
    }
    lines_.append(QLine(a, b));
}

void TraceBatch::finish()
{
    flushColumn();
    // The per-pixel tallies are only needed while samples come in; what is added later is
    // kept as given.
    drawing_ = {};
    if (keepsTallies_) {
        for (std::size_t i : touched_) {
            if (i < pointCounts_.size())
                pointCounts_[i] = 0;
            if (i < linePixelSeen_.size())
                linePixelSeen_[i] = false;
        }
        touched_.clear();
        return;
    }
    talliedArea_ = {};
    std::vector<std::uint8_t>().swap(pointCounts_);
    std::vector<bool>().swap(linePixelSeen_);
    std::vector<std::size_t>().swap(touched_);
}

void TraceBatch::moveDrawnInto(TraceBatch &target)
{
    std::swap(passes_, target.passes_);
    std::swap(lines_, target.lines_);
    std::swap(linePixels_, target.linePixels_);
}

QRect TraceBatch::bounds() const
{
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    const auto take = [&](QPoint p) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    };
    // Every later pass repeats points of the first.
    for (QPoint p : passes_.front())
        take(p);
    for (QPoint p : linePixels_)
        take(p);
    for (const QLine &line : lines_) {
        take(line.p1());
        take(line.p2());
    }
    return left > right ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

bool TraceBatch::fillsPointsAsSquares(const QPainter &painter, const QColor &color)
{
    // Whole pixels to whole pixels, each square blended as the point would be.
    const QTransform transform = painter.deviceTransform();
    return color.alpha() < 255 && !painter.testRenderHint(QPainter::Antialiasing) && painter.opacity() == 1.0 &&
           painter.compositionMode() == QPainter::CompositionMode_SourceOver &&
           transform.type() <= QTransform::TxTranslate && transform.dx() == std::round(transform.dx()) &&
           transform.dy() == std::round(transform.dy());
}

void TraceBatch::draw(QPainter &painter, const QColor &color, int lineThickness, int pointSize) const
{
    if (!lines_.isEmpty() || !linePixels_.isEmpty()) {
        painter.setPen(cosmeticPen(color, lineThickness));
        painter.drawLines(lines_);
        painter.drawPoints(linePixels_);
    }
    if (passes_.front().isEmpty())
        return;
    if (fillsPointsAsSquares(painter, color)) {
        // A translucent point is its own square, blended on its own: the painter strokes
        // each one as a path, which costs many times more than filling the square.
        const int side = std::max(pointSize, 1);
        const int half = side / 2;
        painter.save();
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        QVector<QRect> squares;
        for (const QPolygon &pass : passes_) {
            if (pass.isEmpty())
                break;
            squares.resize(pass.size());
            std::transform(pass.begin(), pass.end(), squares.begin(),
                           [&](QPoint p) { return QRect(p.x() - half, p.y() - half, side, side); });
            painter.drawRects(squares);
        }
        painter.restore();
        return;
    }
    painter.setPen(cosmeticPen(color, pointSize));
    for (const QPolygon &pass : passes_) {
        if (pass.isEmpty())
            break;
        painter.drawPoints(pass);
    }
}

}  // namespace wavelore
