/*
 * Judges sweep data against a LimitSet and words the outcome. judge walks every kind in table
 * order and skips those without segments. For the rest, it turns the kind's S11 or S21 list into
 * (frequency, value) samples once, then runs checkSegment on each segment, keeping a Finding only
 * for segments that fail or have no data. checkSegment and failingSamples share violates, so the
 * verdict and the marked samples apply the same tolerance. Samples must be sorted by ascending
 * frequency, because inside() uses binary search. The remaining helpers choose frequency units and
 * digit counts for the FAIL lines.
 */
#include "core/Limits/LimitVerdict.h"

#include "core/Formatting.h"
#include "core/NumberText.h"

#include <algorithm>
#include <cmath>

namespace wavelore::limits {

namespace {
// Values typed as decimals land on a sloped line only up to the last bits of a double.
double tolerance(double limit)
{
    // Relative to the limit, with a floor of 1. Example: a limit of -20 allows 2e-8, and a limit
    // of 0.5 allows 1e-9.
    return 1e-9 * std::max(1.0, std::abs(limit));
}

const QChar EN_DASH(0x2013);
// A segment with many crossings names this many runs, then how many more.
constexpr std::size_t RUNS_NAMED = 3;

struct FrequencyUnit {
    double scale;
    const char *name;
};

// Example: 2.4e9 Hz uses GHz, 145e6 Hz uses MHz, and 999 Hz stays in Hz; the absolute value lets
// negative input pick a unit the same way.
FrequencyUnit unitFor(std::int64_t frequency)
{
    const double f = std::abs(static_cast<double>(frequency));
    if (f >= 1e9)
        return {1e9, "GHz"};
    if (f >= 1e6)
        return {1e6, "MHz"};
    if (f >= 1e3)
        return {1e3, "kHz"};
    return {1, "Hz"};
}

// Four significant digits of the larger end decide the decimals of both.
QString measuredText(std::int64_t from, std::int64_t to, const FrequencyUnit &unit)
{
    const double top = static_cast<double>(std::max(std::abs(from), std::abs(to))) / unit.scale;
    // decimals = 3 - floor(log10(top)), clamped to 0..3. Example: 2.4 GHz gives 3 decimals
    // ("2.400"), and 145.3 MHz gives 1 ("145.3"). A top of 0 skips log10 and uses 0 decimals.
    const int decimals = top > 0 ? std::clamp(3 - static_cast<int>(std::floor(std::log10(top))), 0, 3) : 0;
    const auto text = [&](std::int64_t f) {
        return QString::fromStdString(fixedText(static_cast<double>(f) / unit.scale, decimals));
    };
    // A single point prints one number; a run prints both ends joined by an en dash, in the same
    // decimals.
    return from == to ? text(from) : text(from) + EN_DASH + text(to);
}

// The shortest decimal text that reads back, without a trailing ".0".
QString plainNumber(double value)
{
    QString text = QString::fromStdString(decimalText(value));
    // Example: "10.0" becomes "10", while "10.25" is left as it is.
    if (text.endsWith(QStringLiteral(".0")))
        text.chop(2);
    return text;
}

// Three significant digits, trailing zeros dropped.
QString threeDigits(double value)
{
    // Zero is handled first because log10(0) is not finite.
    if (value == 0)
        return QStringLiteral("0");
    // decimals = 2 - floor(log10|v|), clamped to 0..12. Example: 0.01234 gets 4 decimals
    // ("0.0123"), and -15 gets 1 ("-15.0", trimmed below to "-15"). Values of 1000 or more get 0
    // decimals and keep all their integer digits.
    const int decimals = std::clamp(2 - static_cast<int>(std::floor(std::log10(std::abs(value)))), 0, 12);
    QString text = QString::fromStdString(fixedText(value, decimals));
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    // Example: -1e-14 is capped at 12 decimals, becomes "-0." after trimming and then "-0", and is
    // shown as "0".
    if (text == QStringLiteral("-0"))
        text = QStringLiteral("0");
    return text;
}

QString withUnit(const Kind &kind, const QString &number)
{
    const QString unit = kind.unitText();
    // Unitless kinds get no trailing space.
    return unit.isEmpty() ? number : number + QLatin1Char(' ') + unit;
}

// A limit's own value: as typed, in the kind's unit.
QString limitText(const Kind &kind, double value)
{
    // SI kinds show up to 6 digits with a prefix; other kinds show the shortest decimal that reads
    // back, so a typed -15 stays "-15".
    if (kind.siPrefixes)
        return Value(value, kind.unitText(), Format{.max_nr_digits = 6, .space_str = QStringLiteral(" "), .allow_strip = true})
            .toString();
    return withUnit(kind, plainNumber(value));
}

// The stretch [first, last) of ascending samples inside a segment's frequencies.
std::pair<std::size_t, std::size_t> inside(const Segment &segment, std::span<const Sample> samples)
{
    const auto below = [](const Sample &s, std::int64_t f) { return s.freq < f; };
    const auto above = [](std::int64_t f, const Sample &s) { return f < s.freq; };
    // Both bounds are inclusive, matching Segment::contains: lower_bound finds the first sample at
    // or above the start, and upper_bound finds the first sample past the stop.
    const auto first = std::lower_bound(samples.begin(), samples.end(), segment.startFrequency, below);
    const auto last = std::upper_bound(first, samples.end(), segment.stopFrequency, above);
    return {static_cast<std::size_t>(first - samples.begin()), static_cast<std::size_t>(last - samples.begin())};
}
}  // namespace

double excess(const Segment &segment, std::int64_t frequency, double value)
{
    const double line = segment.valueAt(frequency);
    // Positive means beyond the line, by that much in the kind's unit. Example: on an upper line
    // at -10, a value of -8 gives 2; on a lower line it gives -2.
    return segment.side == Side::Upper ? value - line : line - value;
}

bool violates(const Segment &segment, std::int64_t frequency, double value)
{
    // Strictly greater, so a value on the line or within the tolerance passes.
    return excess(segment, frequency, value) > tolerance(segment.valueAt(frequency));
}

SegmentResult checkSegment(const Segment &segment, std::span<const Sample> samples)
{
    SegmentResult result;
    const auto [first, last] = inside(segment, samples);
    double worstExcess = 0;
    bool judged = false;
    bool inRun = false;
    for (std::size_t i = first; i < last; ++i) {
        const Sample &s = samples[i];
        // NaN samples are skipped without ending a run, so a failing run can bridge a gap in the
        // data.
        if (std::isnan(s.value))
            continue;
        judged = true;
        // A judged sample that passes ends the current run; the next violation starts a new one.
        if (!violates(segment, s.freq, s.value)) {
            inRun = false;
            continue;
        }
        const double by = excess(segment, s.freq, s.value);
        // The first violation always sets worst; later ones replace it only when strictly larger,
        // so on a tie the earlier sample is kept.
        if (result.failing.empty() || by > worstExcess) {
            worstExcess = by;
            result.worst = s;
        }
        // Consecutive violating samples are merged into one run. Example: failures at 1, 2 and 3
        // MHz, a pass at 4 MHz and a failure at 5 MHz give the runs 1–3 MHz and 5–5 MHz.
        if (inRun)
            result.failing.back().to = s.freq;
        else
            result.failing.push_back({s.freq, s.freq});
        inRun = true;
    }
    // NoData means no non-NaN sample fell inside the segment, including when no sample lies in its
    // range at all.
    result.outcome = !judged ? Outcome::NoData : result.failing.empty() ? Outcome::Pass : Outcome::Fail;
    return result;
}

std::vector<std::size_t> failingSamples(std::span<const Segment> segments, std::span<const Sample> samples)
{
    std::vector<std::size_t> failing;
    for (const Segment &segment : segments) {
        const auto [first, last] = inside(segment, samples);
        for (std::size_t i = first; i < last; ++i)
            if (!std::isnan(samples[i].value) && violates(segment, samples[i].freq, samples[i].value))
                failing.push_back(i);
    }
    // Overlapping segments can flag the same sample index twice; sorting and then removing
    // duplicates leaves each index once, in ascending order.
    std::sort(failing.begin(), failing.end());
    failing.erase(std::unique(failing.begin(), failing.end()), failing.end());
    return failing;
}

std::vector<Sample> samplesOf(const Kind &kind, const DataList &list)
{
    const std::vector<double> values = kind.values(list);
    std::vector<Sample> samples(list.size());
    for (std::size_t i = 0; i < list.size(); ++i)
        samples[i] = {list[i].freq, i < values.size() ? values[i] : std::nan("")};
    return samples;
}

QString valueText(const Kind &kind, double value)
{
    // Infinities are named directly rather than going through the digit rules, which would take
    // log10 of them.
    if (std::isinf(value))
        return withUnit(kind, value > 0 ? QStringLiteral("\u221E") : QStringLiteral("-\u221E"));
    if (kind.siPrefixes)
        return Value(value, kind.unitText(), Format{.max_nr_digits = 3, .space_str = QStringLiteral(" "), .allow_strip = true})
            .toString();
    return withUnit(kind, threeDigits(value));
}

QString measuredRangeText(std::int64_t from, std::int64_t to)
{
    // A single unit, chosen from the larger end, applies to both ends.
    const FrequencyUnit unit = unitFor(std::max(std::abs(from), std::abs(to)));
    return measuredText(from, to, unit) + QLatin1Char(' ') + QLatin1String(unit.name);
}

QString segmentRangeText(std::int64_t from, std::int64_t to)
{
    const FrequencyUnit unit = unitFor(std::max(std::abs(from), std::abs(to)));
    // Segment ends are shown exactly as typed. Example: 1e6 to 2.5e6 gives "1–2.5 MHz".
    const auto text = [&](std::int64_t f) { return plainNumber(static_cast<double>(f) / unit.scale); };
    return text(from) + EN_DASH + text(to) + QLatin1Char(' ') + QLatin1String(unit.name);
}

QString Finding::text() const
{
    const QString name = kind->displayName();
    // With no measured point to cite, only the segment's own range is named.
    if (result.outcome == Outcome::NoData)
        return QStringLiteral("%1: no data in %2")
            .arg(name, segmentRangeText(segment.startFrequency, segment.stopFrequency));
    QString line = limitText(*kind, segment.startValue);
    if (segment.stopValue != segment.startValue) {
        // Both ends in one unit: "-15 to -20 dB".
        const QString unit = kind->unitText();
        // withUnit added " unit" to the start text; chopping that much leaves the bare number, so
        // the line reads "-15 to -20 dB". SI kinds keep both prefixed units, since their prefixes
        // can differ.
        QString start = line;
        if (!kind->siPrefixes && !unit.isEmpty())
            start.chop(unit.size() + 1);
        line = start + QStringLiteral(" to ") + limitText(*kind, segment.stopValue);
    }
    QStringList ranges;
    // Only the first RUNS_NAMED runs are listed. Example: 5 runs give three ranges followed by "2
    // more".
    for (std::size_t i = 0; i < result.failing.size() && i < RUNS_NAMED; ++i)
        ranges << measuredRangeText(result.failing[i].from, result.failing[i].to);
    if (result.failing.size() > RUNS_NAMED)
        ranges << QStringLiteral("%1 more").arg(result.failing.size() - RUNS_NAMED);
    // Example: "S11 Return Loss above -10 dB at 1.200–1.350 GHz (worst -7.5 dB at 1.275 GHz)".
    return QStringLiteral("%1 %2 %3 at %4 (worst %5 at %6)")
        .arg(name, segment.side == Side::Upper ? QStringLiteral("above") : QStringLiteral("below"), line,
             ranges.join(QStringLiteral(", ")), valueText(*kind, result.worst.value),
             measuredRangeText(result.worst.freq, result.worst.freq));
}

const Finding *Verdict::firstViolation() const
{
    // Only Fail findings count; NoData findings are passed over.
    for (const Finding &finding : findings)
        if (finding.result.outcome == Outcome::Fail)
            return &finding;
    return nullptr;
}

QString Verdict::line() const
{
    // Without any limits there is no verdict text at all.
    if (!limited)
        return {};
    if (findings.empty())
        return QStringLiteral("PASS");
    const Finding *first = firstViolation();
    // When no finding failed, every finding is NoData, and the first one is still reported after
    // "FAIL: ", so missing data fails the verdict.
    return QStringLiteral("FAIL: ") + (first ? first : &findings.front())->text();
}

QStringList Verdict::lines() const
{
    if (!limited)
        return {};
    if (findings.empty())
        return {QStringLiteral("PASS")};
    QStringList lines;
    // Every finding is listed, NoData ones included, each marked FAIL.
    for (const Finding &finding : findings)
        lines << QStringLiteral("FAIL: ") + finding.text();
    return lines;
}

Verdict judge(const LimitSet &limits, const DataList &s11, const DataList &s21)
{
    Verdict verdict;
    for (const Kind &kind : kinds()) {
        // The table's ASCII ids are converted to the QString keys the set uses.
        const std::vector<Segment> &segments = limits.segmentsOf(QString::fromLatin1(kind.id));
        if (segments.empty())
            continue;
        verdict.limited = true;
        // Samples are built once per kind and shared by all of that kind's segments.
        const std::vector<Sample> samples = samplesOf(kind, kind.source == Source::S11 ? s11 : s21);
        for (const Segment &segment : segments) {
            SegmentResult result = checkSegment(segment, samples);
            // Passing segments leave no finding. The stored kind pointer points into the static
            // table and stays valid.
            if (result.outcome != Outcome::Pass)
                verdict.findings.push_back({&kind, segment, std::move(result)});
        }
    }
    return verdict;
}

}  // namespace wavelore::limits
