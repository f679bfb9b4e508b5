/*
 * Renders a ReportContent into PDF bytes, using a QPainter on a QPdfWriter that writes to an
 * in-memory buffer. A Page object holds the shared vertical position and starts new pages. The
 * layout functions draw the title, facts, charts, markers' table and note in that order, and each
 * one advances that position. The chart height is chosen before the charts are drawn, from what
 * the table and note will need below them. This way all parts usually share one landscape A4 page.
 */
#include "gui/ReportPdf.h"

#include "core/FileIO.h"
#include "gui/Charts/Chart.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

namespace wavelore {

namespace {
// Page units: 96 per inch, as screen pixels, so charts keep their proportions and fonts.
constexpr int RESOLUTION = 96;
// Spacing in page units: between table columns, after the fact labels, between blocks, and around
// each chart inside its cell.
constexpr double GAP = 8;

// Lays text out downwards from a top, starting a page when the next block does not fit.
class Page {
public:
    Page(QPdfWriter &writer, QPainter &painter) : writer_(writer), painter_(painter)
    {
        // The writer's width and height give the paintable area inside the page margins, in page
        // units, so layout coordinates start at (0, 0).
        area_ = QRectF(QPointF(0, 0), QSizeF(writer.width(), writer.height()));
    }

    double width() const { return area_.width(); }
    double remaining() const { return area_.bottom() - top_; }
    double top() const { return top_; }
    void advance(double height) { top_ += height; }
    void ensure(double height)
    {
        // A new page starts only when something is already on this one. A block taller than a
        // whole page is then drawn from the top, rather than causing endless page breaks.
        if (height > remaining() && top_ > 0) {
            writer_.newPage();
            top_ = 0;
        }
    }

    // Wrapped text over the width (or a part of it from x), its height used.
    double text(const QString &text, const QFont &font, double x = 0, double width = -1, bool draw = true)
    {
        painter_.setFont(font);
        // A negative width means the rest of the page to the right of x.
        const double w = width < 0 ? area_.width() - x : width;
        // Measures inside a box 1e6 units tall, so wrapping depends only on the width. With draw
        // false, the call just returns the height, which callers use to decide page breaks before
        // drawing anything.
        const QRectF bounds =
            painter_.boundingRect(QRectF(x, top_, w, 1e6), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
        if (draw)
            painter_.drawText(QRectF(x, top_, w, bounds.height()), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                              text);
        return bounds.height();
    }

private:
    QPdfWriter &writer_;
    QPainter &painter_;
    QRectF area_;
    double top_ = 0;
};

QFont sized(QFont font, double points, bool bold = false)
{
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// The facts as "label:" and its text in two columns.
void drawFacts(Page &page, QPainter &painter, const std::vector<ReportFact> &facts, const QFont &font)
{
    // The label column is as wide as the widest bold label with its colon, plus GAP.
    const QFont bold = sized(font, font.pointSizeF(), true);
    double labelWidth = 0;
    for (const auto &[label, text] : facts)
        labelWidth = std::max(labelWidth, QFontMetricsF(bold, painter.device()).horizontalAdvance(label + u':'));
    labelWidth += GAP;
    for (const auto &[label, text] : facts) {
        // Measured before drawing, so a fact moves to a new page whole. The height is at least 1,
        // so an empty text still advances the page.
        const double height = std::max(page.text(text, font, labelWidth, -1, false), 1.0);
        page.ensure(height);
        page.text(label + u':', bold, 0, labelWidth);
        page.text(text, font, labelWidth);
        page.advance(height + 2);
    }
}

// The markers' table: column widths from the widest cell; a table wider than the page is
// set in a smaller font until it fits.
void drawMarkers(Page &page, QPainter &painter, const ReportContent &content, QFont font)
{
    if (content.markerRows.empty())
        return;
    std::vector<double> widths;
    for (;;) {
        // Widths are measured again from zero at each font size tried.
        widths.assign(content.markerHeader.size(), 0.0);
        const auto measure = [&](const QStringList &row, const QFont &cellFont) {
            const QFontMetricsF metrics(cellFont, painter.device());
            for (qsizetype c = 0; c < row.size() && c < content.markerHeader.size(); ++c)
                widths[c] = std::max(widths[c], metrics.horizontalAdvance(row[c]) + GAP);
        };
        // The header is set in bold.
        measure(content.markerHeader, sized(font, font.pointSizeF(), true));
        for (const QStringList &row : content.markerRows)
            measure(row, font);
        double total = 0;
        for (double w : widths)
            total += w;
        // Shrinking stops at 4 points, whether or not the table fits by then.
        if (total <= page.width() || font.pointSizeF() <= 4)
            break;
        // Scales by page width over total, but by no less than half per step. For example, a total
        // of 1600 on a width of 1000 gives a factor of 0.625, and 8 pt becomes 5 pt. The loop then
        // measures again, because text width does not shrink exactly in proportion.
        font.setPointSizeF(font.pointSizeF() * std::max(0.5, page.width() / total));
    }
    // Every row, header included, takes the height of one line in the final font plus 2 units.
    const double rowHeight = QFontMetricsF(font, painter.device()).height() + 2;
    const auto row = [&](const QStringList &cells, const QFont &cellFont) {
        page.ensure(rowHeight);
        double x = 0;
        painter.setFont(cellFont);
        for (qsizetype c = 0; c < cells.size() && c < static_cast<qsizetype>(widths.size()); ++c) {
            painter.drawText(QRectF(x, page.top(), widths[c], rowHeight), Qt::AlignLeft | Qt::AlignVCenter, cells[c]);
            x += widths[c];
        }
        page.advance(rowHeight);
    };
    // The header is drawn once, in bold. Each row checks for a page break by itself, so rows
    // continued on a new page have no header.
    row(content.markerHeader, sized(font, font.pointSizeF(), true));
    for (const QStringList &cells : content.markerRows)
        row(cells, font);
}

// The grid in the height given: each chart drawn by its own painting code, scaled to its
// cell, into the PDF's vector operations.
void drawCharts(Page &page, QPainter &painter, const std::vector<std::vector<Chart *>> &grid, double height)
{
    // The column count is the length of the longest row, so shorter rows leave their right-hand
    // cells empty.
    std::size_t columns = 0;
    for (const auto &row : grid)
        columns = std::max(columns, row.size());
    if (grid.empty() || columns == 0)
        return;
    const double cellWidth = page.width() / static_cast<double>(columns);
    const double cellHeight = height / static_cast<double>(grid.size());
    for (std::size_t r = 0; r < grid.size(); ++r)
        for (std::size_t c = 0; c < grid[r].size(); ++c) {
            Chart *chart = grid[r][c];
            if (!chart)
                continue;
            const QSize size = chart->size();
            // A uniform scale that fits the chart's widget size into its cell less GAP, keeping
            // the aspect ratio. For example, a 600×400 chart in a 300×200 cell scales by
            // min(292/600, 192/400) = 0.48.
            const double scale = std::min((cellWidth - GAP) / size.width(), (cellHeight - GAP) / size.height());
            painter.save();
            painter.translate(c * cellWidth, page.top() + r * cellHeight);
            painter.scale(scale, scale);
            // The widget paints itself through the PDF painter, so its lines stay vector
            // operations. The save and restore around this call keep each chart's transform from
            // reaching the next chart.
            chart->render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground);
            painter.restore();
        }
    page.advance(height);
}
}  // namespace

QByteArray reportPdf(const ReportContent &content)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(RESOLUTION);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(12, 10, 12, 10),
                                         QPageLayout::Millimeter));
        writer.setTitle(content.title);
        writer.setCreator(QStringLiteral("Wavelore"));
        QPainter painter(&writer);
        Page page(writer, painter);
        const QFont base = sized(painter.font(), 8);

        page.advance(page.text(content.title, sized(base, 14, true)) + GAP / 2);
        drawFacts(page, painter, content.facts, base);
        page.advance(GAP / 2);

        // The charts take what the markers' table and the note leave of the page.
        const double rowHeight = QFontMetricsF(base, painter.device()).height() + 2;
        // An estimate made with the base font: one row per marker plus the header, plus GAP.
        double below = content.markerRows.empty() ? 0 : rowHeight * (content.markerRows.size() + 1) + GAP;
        if (!content.note.isEmpty())
            below += page.text(content.note, base, 0, -1, false) + rowHeight + GAP;
        // The charts get at least a quarter of the page width in height, so a long table or note
        // cannot squeeze them out. ensure then moves the charts to a new page when that height
        // does not fit on this one.
        const double chartHeight = std::max(page.remaining() - below, page.width() / 4);
        page.ensure(chartHeight);
        // Limited to what remains, because ensure does not break a page that is still empty.
        drawCharts(page, painter, content.charts, std::min(chartHeight, page.remaining()));
        page.advance(GAP);

        drawMarkers(page, painter, content, base);
        if (!content.note.isEmpty()) {
            page.advance(GAP);
            page.ensure(rowHeight);
            page.advance(page.text(QStringLiteral("Note"), sized(base, base.pointSizeF(), true)));
            // Measured first, so the note moves to a new page whole when it does not fit below its
            // heading.
            page.ensure(page.text(content.note, base, 0, -1, false));
            page.advance(page.text(content.note, base));
        }
    }
    return bytes;
}

void writeReportPdf(const ReportContent &content, const QString &path)
{
    writeBytesSafely(path, reportPdf(content));
}

}  // namespace wavelore
