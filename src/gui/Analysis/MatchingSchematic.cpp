/*
 * Draws one L-network as a small schematic: a source with the reference written under it on the
 * left, the elements along two horizontal wires, and a load box on the right. layoutFor computes
 * all geometry from the elements' placements and the pixel widths of their texts into layout_,
 * which paintEvent only reads. relayout recomputes it at construction and on each font change,
 * since every text width depends on the font. Series elements break the top wire; shunt elements
 * bridge the two wires.
 */
#include "gui/Analysis/MatchingSchematic.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace wavelore {

namespace {
constexpr int MARGIN = 6;
constexpr int GAP = 14;        // between neighbouring parts along the line
constexpr int TEXT_GAP = 3;    // between a symbol and its text
// Leaves room for a shunt symbol of SHUNT_LEN and the source circle between the wires.
constexpr int WIRE_GAP = 56;   // between the two wires
constexpr int SOURCE_R = 10;
constexpr int SERIES_LEN = 36;
constexpr int SHUNT_LEN = 30;
constexpr int THICKNESS = 12;  // of a symbol across its wire
constexpr int LOAD_W = 12;
constexpr int LOAD_H = 26;

// An element's symbol along the x axis from -length/2 to length/2, centred on y = 0.
void drawSymbol(QPainter &painter, analysis::ElementKind kind, double length)
{
    const double half = length / 2;
    // Two plates 14 pixels tall at x = ±3 with leads out to the ends; the length changes only the
    // leads.
    if (kind == analysis::ElementKind::capacitor) {
        painter.drawLine(QPointF(-half, 0), QPointF(-3, 0));
        painter.drawLine(QPointF(-3, -7), QPointF(-3, 7));
        painter.drawLine(QPointF(3, -7), QPointF(3, 7));
        painter.drawLine(QPointF(3, 0), QPointF(half, 0));
        return;
    }
    // Four half-circle humps between 3-pixel leads: for a length of 36 each hump is (36 - 6) / 4 =
    // 7.5 wide and 10 tall; the arcs span 0 to 180 degrees in Qt's sixteenths, so they bulge
    // upward.
    constexpr int HUMPS = 4;
    const double lead = 3;
    const double hump = (length - 2 * lead) / HUMPS;
    painter.drawLine(QPointF(-half, 0), QPointF(-half + lead, 0));
    for (int k = 0; k < HUMPS; ++k)
        painter.drawArc(QRectF(-half + lead + k * hump, -5, hump, 10), 0, 180 * 16);
    painter.drawLine(QPointF(half - lead, 0), QPointF(half, 0));
}
}  // namespace

MatchingSchematic::MatchingSchematic(std::vector<analysis::Element> elements, const QString &reference,
                                     QWidget *parent)
    : QWidget(parent), elements_(std::move(elements)), reference_(reference)
{
    // One value text per element, in element order; relayout and paintEvent index labels_ and
    // elements_ together.
    for (const analysis::Element &e : elements_)
        labels_ << analysis::elementValueText(e);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    relayout();
}

MatchingSchematic::Layout MatchingSchematic::layoutFor(const std::vector<analysis::Placement> &placements,
                                                       const std::vector<int> &labelWidths, int referenceWidth,
                                                       int loadWidth, int textHeight)
{
    Layout l;
    // The top wire sits below a row for series labels: with a text height of 16 it is at 6 + 16 +
    // 3 + 6 = 31, the bottom wire at 87 and mid at 59.
    l.top = MARGIN + textHeight + TEXT_GAP + THICKNESS / 2;
    l.bottom = l.top + WIRE_GAP;
    const int mid = (l.top + l.bottom) / 2;
    // The source column is as wide as the circle or the reference text, whichever is wider; (w +
    // 1) / 2 rounds odd widths up.
    l.sourceX = MARGIN + std::max(SOURCE_R, (referenceWidth + 1) / 2);
    l.referenceLabel = QRect(l.sourceX - (referenceWidth + 1) / 2, l.bottom + TEXT_GAP, referenceWidth, textHeight);
    // x is the left edge of the next part along the line.
    int x = l.sourceX + SOURCE_R + GAP;
    for (std::size_t i = 0; i < placements.size(); ++i) {
        // An element without a measured width counts as width 0.
        const int w = i < labelWidths.size() ? labelWidths[i] : 0;
        if (placements[i] == analysis::Placement::series) {
            // A series part takes its symbol length or its label width, whichever is larger; a
            // 50-pixel label makes the span 50, with the 36-pixel symbol centred in it.
            const int span = std::max(SERIES_LEN, w);
            const int cx = x + span / 2;
            l.symbols.emplace_back(cx - SERIES_LEN / 2, l.top - THICKNESS / 2, SERIES_LEN, THICKNESS);
            l.labels.emplace_back(cx - w / 2, l.top - THICKNESS / 2 - TEXT_GAP - textHeight, w, textHeight);
            x += span + GAP;
        } else {
            // A shunt part's label sits to the right of its vertical symbol, so x advances past
            // the label: from x = 40 with a 40-pixel label, the symbol spans 40 to 51, the label
            // 55 to 94, and the next part starts at 109.
            const int cx = x + THICKNESS / 2;
            l.symbols.emplace_back(cx - THICKNESS / 2, mid - SHUNT_LEN / 2, THICKNESS, SHUNT_LEN);
            l.labels.emplace_back(cx + THICKNESS / 2 + TEXT_GAP, mid - textHeight / 2, w, textHeight);
            x = l.labels.back().right() + 1 + GAP;
        }
    }
    // The load column is sized like the source's, from the box width or the text width.
    const int loadHalf = std::max(LOAD_W / 2, (loadWidth + 1) / 2);
    l.loadX = x + loadHalf;
    l.loadLabel = QRect(l.loadX - (loadWidth + 1) / 2, l.bottom + TEXT_GAP, loadWidth, textHeight);
    l.width = l.loadX + loadHalf + MARGIN;
    l.height = l.bottom + TEXT_GAP + textHeight + MARGIN;
    return l;
}

void MatchingSchematic::relayout()
{
    const QFontMetrics metrics = fontMetrics();
    std::vector<analysis::Placement> placements;
    std::vector<int> widths;
    for (qsizetype i = 0; i < labels_.size(); ++i) {
        // labels_ was built from elements_ in the constructor, so the two have the same length.
        placements.push_back(elements_[static_cast<std::size_t>(i)].placement);
        widths.push_back(metrics.horizontalAdvance(labels_[i]) + 1);
    }
    layout_ = layoutFor(placements, widths, metrics.horizontalAdvance(reference_) + 1,
                        metrics.horizontalAdvance(QStringLiteral("load")) + 1, metrics.height());
    updateGeometry();
    update();
}

void MatchingSchematic::changeEvent(QEvent *event)
{
    // Text widths change with the font, so the layout is rebuilt before the base class handles the
    // event.
    if (event->type() == QEvent::FontChange)
        relayout();
    QWidget::changeEvent(event);
}

void MatchingSchematic::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1.2));
    painter.setBrush(Qt::NoBrush);
    const Layout &l = layout_;
    const int mid = (l.top + l.bottom) / 2;

    // Source: a generator with the reference impedance written under it.
    painter.drawLine(l.sourceX, l.top, l.sourceX, mid - SOURCE_R);
    // Two opposite half-circles inside the circle draw one wave period as the generator's sign.
    painter.drawEllipse(QPoint(l.sourceX, mid), SOURCE_R, SOURCE_R);
    painter.drawArc(QRectF(l.sourceX - 6, mid - 3, 6, 6), 0, 180 * 16);
    painter.drawArc(QRectF(l.sourceX, mid - 3, 6, 6), 180 * 16, 180 * 16);
    painter.drawLine(l.sourceX, mid + SOURCE_R, l.sourceX, l.bottom);
    painter.drawText(l.referenceLabel, Qt::AlignCenter, reference_);

    // The wires, the top one broken where series elements sit.
    int from = l.sourceX;
    // Each top-wire segment runs from the previous series symbol's right edge to the next one's
    // left edge; shunt elements leave the wire whole.
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        const QRect &symbol = l.symbols[i];
        if (elements_[i].placement == analysis::Placement::series) {
            painter.drawLine(from, l.top, symbol.left(), l.top);
            from = symbol.right() + 1;
        }
    }
    painter.drawLine(from, l.top, l.loadX, l.top);
    painter.drawLine(l.sourceX, l.bottom, l.loadX, l.bottom);

    for (std::size_t i = 0; i < elements_.size(); ++i) {
        const QRect &symbol = l.symbols[i];
        const QPointF centre = QRectF(symbol).center();
        painter.save();
        painter.translate(centre);
        if (elements_[i].placement == analysis::Placement::series) {
            drawSymbol(painter, elements_[i].kind, symbol.width());
        } else {
            // Rotating by 90 degrees stands the horizontal symbol upright, so it spans the
            // rectangle's height.
            painter.rotate(90);
            drawSymbol(painter, elements_[i].kind, symbol.height());
        }
        painter.restore();
        // Leads join a shunt symbol's ends to both wires, with dots at the junctions; the filled
        // brush is set only between save and restore so the text and load box stay unfilled.
        if (elements_[i].placement == analysis::Placement::shunt) {
            painter.drawLine(QPointF(centre.x(), l.top), QPointF(centre.x(), symbol.top()));
            // QRect::bottom is the last pixel row inside, so the lower lead starts one row below
            // it.
            painter.drawLine(QPointF(centre.x(), symbol.bottom() + 1), QPointF(centre.x(), l.bottom));
            painter.save();
            painter.setBrush(painter.pen().color());
            painter.drawEllipse(QPointF(centre.x(), l.top), 2, 2);
            painter.drawEllipse(QPointF(centre.x(), l.bottom), 2, 2);
            painter.restore();
        }
        painter.drawText(l.labels[i], Qt::AlignCenter, labels_[static_cast<qsizetype>(i)]);
    }

    // Load.
    const QRect load(l.loadX - LOAD_W / 2, mid - LOAD_H / 2, LOAD_W, LOAD_H);
    // The load box is centred on mid, with leads up to the top wire and down to the bottom wire.
    painter.drawLine(l.loadX, l.top, l.loadX, load.top());
    painter.drawRect(load);
    painter.drawLine(l.loadX, load.bottom() + 1, l.loadX, l.bottom);
    painter.drawText(l.loadLabel, Qt::AlignCenter, QStringLiteral("load"));
}

}  // namespace wavelore
