/*
 * Builds the main window's summary texts from S11 and S21 lists: pick scans one stretch of a list
 * for the best sample by a value and an ordering, either merges the picks of two adjacent
 * stretches, and SummaryPicks ties the three picks together. over picks over a stretch, then
 * merges stretch picks, and summary turns the indices into text. Picks are indices, so summary
 * must be given the same lists (or lists no shorter) that the picks were made over.
 */
#include "core/SweepSummary.h"

#include "core/Formatting.h"

#include <algorithm>
#include <cmath>

namespace wavelore {

namespace {
double vswrOf(const Datapoint &d)
{
    return d.vswr();
}
double gainOf(const Datapoint &d)
{
    return d.gain();
}
bool less(double a, double b)
{
    return a < b;
}
bool greater(double a, double b)
{
    return a > b;
}

// Whether a sample of value v later in the list replaces the best so far: a number
// beats a best that is none, and otherwise only a strictly better number wins.
template <class Better>
bool replaces(double v, double best, Better better)
{
    // The first sample of a stretch seeds the best even when it is not a number, so a stretch with
    // only such samples still yields an index.
    return !std::isnan(v) && (std::isnan(best) || better(v, best));
}

// Index of the sample in [from, to) that `better` prefers over all others; the first of equals.
template <class Value, class Better>
std::optional<std::size_t> pick(const DataList &list, std::size_t from, std::size_t to, Value value,
                                Better better)
{
    to = std::min(to, list.size());
    if (from >= to)
        return std::nullopt;
    // Example with less: values NaN, 2.0, 1.5, 1.5 pick index 2, as NaN is replaced by 2.0, 2.0 by
    // 1.5, and the equal 1.5 after it does not win.
    std::size_t best = from;
    double bestValue = value(list[from]);
    for (std::size_t i = from + 1; i < to; ++i) {
        const double v = value(list[i]);
        if (replaces(v, bestValue, better)) {
            best = i;
            bestValue = v;
        }
    }
    return best;
}

// Merges the picks of two stretches with the earlier one first: as replaces is strict, a tie keeps
// the earlier index, matching what one pick over both stretches would give.
template <class Value, class Better>
std::optional<std::size_t> either(const std::optional<std::size_t> &earlier,
                                  const std::optional<std::size_t> &later, const DataList &list, Value value,
                                  Better better)
{
    if (!earlier)
        return later;
    if (!later)
        return earlier;
    return replaces(value(list[*later]), value(list[*earlier]), better) ? later : earlier;
}

QString at(const QString &value, const Datapoint &d)
{
    // The value text followed by " @ " and the sample's formatted frequency.
    return value + " @ " + format_frequency(static_cast<double>(d.freq));
}
}  // namespace

SummaryPicks SummaryPicks::over(const DataList &s11, const DataList &s21, std::size_t from, std::size_t to)
{
    // The minimum gain and the maximum gain are both picked from S21 over the same stretch.
    return {pick(s11, from, to, vswrOf, less), pick(s21, from, to, gainOf, less),
            pick(s21, from, to, gainOf, greater)};
}

SummaryPicks SummaryPicks::then(const SummaryPicks &later, const DataList &s11, const DataList &s21) const
{
    return {either(minVswr, later.minVswr, s11, vswrOf, less),
            either(minGain, later.minGain, s21, gainOf, less),
            either(maxGain, later.maxGain, s21, gainOf, greater)};
}

SweepSummary SummaryPicks::summary(const DataList &s11, const DataList &s21, bool returnLossPositive) const
{
    SweepSummary out;
    if (minVswr) {
        const Datapoint &best = s11[*minVswr];
        out.minVswr = at(format_vswr(best.vswr()), best);
        // The return loss is the gain of the very S11 sample with the lowest VSWR, not a separate
        // pick.
        out.returnLoss = format_gain(best.gain(), returnLossPositive);
    }
    // Both S21 texts are filled together or both left empty.
    if (minGain && maxGain) {
        const Datapoint &weakest = s21[*minGain];
        const Datapoint &strongest = s21[*maxGain];
        out.minGain = at(format_gain(weakest.gain()), weakest);
        out.maxGain = at(format_gain(strongest.gain()), strongest);
    }
    return out;
}

SweepSummary summarizeSweep(const DataList &s11, const DataList &s21)
{
    // The range runs to the longer list; pick clips it to each list's own size.
    return SummaryPicks::over(s11, s21, 0, std::max(s11.size(), s21.size())).summary(s11, s21);
}

}  // namespace wavelore
