/*
 * Finds runs of points below a VSWR limit in an S11 list and turns them into report rows. findDips
 * scans the values, bestDips keeps the lowest few, and vswrAnalysis computes VSWR per point and
 * builds the rows. magLoopAnalysis reuses it with one dip kept to add a Q row and a narrowed sweep
 * range.
 */
#include "core/Analysis/Dips.h"

#include "core/Formatting.h"
#include "core/NumberText.h"

#include <algorithm>
#include <cmath>

namespace wavelore::analysis {

namespace {
QString rounded2(double value)
{
    return QString::fromStdString(decimalText(roundTo(value, 2)));
}

QString freqText(const DataList &data, std::size_t i)
{
    return format_frequency(static_cast<double>(data[i].freq));
}
}  // namespace

std::vector<Dip> findDips(const std::vector<double> &values, double limit)
{
    std::vector<Dip> dips;
    if (values.empty())
        return dips;
    std::optional<Dip> open;
    const std::size_t last = values.size() - 1;
    // The loop stops before the last index, so the last point is never scanned; for example values
    // {5, 1, 1} with limit 2 give one dip from index 1 to 1, and a single value gives no dips.
    for (std::size_t i = 0; i < last; ++i) {
        if (values[i] < limit) {
            if (!open)
                open = Dip{i, i, i};
            open->end = i;
            // Strict less-than keeps the first of equal minimums.
            if (values[i] < values[open->lowest])
                open->lowest = i;
        } else if (open) {
            dips.push_back(*open);
            open.reset();
        }
    }
    if (open)
        dips.push_back(*open);
    return dips;
}

std::vector<Dip> bestDips(const std::vector<Dip> &dips, const std::vector<double> &values, std::size_t count)
{
    // Few enough dips: returned unchanged, in sweep order.
    if (dips.size() <= count)
        return dips;
    std::vector<Dip> sorted = dips;
    // stable_sort keeps sweep order among equal minimums; for example minimums 1.5, 1.2, 1.5 with
    // count 2 keep the 1.2 dip, then the first 1.5 dip.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&](const Dip &a, const Dip &b) { return values[a.lowest] < values[b.lowest]; });
    sorted.resize(count);
    return sorted;
}

DipReport vswrAnalysis(const DataList &s11, double limit, std::size_t maxDipsShown)
{
    std::vector<double> vswr;
    vswr.reserve(s11.size());
    for (const Datapoint &d : s11)
        vswr.push_back(d.vswr());

    DipReport report;
    const std::vector<Dip> dips = findDips(vswr, limit);
    report.found = dips.size();
    // The notice comes before the dip rows when some dips are cut.
    if (dips.size() > maxDipsShown)
        report.rows.push_back(
            {ResultRow::Kind::wide,
             {},
             "<b>More than " + QString::number(maxDipsShown) + " dips found. Lowest shown.</b>"});
    report.minimums = bestDips(dips, vswr, maxDipsShown);

    for (std::size_t n = 0; n < report.minimums.size(); ++n) {
        const Dip &dip = report.minimums[n];
        // A dip of several points gets start, minimum, end and span rows; a one-point dip only its
        // location.
        if (dip.start != dip.end) {
            report.rows.push_back({ResultRow::Kind::pair, "Start", freqText(s11, dip.start)});
            report.rows.push_back({ResultRow::Kind::pair, "Minimum",
                                   freqText(s11, dip.lowest) + " (" + rounded2(vswr[dip.lowest]) + ")"});
            report.rows.push_back({ResultRow::Kind::pair, "End", freqText(s11, dip.end)});
            report.rows.push_back(
                {ResultRow::Kind::pair, "Span",
                 format_frequency(static_cast<double>(s11[dip.end].freq - s11[dip.start].freq))});
        } else {
            report.rows.push_back({ResultRow::Kind::pair, "Low spot", freqText(s11, dip.lowest)});
        }
        // Separators go between dips, not after the last.
        if (n + 1 < report.minimums.size())
            report.rows.push_back({ResultRow::Kind::line, {}, {}});
    }
    if (dips.empty())
        report.rows.push_back(
            {ResultRow::Kind::wide, {}, "No areas found with VSWR below " + rounded2(limit) + "."});
    return report;
}

MagLoopReport magLoopAnalysis(const DataList &s11, double limit, std::int64_t halfWidth)
{
    // With one dip kept, minimums holds the lowest one while found still counts them all.
    MagLoopReport report{vswrAnalysis(s11, limit, 1), std::nullopt};
    DipReport &dips = report.dips;
    if (dips.found > 1)
        dips.rows.push_back({ResultRow::Kind::pair, {}, "Not magloop or try to lower VSWR limit"});
    if (dips.minimums.empty())
        return report;
    const Dip &dip = dips.minimums.front();
    if (dip.start == dip.end) {
        // A one-point dip has no width, so the range is centred on it with halfWidth on each side.
        const std::int64_t f = s11[dip.lowest].freq;
        report.range = SweepRange{f - halfWidth, f + halfWidth};
        return report;
    }
    const std::int64_t start = s11[dip.start].freq;
    const std::int64_t end = s11[dip.end].freq;
    if (end == start)  // repeated frequencies in loaded data: no width to divide by
        return report;
    // Q is the minimum's frequency over the dip's width, truncated; for example a dip from 14.0
    // MHz to 14.2 MHz with its minimum at 14.1 MHz gives 70.5, shown as 70.
    const double q = static_cast<double>(s11[dip.lowest].freq) / static_cast<double>(end - start);
    dips.rows.push_back({ResultRow::Kind::pair, "Q", QString::number(static_cast<long long>(std::trunc(q)))});
    report.range = SweepRange{start, end};
    return report;
}

}  // namespace wavelore::analysis
