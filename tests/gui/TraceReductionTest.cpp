// Traces with more samples than pixels leave out what the eye cannot see. The pictures
// drawn with and without leaving anything out are compared: points pixel for pixel, lines
// within one pixel; on the batches themselves and on every chart at 10k, 100k and 1M points.
#include "gui/Charts/Chart.h"
#include "gui/Charts/TraceBatch.h"
#include "support/ChartSamples.h"

#include <QImage>
#include <QPainter>
#include <QSet>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

using namespace wavelore;

namespace {

// Whether every pixel of each picture has its colour somewhere in the 3 x 3 pixels around
// the same place in the other.
::testing::AssertionResult withinOnePixel(const QImage &first, const QImage &second)
{
    if (first.size() != second.size())
        return ::testing::AssertionFailure() << "sizes differ";
    const QImage a = first.convertToFormat(QImage::Format_ARGB32);
    const QImage b = second.convertToFormat(QImage::Format_ARGB32);
    const auto near = [](const QImage &image, int x, int y, QRgb colour) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int u = x + dx, v = y + dy;
                if (u >= 0 && v >= 0 && u < image.width() && v < image.height() &&
                    image.pixel(u, v) == colour)
                    return true;
            }
        return false;
    };
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) == b.pixel(x, y))
                continue;
            if (!near(b, x, y, a.pixel(x, y)) || !near(a, x, y, b.pixel(x, y)))
                return ::testing::AssertionFailure()
                       << "pixel " << x << ", " << y << " has no match within one pixel";
        }
    return ::testing::AssertionSuccess();
}

int pixelsOf(const QImage &image, const QColor &colour)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            count += argb.pixel(x, y) == colour.rgba();
    return count;
}

QPen cosmetic(const QColor &colour, int width)
{
    QPen pen(colour);
    pen.setWidth(width);
    pen.setCosmetic(true);
    return pen;
}

// A picture with a background that is not even: stripes of grey and a colour.
QImage canvas(QSize size, QImage::Format format)
{
    QImage image(size, format);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int x = 0; x < size.width(); x += 7)
        painter.fillRect(x, 0, 3, size.height(), QColor(40 + x % 200, 90, 200 - x % 150));
    return image;
}

// A noisy trace of n samples from left to right across an area, as a frequency chart
// places them, and one that wanders around the middle, as on the reflection plane.
QPolygon acrossTrace(int n, QSize area, std::mt19937 &random)
{
    std::normal_distribution<double> noise(0, 6);
    QPolygon points;
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / n;
        const int x = int(t * (area.width() - 1));
        const int y = int(area.height() / 2 + area.height() / 3 * std::sin(9 * t) + noise(random));
        points.append({x, std::clamp(y, -5, area.height() + 5)});
    }
    return points;
}
QPolygon aroundTrace(int n, QSize area)
{
    QPolygon points;
    for (int i = 0; i < n; ++i) {
        const double t = 40.0 * i / n;
        const double r = 0.3 + 0.25 * std::sin(3.3 * t);
        points.append({int(area.width() / 2 + r * area.width() * std::cos(t)),
                       int(area.height() / 2 + r * area.height() * std::sin(t))});
    }
    return points;
}

// A trace drawn sample by sample, and drawn through a batch as a chart draws it.
void drawEvery(QImage &image, const QPolygon &points, bool lines, const QColor &colour)
{
    QPainter painter(&image);
    if (lines) {
        painter.setPen(cosmetic(colour, 1));
        for (qsizetype i = 1; i < points.size(); ++i)
            painter.drawLine(points[i - 1], points[i]);
    }
    painter.setPen(cosmetic(colour, 2));
    painter.drawPoints(points);
}
TraceBatch batchOf(QImage &image, const QPolygon &points, bool lines, const QColor &colour)
{
    QPainter painter(&image);
    TraceBatch batch;
    batch.start(TraceBatch::drawingFor(painter, image.size(), colour, 2), std::size_t(points.size()));
    for (qsizetype i = 0; i < points.size(); ++i) {
        batch.addPoint(points[i]);
        if (lines && i > 0)
            batch.addLine(points[i - 1], points[i]);
    }
    batch.finish();
    return batch;
}
void drawBatch(QImage &image, const TraceBatch &batch, const QColor &colour)
{
    QPainter painter(&image);
    batch.draw(painter, colour, 1, 2);
}
std::size_t pointsDrawn(const TraceBatch &batch)
{
    std::size_t n = 0;
    for (const QPolygon &pass : batch.pointPasses())
        n += std::size_t(pass.size());
    return n;
}

}  // namespace

// Points: opaque and translucent colours on both formats a widget paints on, a trace across
// the area and one around its middle, some samples off the area: the same picture, from
// far fewer points.
TEST(TraceBatch, PointsOnOnePixelDrawnOnceWithTheSamePicture)
{
    const QSize area(300, 200);
    std::mt19937 random(7);
    const std::vector<std::pair<const char *, QPolygon>> traces = {
        {"across", acrossTrace(200000, area, random)}, {"around", aroundTrace(200000, area)}};
    for (const QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32})
        for (const QColor &colour : {QColor(Qt::darkYellow), QColor(0, 0, 255, 64), QColor(200, 30, 30, 200)})
            for (const auto &[name, points] : traces) {
                const std::string what = std::string(name) + ", alpha " + std::to_string(colour.alpha()) +
                                         ", format " + std::to_string(format);
                QImage every = canvas(area, format);
                drawEvery(every, points, false, colour);
                QImage reduced = canvas(area, format);
                const TraceBatch batch = batchOf(reduced, points, false, colour);
                drawBatch(reduced, batch, colour);
                EXPECT_EQ(every, reduced) << what;
                // Each pass holds a pixel once and none more than the pass before it: an
                // opaque trace has one pass of far fewer points than samples, a translucent
                // one repeats the pixels drawn over most often.
                const std::vector<QPolygon> &passes = batch.pointPasses();
                for (std::size_t k = 0; k < passes.size(); ++k) {
                    QSet<std::pair<int, int>> pixels;
                    for (const QPoint &p : passes[k]) {
                        if (!QRect(QPoint(0, 0), area).contains(p)) {
                            EXPECT_EQ(k, 0u) << what << ": a point off the area is kept in the first pass";
                            continue;
                        }
                        EXPECT_FALSE(pixels.contains({p.x(), p.y()})) << what << ", pass " << k;
                        pixels.insert({p.x(), p.y()});
                    }
                    if (k > 0)
                        EXPECT_LE(passes[k].size(), passes[k - 1].size()) << what;
                }
                EXPECT_LT(pointsDrawn(batch), std::size_t(points.size()) * 3 / 4) << what;
                if (colour.alpha() == 255) {
                    EXPECT_EQ(passes.size(), 1u) << what;
                    EXPECT_LT(pointsDrawn(batch), std::size_t(points.size()) / 4) << what;
                } else {
                    EXPECT_FALSE(passes.at(1).isEmpty()) << what;
                }
            }
}

// A translucent point is filled as its square rather than stroked: the same picture as
// the painter's own points for every size, overlapping neighbours and points partly off
// the picture included, also through a painter moved by whole pixels. A painter that
// scales or moves by part of a pixel strokes the points.
TEST(TraceBatch, TranslucentPointsFilledAsThePainterDrawsThem)
{
    const QSize area(120, 90);
    std::mt19937 random(11);
    std::uniform_int_distribution<int> x(-6, area.width() + 6), y(-6, area.height() + 6);
    QPolygon points;
    for (int i = 0; i < 1500; ++i)
        points.append({x(random), y(random)});
    points.append({points.back().x() + 1, points.back().y()});  // a neighbour that overlaps
    const struct {
        const char *name;
        QTransform transform;
        bool squares;
    } painters[] = {{"plain", {}, true},
                    {"moved", QTransform::fromTranslate(7, -3), true},
                    {"moved by half a pixel", QTransform::fromTranslate(0.5, 0), false},
                    {"scaled", QTransform::fromScale(2, 2), false}};
    for (const auto &how : painters)
        for (const QColor &colour : {QColor(0, 0, 255, 64), QColor(200, 30, 30, 200), QColor(Qt::darkYellow)})
            for (int size = 0; size <= 9; ++size) {
                const std::string what = std::string(how.name) + ", alpha " + std::to_string(colour.alpha()) +
                                         ", size " + std::to_string(size);
                QImage expected = canvas(area, QImage::Format_ARGB32_Premultiplied);
                {
                    QPainter painter(&expected);
                    painter.setTransform(how.transform);
                    painter.setPen(cosmetic(colour, size));
                    painter.drawPoints(points);
                }
                QImage drawn = canvas(area, QImage::Format_ARGB32_Premultiplied);
                QPainter painter(&drawn);
                painter.setTransform(how.transform);
                EXPECT_EQ(TraceBatch::fillsPointsAsSquares(painter, colour), how.squares && colour.alpha() < 255)
                    << what;
                TraceBatch batch;
                batch.start({}, std::size_t(points.size()));  // every point kept
                for (const QPoint &p : points)
                    batch.addPoint(p);
                batch.finish();
                batch.draw(painter, colour, 1, size);
                painter.end();
                EXPECT_EQ(expected, drawn) << what;
            }
}

// A translucent colour darkens a pixel with each point until it no longer changes: the
// count found is the first after which one more point changes nothing, on any background.
TEST(TraceBatch, RepeatsUntilATranslucentColourNoLongerChanges)
{
    EXPECT_EQ(TraceBatch::repeatsUntilSaturated(QColor(0, 0, 255, 64), 2, QImage::Format_ARGB32), 0)
        << "unknown blending";
    EXPECT_EQ(TraceBatch::repeatsUntilSaturated(QColor(0, 0, 255, 64), 40, QImage::Format_RGB32), 0)
        << "points too large to count";
    for (const QColor &colour : {QColor(0, 0, 255, 64), QColor(255, 0, 0, 128), QColor(10, 200, 10, 5)}) {
        const int repeats = TraceBatch::repeatsUntilSaturated(colour, 2, QImage::Format_ARGB32_Premultiplied);
        ASSERT_GT(repeats, 1);
        ASSERT_LE(repeats, 255);
        // Every value a pixel can hold: opaque greys above, translucent whites below; the
        // points of each row one column further on, so that every column is met.
        const auto drawn = [&](int times) {
            QImage image(256, 24, QImage::Format_ARGB32_Premultiplied);
            QPainter painter(&image);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            for (int x = 0; x < 256; ++x) {
                painter.fillRect(x, 0, 1, 12, QColor(x, x, x));
                painter.fillRect(x, 12, 1, 12, QColor(255, 255, 255, x));
            }
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            painter.setPen(cosmetic(colour, 2));
            for (int n = 0; n < times; ++n)
                for (int row = 0; row < 6; ++row)
                    for (int x = 1 + row % 3; x < 256; x += 3)
                        painter.drawPoint(x, 2 + 4 * row);
            painter.end();
            return image;
        };
        EXPECT_EQ(drawn(repeats), drawn(repeats + 7)) << colour.alpha();
        EXPECT_NE(drawn(repeats - 1), drawn(repeats)) << colour.alpha();
    }
}

// Lines of an opaque trace: one line per column run and pixels for steps to a neighbour,
// within one pixel of every line drawn; a translucent trace keeps every line.
TEST(TraceBatch, LinesReducedToColumnsWithinOnePixel)
{
    const QSize area(300, 200);
    std::mt19937 random(11);
    const QPolygon across = acrossTrace(100000, area, random);
    for (const auto &[name, points] :
         {std::pair{"across", across}, std::pair{"around", aroundTrace(100000, area)}}) {
        QImage every = canvas(area, QImage::Format_ARGB32_Premultiplied);
        drawEvery(every, points, true, Qt::darkMagenta);
        QImage reduced = canvas(area, QImage::Format_ARGB32_Premultiplied);
        const TraceBatch batch = batchOf(reduced, points, true, Qt::darkMagenta);
        drawBatch(reduced, batch, Qt::darkMagenta);
        EXPECT_TRUE(withinOnePixel(every, reduced)) << name;
        EXPECT_LT(batch.lines().size() + batch.linePixels().size(), points.size() / 4) << name;
    }
    // Across the area: about one line per column and one to the next.
    QImage image(area, QImage::Format_ARGB32_Premultiplied);
    EXPECT_LE(batchOf(image, across, true, Qt::darkMagenta).lines().size(), 2 * area.width());
    const TraceBatch translucent = batchOf(image, across, true, QColor(0, 0, 255, 64));
    EXPECT_EQ(translucent.lines().size(), across.size() - 1);

    // Never started (or told to keep everything): every point and line as given.
    TraceBatch plain;
    plain.addPoint({3, 4});
    plain.addPoint({3, 4});
    plain.addLine({0, 0}, {0, 1});
    plain.addLine({0, 1}, {0, 2});
    EXPECT_EQ(plain.pointPasses().front(), QPolygon({QPoint(3, 4), QPoint(3, 4)}));
    EXPECT_EQ(plain.lines().size(), 2);
}

// Every chart of the registry at 600 x 400 with a sweep and a (translucent) reference,
// rendered as it shows itself and with every sample drawn.
class ChartReduction : public ::testing::TestWithParam<int> {
protected:
    static QImage render(Chart &chart, bool reduce)
    {
        chart.reduceTraces = reduce;
        return chart.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    }
};

TEST_P(ChartReduction, PointsIdenticalAndLinesWithinOnePixel)
{
    const int n = GetParam();
    // S11 of a resonator, S21 of a band-pass filter.
    const DataList s11 = test::simulatedSweep("series-rlc:r=10,l=1u,c=100p", 1000000, 30000000, n).first;
    const DataList s21 =
        test::simulatedSweep("bandpass:f0=15M,bw=4M,order=3,q=100", 1000000, 30000000, n).second;
    // The reference: a filter, with fewer samples at a million (every reference point is
    // drawn translucent, one by one, when nothing is left out).
    const auto [r11, r21] =
        test::simulatedSweep("lowpass:fc=12M,order=5,q=100", 1000000, 30000000, std::min(n, 100000));
    for (const test::ChartKind &kind : test::chartKinds()) {
        std::unique_ptr<Chart> chart(kind.make());
        chart->resize(600, 400);
        // The sweep alone shows its trace (the reference may cover it).
        test::feed(*chart, s11, s21);
        const ChartStyle &style = chart->chartStyle();
        const QImage sweepOnly = render(*chart, true);
        EXPECT_GT(pixelsOf(sweepOnly, style.sweepColor) + pixelsOf(sweepOnly, style.secondarySweepColor), 100)
            << kind.name << ": no trace drawn";
        test::feed(*chart, s11, s21, r11, r21);
        EXPECT_EQ(render(*chart, true), render(*chart, false)) << kind.name << ", points";
        chart->setDrawLines(true);
        EXPECT_TRUE(withinOnePixel(render(*chart, true), render(*chart, false))) << kind.name << ", lines";
    }
}

INSTANTIATE_TEST_SUITE_P(Points, ChartReduction, ::testing::Values(10000, 100000, 1000000));
