#include "core/SweepSummary.h"

#include "core/Formatting.h"

#include <cmath>

namespace wavelore {

namespace {
// Index of the sample that `better` prefers over all others; the first of equals.
template <class Value, class Better>
std::size_t pick(const DataList &list, Value value, Better better)
{
    std::size_t best = 0;
    double bestValue = value(list[0]);
    for (std::size_t i = 1; i < list.size(); ++i) {
        const double v = value(list[i]);
        if (std::isnan(v))
            continue;
        if (std::isnan(bestValue) || better(v, bestValue)) {
            best = i;
            bestValue = v;
        }
    }
    return best;
}

QString at(const QString &value, const Datapoint &d)
{
    return value + " @ " + format_frequency(static_cast<double>(d.freq));
}
}  // namespace

SweepSummary summarizeSweep(const DataList &s11, const DataList &s21)
{
    SweepSummary summary;
    const auto less = [](double a, double b) { return a < b; };
    const auto greater = [](double a, double b) { return a > b; };
    if (!s11.empty()) {
        const Datapoint &best = s11[pick(
            s11, [](const Datapoint &d) { return d.vswr(); }, less)];
        summary.minVswr = at(format_vswr(best.vswr()), best);
        summary.returnLoss = format_gain(best.gain());
    }
    if (!s21.empty()) {
        const auto gain = [](const Datapoint &d) { return d.gain(); };
        const Datapoint &weakest = s21[pick(s21, gain, less)];
        const Datapoint &strongest = s21[pick(s21, gain, greater)];
        summary.minGain = at(format_gain(weakest.gain()), weakest);
        summary.maxGain = at(format_gain(strongest.gain()), strongest);
    }
    return summary;
}

}  // namespace wavelore
