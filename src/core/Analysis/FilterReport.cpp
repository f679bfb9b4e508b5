#include "core/Analysis/FilterReport.h"

#include "core/Analysis/Search.h"
#include "core/Formatting.h"
#include "core/Logging.h"
#include "core/NumberText.h"

#include <cmath>

namespace wavelore::analysis {

namespace {

const log::Logger &logger()
{
    return log::getLogger("Analysis");
}

// A cutoff this far below the reference means the sweep stepped over the -3 dB crossing.
constexpr double COARSE_CUTOFF_DB = -4.0;
const QString NOT_CALCULATED = QStringLiteral("Not calculated");

QString rounded(double value, int decimals)
{
    return QString::fromStdString(decimalText(roundTo(value, decimals)));
}

Direction opposite(Direction d)
{
    return d == Direction::up ? Direction::down : Direction::up;
}

// The samples of one run: the S21 list and its gains.
struct Trace {
    const DataList &data;
    std::vector<double> gain;

    explicit Trace(const DataList &s21) : data(s21), gain(gains(s21)) {}
    double freq(std::size_t i) const { return static_cast<double>(data[i].freq); }
    QString freqText(std::size_t i) const { return format_frequency(freq(i)); }
};

// The cutoff's text: its frequency and its gain relative to the reference.
void showCutoff(const Trace &t, std::size_t cutoff, double reference, const char *side, EdgeTexts &texts,
                EdgePoints &points)
{
    points.cutoff = cutoff;
    points.cutoffGain = t.gain[cutoff] - reference;
    texts.cutoff = t.freqText(cutoff) + " (" + rounded(points.cutoffGain, 1) + " dB)";
    if (points.cutoffGain < COARSE_CUTOFF_DB)
        logger().debug("%scutoff %.2f dB below the reference: too few points near the edge", side,
                       -points.cutoffGain);
}

// The -6 dB, -60 dB points and the roll-off beyond a cutoff, searching `outward` from it.
// False when the -6 dB point is missing; nothing after it is shown then.
bool measureEdge(const Trace &t, double reference, std::size_t cutoff, Direction outward, EdgeTexts &texts,
                 EdgePoints &points)
{
    points.sixDb = searchBelow(t.gain, cutoff, reference, 6.0, outward);
    if (!points.sixDb)
        return false;
    texts.sixDb = t.freqText(*points.sixDb);
    points.tenDb = searchBelow(t.gain, cutoff, reference, 10.0, outward);
    points.twentyDb = searchBelow(t.gain, cutoff, reference, 20.0, outward);
    points.sixtyDb = searchBelow(t.gain, *points.sixDb, reference, 60.0, outward);

    const bool slope = points.tenDb && points.twentyDb;
    if (points.sixtyDb)
        texts.sixtyDb = t.freqText(*points.sixtyDb);
    else if (slope)
        texts.sixtyDb = format_frequency(extrapolateSixty(t.freq(*points.tenDb), t.freq(*points.twentyDb))) +
                        " (derived)";
    else
        texts.sixtyDb = NOT_CALCULATED;

    if (slope && *points.tenDb != *points.twentyDb) {
        const Rolloff r = calculateRolloff(t.data, *points.tenDb, *points.twentyDb);
        texts.perOctave = rounded(r.perOctave, 3) + " dB / octave";
        texts.perDecade = rounded(r.perDecade, 3) + " dB / decade";
    } else {
        texts.perOctave = NOT_CALCULATED;
        texts.perDecade = NOT_CALCULATED;
    }
    return true;
}

// Marker 1's sample; none, with `result` saying why, for an empty list or a marker that is
// not on a sample of it.
std::optional<std::size_t> markerSample(const DataList &s21, int location, const QString &markerName,
                                        QString &result)
{
    if (s21.empty()) {
        result = NO_DATA;
        return std::nullopt;
    }
    if (location < 0 || static_cast<std::size_t>(location) >= s21.size()) {
        result = placeMarkerRequest(markerName);
        return std::nullopt;
    }
    return static_cast<std::size_t>(location);
}

// Low-pass (outward up) and high-pass (outward down).
OneSidedReport oneSided(const DataList &s21, std::size_t s11Count, int marker1Location,
                        const QString &marker1Name, Direction outward)
{
    OneSidedReport report;
    const auto p = markerSample(s21, marker1Location, marker1Name, report.result);
    if (!p)
        return report;
    const Trace t(s21);
    const auto initial = searchBelow(t.gain, *p, t.gain[*p], 3.0, outward);
    if (!initial) {
        report.result = QStringLiteral("Cutoff location not found.");
        return report;
    }
    // The pass band lies on the other side of the initial cutoff.
    report.peak = outward == Direction::up
                      ? highestAbove(t.gain, 0, *initial, t.gain[*initial], Direction::up)
                      : highestAbove(t.gain, *initial + 1, t.gain.size(), t.gain[*initial], Direction::down);
    if (!report.peak) {  // unreachable with marker 1 in the pass band; kept for odd values
        report.result = QStringLiteral("Cutoff location not found.");
        return report;
    }
    const double reference = t.gain[*report.peak];
    report.moves.push_back({1, s21[*report.peak].freq});

    const std::size_t cutoff = searchBelow(t.gain, *report.peak, reference, 3.0, outward).value_or(*initial);
    showCutoff(t, cutoff, reference, "", report.edge, report.points);
    report.moves.push_back({2, s21[cutoff].freq});

    if (!measureEdge(t, reference, cutoff, outward, report.edge, report.points)) {
        report.result = QStringLiteral("6 dB location not found.");
        return report;
    }
    report.result = completeText(s11Count);
    return report;
}

// Band-pass and band-stop from their cutoffs on: the two edges, bandwidth, centre, Q.
// lowerOutward is the direction of the lower side's searches away from its cutoff.
void twoSided(const Trace &t, std::size_t s11Count, double reference, std::size_t lowerCutoff,
              std::size_t upperCutoff, Direction lowerOutward, TwoSidedReport &report)
{
    const double fl = t.freq(lowerCutoff);
    const double fu = t.freq(upperCutoff);
    if (!(fu > fl)) {
        // One sample for both edges, or repeated frequencies: no width to work with.
        report.result = INSUFFICIENT_DATA;
        return;
    }
    showCutoff(t, lowerCutoff, reference, "Lower ", report.lower, report.lowerPoints);
    report.moves.push_back({2, t.data[lowerCutoff].freq});
    showCutoff(t, upperCutoff, reference, "Upper ", report.upper, report.upperPoints);
    report.moves.push_back({3, t.data[upperCutoff].freq});

    const double bandwidth = fu - fl;
    const double center = std::sqrt(fl * fu);  // geometric: the filter is symmetric on a log axis
    report.bandwidth = bandwidth;
    report.centerFrequency = center;
    report.q = center / bandwidth;
    report.span = format_frequency(bandwidth);
    report.center = format_frequency(center);
    report.quality = rounded(*report.q, 2);
    report.moves.push_back({1, roundHalfEven(center)});

    if (!measureEdge(t, reference, lowerCutoff, lowerOutward, report.lower, report.lowerPoints)) {
        report.result = QStringLiteral("Lower 6 dB location not found.");
        return;
    }
    if (!measureEdge(t, reference, upperCutoff, opposite(lowerOutward), report.upper, report.upperPoints)) {
        report.result = QStringLiteral("Upper 6 dB location not found.");
        return;
    }
    report.sixDbSpan =
        format_frequency(t.freq(*report.upperPoints.sixDb) - t.freq(*report.lowerPoints.sixDb));

    report.result = completeText(s11Count);
    if (report.lowerPoints.cutoffGain < COARSE_CUTOFF_DB || report.upperPoints.cutoffGain < COARSE_CUTOFF_DB)
        report.result += "\n" + INSUFFICIENT_DATA;
}

}  // namespace

QString placeMarkerRequest(const QString &markerName)
{
    return "Please place " + markerName + " in the passband.";
}

QString completeText(std::size_t points)
{
    return "Analysis complete (" + QString::fromStdString(wholeText(static_cast<std::int64_t>(points))) +
           " points)";
}

OneSidedReport lowPassAnalysis(const DataList &s21, std::size_t s11Count, int marker1Location,
                               const QString &marker1Name)
{
    return oneSided(s21, s11Count, marker1Location, marker1Name, Direction::up);
}

OneSidedReport highPassAnalysis(const DataList &s21, std::size_t s11Count, int marker1Location,
                                const QString &marker1Name)
{
    return oneSided(s21, s11Count, marker1Location, marker1Name, Direction::down);
}

TwoSidedReport bandPassAnalysis(const DataList &s21, std::size_t s11Count, int marker1Location,
                                const QString &marker1Name)
{
    TwoSidedReport report;
    const auto p = markerSample(s21, marker1Location, marker1Name, report.result);
    if (!p)
        return report;
    const Trace t(s21);
    const double markerGain = t.gain[*p];
    const auto lower = searchBelow(t.gain, *p, markerGain, 3.0, Direction::down);
    if (!lower) {
        report.result = QStringLiteral("Lower cutoff location not found.");
        return report;
    }
    const auto upper = searchBelow(t.gain, *p, markerGain, 3.0, Direction::up);
    if (!upper) {
        report.result = QStringLiteral("Upper cutoff location not found.");
        return report;
    }
    report.reference = highestAbove(t.gain, *lower, *upper, t.gain[*lower], Direction::up);
    if (!report.reference) {  // marker 1's own sample always qualifies; kept for odd values
        report.result = QStringLiteral("Lower cutoff location not found.");
        return report;
    }
    const std::size_t peak = *report.reference;
    const double reference = t.gain[peak];
    const std::size_t lowerCutoff =
        searchBelow(t.gain, peak, reference, 3.0, Direction::down).value_or(*lower);
    const std::size_t upperCutoff = searchBelow(t.gain, peak, reference, 3.0, Direction::up).value_or(*upper);
    twoSided(t, s11Count, reference, lowerCutoff, upperCutoff, Direction::down, report);
    return report;
}

TwoSidedReport bandStopAnalysis(const DataList &s21, std::size_t s11Count)
{
    TwoSidedReport report;
    if (s21.empty()) {
        report.result = NO_DATA;
        return report;
    }
    const Trace t(s21);
    report.reference = extremeIndex(t.gain, true);
    const double reference = t.gain[*report.reference];
    const auto lower = searchBelow(t.gain, 0, reference, 3.0, Direction::up);
    const auto upper = searchBelow(t.gain, t.gain.size() - 1, reference, 3.0, Direction::down);
    if (!lower || !upper) {
        // Nothing lies 3 dB below the highest gain: there is no stop band in the sweep.
        report.result = QStringLiteral("Lower cutoff location not found.");
        return report;
    }
    twoSided(t, s11Count, reference, *lower, *upper, Direction::up, report);
    return report;
}

}  // namespace wavelore::analysis
