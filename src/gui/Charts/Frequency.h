#pragma once
// The base of every chart drawn against frequency: the plot inside fixed margins, the
// frequency axis (automatic or fixed, linear or logarithmic), the value axis frame, the
// axis menus, arrow keys for the active marker, band shading and the drawing of traces and
// markers (the zoom gestures are ZoomableChart's). Subclasses supply the quantity.

#include "core/Charts/ChartText.h"
#include "core/Charts/FrequencyAxis.h"
#include "core/Charts/PlotArea.h"
#include "core/Charts/ValueAxis.h"
#include "core/Limits/LimitVerdict.h"
#include "core/VectorState.h"
#include "gui/Charts/ChunkedTrace.h"
#include "gui/Charts/Zoomable.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

class QAction;
class QMenu;

namespace wavelore {

class FrequencyChart : public ZoomableChart {
    Q_OBJECT
public:
    explicit FrequencyChart(const QString &name = {}, QWidget *parent = nullptr);

    std::int64_t fstart = 0;
    std::int64_t fstop = 0;
    std::int64_t minFrequency = 1000000;
    std::int64_t maxFrequency = 100000000;
    double minDisplayValue = -1;
    double maxDisplayValue = 1;
    bool fixedSpan = false;
    bool fixedValues = false;
    bool logarithmicX = false;
    int leftMargin = 30;
    int rightMargin = 20;
    int bottomMargin = 20;
    int topMargin = 30;

    QAction *action_automatic = nullptr;
    QAction *action_fixed_span = nullptr;
    QAction *action_set_fixed_start = nullptr;
    QAction *action_set_fixed_stop = nullptr;
    QAction *action_set_logarithmic_x = nullptr;
    QMenu *y_menu = nullptr;
    QAction *y_action_automatic = nullptr;
    QAction *y_action_fixed_span = nullptr;
    QAction *action_set_fixed_maximum = nullptr;
    QAction *action_set_fixed_minimum = nullptr;

    charts::AxisLimit minDisplayLimit() const { return {minDisplayValue, minDisplayValueTyped}; }
    charts::AxisLimit maxDisplayLimit() const { return {maxDisplayValue, maxDisplayValueTyped}; }
    charts::PlotArea plotArea() const override { return {leftMargin, topMargin, chartWidth, chartHeight}; }
    charts::FrequencyAxis frequencyAxis() const;

    int getXPosition(const Datapoint &d) const override;
    // -1 when no span is drawn.
    std::int64_t frequencyAtPosition(int x, bool limit = true) const;
    // The value at a pixel row, one per value axis from left to right.
    virtual std::vector<double> valueAtPosition(int y) const;

    void setFixedSpan(bool fixed);
    virtual void setFixedValues(bool fixed);
    void setLogarithmicX(bool logarithmic);
    void resetDisplayLimits() override;
    void setMinimumFrequency();
    void setMaximumFrequency();
    void setMinimumValue();
    void setMaximumValue();

    void zoomTo(int x1, int y1, int x2, int y2) override;
    void syncMenu() override;

    // Limit lines. The kinds the chart draws (one per trace; none: no limits on this chart),
    // set once by the chart set; the limits of every kind, shared by all charts.
    const std::vector<const limits::Kind *> &limitKinds() const { return limitKinds_; }
    void setLimitKinds(std::vector<const limits::Kind *> kinds);
    void setLimits(std::shared_ptr<const limits::LimitSet> set);
    const limits::LimitSet &limitSet() const { return *limits_; }
    // The verdict on this chart's kinds alone, from the lists it draws.
    limits::Verdict limitVerdict() const;
    // Moves the active marker (else the first) to the sample furthest beyond a line; false
    // when no sample fails.
    bool markerToWorstViolation();
    QAction *action_limits = nullptr;
    QAction *action_marker_to_worst = nullptr;

    // Row of a sample at a position in its list (the phase chart needs the position).
    using RowFunction = std::function<std::optional<int>(const Datapoint &, std::size_t index)>;

signals:
    // "Limits ..." was chosen in the menu.
    void limitsRequested(wavelore::FrequencyChart *chart);

protected:
    void copyInto(Chart &target) const override;

    // The list a limit kind (by trace) is judged on, and the row of one of its values with
    // the ranges of the last repaint (none: the chart cannot draw it).
    virtual SharedData limitList(std::size_t trace) const;
    virtual std::optional<int> limitRow(std::size_t trace, double value) const;
    // The limit lines and, in the failing colour, the samples beyond them.
    void drawLimits(QPainter &painter);

    // Whether a limit was typed or zoomed to (written as decimal text) rather than a default.
    bool minDisplayValueTyped = false;
    bool maxDisplayValueTyped = false;

    // Written after the name at the top left (a unit, such as " (dB)").
    QString nameSuffix;

    // Sets fstart and fstop: the fixed span, else the data's (or the reference's) range.
    void updateSpan();
    virtual void drawChart(QPainter &painter);
    virtual void drawValues(QPainter &painter) = 0;
    void drawFrequencyTicks(QPainter &painter);
    void drawBands(QPainter &painter, std::int64_t fstart, std::int64_t fstop);
    // Bands when the band model is on.
    void drawBandsIfEnabled(QPainter &painter);
    void drawGrid(QPainter &painter, const charts::ValueGrid &grid);
    // A guide line across the plot in the SWR colour with its text above it.
    void drawSWRLine(QPainter &painter, int y, const QString &text);
    void drawData(QPainter &painter, const DataList &samples, const QColor &color,
                  const RowFunction &row = {});
    void drawMarkers(QPainter &painter, const DataList &samples, const RowFunction &row = {});
    // The memory traces, each in its colour, at the rows a function gives (by default the
    // chart's own row of a sample).
    void drawMemoryTraces(QPainter &painter, const RowFunction &row = {});
    // The data trace, the reference trace and the markers (on the data).
    void drawTraces(QPainter &painter, const RowFunction &dataRow = {}, const RowFunction &referenceRow = {});
    // SWR guide lines at the rows a function gives (none: not drawn), texts by textOf.
    // "VSWR: " and the value.
    static QString swrGuideText(double swr);
    void drawSWRLines(QPainter &painter, const std::function<std::optional<int>(double swr)> &rowOf,
                      const std::function<QString(double swr)> &textOf);

    // What every single-quantity chart sets up in its constructor: its left margin, a
    // 250 x 250 plot, its fixed value limits, the minimum size and the background fill.
    void setUpValueAxis(int left, double minLimit, double maxLimit);
    // The fixed value limits (divided by scale, for charts whose menu shows pico units).
    charts::AxisRange fixedRange(double scale = 1.0, double zeroSpan = 0.01) const;
    // The quantity of every data and reference sample, computed once per repaint for the
    // range and for the rows.
    std::vector<double> dataValues;
    std::vector<double> referenceValues;
    template <class Quantity>
    void cacheValues(Quantity quantity)
    {
        takeDataStretch();
        valuesOf_ = {sharedData(), sharedReference(), -1};
        ++valuesGeneration_;
        clearUpperVectorHalves();  // after the painting so far
        dataValues.resize(data().size());
        std::transform(data().begin(), data().end(), dataValues.begin(), quantity);
        referenceValues.resize(reference().size());
        std::transform(reference().begin(), reference().end(), referenceValues.begin(), quantity);
    }
    // As cacheValues, only when the lists (by identity) or the variant (a chart's choice of
    // quantity, such as unwrapped or not) changed since the last call; whether it did. For
    // quantities of the sample alone: a repaint with the same lists (a marker moved, a
    // resize) then skips the per-sample work, and with `bySample` new data of which only a
    // stretch changed (a sweep's segment) makes the values of that stretch alone.
    template <class Quantity>
    bool cacheValuesOnce(int variant, Quantity quantity, bool bySample = false)
    {
        if (valuesOf_.variant == variant && valuesOf_.data == sharedData() &&
            valuesOf_.reference == sharedReference())
            return false;
        if (bySample && valuesOf_.variant == variant && valuesOf_.reference == sharedReference() &&
            !dataStretch().whole) {
            const Stretch changed = takeDataStretch();
            const std::size_t before = dataValues.size();
            const std::size_t n = data().size();
            const std::size_t to = std::min(changed.to, n);
            dataValues.resize(n);
            for (std::size_t i = changed.from; i < to; ++i)
                dataValues[i] = quantity(data()[i]);
            valuesOf_.data = sharedData();
            valuesChanged(changed.from, to, before);
            return true;
        }
        cacheValues(quantity);
        valuesOf_.variant = variant;
        return true;
    }
    // Extent of the cached values of every data sample and, with the reference, of the
    // reference and memory samples inside the displayed span, starting from the given values;
    // non-finite values are left out.
    charts::Extent cachedExtent(double startMin, double startMax, bool withReference = true) const;
    // The quantity of a memory trace's sample for the extent (with the reference); not a
    // number (the default): memory traces do not widen the range.
    virtual double memoryValue(const Datapoint &) const { return std::numeric_limits<double>::quiet_NaN(); }
    // The fixed limits, else the cached extent rounded out to tens (the fixed limits when no
    // sample has a finite value).
    charts::AxisRange tensOrFixedRange(double startMin, double startMax) const;
    // Capacitance and inductance: the fixed limits (typed in pico units), else the smallest
    // and largest cached value, not rounded.
    charts::AxisRange picoRange() const;
    // What the rows of drawCachedTraces depend on beside the values: the scale's numbers
    // (kind, limits, top, height), from scaleKey.
    using ScaleKey = std::array<double, 6>;
    static ScaleKey scaleKey(const charts::ValueScale &rows)
    {
        return {0, rows.maximum, rows.span, double(rows.top), double(rows.height), 0};
    }
    static ScaleKey scaleKey(const charts::LogRows &rows)
    {
        return {1, rows.logMaximum, rows.logRange, double(rows.top), double(rows.height), double(rows.valid)};
    }
    // The traces and markers with the rows of the cached values. The traces' points are
    // kept and drawn again while the values, the scale (by its key), the plot and the way
    // they are drawn stay the same (the usual repaint: a marker moved), rather than placed
    // sample by sample; values made again for a stretch place that stretch again. Only the
    // kept points in the repainted part of the chart are drawn.
    template <class RowOfValue>
    void drawCachedTraces(QPainter &painter, RowOfValue rowOfValue, const ScaleKey &key)
    {
        // By value: the row numbers stay in registers while a trace is placed.
        const auto rowIn = [rowOfValue](const std::vector<double> &values) {
            return [first = values.data(), count = values.size(), rowOfValue](const Datapoint &,
                                                                           std::size_t i) -> std::optional<int> {
                if (i >= count)
                    return std::nullopt;
                return rowOfValue(first[i]);
            };
        };
        const TracesKey current{valuesGeneration_,
                                key,
                                fstart,
                                fstop,
                                logarithmicX,
                                plotArea(),
                                width() / 2,
                                drawLines,
                                drawingOf(painter, sweepColor),
                                drawingOf(painter, referenceColor)};
        const auto placer = [this](const DataList &samples, const auto &row) {
            return [this, &samples, &row](TraceBatch &batch, std::size_t first, std::size_t last) {
                placeStretch(batch, samples, first, last, row);
            };
        };
        const auto dataRow = rowIn(dataValues);
        if (keptTracesKey_ != current) {
            keptTracesKey_.reset();
            keptData_.placeAll(current.dataDrawing, data().size(), placer(data(), dataRow));
            const auto referenceRow = rowIn(referenceValues);
            keptReference_.placeAll(current.referenceDrawing, reference().size(), placer(reference(), referenceRow));
            keptTracesKey_ = current;
        } else if (tracesStale_.from < tracesStale_.to || keptDataSize_ != data().size()) {
            keptData_.place(current.dataDrawing, data().size(), std::min(tracesStale_.from, data().size()),
                            tracesStale_.to, placer(data(), dataRow));
        }
        tracesStale_ = {};
        keptDataSize_ = data().size();
        placedData_ = sharedData();
        paintedMarkers_ = markerLocations();
        const QRect area = paintedArea(painter);
        drawMemoryTraces(painter);
        keptData_.draw(painter, sweepColor, lineThickness, pointSize, area);
        keptReference_.draw(painter, referenceColor, lineThickness, pointSize, area);
        drawMarkers(painter, data(), dataRow);
    }
    // The points (on the plot) and joining lines of a trace into a batch, started first.
    template <class Row>
    void placeTrace(TraceBatch &batch, const TraceBatch::Drawing &drawing, const DataList &samples,
                    Row rowOf) const;
    // Samples [first, last) of a list into a started batch, joined to the sample before.
    template <class Row>
    void placeStretch(TraceBatch &batch, const DataList &samples, std::size_t first, std::size_t last,
                      Row rowOf) const;
    // The values of data samples [from, to) were made again (the list had `before`
    // samples): the extent and the kept traces follow.
    void valuesChanged(std::size_t from, std::size_t to, std::size_t before);
    // Makes what the next repaint draws with for the current lists and returns its scale's
    // key, or none when the chart cannot tell in advance (the default): new data is then
    // repainted whole. Charts of a quantity per sample make their values here.
    virtual std::optional<ScaleKey> prepareValues() { return std::nullopt; }
    // New data: visible, only the columns of the changed samples are repainted when nothing
    // else of the picture changes with them.
    void dataArrived() override;

    // drawData with the row function inlined (for every sample of a trace).
    template <class Row>
    void drawTrace(QPainter &painter, const DataList &samples, const QColor &color, Row rowOf);
    // Nothing to draw at all: no data and no reference.
    bool hasNoTraces() const { return data().empty() && reference().empty(); }
    bool hasNothingToZoom() const override { return hasNoTraces(); }
    // Moves the active marker to the frequency under the pointer.
    bool hoverAt(QPoint pos) override;
    bool isPlotable(int x, std::optional<int> y) const;
    QPoint getPlotable(int x, int y, int distantX, int distantY) const;

    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

    // A separator, then Linear and Logarithmic entries for the value axis at the end of the
    // data axis menu, the one of `logarithmic` ticked; a change calls setLogarithmic with
    // whether Logarithmic is ticked. The Linear entry first.
    std::pair<QAction *, QAction *> addValueScaleChoice(bool logarithmic,
                                                        const std::function<void(bool)> &setLogarithmic);

    // The text of a fixed value limit in the menu.
    virtual QString limitMenuText(const charts::AxisLimit &limit) const;

private:
    RowFunction defaultRow() const;

    void addLimitEntries();
    std::vector<const limits::Kind *> limitKinds_;
    std::shared_ptr<const limits::LimitSet> limits_ = std::make_shared<const limits::LimitSet>();
    // The failing samples of each trace (frequency, value), for the lists and limits they
    // were found with.
    struct FailingSamples {
        std::vector<SharedData> lists;
        std::shared_ptr<const limits::LimitSet> limits;
        std::vector<std::vector<limits::Sample>> byTrace;
    };
    FailingSamples failing_;
    const std::vector<std::vector<limits::Sample>> &failingByTrace();

    QMenu *x_menu = nullptr;
    QAction *action_set_linear_x = nullptr;

    // The lists and variant dataValues and referenceValues were made from (variant -1:
    // by cacheValues, never reused).
    struct ValuesOrigin {
        SharedData data;
        SharedData reference;
        int variant = -1;
    };
    ValuesOrigin valuesOf_;
    // Counts the times the values were made: kept traces of older values are stale.
    std::uint64_t valuesGeneration_ = 0;
    // The kept points of drawCachedTraces and what they were placed with.
    struct TracesKey {
        std::uint64_t values = 0;
        ScaleKey scale{};
        std::int64_t fstart = 0, fstop = 0;
        bool logarithmicX = false;
        charts::PlotArea plot;
        int middle = 0;
        bool lines = false;
        TraceBatch::Drawing dataDrawing, referenceDrawing;
        bool operator==(const TracesKey &) const = default;
    };
    // The extents of cachedExtent: of the data's values, and of the reference's inside
    // the span it was taken for.
    struct KeptExtents {
        std::uint64_t values = ~std::uint64_t(0);
        charts::Extent data, reference;
        std::int64_t fstart = 0, fstop = 0;
        bool referenceKept = false;
    };
    mutable KeptExtents keptExtents_;
    std::optional<TracesKey> keptTracesKey_;
    ChunkedTrace keptData_, keptReference_;
    // The data samples whose values changed since the kept traces were placed, the number
    // of samples they were placed for, and the list they were placed from.
    struct ValueStretch {
        std::size_t from = SIZE_MAX, to = 0;
    };
    ValueStretch tracesStale_;
    std::size_t keptDataSize_ = 0;
    SharedData placedData_;
    // What the last repaint drew beside the traces that new data may change: the markers'
    // samples and the notice of data outside the span.
    std::vector<int> paintedMarkers_;
    bool paintedOutside_ = false;
    bool dataOutsideSpan() const;
    // The columns new data changed, when only they need a repaint.
    std::optional<QRect> changedColumns(const ScaleKey &key, const Stretch &changed, const DataList &before) const;
};

template <class Row>
void FrequencyChart::drawTrace(QPainter &painter, const DataList &samples, const QColor &color, Row rowOf)
{
    if (samples.empty())
        return;
    TraceBatch &batch = reusedBatch();
    placeTrace(batch, drawingOf(painter, color), samples, rowOf);
    drawBatch(painter, batch, color);
}

template <class Row>
void FrequencyChart::placeTrace(TraceBatch &batch, const TraceBatch::Drawing &drawing,
                                const DataList &samples, Row rowOf) const
{
    batch.start(drawing, samples.size());
    placeStretch(batch, samples, 0, samples.size(), rowOf);
    batch.finish();
}

template <class Row>
void FrequencyChart::placeStretch(TraceBatch &batch, const DataList &samples, std::size_t first,
                                  std::size_t last, Row rowOf) const
{
    const charts::PlotArea plot = plotArea();
    const charts::FrequencyAxis axis = frequencyAxis();
    const bool hasSpan = axis.hasSpan();
    const int middle = width() / 2;

    clearUpperVectorHalves();  // after the painting so far
    const Datapoint *stretch = samples.data() + first;
    charts::SampleColumns columnOf(
        axis, last - first, [stretch](std::size_t i) { return stretch[i].freq; }, samples.size());
    const bool lines = drawLines;
    const bool skipRepeats = batch.ignoresRepeats();
    std::optional<QPoint> previous;
    // The line from the sample before the stretch starts where placing every sample would.
    if (first > 0) {
        if (const std::optional<int> y = rowOf(samples[first - 1], first - 1))
            previous = QPoint(hasSpan ? axis.column(static_cast<double>(samples[first - 1].freq)) : middle, *y);
    }
    for (std::size_t i = first; i < last; ++i) {
        const Datapoint &d = samples[i];
        const std::optional<int> y = rowOf(d, i);
        if (!y) {
            previous.reset();
            continue;
        }
        const QPoint point(hasSpan ? columnOf(i - first) : middle, *y);
        if (skipRepeats && previous == point)
            continue;
        const bool inside = plot.contains(point.x(), point.y());
        if (inside)
            batch.addPoint(point);
        if (lines && previous) {
            const bool previousInside = plot.contains(previous->x(), previous->y());
            if (inside && previousInside)
                batch.addLine(*previous, point);
            else if (inside)
                batch.addLine(point, plot.clipToward(point, *previous));
            else if (previousInside)
                batch.addLine(*previous, plot.clipToward(*previous, point));
        }
        previous = point;
    }
}

}  // namespace wavelore
