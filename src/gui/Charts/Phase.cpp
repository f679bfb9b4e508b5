/*
 * Draws phase in degrees against frequency, optionally unwrapped through a menu action. drawValues
 * caches each sample's phaseDegrees. When that cache was just rebuilt and unwrapping is on, it
 * unwraps the data and reference values and copies them into unwrappedData and unwrappedReference,
 * which angle() looks up by sample index. The range is fixed, -180 to 180 when wrapped, or the
 * floored and ceiled extent of the unwrapped angles.
 */
#include "gui/Charts/Phase.h"

#include "core/Quantities.h"

#include <QAction>
#include <QMenu>

#include <limits>

#include <algorithm>
#include <numbers>

namespace wavelore {

namespace {
// The position of a sample in a list: by address when it is one of the list's own
// samples (the usual case, and constant time), else the first equal one.
std::optional<std::size_t> indexIn(const DataList &list, const Datapoint &d)
{
    if (!list.empty() && &d >= list.data() && &d < list.data() + list.size())
        return static_cast<std::size_t>(&d - list.data());
    // The fallback is a linear search; duplicate samples give the first match's index.
    const auto it = std::find(list.begin(), list.end(), d);
    if (it == list.end())
        return std::nullopt;
    return static_cast<std::size_t>(it - list.begin());
}

double at(const std::vector<double> &angles, std::size_t index)
{
    // An index past the end gives NaN, which has no row, for instance when a list grew before the
    // next repaint unwrapped it.
    return index < angles.size() ? angles[index] : std::numeric_limits<double>::quiet_NaN();
}
}  // namespace

PhaseChart::PhaseChart(const QString &name, QWidget *parent) : FrequencyChart(name, parent)
{
    setUpValueAxis(40, -180, 180);
    range_ = fixedRange();
    y_menu->addSeparator();
    action_unwrap = y_menu->addAction(QStringLiteral("Unwrap"));
    action_unwrap->setCheckable(true);
    connect(action_unwrap, &QAction::triggered, this, [this](bool checked) { setUnwrap(checked); });
}

void PhaseChart::setUnwrap(bool on)
{
    unwrap = on;
    action_unwrap->setChecked(on);
    update();
}

double PhaseChart::angle(const Datapoint &d) const
{
    if (!unwrap)
        return quantities::phaseDegrees(d);
    // Data first, then reference. A sample found in neither uses its wrapped phase even while
    // unwrapping is on.
    if (const auto index = indexIn(data(), d))
        return at(unwrappedData, *index);
    if (const auto index = indexIn(reference(), d))
        return at(unwrappedReference, *index);
    return quantities::phaseDegrees(d);
}

std::optional<int> PhaseChart::getYPosition(const Datapoint &d) const
{
    return scale().finiteRow(angle(d));
}

std::vector<double> PhaseChart::valueAtPosition(int y) const
{
    return {scale().valueAt(y)};
}

PhaseChart *PhaseChart::copy() const
{
    return copyAs<PhaseChart>();
}

void PhaseChart::copyInto(Chart &target) const
{
    FrequencyChart::copyInto(target);
    static_cast<PhaseChart &>(target).setUnwrap(unwrap);
}

charts::AxisRange PhaseChart::automaticRange() const
{
    if (!unwrap)
        return charts::makeRange({-180}, {180});
    // The reference counts only when there is no data.
    const std::vector<double> &angles = data().empty() ? unwrappedReference : unwrappedData;
    charts::Extent extent{std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    for (double angle : angles)
        extent.add(angle);
    if (!extent.found)
        return fixedRange();
    // Example: unwrapped angles from -370.4 to 12.6 give a range of -371 to 13.
    return charts::makeRange({std::floor(extent.min)}, {std::ceil(extent.max)});
}

void PhaseChart::drawValues(QPainter &painter)
{
    if (hasNoTraces())
        return;
    // The variant is 1 when unwrapping, so toggling rebuilds the cache. Unwrapping runs only on a
    // rebuild, so cached values are never unwrapped twice.
    if (cacheValuesOnce(unwrap ? 1 : 0, quantities::phaseDegrees) && unwrap) {
        dataValues = charts::unwrapDegrees(dataValues);
        referenceValues = charts::unwrapDegrees(referenceValues);
        // Kept apart from the cache because angle() reads them by index for positions and markers.
        unwrappedData = dataValues;
        unwrappedReference = referenceValues;
    }
    range_ = fixedValues ? fixedRange() : automaticRange();
    minAngle = range_.min.value;
    maxAngle = range_.max.value;
    span = range_.span;

    drawGrid(painter, charts::phaseGrid(range_, topMargin, chartHeight));
    updateSpan();
    drawBandsIfEnabled(painter);
    drawFrequencyTicks(painter);
    const charts::ValueScale rows = scale();
    drawCachedTraces(
        painter, [rows](double angle) { return rows.finiteRow(angle); }, scaleKey(rows));
}

}  // namespace wavelore
