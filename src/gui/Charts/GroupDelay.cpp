/*
 * Draws group delay against frequency. The delays of data and reference are made lazily: setData
 * and setReference only mark them stale, and calculateGroupDelay makes them when groupDelay() or
 * groupDelayReference() is next asked for. Each shown memory trace's delays are kept in
 * memoryDelays_, matched to the trace by its lists. drawValues sets the range (fixed, or the
 * floored and ceiled extent of the delays in view), draws grid, bands and ticks, then memory
 * traces, data, reference and markers. Each row is looked up by sample index, and only after
 * delaysOf has checked that the delays' length matches the list.
 */
#include "gui/Charts/GroupDelay.h"

#include "core/Charts/GroupDelayValues.h"

#include <QPainter>

#include <algorithm>

#include <limits>
#include <numbers>

namespace wavelore {

namespace {
// The top of the value axis line (above the plot's top margin less 5).
constexpr int AXIS_TOP = 20;

// The delays of a list, or nothing when it has fewer than two samples.
std::optional<std::vector<double>> computeDelays(const DataList &list)
{
    // With fewer than two samples nothing is returned: calculateGroupDelay then keeps the previous
    // delays, and updateMemoryDelays stores an empty vector.
    if (list.size() < 2)
        return std::nullopt;
    return charts::listGroupDelays(list);
}

// The position of a sample in a list by address (one of the list's own samples), if any.
std::optional<std::size_t> positionIn(const DataList &list, const Datapoint &d)
{
    // Goes by address alone, so only a reference into the list's own storage gets a position. An
    // equal copy held elsewhere gets nothing, and the caller falls through. Example: d at data() +
    // 3 gives 3.
    if (!list.empty() && &d >= list.data() && &d < list.data() + list.size())
        return static_cast<std::size_t>(&d - list.data());
    return std::nullopt;
}
}  // namespace

GroupDelayChart::GroupDelayChart(const QString &name, bool reflective, QWidget *parent)
    : FrequencyChart(name, parent), reflective(reflective)
{
    setUpValueAxis(40, -180, 180);
    setMinimumSize(310, 300);
    // range_ starts from the fixed limits so that rows can be asked for before the first repaint.
    range_ = fixedRange();
    nameSuffix = QStringLiteral(" (ns)");
}

void GroupDelayChart::calculateGroupDelay() const
{
    if (delaysStale_)
        if (auto delays = computeDelays(data()))
            delays_ = std::move(*delays);
    if (referenceDelaysStale_)
        if (auto delays = computeDelays(reference()))
            referenceDelays_ = std::move(*delays);
    // Both flags are cleared even when a list was too short, so the older delays stay in use until
    // a list is set again.
    delaysStale_ = referenceDelaysStale_ = false;
}

const std::vector<double> &GroupDelayChart::groupDelay() const
{
    // Recomputes only if a set since the last computation marked the delays stale. The returned
    // reference holds whatever the next recompute moves in.
    calculateGroupDelay();
    return delays_;
}

const std::vector<double> &GroupDelayChart::groupDelayReference() const
{
    calculateGroupDelay();
    return referenceDelays_;
}

void GroupDelayChart::setData(SharedData list)
{
    Chart::setData(std::move(list));
    // Marked after the base class takes the list, so the next groupDelay() call reads the new
    // list.
    delaysStale_ = true;
}

void GroupDelayChart::setReference(SharedData list)
{
    Chart::setReference(std::move(list));
    referenceDelaysStale_ = true;
}

int GroupDelayChart::getYPositionFromDelay(double delay) const
{
    return scale().row(delay);
}

std::optional<int> GroupDelayChart::getYPosition(const Datapoint &d) const
{
    double delay = 0.0;
    // Data is tried first, then reference. A sample in neither, or whose list's delays have the
    // wrong length, gets a delay of 0 and so the row of 0 ns.
    if (const auto i = positionIn(data(), d); i && delaysOf(data(), groupDelay()))
        delay = groupDelay()[*i];
    else if (const auto j = positionIn(reference(), d); j && delaysOf(reference(), groupDelayReference()))
        delay = groupDelayReference()[*j];
    return scale().finiteRow(delay);
}

std::vector<double> GroupDelayChart::exportValues(const DataList &list, std::size_t index) const
{
    // Chosen by list identity: any list other than data() is checked against the reference delays,
    // and delaysOf returns null when the lengths differ.
    const std::vector<double> *delays =
        &list == &data() ? delaysOf(list, groupDelay()) : delaysOf(list, groupDelayReference());
    // Converts ns to seconds: 2.5 ns exports as 2.5e-9. NaN when no matching delays exist.
    return {delays ? (*delays)[index] * 1e-9 : std::numeric_limits<double>::quiet_NaN()};
}

std::vector<double> GroupDelayChart::valueAtPosition(int y) const
{
    return {scale().valueAt(y)};
}

GroupDelayChart *GroupDelayChart::copy() const
{
    auto *chart = new GroupDelayChart(name, reflective);
    copyInto(*chart);
    return chart;
}

void GroupDelayChart::copyInto(Chart &target) const
{
    FrequencyChart::copyInto(target);
    auto &chart = static_cast<GroupDelayChart &>(target);
    chart.reflective = reflective;
    // Calling the getters forces the source's pending computation, so the copy gets current delays
    // and is marked fresh rather than recomputing them.
    chart.delays_ = groupDelay();
    chart.referenceDelays_ = groupDelayReference();
    chart.delaysStale_ = chart.referenceDelaysStale_ = false;
}

void GroupDelayChart::drawChart(QPainter &painter)
{
    drawHeader(painter, {3, width() - 5}, name + nameSuffix);
    painter.setPen(foregroundColor);
    // Value axis from AXIS_TOP down to 5 px below the plot; the frequency axis starts 5 px left of
    // the margin and runs across the plot width.
    painter.drawLine(leftMargin, AXIS_TOP, leftMargin, topMargin + chartHeight + 5);
    painter.drawLine(leftMargin - 5, topMargin + chartHeight, leftMargin + chartWidth,
                     topMargin + chartHeight);
}

void GroupDelayChart::updateMemoryDelays()
{
    std::vector<MemoryDelays> delays;
    for (const MemoryDrawing &memory : memoryTraces()) {
        // A trace is matched by comparing its s11 and s21 lists. A matched entry is moved over, so
        // its delays are computed only once while the trace stays shown.
        const auto kept = std::find_if(memoryDelays_.begin(), memoryDelays_.end(), [&memory](const MemoryDelays &m) {
            return m.lists.s11 == memory.lists.s11 && m.lists.s21 == memory.lists.s21;
        });
        if (kept != memoryDelays_.end())
            delays.push_back(std::move(*kept));
        else
            delays.push_back({memory.lists, computeDelays(memoryList(memory)).value_or(std::vector<double>{})});
    }
    // Rebuilt in memoryTraces() order so that index m in drawValues lines up with
    // memoryTraces()[m]. Traces no longer shown drop out.
    memoryDelays_ = std::move(delays);
}

void GroupDelayChart::drawValues(QPainter &painter)
{
    if (hasNoTraces())
        return;
    updateSpan();
    updateMemoryDelays();
    const std::vector<double> *dataDelays = delaysOf(data(), groupDelay());
    const std::vector<double> *referenceDelays = delaysOf(reference(), groupDelayReference());
    if (fixedValues) {
        range_ = fixedRange();
    } else {
        // The data's delays, or the reference's when there is no data.
        const std::vector<double> *delays = data().empty() ? referenceDelays : dataDelays;
        // Starting at +inf and -inf lets the first added delay set both ends; extent.found is
        // checked below.
        charts::Extent extent{std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity()};
        if (delays)
            for (double delay : *delays)
                extent.add(delay);
        // The shown memory traces stay in view with the sweep.
        for (std::size_t m = 0; m < memoryDelays_.size(); ++m) {
            const DataList &list = memoryList(memoryTraces()[m]);
            if (const std::vector<double> *memory = delaysOf(list, memoryDelays_[m].delays))
                for (std::size_t i = 0; i < list.size(); ++i)
                    if (list[i].freq >= fstart && list[i].freq <= fstop)
                        extent.add((*memory)[i]);
        }
        // Example: delays from -3.2 to 7.6 ns give a range of -4 to 8.
        range_ = extent.found ? charts::makeRange({std::floor(extent.min)}, {std::ceil(extent.max)})
                              : fixedRange();
    }
    minDelay = range_.min.value;
    maxDelay = range_.max.value;
    span = range_.span;

    drawGrid(painter, charts::innerTickGrid(range_, topMargin, chartHeight));
    drawBandsIfEnabled(painter);
    drawFrequencyTicks(painter);

    const charts::ValueScale rows = scale();
    // rowIn builds a row function per trace that indexes the delays by sample position. A null
    // pointer (a length mismatch) leaves every sample of that trace without a row.
    const auto rowIn = [&rows](const std::vector<double> *delays) {
        return [delays, &rows](const Datapoint &, std::size_t i) -> std::optional<int> {
            if (!delays)
                return std::nullopt;
            return rows.finiteRow((*delays)[i]);
        };
    };
    // Memory traces are drawn first, so the sweep, the reference and the markers paint over them.
    for (std::size_t m = 0; m < memoryDelays_.size(); ++m) {
        const MemoryDrawing &memory = memoryTraces()[m];
        const DataList &list = memoryList(memory);
        drawTrace(painter, list, memory.color, rowIn(delaysOf(list, memoryDelays_[m].delays)));
    }
    drawTrace(painter, data(), sweepColor, rowIn(dataDelays));
    drawTrace(painter, reference(), referenceColor, rowIn(referenceDelays));
    drawMarkers(painter, data(), rowIn(dataDelays));
}

}  // namespace wavelore
