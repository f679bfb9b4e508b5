/*
 * Draws the time-domain result of a TdrSource: length and impedance grids, the impulse response
 * and impedance traces, a legend, the strongest peak and the chart's own marker. setTdrWindow ties
 * the source's updated signal to a repaint. result() falls back to a shared empty result when no
 * source is attached, so painting, hovering and zooming need no null checks. The limits struct is
 * changed by the menu's choices, the limit dialogs and zoomTo, each followed by a repaint;
 * syncMenu copies it back into the menu's checks and labels. Plot geometry comes from plot() and
 * the TDR_* margins, and chartWidth and chartHeight are kept equal to the widget minus those
 * margins.
 */
#include "gui/Charts/TDR.h"

#include "core/Charts/PlotArea.h"
#include "core/TdrSource.h"
#include "gui/Marker/Marker.h"

#include <QAction>
#include <QFontMetrics>
#include <QMenu>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>
#include <utility>

namespace wavelore {

using namespace charts;

namespace {

// A function-local static is built once, on the first call, and lives to the end of the program,
// so the reference handed out never dangles.
const TdrResult &emptyResult()
{
    static const TdrResult none;
    return none;
}

}  // namespace

TDRChart::TDRChart(const QString &name, QWidget *parent) : ZoomableChart(name, parent)
{
    setMinimumSize(300, 300);
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    setBackgroundColor(backgroundColor);
    setAutoFillBackground(true);
    // The same sums as in resizeEvent, so the plot size is right before the first resize arrives.
    chartWidth = width() - TDR_LEFT - TDR_RIGHT;
    chartHeight = height() - TDR_TOP - TDR_BOTTOM;

    QMenu *lengthMenu = menu->addMenu(QStringLiteral("Length axis"));
    // addChoice yields the pair of actions; its callback gets true for the second, fixed choice
    // and false for the automatic one.
    std::tie(action_length_automatic, action_length_fixed) =
        addChoice(lengthMenu, QStringLiteral("Automatic"), QStringLiteral("Fixed span"),
                  [this](bool fixed) { setFixedSpan(fixed); });
    lengthMenu->addSeparator();
    // Left blank here; syncMenu writes the current limit into the text.
    action_set_start = lengthMenu->addAction(QString());
    connect(action_set_start, &QAction::triggered, this, &TDRChart::setMinimumLength);
    action_set_stop = lengthMenu->addAction(QString());
    connect(action_set_stop, &QAction::triggered, this, &TDRChart::setMaximumLength);

    QMenu *impedanceMenu = menu->addMenu(QStringLiteral("Impedance axis"));
    std::tie(action_impedance_automatic, action_impedance_fixed) =
        addChoice(impedanceMenu, QStringLiteral("Automatic"), QStringLiteral("Fixed"),
                  [this](bool fixed) { setFixedValues(fixed); });
    impedanceMenu->addSeparator();
    action_set_maximum = impedanceMenu->addAction(QString());
    connect(action_set_maximum, &QAction::triggered, this, &TDRChart::setMaximumImpedance);
    action_set_minimum = impedanceMenu->addAction(QString());
    connect(action_set_minimum, &QAction::triggered, this, &TDRChart::setMinimumImpedance);

    finishMenu();
}

void TDRChart::setTdrWindow(const TdrSource *source)
{
    // Cuts the previous source's link first, so a source that was replaced no longer repaints this
    // chart.
    disconnect(repaint_);
    tdrWindow_ = source;
    // qOverload<> picks the argument-free update() among QWidget's overloads, since the signal
    // carries nothing to pass on.
    if (source)
        repaint_ = connect(source, &TdrSource::updated, this, qOverload<>(&QWidget::update));
    // Repaints even for a null source, so an old drawing is replaced by the empty one.
    update();
}

const TdrResult &TDRChart::result() const
{
    return tdrWindow_ ? tdrWindow_->result() : emptyResult();
}

void TDRChart::syncMenu()
{
    (limits.fixedSpan ? action_length_fixed : action_length_automatic)->setChecked(true);
    (limits.fixedValues ? action_impedance_fixed : action_impedance_automatic)->setChecked(true);
    action_set_start->setText(QStringLiteral("Start (%1)").arg(limitText(limits.minDisplayLength)));
    action_set_stop->setText(QStringLiteral("Stop (%1)").arg(limitText(limits.maxDisplayLength)));
    action_set_minimum->setText(QStringLiteral("Minimum (%1)").arg(limitText(limits.minImpedance)));
    action_set_maximum->setText(QStringLiteral("Maximum (%1)").arg(limitText(limits.maxImpedance)));
}

void TDRChart::resetDisplayLimits()
{
    limits.fixedSpan = false;
    // Defaults: 0 to 100 m and 0 to 1000 Ω, both axes automatic.
    limits.minDisplayLength = {0.0};
    limits.maxDisplayLength = {100.0};
    limits.fixedValues = false;
    limits.minImpedance = {0.0};
    limits.maxImpedance = {1000.0};
    syncMenu();
    update();
}

void TDRChart::setFixedSpan(bool fixed)
{
    limits.fixedSpan = fixed;
    update();
}

void TDRChart::setFixedValues(bool fixed)
{
    limits.fixedValues = fixed;
    update();
}

void TDRChart::askLimit(AxisLimit &limit, const QString &title, const QString &label, double minimum,
                        bool fixed, const std::function<bool(double)> &accepted)
{
    takeTypedLimit(dialogs.getDoubleAtLeast(this, title, label, limit.value, minimum, 1), fixed, accepted,
                   [&limit](double value) {
                       // The limit is captured by reference; a taken value is stored marked as
                       // set.
                       limit = {value, true};
                   });
}

void TDRChart::setMinimumLength()
{
    askLimit(limits.minDisplayLength, QStringLiteral("Start length (m)"),
             QStringLiteral("Set start length (m)"), 0.0, limits.fixedSpan,
             [this](double v) { return v < limits.maxDisplayLength.value; });
}

void TDRChart::setMaximumLength()
{
    // The smallest stop the dialog offers is 0.1, and it must lie above the start.
    askLimit(limits.maxDisplayLength, QStringLiteral("Stop length (m)"),
             QStringLiteral("Set stop length (m)"), 0.1, limits.fixedSpan,
             [this](double v) { return v > limits.minDisplayLength.value; });
}

void TDRChart::setMinimumImpedance()
{
    askLimit(limits.minImpedance, QStringLiteral("Minimum impedance (Ω)"),
             QStringLiteral("Set minimum impedance (Ω)"), 0.0, limits.fixedValues,
             [this](double v) { return v < limits.maxImpedance.value; });
}

void TDRChart::setMaximumImpedance()
{
    askLimit(limits.maxImpedance, QStringLiteral("Maximum impedance (Ω)"),
             QStringLiteral("Set maximum impedance (Ω)"), 0.1, limits.fixedValues,
             [this](double v) { return v > limits.minImpedance.value; });
}

bool TDRChart::isPlotable(int x, int y) const
{
    // Both edges are inclusive, so points lying on the axis lines count as plottable.
    return TDR_LEFT <= x && x <= width() - TDR_RIGHT && TDR_TOP <= y && y <= height() - TDR_BOTTOM;
}

double TDRChart::valueAtPosition(int y) const
{
    return tdrValueAtPosition(result(), limits, plot(), height(), y);
}

double TDRChart::lengthAtPosition(int x, bool limit) const
{
    return tdrLengthAtPosition(result(), limits, plot(), x, limit);
}

void TDRChart::zoomTo(int x1, int y1, int x2, int y2)
{
    // Each axis has a range only when the dragged box gives one; an axis without a range keeps its
    // limits and its mode.
    const TdrZoom zoom = tdrZoom(result(), limits, plot(), height(), x1, y1, x2, y2);
    if (zoom.impedances) {
        limits.minImpedance = {zoom.impedances->first, true};
        limits.maxImpedance = {zoom.impedances->second, true};
        setFixedValues(true);
    }
    if (zoom.lengths) {
        limits.minDisplayLength = {zoom.lengths->first, true};
        limits.maxDisplayLength = {zoom.lengths->second, true};
        setFixedSpan(true);
    }
    update();
}

Chart *TDRChart::copy() const
{
    return copyAs<TDRChart>();
}

void TDRChart::copyInto(Chart &target) const
{
    Chart::copyInto(target);
    // The static_cast holds because copy() builds the target through copyAs<TDRChart>.
    auto &chart = static_cast<TDRChart &>(target);
    chart.limits = limits;
    chart.syncMenu();
    // The copy draws the same source (neither owns it) and gets its own repaint connection.
    chart.setTdrWindow(tdrWindow_);
}

void TDRChart::resizeEvent(QResizeEvent *event)
{
    // The base class handles the event first; then the plot size follows the new widget size.
    Chart::resizeEvent(event);
    chartWidth = width() - TDR_LEFT - TDR_RIGHT;
    chartHeight = height() - TDR_TOP - TDR_BOTTOM;
}

bool TDRChart::hoverAt(QPoint pos)
{
    const TdrMarkerHit hit = tdrMarkerAt(result(), limits, plot(), pos.x());
    // Off the plot: false, and the marker stays put. On the plot but with no sample index: true,
    // with nothing moved.
    if (!hit.inside)
        return false;
    if (hit.index) {
        markerLocation = static_cast<int>(*hit.index);
        update();
    }
    return true;
}

void TDRChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(textColor);
    // The impedance axis's unit heads its labels; the name stands clear of them.
    painter.drawText(3, 11, QStringLiteral("\u2126"));
    drawHeader(painter, {TDR_LEFT + 4, width() - 5}, name);
    painter.setPen(foregroundColor);
    // Both axes reach 5 px past the plot's corner.
    painter.drawLine(TDR_LEFT - 5, height() - TDR_BOTTOM, width() - TDR_RIGHT, height() - TDR_BOTTOM);
    painter.drawLine(TDR_LEFT, TDR_TOP - 5, TDR_LEFT, TDR_TOP + chartHeight + 5);
    const TdrResult &r = result();
    // With no result, only the header, the axes and any dragged box are drawn.
    if (!r.empty())
        drawResult(painter, r);
    // The dragged box is painted last, over the traces.
    drawDraggedBox(painter, BoxCorners::AsDragged);
}

void TDRChart::drawLegend(QPainter &painter, const TdrPlot &area) const
{
    const QFontMetrics metrics = painter.fontMetrics();
    const std::array<std::pair<QString, QColor>, 2> entries = {
        {{QStringLiteral("Impulse response"), sweepColor}, {QStringLiteral("Impedance (\u2126)"), secondarySweepColor}}};
    int widest = 0;
    for (const auto &[text, color] : entries)
        widest = std::max(widest, metrics.horizontalAdvance(text));
    constexpr int SWATCH = 14;
    const int lineHeight = metrics.height();
    // Anchored to the plot's top right. Its left edge is TDR_LEFT + width − widest − 30 and its
    // width is widest + 26, so its right edge sits 4 px inside the plot. Its height is one text
    // line per entry plus 6 px.
    const QRect box(TDR_LEFT + area.width - widest - SWATCH - 16, TDR_TOP + 4, widest + SWATCH + 12,
                    lineHeight * static_cast<int>(entries.size()) + 6);
    QColor shade = backgroundColor;
    // Translucent backing, so the grid still shows faintly behind the legend.
    shade.setAlpha(200);
    painter.fillRect(box, shade);
    int y = box.top() + 3;
    for (const auto &[text, color] : entries) {
        QColor opaque = color;
        // The swatch is opaque even when the trace colour is translucent, so the key stays
        // readable.
        opaque.setAlpha(255);
        painter.setPen(QPen(opaque, 2));
        painter.drawLine(box.left() + 4, y + lineHeight / 2, box.left() + 4 + SWATCH, y + lineHeight / 2);
        painter.setPen(textColor);
        painter.drawText(box.left() + SWATCH + 8, y + metrics.ascent(), text);
        y += lineHeight;
    }
}

void TDRChart::drawResult(QPainter &painter, const TdrResult &r)
{
    const TdrPlot area = plot();
    // The range holds the sample indexes that fall across the plot width; the impedance range
    // comes from the step response and the limits.
    const TdrIndexRange range = tdrIndexRange(r, limits, area.width);
    const TdrImpedanceRange impedance = tdrImpedanceRange(r.step_response_Z, limits);
    const int bottom = TDR_TOP + area.height;

    const TdrLengthGrid lengths = tdrLengthGrid(r.distance_axis, range, area, width());
    const QFontMetrics metrics = painter.fontMetrics();
    for (const TdrLabel &line : lengths.lines) {
        painter.setPen(foregroundColor);
        painter.drawLine(line.x, TDR_TOP, line.x, bottom);
        painter.setPen(textColor);
        // Moved left rather than cut off at the right edge.
        painter.drawText(std::min(line.x - 15, width() - metrics.horizontalAdvance(line.text) - 2),
                         bottom + 15, line.text);
    }
    painter.drawText(20, bottom + 15, lengths.startLabel);

    const TdrImpedanceGrid impedances = tdrImpedanceGrid(impedance, area);
    for (const TdrLabel &line : impedances.lines) {
        painter.setPen(foregroundColor);
        // For this grid, the label's x field carries the row, so the line runs horizontally at
        // that height.
        painter.drawLine(TDR_LEFT, line.x, TDR_LEFT + area.width, line.x);
        painter.setPen(textColor);
        painter.drawText(3, line.x + 3, line.text);
    }
    painter.drawText(3, bottom + 3, impedances.lowLabel);

    // Samples are scaled to rows by dividing by impulseScale: with a scale of 0.01, a value of 0.5
    // sits 50 px above the bottom.
    const double impulseScale = tdrImpulseScale(r.td, area.height);
    // Clamping the height to at least 1 keeps a collapsed plot from dividing by zero pixels.
    const double ohmsPerPixel = impedance.perPixel(std::max(1, area.height));
    const auto impulseRow = [&](std::size_t i) { return bottom - truncate(r.td[i] / impulseScale); };
    TraceBatch impulse;
    TraceBatch impedanceTrace;
    // Both batches are sized by the number of samples in the index range.
    impulse.start({}, range.end - range.begin);
    impedanceTrace.start({}, range.end - range.begin);
    for (std::size_t i = range.begin; i < range.end; ++i) {
        const int x = range.column(i);
        // A scale of zero or less means there is no impulse to draw; only the impedance trace goes
        // on.
        if (impulseScale > 0) {
            const int y = impulseRow(i);
            if (isPlotable(x, y))
                impulse.addPoint({x, y});
        }
        const double z = r.step_response_Z[i];
        // A non-finite impedance gets no point, leaving a gap in that trace.
        if (!std::isfinite(z))
            continue;
        // Rows count up from the range's low end: with a low of 0 and 5 Ω per pixel, 50 Ω lands 10
        // px above the bottom.
        const int y = bottom - truncate((z - impedance.low) / ohmsPerPixel);
        if (isPlotable(x, y))
            impedanceTrace.addPoint({x, y});
    }
    drawBatch(painter, impulse, sweepColor);
    drawBatch(painter, impedanceTrace, secondarySweepColor);
    drawLegend(painter, area);

    if (impulseScale <= 0)
        return;  // nothing reflects: no peak, no marker position
    painter.setBrush(Qt::NoBrush);
    const auto circleAt = [&](std::size_t index, const QColor &color) {
        const QPoint at(range.column(index), impulseRow(index));
        painter.setPen(color);
        painter.drawEllipse(at, 2, 2);
        painter.setPen(textColor);
        painter.drawText(at.x() - 10, at.y() - 5, tdrLengthText(r.distance_axis, index, 2));
    };
    const QList<Marker *> markers = markerList();
    // The peak is circled in the first marker's colour, or in the text colour when there are no
    // markers.
    circleAt(r.peak, markers.isEmpty() ? textColor : markers.front()->color);
    if (markerLocation != -1)
        circleAt(std::min<std::size_t>(static_cast<std::size_t>(markerLocation), r.td.size() - 1), textColor);
}

}  // namespace wavelore
