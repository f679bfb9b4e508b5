/*
 * Base for charts that plot values against frequency. It maps frequencies to columns, owns the
 * frequency and data axis menus and their limits, and paints the frame, bands, grid, ticks, SWR
 * guides, traces and markers for subclasses that supply the rows. paintEvent calls drawChart,
 * drawValues and drawLimits in that order, then draws the out-of-span notice and the dragged box.
 * Value extents are kept per values generation and per span. When data arrives, a key of
 * everything that shapes the picture is compared with the kept one, so a sweep filling in repaints
 * only the columns of its changed samples.
 */
#include "gui/Charts/Frequency.h"

#include "core/Formatting.h"
#include "gui/Marker/Marker.h"
#include "gui/Settings/BandsModel.h"

#include <QAction>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>

#include <climits>
#include <cmath>
#include <limits>
#include <tuple>

namespace wavelore {

using charts::AxisLimit;

FrequencyChart::FrequencyChart(const QString &name, QWidget *parent) : ZoomableChart(name, parent)
{
    // ClickFocus lets the chart take key focus on a click, so keyPressEvent can step the active
    // marker with the arrow keys.
    setFocusPolicy(Qt::ClickFocus);

    x_menu = menu->addMenu(QStringLiteral("Frequency axis"));
    std::tie(action_automatic, action_fixed_span) =
        addChoice(x_menu, QStringLiteral("Automatic"), QStringLiteral("Fixed span"),
                  [this](bool fixed) { setFixedSpan(fixed); });
    x_menu->addSeparator();
    // The limit entries start with no text; syncMenu writes the current limits into them.
    action_set_fixed_start = x_menu->addAction(QString());
    connect(action_set_fixed_start, &QAction::triggered, this, &FrequencyChart::setMinimumFrequency);
    action_set_fixed_stop = x_menu->addAction(QString());
    connect(action_set_fixed_stop, &QAction::triggered, this, &FrequencyChart::setMaximumFrequency);
    x_menu->addSeparator();
    std::tie(action_set_linear_x, action_set_logarithmic_x) =
        addChoice(x_menu, QStringLiteral("Linear"), QStringLiteral("Logarithmic"),
                  [this](bool logarithmic) { setLogarithmicX(logarithmic); });

    y_menu = menu->addMenu(QStringLiteral("Data axis"));
    std::tie(y_action_automatic, y_action_fixed_span) =
        addChoice(y_menu, QStringLiteral("Automatic"), QStringLiteral("Fixed span"),
                  [this](bool fixed) { setFixedValues(fixed); });
    y_menu->addSeparator();
    action_set_fixed_maximum = y_menu->addAction(QString());
    connect(action_set_fixed_maximum, &QAction::triggered, this, &FrequencyChart::setMaximumValue);
    action_set_fixed_minimum = y_menu->addAction(QString());
    connect(action_set_fixed_minimum, &QAction::triggered, this, &FrequencyChart::setMinimumValue);
    addLimitEntries();
    finishMenu();
}

// For subclasses whose value axis may be logarithmic: adds a Linear/Logarithmic pair to the data
// axis menu, checks the current choice and returns both actions, Linear first.
std::pair<QAction *, QAction *>
FrequencyChart::addValueScaleChoice(bool logarithmic, const std::function<void(bool)> &setLogarithmic)
{
    y_menu->addSeparator();
    const auto entries =
        addChoice(y_menu, QStringLiteral("Linear"), QStringLiteral("Logarithmic"), setLogarithmic);
    (logarithmic ? entries.second : entries.first)->setChecked(true);
    return entries;
}

charts::FrequencyAxis FrequencyChart::frequencyAxis() const
{
    return {fstart, fstop, leftMargin, chartWidth, logarithmicX};
}

int FrequencyChart::getXPosition(const Datapoint &d) const
{
    const charts::FrequencyAxis axis = frequencyAxis();
    // When the axis has no span, every sample goes to the widget's middle column, width()/2;
    // changedColumns keeps that middle in its key.
    if (!axis.hasSpan())
        return width() / 2;
    return axis.column(static_cast<double>(d.freq));
}

std::int64_t FrequencyChart::frequencyAtPosition(int x, bool limit) const
{
    return frequencyAxis().frequencyAt(x, limit);
}

// Subclasses with a value axis return the value at row y; the base returns none.
std::vector<double> FrequencyChart::valueAtPosition(int) const
{
    return {};
}

// Brings the menu in line with the state: checks one action of each pair and writes the current
// limits into the four limit entries.
void FrequencyChart::syncMenu()
{
    (fixedSpan ? action_fixed_span : action_automatic)->setChecked(true);
    (fixedValues ? y_action_fixed_span : y_action_automatic)->setChecked(true);
    (logarithmicX ? action_set_logarithmic_x : action_set_linear_x)->setChecked(true);
    action_set_fixed_start->setText(QStringLiteral("Start (%1)").arg(shortenFrequency(minFrequency)));
    action_set_fixed_stop->setText(QStringLiteral("Stop (%1)").arg(shortenFrequency(maxFrequency)));
    action_set_fixed_maximum->setText(QStringLiteral("Maximum (%1)").arg(limitMenuText(maxDisplayLimit())));
    action_set_fixed_minimum->setText(QStringLiteral("Minimum (%1)").arg(limitMenuText(minDisplayLimit())));
}

QString FrequencyChart::limitMenuText(const AxisLimit &limit) const
{
    return charts::limitText(limit);
}

void FrequencyChart::setFixedSpan(bool fixed)
{
    // A fixed span is taken only when start lies below stop; otherwise the chart stays automatic,
    // and syncMenu rechecks Automatic.
    fixedSpan = fixed && minFrequency < maxFrequency;
    syncMenu();
    update();
}

void FrequencyChart::setFixedValues(bool fixed)
{
    // Fixed values need the same order, minimum below maximum, or the data axis stays automatic.
    fixedValues = fixed && minDisplayValue < maxDisplayValue;
    syncMenu();
    update();
}

void FrequencyChart::setLogarithmicX(bool logarithmic)
{
    logarithmicX = logarithmic;
    syncMenu();
    update();
}

void FrequencyChart::resetDisplayLimits()
{
    fixedValues = false;
    fixedSpan = false;
    logarithmicX = false;
    syncMenu();
    update();
}

void FrequencyChart::setMinimumFrequency()
{
    const auto text = dialogs.getText(this, QStringLiteral("Start frequency"),
                                      QStringLiteral("Set start frequency"), QString::number(minFrequency));
    // An empty result means the dialog was cancelled.
    if (!text)
        return;
    const std::int64_t f = parse_frequency(QStringView(*text));
    // A result of zero or less is refused. With a fixed span, a start at or above the stop is also
    // refused, which keeps minFrequency below maxFrequency while fixed.
    if (f <= 0 || (fixedSpan && f >= maxFrequency))
        return;
    minFrequency = f;
    syncMenu();
    // Without a fixed span the start is only stored for later, so nothing on the chart changes and
    // no repaint is needed.
    if (fixedSpan)
        update();
}

void FrequencyChart::setMaximumFrequency()
{
    const auto text = dialogs.getText(this, QStringLiteral("Stop frequency"),
                                      QStringLiteral("Set stop frequency"), QString::number(maxFrequency));
    if (!text)
        return;
    const std::int64_t f = parse_frequency(QStringView(*text));
    // Mirrors the start: with a fixed span the stop must stay above minFrequency.
    if (f <= 0 || (fixedSpan && f <= minFrequency))
        return;
    maxFrequency = f;
    syncMenu();
    if (fixedSpan)
        update();
}

void FrequencyChart::setMinimumValue()
{
    // Passes the dialog's result, whether values are fixed, the check against the other limit, and
    // the store. The store also marks the limit as typed, a flag that fixedRange hands to
    // makeRange.
    takeTypedLimit(
        dialogs.getDouble(this, QStringLiteral("Minimum value"), QStringLiteral("Set minimum value"),
                          minDisplayValue, 3),
        fixedValues, [this](double v) { return v < maxDisplayValue; },
        [this](double v) {
            minDisplayValue = v;
            minDisplayValueTyped = true;
        });
}

void FrequencyChart::setMaximumValue()
{
    takeTypedLimit(
        dialogs.getDouble(this, QStringLiteral("Maximum value"), QStringLiteral("Set maximum value"),
                          maxDisplayValue, 3),
        fixedValues, [this](double v) { return v > minDisplayValue; },
        [this](double v) {
            maxDisplayValue = v;
            maxDisplayValueTyped = true;
        });
}

void FrequencyChart::zoomTo(int x1, int y1, int x2, int y2)
{
    // The dragged box's rows and columns become values and frequencies (frequencies unclamped,
    // limit false), and zoomLimits decides which axes change. A changed value axis counts as typed
    // at both ends. setFixedValues and setFixedSpan still refuse limits that are out of order.
    const charts::ZoomLimits limits =
        charts::zoomLimits(valueAtPosition(y1), valueAtPosition(y2), frequencyAtPosition(x1, false),
                           frequencyAtPosition(x2, false));
    if (limits.values) {
        std::tie(minDisplayValue, maxDisplayValue) = *limits.values;
        minDisplayValueTyped = maxDisplayValueTyped = true;
        setFixedValues(true);
    }
    if (limits.frequencies) {
        std::tie(minFrequency, maxFrequency) = *limits.frequencies;
        setFixedSpan(true);
    }
    update();
}

void FrequencyChart::copyInto(Chart &target) const
{
    // Limits are copied before the fixed flags are set through their setters. The setters test the
    // flags against the copied limits and resync the copy's menu; done the other way round, they
    // would judge against the target's old limits.
    Chart::copyInto(target);
    auto &chart = static_cast<FrequencyChart &>(target);
    chart.fstart = fstart;
    chart.fstop = fstop;
    chart.maxFrequency = maxFrequency;
    chart.minFrequency = minFrequency;
    chart.minDisplayValue = minDisplayValue;
    chart.maxDisplayValue = maxDisplayValue;
    chart.minDisplayValueTyped = minDisplayValueTyped;
    chart.maxDisplayValueTyped = maxDisplayValueTyped;
    chart.setFixedSpan(fixedSpan);
    chart.setFixedValues(fixedValues);
    chart.setLogarithmicX(logarithmicX);
    chart.setLimitKinds(limitKinds_);
    chart.setLimits(limits_);
}

void FrequencyChart::updateSpan()
{
    // Order of preference: a fixed span; then the planned span of a run in progress that already
    // has data; then the data's first and last frequencies; then the reference's. With no lists,
    // fstart and fstop keep their last values.
    if (fixedSpan) {
        fstart = minFrequency;
        fstop = maxFrequency;
    } else if (!data().empty() && plannedSpan()) {
        // A run filling its lists: the axis stays where the whole sweep will be.
        fstart = plannedSpan()->first;
        fstop = plannedSpan()->last;
    } else if (!data().empty()) {
        fstart = data().front().freq;
        fstop = data().back().freq;
    } else if (!reference().empty()) {
        fstart = reference().front().freq;
        fstop = reference().back().freq;
    }
}

void FrequencyChart::drawChart(QPainter &painter)
{
    // The header runs from 3 pixels to 5 pixels short of the widget's right edge.
    drawHeader(painter, {3, width() - 5}, name + nameSuffix);
    painter.setPen(foregroundColor);
    painter.drawLine(leftMargin, topMargin - 5, leftMargin, topMargin + chartHeight + 5);
    painter.drawLine(leftMargin - 5, topMargin + chartHeight, leftMargin + chartWidth,
                     topMargin + chartHeight);
}

void FrequencyChart::drawFrequencyTicks(QPainter &painter)
{
    const int labelY = topMargin + chartHeight + 15;
    const QRect repainted = paintedArea(painter);
    const QFontMetrics metrics = painter.fontMetrics();
    painter.setPen(textColor);
    const QString first = shortenFrequency(fstart);
    // When textMisses holds for a label's box, that label is not drawn, so a partial repaint skips
    // text elsewhere; tick lines are always drawn.
    if (!textMisses(repainted, metrics, leftMargin - 20, leftMargin - 20 + widestOf(metrics, first), labelY))
        painter.drawText(leftMargin - 20, labelY, first);
    // A label wider than the right margin leaves room for is moved left, never cut off.
    for (const charts::FrequencyTick &tick : frequencyAxis().ticks()) {
        painter.setPen(foregroundColor);
        painter.drawLine(tick.x, topMargin, tick.x, topMargin + chartHeight + 5);
        const int widest = widestOf(metrics, tick.label);
        // The test uses the same left edge as the drawing below, clamped so a label ends 2 pixels
        // before the widget's edge. Example: width 400, label 60 wide, tick at 390: min(370, 338)
        // = 338.
        if (textMisses(repainted, metrics, std::min(tick.x - 20, width() - widest - 2), tick.x - 20 + widest, labelY))
            continue;
        painter.setPen(textColor);
        const int x = std::min(tick.x - 20, width() - metrics.horizontalAdvance(tick.label) - 2);
        painter.drawText(x, labelY, tick.label);
    }
}

// Shades each band row across the plot height, between the columns that bandColumns gives for its
// part inside start..stop. Rows with no range or no columns are skipped. The brush is cleared at
// the end so later drawing is not filled.
void FrequencyChart::drawBands(QPainter &painter, std::int64_t start, std::int64_t stop)
{
    if (!bands)
        return;
    painter.setBrush(bands->color);
    // The pen is fully transparent, so each rectangle shows only the brush.
    painter.setPen(QColor(128, 128, 128, 0));
    // Columns go through getXPosition, so bands follow the same linear or logarithmic mapping as
    // the samples.
    const auto column = [this](std::int64_t f) { return getXPosition(Datapoint{f, 0, 0}); };
    for (const BandsModel::Row &row : bands->bands()) {
        const auto range = BandsModel::range(row);
        if (!range)
            continue;
        const auto columns =
            charts::bandColumns(range->first, range->second, start, stop, plotArea(), column);
        if (columns)
            painter.drawRect(columns->first, topMargin, columns->second - columns->first, chartHeight);
    }
    painter.setBrush(Qt::NoBrush);
}

void FrequencyChart::drawBandsIfEnabled(QPainter &painter)
{
    if (bands && bands->enabled)
        drawBands(painter, fstart, fstop);
}

void FrequencyChart::drawGrid(QPainter &painter, const charts::ValueGrid &grid)
{
    painter.setPen(foregroundColor);
    // Grid rows are always drawn in full; labels are drawn only where they meet the repainted
    // area.
    for (int y : grid.rows)
        painter.drawLine(leftMargin - 5, y, leftMargin + chartWidth, y);
    painter.setPen(textColor);
    const QRect repainted = paintedArea(painter);
    const QFontMetrics metrics = painter.fontMetrics();
    for (const charts::TextAt &label : grid.labels)
        if (!textMisses(repainted, metrics, label.x, label.x + widestOf(metrics, label.text), label.y))
            painter.drawText(label.x, label.y, label.text);
}

void FrequencyChart::drawSWRLine(QPainter &painter, int y, const QString &text)
{
    painter.setPen(swrColor);
    painter.drawLine(leftMargin, y, leftMargin + chartWidth, y);
    painter.drawText(leftMargin + 3, y - 1, text);
}

// Default row function: asks getYPosition for each sample and ignores the index. drawData and
// drawMarkers use it when no row function is given.
FrequencyChart::RowFunction FrequencyChart::defaultRow() const
{
    return [this](const Datapoint &d, std::size_t) { return getYPosition(d); };
}

bool FrequencyChart::isPlotable(int x, std::optional<int> y) const
{
    // A point is plotted only when it has a row and lies inside the plot area.
    return y && plotArea().contains(x, *y);
}

QPoint FrequencyChart::getPlotable(int x, int y, int distantX, int distantY) const
{
    return plotArea().clipToward({x, y}, {distantX, distantY});
}

void FrequencyChart::drawData(QPainter &painter, const DataList &samples, const QColor &color,
                              const RowFunction &row)
{
    drawTrace(painter, samples, color, row ? row : defaultRow());
}

// Each marker is numbered by its 1-based position in the marker list. A marker is skipped when its
// location is negative or past the list's end, or when its row is none or outside the plot area.
void FrequencyChart::drawMarkers(QPainter &painter, const DataList &samples, const RowFunction &row)
{
    const RowFunction rowOf = row ? row : defaultRow();
    const QList<Marker *> markers = markerList();
    for (qsizetype n = 0; n < markers.size(); ++n) {
        const Marker *marker = markers[n];
        if (marker->location < 0 || static_cast<std::size_t>(marker->location) >= samples.size())
            continue;
        const auto index = static_cast<std::size_t>(marker->location);
        const int x = getXPosition(samples[index]);
        const std::optional<int> y = rowOf(samples[index], index);
        if (isPlotable(x, y))
            drawMarker(x, *y, painter, marker->color, static_cast<int>(n) + 1);
    }
}

void FrequencyChart::drawMemoryTraces(QPainter &painter, const RowFunction &row)
{
    for (const MemoryDrawing &memory : memoryTraces())
        drawData(painter, memoryList(memory), memory.color, row);
}

void FrequencyChart::drawTraces(QPainter &painter, const RowFunction &dataRow,
                                const RowFunction &referenceRow)
{
    // Data is drawn first and the reference over it; markers come last and sit only on the data.
    drawData(painter, data(), sweepColor, dataRow);
    drawData(painter, reference(), referenceColor, referenceRow);
    drawMarkers(painter, data(), dataRow);
}

charts::Extent FrequencyChart::cachedExtent(double startMin, double startMax, bool withReference) const
{
    // The smallest and largest values are kept with the values: a repaint with the same
    // lists (a marker moved) does not walk a million of them again. Taken together with
    // the start they give what adding every value to it would.
    constexpr double INF = std::numeric_limits<double>::infinity();
    // A generation that differs from the kept one rebuilds the data extent from every value.
    // valuesChanged forces this by storing an all-ones generation.
    if (keptExtents_.values != valuesGeneration_) {
        // INF, -INF is an empty extent, so the first value added becomes both ends. Setting
        // referenceKept to false makes the reference extent rebuild too.
        keptExtents_ = {valuesGeneration_, {INF, -INF}, {INF, -INF}, 0, 0, false};
        for (double v : dataValues)
            keptExtents_.data.add(v);
    }
    charts::Extent extent{startMin, startMax};
    const auto take = [&extent](const charts::Extent &part) {
        if (part.found) {
            extent.add(part.min);
            extent.add(part.max);
        }
    };
    take(keptExtents_.data);
    if (!withReference)
        return extent;
    // The reference extent depends on the span, because only samples inside fstart..fstop count.
    // The loop stops at whichever is shorter, the list or its values.
    if (!keptExtents_.referenceKept || keptExtents_.fstart != fstart || keptExtents_.fstop != fstop) {
        keptExtents_.reference = {INF, -INF};
        const DataList &ref = reference();
        for (std::size_t i = 0; i < ref.size() && i < referenceValues.size(); ++i)
            if (ref[i].freq >= fstart && ref[i].freq <= fstop)
                keptExtents_.reference.add(referenceValues[i]);
        keptExtents_.fstart = fstart;
        keptExtents_.fstop = fstop;
        keptExtents_.referenceKept = true;
    }
    take(keptExtents_.reference);
    // The shown memory traces stay in view with the sweep.
    for (const MemoryDrawing &memory : memoryTraces())
        for (const Datapoint &d : memoryList(memory))
            if (d.freq >= fstart && d.freq <= fstop)
                if (const double v = memoryValue(d); std::isfinite(v))
                    extent.add(v);
    return extent;
}

charts::AxisRange FrequencyChart::tensOrFixedRange(double startMin, double startMax) const
{
    // Fixed values give the typed range; otherwise the extent is rounded by tensRange, or the
    // fixed range is used when no value was found.
    if (fixedValues)
        return fixedRange();
    const charts::Extent extent = cachedExtent(startMin, startMax);
    return extent.found ? charts::tensRange(extent) : fixedRange();
}

charts::AxisRange FrequencyChart::picoRange() const
{
    // Pico-scaled values: the extent is used without rounding, and the fixed limits are divided by
    // charts::PICO before makeRange.
    if (!fixedValues) {
        const charts::Extent extent = cachedExtent(1, -1);
        if (extent.found)
            return charts::makeRange({extent.min}, {extent.max}, charts::PICO_ZERO_SPAN);
    }
    return fixedRange(charts::PICO, charts::PICO_ZERO_SPAN);
}

QString FrequencyChart::swrGuideText(double swr)
{
    return QStringLiteral("VSWR: ") + charts::decimalNumberText(swr);
}

void FrequencyChart::drawSWRLines(QPainter &painter, const std::function<std::optional<int>(double)> &rowOf,
                                  const std::function<QString(double)> &textOf)
{
    for (double swr : swrMarkers)
        if (const auto y = rowOf(swr))
            drawSWRLine(painter, *y, textOf(swr));
}

// Called from subclass constructors: sets the left margin, a 250 by 250 plot and the default value
// limits, and sets a minimum size that fits the plot with every margin.
void FrequencyChart::setUpValueAxis(int left, double minLimit, double maxLimit)
{
    leftMargin = left;
    chartWidth = chartHeight = 250;
    minDisplayValue = minLimit;
    maxDisplayValue = maxLimit;
    setMinimumSize(chartWidth + leftMargin + rightMargin, chartHeight + topMargin + bottomMargin);
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    setBackgroundColor(backgroundColor);
    setAutoFillBackground(true);
    syncMenu();
}

charts::AxisRange FrequencyChart::fixedRange(double scale, double zeroSpan) const
{
    // Each limit is divided by scale and carries whether it was typed; zeroSpan goes to makeRange.
    return charts::makeRange({minDisplayValue / scale, minDisplayValueTyped},
                             {maxDisplayValue / scale, maxDisplayValueTyped}, zeroSpan);
}

bool FrequencyChart::hoverAt(QPoint pos)
{
    const std::int64_t f = frequencyAtPosition(pos.x());
    // -1 means there is no frequency at that column, so the hover is not taken.
    if (f == -1)
        return false;
    moveActiveMarkerTo(f);
    return true;
}

void FrequencyChart::resizeEvent(QResizeEvent *)
{
    // The plot size follows the widget, less the fixed margins.
    chartWidth = width() - rightMargin - leftMargin;
    chartHeight = height() - bottomMargin - topMargin;
    update();
}

void FrequencyChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawChart(painter);
    drawValues(painter);
    drawLimits(painter);

    // Kept for changedColumns, because a partial repaint would not clear the notice drawn across
    // the middle.
    paintedOutside_ = dataOutsideSpan();
    if (paintedOutside_) {
        // Opaque mode fills behind the text so it stays readable over the traces.
        painter.setBackgroundMode(Qt::OpaqueMode);
        painter.setBackground(backgroundColor);
        painter.setPen(textColor);
        painter.drawText(leftMargin + chartWidth / 2 - 70, topMargin + chartHeight / 2 - 20,
                         QStringLiteral("Data outside frequency span"));
        painter.setBackgroundMode(Qt::TransparentMode);
    }

    drawDraggedBox(painter, BoxCorners::Normalized);
}

bool FrequencyChart::dataOutsideSpan() const
{
    const auto outside = [this](const DataList &list) {
        return list.front().freq > fstop || list.back().freq < fstart;
    };
    // True only when data exists, lies wholly outside fstart..fstop, and the reference is either
    // empty or also wholly outside. Front and back are taken as the lowest and highest
    // frequencies.
    return !data().empty() && outside(data()) && (reference().empty() || outside(reference()));
}

void FrequencyChart::valuesChanged(std::size_t from, std::size_t to, std::size_t before)
{
    // Widens the stale stretch of traces so it covers [from, to).
    tracesStale_.from = std::min(tracesStale_.from, from);
    tracesStale_.to = std::max(tracesStale_.to, to);
    if (keptExtents_.values != valuesGeneration_)
        return;  // made anew when asked for
    // Appended samples (from at or past the old size `before`) only grow the kept extent. A change
    // to earlier samples may have removed the old minimum or maximum, so the extent is marked out
    // of date.
    if (from >= before) {
        for (std::size_t i = from; i < to; ++i)
            keptExtents_.data.add(dataValues[i]);
    } else {
        keptExtents_.values = ~std::uint64_t(0);  // a value may have shrunk: all again
    }
}

void FrequencyChart::dataArrived()
{
    // Hidden, nothing is made: showing the chart repaints it whole.
    if (!isVisible())
        return;
    // A whole change, no list painted before, no scale key, or changedColumns refusing gives a
    // full update. An empty rectangle gives no repaint at all.
    const Stretch changed = dataStretch();
    // Captured before prepareValues runs, so the old list can be compared with the new one.
    const SharedData before = placedData_;
    const std::optional<ScaleKey> key = prepareValues();
    const std::optional<QRect> columns =
        key && before && !changed.whole ? changedColumns(*key, changed, *before) : std::nullopt;
    if (!columns)
        update();
    else if (!columns->isEmpty())
        update(*columns);
}

std::optional<QRect> FrequencyChart::changedColumns(const ScaleKey &key, const Stretch &changed,
                                                    const DataList &before) const
{
    // Returns none whenever something besides the changed samples could move pixels: the values
    // generation, scale, span, axis mode, plot area, middle column, line mode, an out-of-span
    // notice (then or now) or the marker locations.
    if (!keptTracesKey_)
        return std::nullopt;
    const TracesKey &kept = *keptTracesKey_;
    if (kept.values != valuesGeneration_ || kept.scale != key || kept.fstart != fstart || kept.fstop != fstop ||
        kept.logarithmicX != logarithmicX || kept.plot != plotArea() || kept.middle != width() / 2 ||
        kept.lines != drawLines || paintedOutside_ || dataOutsideSpan() || paintedMarkers_ != markerLocations())
        return std::nullopt;
    const charts::FrequencyAxis axis = frequencyAxis();
    if (!axis.hasSpan())
        return std::nullopt;
    // The changed samples, the one before (its line to them) and the one after, in the
    // list drawn so far and in the new one.
    int left = INT_MAX, right = INT_MIN;
    // Both lists count, so the columns where the old samples were drawn are cleared as well as the
    // new ones. Example: for changed [10, 20), samples 9 to 20 of each list, cut at its size.
    for (const DataList *list : {&before, &data()}) {
        const std::size_t first = changed.from > 0 ? changed.from - 1 : 0;
        const std::size_t last = std::min(changed.to + 1, list->size());
        for (std::size_t i = first; i < last; ++i) {
            const int x = axis.column(static_cast<double>((*list)[i].freq));
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    // No sample in range in either list gives an empty rectangle, which dataArrived treats as
    // nothing to repaint.
    if (left > right)
        return QRect();
    // Wide enough for the pens and for a marker with its number on a changed sample.
    const int pad = std::max(lineThickness, pointSize) + markerHalfWidth + 24;
    // The rectangle spans the full widget height, because a changed sample's line may run anywhere
    // down the column.
    return QRect(left - pad, 0, right - left + 2 * pad + 1, height());
}

void FrequencyChart::keyPressEvent(QKeyEvent *event)
{
    Marker *marker = getActiveMarker();
    // Without an active marker, or with any modifier held, the key goes to the base class. Other
    // keys pressed without modifiers are accepted and ignored.
    if (!marker || event->modifiers() != Qt::NoModifier) {
        Chart::keyPressEvent(event);
        return;
    }
    event->accept();
    // Down or Left steps the active marker down; Up or Right steps it up.
    if (event->key() == Qt::Key_Down || event->key() == Qt::Key_Left)
        marker->stepDown();
    else if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Right)
        marker->stepUp();
}

}  // namespace wavelore
