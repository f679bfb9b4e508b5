/*
 * Implements the chart base: the context-menu actions, taking in sweep lists, the setters that
 * store one style field and repaint, finding and drawing markers, the cached header, mouse
 * gestures and copies. Lists flow from setSweepLists to setData to dataArrived. arrival_ is set
 * only during that call, so setData can tell announced lists from lists set directly and record
 * the revision and the changed stretch that subclasses later take with takeDataStretch. The
 * header's texts are measured again only when the width, span, font or a text changes.
 */
#include "gui/Charts/Chart.h"

#include "core/Charts/ChartText.h"
#include "core/Logging.h"
#include "gui/Marker/Marker.h"

#include <QAction>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

namespace wavelore {

namespace {
const log::Logger &logger()
{
    return log::getLogger("Charts.Chart");
}
}  // namespace

Chart::Chart(const QString &name, QWidget *parent)
    : QWidget(parent), name(name), data_(emptyData()), reference_(emptyData()), overlay_(emptyData())
{
    saveImageAction = new QAction(QStringLiteral("Save image"), this);
    connect(saveImageAction, &QAction::triggered, this, &Chart::saveScreenshot);
    addAction(saveImageAction);
    copyImageAction = new QAction(QStringLiteral("Copy image"), this);
    connect(copyImageAction, &QAction::triggered, this, &Chart::copyImage);
    addAction(copyImageAction);
    exportDataAction = new QAction(QStringLiteral("Export data (CSV)"), this);
    connect(exportDataAction, &QAction::triggered, this, &Chart::exportData);
    addAction(exportDataAction);
    popoutAction = new QAction(QStringLiteral("Popout chart"), this);
    connect(popoutAction, &QAction::triggered, this, &Chart::requestPopout);
    addAction(popoutAction);
    // ActionsContextMenu makes the four actions above the right-click menu. mousePressEvent
    // ignores a lone right button so that this menu receives it.
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

QList<Marker *> Chart::markerList() const
{
    // Before setMarkers an empty list is returned.
    return markers_ ? *markers_ : QList<Marker *>();
}

std::vector<int> Chart::markerLocations() const
{
    std::vector<int> locations;
    for (const Marker *marker : markerList())
        locations.push_back(marker->location);
    return locations;
}

QRect Chart::paintedArea(const QPainter &painter)
{
    const QPaintEngine *engine = painter.paintEngine();
    // With no engine, or an empty system clip, the result is an empty rect, which textMisses reads
    // as everything repainted. Otherwise the clip is mapped back to chart coordinates through the
    // inverted device transform.
    if (!engine)
        return {};
    const QRegion clip = engine->systemClip();
    if (clip.isEmpty())
        return {};
    return painter.deviceTransform().inverted().mapRect(clip.boundingRect());
}

bool Chart::textMisses(const QRect &repainted, const QFontMetrics &metrics, int left, int right, int baseline)
{
    if (repainted.isEmpty())
        return false;
    // A glyph may stand out of its advance by a little on either side.
    const QRect band(QPoint(left - 3, baseline - metrics.ascent() - 2), QPoint(right + 3, baseline + metrics.descent() + 2));
    return !repainted.intersects(band);
}

void Chart::setChartStyle(const ChartStyle &style)
{
    // This assignment replaces only the ChartStyle part of the object.
    static_cast<ChartStyle &>(*this) = style;
    setBackgroundColor(style.backgroundColor);  // the palette follows it
}

const SharedData &Chart::listOf(const SweepLists &lists) const
{
    // A chart of both lists that does not replace the pair setters draws S11.
    return input_ == ChartInput::S21 ? lists.s21 : lists.s11;
}

void Chart::setSweepLists(const SweepLists &sweep)
{
    const SharedData &list = listOf(sweep);
    planned_ = sweep.planned;
    Arrival arrival{sweep.change.revision, Stretch{}};
    // A stretch is worked out only when the announcement builds on exactly the revision held and
    // nothing pending is whole. Otherwise arrival.stretch stays a default Stretch, which is whole,
    // and the chart redraws everything.
    if (list && sweep.change.hasBase && dataRevisionKnown_ && sweep.change.base == dataRevision_ &&
        !pending_.whole) {
        const auto [from, to] = sweep.change.stretch(data_->size(), list->size());
        // An empty pending stretch gives way to the new one, and an empty new one keeps what is
        // pending. Otherwise the two merge into the range that covers both: pending [10,20) and
        // new [30,40) give [10,40).
        arrival.stretch = pending_.empty() ? Stretch{from, to, false}
                          : from >= to     ? pending_
                                           : Stretch{std::min(from, pending_.from), std::max(to, pending_.to), false};
    }
    arrival_ = arrival;
    setData(list);  // a chart's own setData sees the arrival
    // Clearing arrival_ after the call makes any later direct setData count as unannounced.
    arrival_.reset();
}

void Chart::setReferenceLists(const SweepLists &reference)
{
    setReference(listOf(reference));
}

void Chart::setData(SharedData data)
{
    // A null list becomes the empty one, so data() never dereferences null.
    data_ = data ? std::move(data) : emptyData();
    dataRevisionKnown_ = arrival_.has_value();
    dataRevision_ = arrival_ ? arrival_->revision : 0;
    // Without an arrival, pending_ becomes a whole Stretch and the revision is unknown. While
    // pending_ stays whole, every later arrival is whole too, until a subclass calls
    // takeDataStretch.
    pending_ = arrival_ ? arrival_->stretch : Stretch{};
    if (!arrival_)
        planned_.reset();  // lists set directly belong to no run
    dataArrived();
}

void Chart::setReference(SharedData reference)
{
    reference_ = reference ? std::move(reference) : emptyData();
    update();
}

void Chart::setData(DataList data)
{
    setData(shareData(std::move(data)));
}

void Chart::setReference(DataList reference)
{
    setReference(shareData(std::move(reference)));
}

void Chart::resetReference()
{
    reference_ = emptyData();
    update();
}

void Chart::setOverlay(SharedData overlay, const QString &label)
{
    overlay_ = overlay ? std::move(overlay) : emptyData();
    overlayLabel_ = label;
    // Charts that do not draw the overlay store it without repainting.
    if (drawsOverlay())
        update();
}

void Chart::setMarkers(const QList<Marker *> *markers)
{
    markers_ = markers;
}

void Chart::setBands(BandsModel *bandsModel)
{
    bands = bandsModel;
}

void Chart::setSweepColor(const QColor &color)
{
    sweepColor = color;
    update();
}

void Chart::setSecondarySweepColor(const QColor &color)
{
    secondarySweepColor = color;
    update();
}

void Chart::setReferenceColor(const QColor &color)
{
    referenceColor = color;
    update();
}

void Chart::setSecondaryReferenceColor(const QColor &color)
{
    secondaryReferenceColor = color;
    update();
}

void Chart::setBackgroundColor(const QColor &color)
{
    backgroundColor = color;
    QPalette pal = palette();
    pal.setColor(backgroundRole(), color);
    setPalette(pal);
    update();
}

void Chart::setForegroundColor(const QColor &color)
{
    foregroundColor = color;
    update();
}

void Chart::setTextColor(const QColor &color)
{
    textColor = color;
    update();
}

void Chart::setSWRColor(const QColor &color)
{
    swrColor = color;
    update();
}

void Chart::setLineThickness(int thickness)
{
    lineThickness = thickness;
    update();
}

void Chart::setPointSize(int size)
{
    pointSize = size;
    update();
}

void Chart::setMarkerHalfWidth(int halfWidth)
{
    markerHalfWidth = halfWidth;
    update();
}

void Chart::setDrawLines(bool draw)
{
    drawLines = draw;
    update();
}

void Chart::setDrawMarkerNumbers(bool draw)
{
    drawMarkerNumbers = draw;
    update();
}

void Chart::setMarkerAtTip(bool atTip)
{
    markerAtTip = atTip;
    update();
}

void Chart::setFilledMarkers(bool filled)
{
    filledMarkers = filled;
    update();
}

void Chart::setSweepTitle(const QString &title)
{
    sweepTitle = title;
    update();
}

void Chart::addSWRMarker(double swr)
{
    swrMarkers.insert(swr);
    update();
}

void Chart::removeSWRMarker(double swr)
{
    // erase returns 0 when the value was not marked. That is only logged, and the repaint still
    // happens.
    if (swrMarkers.erase(swr) == 0)
        logger().debug("SWR value %f is not marked on %s", swr, name);
    update();
}

void Chart::clearSWRMarkers()
{
    swrMarkers.clear();
    update();
}

Marker *Chart::getActiveMarker() const
{
    // A marker grabbed with Shift comes before the one whose button is checked.
    if (draggedMarker)
        return draggedMarker;
    for (Marker *marker : markerList())
        if (marker->active())
            return marker;
    return nullptr;
}

Marker *Chart::getNearestMarker(int x, int y) const
{
    const DataList &samples = data();
    if (samples.empty())
        return nullptr;
    Marker *nearest = nullptr;
    // Distance starts at 1e6 pixels, and the strict less-than keeps the first of equally near
    // markers.
    double best = 1e6;
    for (Marker *marker : markerList()) {
        // Markers that are not placed (-1) or that lie past the current list are skipped, as are
        // samples with no drawable y.
        if (marker->location < 0 || static_cast<std::size_t>(marker->location) >= samples.size())
            continue;
        const auto position = getPosition(samples[static_cast<std::size_t>(marker->location)]);
        if (!position)
            continue;
        const double distance = std::hypot(position->x() - x, position->y() - y);
        if (distance < best) {
            best = distance;
            nearest = marker;
        }
    }
    return nearest;
}

// By default every sample sits at column 0 and row 0.
int Chart::getXPosition(const Datapoint &) const
{
    return 0;
}

std::optional<int> Chart::getYPosition(const Datapoint &) const
{
    return 0;
}

std::optional<QPoint> Chart::getPosition(const Datapoint &d) const
{
    const auto y = getYPosition(d);
    if (!y)
        return std::nullopt;
    return QPoint(getXPosition(d), *y);
}

void Chart::zoomTo(int, int, int, int) {}

void Chart::drawMarker(int x, int y, QPainter &painter, const QColor &color, int number) const
{
    // The triangle points down with its tip at y + s. Raising it by the half width puts the tip
    // exactly on y.
    if (markerAtTip)
        y -= markerHalfWidth;
    const int s = markerHalfWidth;
    QPainterPath path;
    path.moveTo(x, y + s);
    path.lineTo(x - s, y - s);
    path.lineTo(x + s, y - s);
    path.lineTo(x, y + s);
    const QPen pen(color, 1);
    if (filledMarkers) {
        painter.fillPath(path, color);
    } else {
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    }
    if (drawMarkerNumbers) {
        painter.setPen(pen);
        // The number stands 3 pixels left of the tip's column and 3 above the triangle's top edge.
        painter.drawText(x - 3, y - s - 3, QString::number(number));
    }
}

const Chart::FittedHeader &Chart::fittedHeader(const charts::HeaderSpan &span, const QString &name,
                                               const QString &title, const QString &label) const
{
    const QString fontKey = font().key();
    FittedHeader &kept = header_;
    // The cache is reused only when every input matches, the font compared by its key. Otherwise
    // header_, which is mutable so this const method can fill it, is refitted and overwritten.
    if (kept.width == width() && kept.span.left == span.left && kept.span.right == span.right &&
        kept.span.centreName == span.centreName && kept.font == fontKey && kept.name == name && kept.title == title &&
        kept.label == label)
        return kept;
    const QFontMetrics metrics(font());
    const auto advance = [&metrics](const QString &text) {
        // An empty text measures 0 without asking the metrics.
        return text.isEmpty() ? 0 : metrics.horizontalAdvance(text);
    };
    const charts::HeaderLine line = charts::fitHeader(span, width(), advance(name), advance(title), advance(label));
    // Shortened only when the room is less than the whole text: eliding to the text's own
    // advance can still cut it, the two measure differently by a fraction.
    const auto shown = [&](const charts::HeaderText &at, const QString &text) {
        if (!at.drawn())
            return QString();
        // For example, a 100-pixel name given 80 pixels is elided at its right end, while one
        // given 100 or more is shown whole.
        return at.width >= advance(text) ? text : metrics.elidedText(text, Qt::ElideRight, at.width);
    };
    kept = {name, title, label, span, width(), fontKey, line, shown(line.name, name), shown(line.title, title),
            shown(line.label, label)};
    return kept;
}

void Chart::drawHeader(QPainter &painter, const charts::HeaderSpan &span, const QString &nameText,
                       SweepTitle title) const
{
    const QString titleText = title == SweepTitle::shown ? sweepTitle : QString();
    // The sweep title is left out for SweepTitle::left_out, and the view label follows the name
    // after a comma.
    const QString shownName = viewLabel_.isEmpty() ? nameText : nameText + QStringLiteral(", ") + viewLabel_;
    // The overlay label appears only on charts that draw overlays and only while the overlay has
    // samples.
    const QString label = drawsOverlay() && !overlay_->empty() ? overlayLabel_ : QString();
    const FittedHeader &header = fittedHeader(span, shownName, titleText, label);
    const QRect repainted = paintedArea(painter);
    const QFontMetrics metrics(font());
    const auto draw = [&](const charts::HeaderText &at, const QString &text, const QColor &color) {
        // A text whose band misses the repainted area is not drawn, and the pixels there keep what
        // they showed.
        if (!at.drawn() || textMisses(repainted, metrics, at.x, at.end(), HEADER_BASELINE))
            return;
        painter.setPen(color);
        painter.drawText(at.x, HEADER_BASELINE, text);
    };
    draw(header.line.name, header.nameShown, textColor);
    draw(header.line.title, header.titleShown, textColor);
    draw(header.line.label, header.labelShown, secondarySweepColor);
}

void Chart::setMemoryTraces(std::vector<MemoryDrawing> traces)
{
    memory_ = std::move(traces);
    update();
}

void Chart::setViewLabel(const QString &label)
{
    viewLabel_ = label;
    update();
}

QString Chart::shortenFrequency(std::int64_t frequency)
{
    return charts::shortenFrequency(frequency);
}

void Chart::mousePressEvent(QMouseEvent *event)
{
    // A lone right button is ignored so the context menu opens. Since == is used, other button or
    // modifier combinations go on to the checks below.
    if (event->buttons() == Qt::RightButton) {
        event->ignore();
        return;
    }
    const QPoint pos = event->position().toPoint();
    // A middle press records where a pan starts.
    if (event->buttons() == Qt::MiddleButton) {
        event->accept();
        moveStartX = pos.x();
        moveStartY = pos.y();
        return;
    }
    // Shift grabs the nearest marker, which getActiveMarker then prefers, and goes on to move it.
    // Control starts a zoom box that mouseReleaseEvent finishes.
    if (event->modifiers() == Qt::ShiftModifier) {
        draggedMarker = getNearestMarker(pos.x(), pos.y());
    } else if (event->modifiers() == Qt::ControlModifier) {
        event->accept();
        draggedBox = true;
        draggedBoxStart = pos;
        return;
    }
    // Any other press is handled like a move to the press position.
    mouseMoveEvent(event);
}

void Chart::mouseReleaseEvent(QMouseEvent *event)
{
    // A release always drops the grabbed marker. A zoom box is passed to zoomTo with the press
    // corner first, then reset to no box.
    draggedMarker = nullptr;
    if (draggedBox) {
        const QPoint pos = event->position().toPoint();
        zoomTo(draggedBoxStart.x(), draggedBoxStart.y(), pos.x(), pos.y());
        draggedBox = false;
        draggedBoxCurrent = {-1, -1};
        draggedBoxStart = {0, 0};
        update();
    }
}

void Chart::copyInto(Chart &target) const
{
    // The style goes through setChartStyle, so the copy's palette follows its background.
    target.setChartStyle(chartStyle());
    // The sweep title, the revision bookkeeping and the header cache are not taken over, so the
    // copy's header is fitted afresh.
    target.data_ = data_;
    target.reference_ = reference_;
    target.overlay_ = overlay_;
    target.overlayLabel_ = overlayLabel_;
    target.memory_ = memory_;
    target.viewLabel_ = viewLabel_;
    target.markers_ = markers_;
    target.bands = bands;
    target.swrMarkers = swrMarkers;
    target.input_ = input_;
    target.dialogs = dialogs;
    target.reduceTraces = reduceTraces;
    // The copy starts at this chart's size.
    target.resize(size());
}

void Chart::moveActiveMarkerTo(std::int64_t frequency)
{
    Marker *marker = getActiveMarker();
    // With no active marker nothing moves.
    if (!marker)
        return;
    marker->moveTo(frequency);
}

}  // namespace wavelore
