/*
 * Draws S11 and S21 magnitudes in dB against frequency on one shared value axis, negated when
 * isInverted is set. The four lists (sweep and reference, each with S11 and S21) are held as
 * shared pointers that are never null, because a missing input becomes the shared empty list. Each
 * repaint turns the lists into dB values and keeps them until a list pointer or the inversion
 * changes. It takes the range from those values, then draws the grid, ticks, SWR guides, legend
 * strokes, memory traces, traces and markers in that order, so later traces paint over earlier
 * ones.
 */
#include "gui/Charts/CombinedLogMag.h"

#include "gui/Charts/LogMag.h"

#include <QPainter>

#include <limits>
#include <tuple>

namespace wavelore {

namespace {
// A null list becomes the shared empty one, so data11() and the other accessors can dereference
// without a check.
SharedData orEmpty(SharedData list)
{
    return list ? std::move(list) : emptyData();
}

// Legend strokes are drawn opaque and two pixels wide, even when the trace colour is translucent,
// such as a reference colour with alpha 64.
QPen legendPen(QColor color)
{
    color.setAlpha(255);
    return QPen(color, 2);
}
}  // namespace

CombinedLogMagChart::CombinedLogMagChart(const QString &name, QWidget *parent)
    : FrequencyChart(name, parent), data11_(emptyData()), data21_(emptyData()), reference11_(emptyData()),
      reference21_(emptyData())
{
    // The left margin is 30 pixels and the default fixed range is -80 to 10 dB, the same as the
    // initial minValue, maxValue and span fields.
    setUpValueAxis(30, -80, 10);
    // Gives range_ a value so that scale(), and with it getYPosition and limitRow, has a range
    // before the first repaint.
    range_ = fixedRange();
    nameSuffix = QStringLiteral(" (dB)");
}

void CombinedLogMagChart::setCombinedData(SharedData s11, SharedData s21)
{
    data11_ = orEmpty(std::move(s11));
    data21_ = orEmpty(std::move(s21));
    // Schedules a whole repaint; drawValues notices the new pointers and remakes the dB values.
    update();
}

void CombinedLogMagChart::setCombinedReference(SharedData s11, SharedData s21)
{
    reference11_ = orEmpty(std::move(s11));
    reference21_ = orEmpty(std::move(s21));
    update();
}

void CombinedLogMagChart::setSweepLists(const SweepLists &sweep)
{
    setCombinedData(sweep.s11, sweep.s21);
}

void CombinedLogMagChart::setReferenceLists(const SweepLists &reference)
{
    setCombinedReference(reference.s11, reference.s21);
}

void CombinedLogMagChart::resetReference()
{
    setCombinedReference(emptyData(), emptyData());
}

// Takes the plain dB value from LogMagChart and negates it when inverted, so rows, exports and the
// kept values all use the sign that is drawn.
double CombinedLogMagChart::decibels(const Datapoint &d) const
{
    const double db = LogMagChart::decibels(d);
    return isInverted ? -db : db;
}

std::optional<int> CombinedLogMagChart::getYPosition(const Datapoint &d) const
{
    return scale().finiteRow(decibels(d));
}

std::vector<double> CombinedLogMagChart::valueAtPosition(int y) const
{
    return {scale().valueAt(y)};
}

std::vector<std::string> CombinedLogMagChart::exportColumns() const
{
    using quantities::Quantity;
    // Column names follow the inversion: inverted S11 is named as return loss, and inverted S21
    // gets its own negated-gain name.
    return {std::string(quantities::info(isInverted ? Quantity::S11ReturnLoss : Quantity::S11Decibels).column),
            isInverted ? "s21_gain_dB_negated" : std::string(quantities::info(Quantity::S21Gain).column)};
}

std::vector<LabelledRow> CombinedLogMagChart::exportRows() const
{
    std::vector<LabelledRow> rows;
    // Walks the sweep, then the reference. Each S11 sample gives one row, and the S21 value comes
    // only from the same index at the same frequency.
    for (const auto &[label, s11, s21] : {std::tuple{"sweep", &data11(), &data21()},
                                          std::tuple{"reference", &reference11(), &reference21()}})
        for (std::size_t i = 0; i < s11->size(); ++i) {
            const Datapoint &d = (*s11)[i];
            // Example: with S11 of 101 samples and S21 of 100, the last row has NaN for S21. NaN
            // is also given wherever the frequencies at one index differ.
            const bool paired = i < s21->size() && (*s21)[i].freq == d.freq;
            rows.push_back({label, d.freq,
                            {decibels(d), paired ? decibels((*s21)[i]) : std::numeric_limits<double>::quiet_NaN()}});
        }
    return rows;
}

CombinedLogMagChart *CombinedLogMagChart::copy() const
{
    return copyAs<CombinedLogMagChart>();
}

// FrequencyChart's state is copied first, then the four shared list pointers. decibels_ is not
// copied, so the copy remakes its dB values at its first repaint.
void CombinedLogMagChart::copyInto(Chart &target) const
{
    FrequencyChart::copyInto(target);
    auto &chart = static_cast<CombinedLogMagChart &>(target);
    chart.isInverted = isInverted;
    chart.span = span;
    chart.data11_ = data11_;
    chart.data21_ = data21_;
    chart.reference11_ = reference11_;
    chart.reference21_ = reference21_;
}

void CombinedLogMagChart::drawChart(QPainter &painter)
{
    painter.setPen(textColor);
    painter.drawText(10, 15, QStringLiteral("S11"));
    // The S21 caption sits 8 pixels left of the plot's right edge, with its legend strokes drawn
    // 20 to 15 pixels left of that edge.
    painter.drawText(leftMargin + chartWidth - 8, 15, QStringLiteral("S21"));
    // Between "S11" with its legend strokes and the strokes before "S21".
    const int s11End = 10 + QFontMetrics(font()).horizontalAdvance(QStringLiteral("S11"));
    // The header starts at 42 pixels, or later when a wide font pushes the S11 caption plus the
    // header gap past that. It ends 24 pixels before the plot's right edge, clear of the S21
    // legend.
    drawHeader(painter, {std::max(42, s11End + charts::HEADER_GAP), leftMargin + chartWidth - 24, true}, name + nameSuffix,
               SweepTitle::left_out);
    painter.setPen(foregroundColor);
    painter.drawLine(leftMargin, topMargin - 5, leftMargin, topMargin + chartHeight + 5);
    painter.drawLine(leftMargin - 5, topMargin + chartHeight, leftMargin + chartWidth,
                     topMargin + chartHeight);
}

void CombinedLogMagChart::drawValues(QPainter &painter)
{
    const DataList &s11 = data11();
    const DataList &s21 = data21();
    const DataList &r11 = reference11();
    const DataList &r21 = reference21();
    // Without either S11 list there is nothing to span the axis, so only the frame from drawChart
    // shows. S21 lists are not drawn on their own.
    if (s11.empty() && r11.empty())
        return;
    if (fixedSpan) {
        fstart = minFrequency;
        fstop = maxFrequency;
    } else {
        // The span follows the sweep's S11 list, or the reference's when no sweep is held; front
        // and back are taken as the lowest and highest frequencies.
        const DataList &spanOf = s11.empty() ? r11 : s11;
        fstart = spanOf.front().freq;
        fstop = spanOf.back().freq;
    }
    drawBandsIfEnabled(painter);

    // The dB values of every list, for the range and for the rows.
    const std::array<SharedData, 4> lists{data11_, data21_, reference11_, reference21_};
    // The kept values are keyed on list pointers, not contents: any new list object remakes all
    // four vectors, while the same objects reuse them.
    if (decibels_.lists != lists || decibels_.inverted != isInverted) {
        for (std::size_t n = 0; n < lists.size(); ++n) {
            std::vector<double> &values = decibels_.values[n];
            values.resize(lists[n]->size());
            std::transform(lists[n]->begin(), lists[n]->end(), values.begin(),
                           [this](const Datapoint &d) { return decibels(d); });
        }
        decibels_.lists = lists;
        decibels_.inverted = isInverted;
    }
    const auto &[v11, v21, w11, w21] = decibels_.values;
    if (fixedValues) {
        range_ = fixedRange();
    } else {
        // Starting from 100 and 0: the top of the range is never below 0 dB.
        charts::Extent extent{100, 0};
        // Sweep values count at every frequency, but reference values count only inside
        // fstart..fstop, so a wider reference does not stretch the axis.
        for (double v : v11)
            extent.add(v);
        for (double v : v21)
            extent.add(v);
        const auto addInSpan = [&](const DataList &list, const std::vector<double> &values) {
            for (std::size_t i = 0; i < list.size(); ++i)
                if (list[i].freq >= fstart && list[i].freq <= fstop)
                    extent.add(values[i]);
        };
        addInSpan(r11, w11);
        addInSpan(r21, w21);
        // tensRange rounds the extent out to whole steps; when nothing was added, the fixed range
        // is used.
        range_ = extent.found ? charts::tensRange(extent) : fixedRange();
    }
    // minValue, maxValue and span mirror range_ after each repaint; copyInto passes span on to a
    // copy.
    minValue = range_.min.value;
    maxValue = range_.max.value;
    span = range_.span;

    drawGrid(painter, charts::stepGrid(range_, topMargin, chartHeight));
    drawFrequencyTicks(painter);
    const charts::ValueScale rows = scale();
    // An SWR of 1 or less, or NaN, gives no line. Otherwise the level from swrToDb, negated when
    // inverted, picks the row; when row gives none, no line is drawn.
    drawSWRLines(
        painter,
        [&](double swr) -> std::optional<int> {
            if (!(swr > 1.0))
                return std::nullopt;
            const double level = charts::swrToDb(swr);
            return rows.row(isInverted ? -level : level);
        },
        swrGuideText);

    if (!s11.empty()) {
        painter.setPen(legendPen(sweepColor));
        painter.drawLine(33, 9, 38, 9);
        painter.setPen(legendPen(secondarySweepColor));
        painter.drawLine(leftMargin + chartWidth - 20, 9, leftMargin + chartWidth - 15, 9);
    }
    if (!r11.empty()) {
        painter.setPen(legendPen(referenceColor));
        painter.drawLine(33, 14, 38, 14);
        painter.setPen(legendPen(secondaryReferenceColor));
        painter.drawLine(leftMargin + chartWidth - 20, 14, leftMargin + chartWidth - 15, 14);
    }

    // rowIn reads the kept dB values by sample index. This relies on each vector having the length
    // of its list, which holds because both were sized from the same lists above.
    const auto rowIn = [&rows](const std::vector<double> &values) {
        return [&values, &rows](const Datapoint &, std::size_t i) { return rows.finiteRow(values[i]); };
    };
    // Memory traces have no kept values, so their dB values are worked out per sample while
    // drawing.
    const auto rowOfSample = [this, &rows](const Datapoint &d, std::size_t) { return rows.finiteRow(decibels(d)); };
    // Memory traces are drawn first so that the sweep and the reference paint over them.
    for (const MemoryDrawing &memory : memoryTraces()) {
        drawTrace(painter, *memory.lists.s11, memory.color, rowOfSample);
        drawTrace(painter, *memory.lists.s21, memory.color, rowOfSample);
    }
    drawTrace(painter, s11, sweepColor, rowIn(v11));
    drawTrace(painter, s21, secondarySweepColor, rowIn(v21));
    drawTrace(painter, r11, referenceColor, rowIn(w11));
    drawTrace(painter, r21, secondaryReferenceColor, rowIn(w21));
    // Markers are placed only on the two sweep lists, never on the reference.
    drawMarkers(painter, s11, rowIn(v11));
    drawMarkers(painter, s21, rowIn(v21));
}

}  // namespace wavelore
