/*
 * Finds lossless L-networks that match a load to a real reference at one frequency, and follows a
 * chosen network across a sweep. matchLoad first screens out loads that need or allow no network,
 * then offers single elements, then both two-element topologies with both signs of the target, and
 * hands each element list to solution(). solution() fills in the input impedance, the low- or
 * high-pass character and the E12 and E24 roundings, using applyNetwork, roundNetwork and
 * nearestStandardValue. matchedSweep, matchedBand, sampleAt and nearestIndex apply a network to
 * whole S11 lists, and the text functions format the results.
 */
#include "core/Analysis/Matching.h"

#include "core/Formatting.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace wavelore::analysis {

namespace {

// Mantissas of one decade; nearestStandardValue scales them by powers of ten.
constexpr std::array<double, 12> E12_VALUES{1.0, 1.2, 1.5, 1.8, 2.2, 2.7, 3.3, 3.9, 4.7, 5.6, 6.8, 8.2};
constexpr std::array<double, 24> E24_VALUES{1.0, 1.1, 1.2, 1.3, 1.5, 1.6, 1.8, 2.0, 2.2, 2.4, 2.7, 3.0,
                                            3.3, 3.6, 3.9, 4.3, 4.7, 5.1, 5.6, 6.2, 6.8, 7.5, 8.2, 9.1};

// Reactances and susceptances this small (relative to the reference) stand for no element:
// the network degenerates into a single element, which is offered on its own.
constexpr double NEGLIGIBLE = 1e-9;

// Angular frequency in rad/s, which turns reactance into henries or farads.
double omegaOf(double hz)
{
    return 2.0 * std::numbers::pi * hz;
}

// The element that puts a series reactance x (ohms) in the line.
Element seriesElement(double x, double omega)
{
    // Positive reactance is inductive (X = ωL, so L = x/ω); negative is capacitive (X = −1/(ωC),
    // so C = −1/(ωx), positive because x < 0). Example: x = −50 Ω at 1 MHz gives C ≈ 3.18 nF.
    // matchLoad only calls this after ruling out negligible values, so x is never zero here.
    if (x > 0)
        return {Placement::series, ElementKind::inductor, x / omega};
    return {Placement::series, ElementKind::capacitor, -1.0 / (omega * x)};
}

// The element that puts a susceptance b (siemens) across the line.
Element shuntElement(double b, double omega)
{
    // A capacitor adds B = ωC; an inductor adds B = −1/(ωL), so L = −1/(ωb) with b < 0.
    if (b > 0)
        return {Placement::shunt, ElementKind::capacitor, b / omega};
    return {Placement::shunt, ElementKind::inductor, -1.0 / (omega * b)};
}

// An element that passes low frequencies rules out high-pass, and one that passes high frequencies
// rules out low-pass. A mix of both kinds gives other.
Response responseOf(const std::vector<Element> &elements)
{
    // A series inductor and a shunt capacitor pass low frequencies, a series capacitor and
    // a shunt inductor high ones.
    bool low = true, high = true;
    for (const Element &e : elements) {
        // True for a series inductor or a shunt capacitor: placement and kind either both match or
        // both differ.
        const bool passesLow = (e.placement == Placement::series) == (e.kind == ElementKind::inductor);
        (passesLow ? high : low) = false;
    }
    if (low)
        return Response::lowPass;
    if (high)
        return Response::highPass;
    return Response::other;
}

// The element list is moved into the result last, because applyNetwork and roundNetwork still read
// it above.
MatchSolution solution(Topology topology, std::vector<Element> elements, Complex load, double hz, double z0)
{
    MatchSolution s;
    s.topology = topology;
    s.inputImpedance = applyNetwork(elements, load, hz);
    s.response = responseOf(elements);
    s.rounded = {roundNetwork(elements, StandardSeries::E12, load, hz, z0),
                 roundNetwork(elements, StandardSeries::E24, load, hz, z0)};
    s.elements = std::move(elements);
    return s;
}

double magnitudeOf(const Datapoint &d)
{
    return std::hypot(d.re, d.im);
}

}  // namespace

Complex elementImpedance(const Element &element, double hz)
{
    const double omega = omegaOf(hz);
    // Inductor j·ωL, capacitor −j/(ωC); a zero value or frequency makes the capacitor term divide
    // by zero.
    if (element.kind == ElementKind::inductor)
        return {0.0, omega * element.value};
    return {0.0, -1.0 / (omega * element.value)};
}

Complex applyNetwork(const std::vector<Element> &elements, Complex load, double hz)
{
    Complex z = load;
    // The list runs from the source to the load, so it is walked backwards, starting at the load.
    // Series elements add impedance; shunt elements combine in parallel through admittances.
    // Example: a 50 Ω load under a shunt −j50 Ω gives 1/(0.02 + j0.02) = 25 − j25 Ω.
    for (auto e = elements.rbegin(); e != elements.rend(); ++e) {
        const Complex ze = elementImpedance(*e, hz);
        if (e->placement == Placement::series)
            z += ze;
        else
            z = 1.0 / (1.0 / z + 1.0 / ze);
    }
    return z;
}

MatchResult matchLoad(Complex load, double hz, double z0)
{
    MatchResult result;
    // An infinite or NaN part is rejected before any arithmetic can spread it.
    if (!std::isfinite(load.real()) || !std::isfinite(load.imag())) {
        result.status = MatchStatus::reflectsEverything;  // an open
        return result;
    }
    const double reflection = std::abs((load - z0) / (load + z0));
    // Loads with |Γ| near 1, such as shorts and pure reactances, are caught here. A pure reactance
    // gives |Γ| = 1 exactly, so it never reaches the resistance test below.
    if (std::fabs(reflection - 1.0) <= REFLECTION_TOLERANCE) {
        result.status = MatchStatus::reflectsEverything;
        return result;
    }
    // Written as !(r > 0) so that zero, negative and NaN resistances all stop here.
    if (!(load.real() > 0)) {
        result.status = MatchStatus::negativeResistance;
        return result;
    }
    if (std::abs(load - z0) <= MATCHED_TOLERANCE) {
        result.status = MatchStatus::alreadyMatched;
        return result;
    }
    // Tested after the matched check, so a matched load at 0 Hz still reports alreadyMatched.
    if (!(hz > 0) || !std::isfinite(hz)) {
        result.status = MatchStatus::zeroFrequency;
        return result;
    }

    // From here the status stays solved, even if no solution is found.
    const double omega = omegaOf(hz);
    const double r = load.real(), x = load.imag();
    const Complex admittance = 1.0 / load;
    const double g = admittance.real(), b = admittance.imag();
    const auto negligibleReactance = [z0](double reactance) { return std::fabs(reactance) <= NEGLIGIBLE * z0; };
    const auto negligibleSusceptance = [z0](double susceptance) {
        return std::fabs(susceptance) <= NEGLIGIBLE / z0;
    };

    // One element suffices when the load already has the reference's resistance (or
    // conductance) to within the matched tolerance.
    if (std::fabs(r - z0) <= MATCHED_TOLERANCE && !negligibleReactance(x))
        result.solutions.push_back(solution(Topology::series, {seriesElement(-x, omega)}, load, hz, z0));
    // 1/g is the load's parallel resistance; when it equals z0, a shunt element cancelling b alone
    // matches the load.
    if (std::fabs(1.0 / g - z0) <= MATCHED_TOLERANCE && !negligibleSusceptance(b))
        result.solutions.push_back(solution(Topology::shunt, {shuntElement(-b, omega)}, load, hz, z0));

    // Shunt across the load: its susceptance turns the admittance to G + jB' with
    // Re(1 / (G + jB')) = z0, that is B'^2 = G / z0 - G^2 (G at most 1 / z0); the series
    // element then cancels the remaining reactance B' / (G^2 + B'^2).
    const double shuntRoom = g / z0 - g * g;
    // Room exists only when g < 1/z0, that is when the parallel resistance exceeds z0. It is
    // compared relative to g/z0 so that a target of almost zero counts as none. Example: a 100 Ω
    // load at z0 50 gives shuntRoom = 0.0002 − 0.0001 = 0.0001 and a target of ±0.01 S. For +0.01
    // the shunt C brings the load to 50 − j50 Ω and a series +50 Ω inductor then reaches 50 Ω.
    if (shuntRoom > NEGLIGIBLE * g / z0) {
        // The two signs give two networks with opposite element kinds.
        for (const double sign : {1.0, -1.0}) {
            const double target = sign * std::sqrt(shuntRoom);
            const double added = target - b;
            const double series = target / (g * g + target * target);
            // A negligible element means the network is really a single element, which the
            // single-element tests above already offer.
            if (negligibleSusceptance(added) || negligibleReactance(series))
                continue;
            // The series element comes first because element lists run from the source to the
            // load.
            result.solutions.push_back(solution(Topology::shuntThenSeries,
                                                {seriesElement(series, omega), shuntElement(added, omega)},
                                                load, hz, z0));
        }
    }
    // Series at the load: its reactance turns the impedance to R + jX' with
    // Re(1 / (R + jX')) = 1 / z0, that is X'^2 = R z0 - R^2 (R at most z0); the shunt
    // element then cancels the remaining susceptance X' / (R^2 + X'^2).
    const double seriesRoom = r * z0 - r * r;
    // Room exists only when r < z0. Example: a 25 Ω load at z0 50 gives seriesRoom = 1250 − 625 =
    // 625 and a target of ±25 Ω. For +25 the admittance 0.02 − j0.02 plus a shunt of +0.02 S
    // leaves 0.02 S, which is 50 Ω.
    if (seriesRoom > NEGLIGIBLE * r * z0) {
        for (const double sign : {1.0, -1.0}) {
            const double target = sign * std::sqrt(seriesRoom);
            const double added = target - x;
            const double shunt = target / (r * r + target * target);
            if (negligibleReactance(added) || negligibleSusceptance(shunt))
                continue;
            result.solutions.push_back(solution(Topology::seriesThenShunt,
                                                {shuntElement(shunt, omega), seriesElement(added, omega)},
                                                load, hz, z0));
        }
    }
    return result;
}

// The list of mantissas is copied on each call.
double nearestStandardValue(double value, StandardSeries series)
{
    const auto mantissas = [series]() -> std::vector<double> {
        if (series == StandardSeries::E12)
            return {E12_VALUES.begin(), E12_VALUES.end()};
        return {E24_VALUES.begin(), E24_VALUES.end()};
    }();
    // Example: 4.6e-12 has log10 ≈ −11.34, so decade = −12; the scan of k = −13 to −11 finds
    // 4.7e-12.
    const int decade = static_cast<int>(std::floor(std::log10(value)));
    double best = value;
    double bestDistance = std::numeric_limits<double>::infinity();
    // The decade below and above as well: log10 may land a hair beside the true decade.
    for (int k = decade - 1; k <= decade + 1; ++k) {
        // Dividing by an exact power of ten gives the double nearest to, say, 4.7e-12.
        const double scale = std::pow(10.0, std::abs(k));
        for (const double m : mantissas) {
            const double candidate = k < 0 ? m / scale : m * scale;
            // Distance is the absolute log ratio, so a value is judged against 8.2 and against 10
            // on equal footing. On a tie, strict < keeps the candidate seen first.
            const double distance = std::fabs(std::log(value / candidate));
            if (distance < bestDistance) {
                bestDistance = distance;
                best = candidate;
            }
        }
    }
    return best;
}

RoundedNetwork roundNetwork(const std::vector<Element> &elements, StandardSeries series, Complex load,
                            double hz, double z0)
{
    RoundedNetwork rounded;
    rounded.series = series;
    // Each element keeps its placement and kind; only its value snaps to the series. The rounded
    // network is then evaluated at the design frequency with the same load.
    for (Element e : elements) {
        e.value = nearestStandardValue(e.value, series);
        rounded.elements.push_back(e);
    }
    rounded.inputImpedance = applyNetwork(rounded.elements, load, hz);
    rounded.returnLoss = returnLossOf(rounded.inputImpedance, z0);
    rounded.vswr = vswrOf(rounded.inputImpedance, z0);
    return rounded;
}

double returnLossOf(Complex z, double z0)
{
    // Positive when |Γ| < 1. A magnitude of exactly 0 gives log10(0) = −∞, and so an infinite
    // return loss.
    return -20.0 * std::log10(std::abs(reflection_coefficient(z, z0)));
}

double vswrOf(Complex z, double z0)
{
    const double magnitude = std::abs(reflection_coefficient(z, z0));
    // Written as !(m < 1) so that magnitudes of 1 or more, and NaN, give an infinite VSWR.
    // Example: m = 0.2 gives 1.2/0.8 = 1.5.
    if (!(magnitude < 1.0))
        return std::numeric_limits<double>::infinity();
    return (1.0 + magnitude) / (1.0 - magnitude);
}

DataList matchedSweep(const DataList &s11, const std::vector<Element> &elements, double z0)
{
    DataList out;
    out.reserve(s11.size());
    for (const Datapoint &d : s11) {
        // Each sample is matched at its own frequency, not at the design frequency. The output
        // keeps the frequency and stores the new reflection in re and im.
        const Complex input = applyNetwork(elements, d.impedance(), static_cast<double>(d.freq));
        const Complex gamma = reflection_coefficient(input, z0);
        out.push_back({d.freq, gamma.real(), gamma.imag()});
    }
    return out;
}

std::optional<MatchedBand> matchedBand(const DataList &matched, std::size_t at, double vswrLimit)
{
    if (at >= matched.size())
        return std::nullopt;
    // Converts the VSWR limit to a reflection magnitude: a limit of 2 gives 1/3.
    const double threshold = (vswrLimit - 1.0) / (vswrLimit + 1.0);
    const auto inside = [&](std::size_t i) { return magnitudeOf(matched[i]) < threshold; };
    if (!inside(at))
        return std::nullopt;
    // Where the magnitude crosses the threshold between an outside and an inside sample.
    const auto edge = [&](std::size_t outside, std::size_t in) {
        const double mo = magnitudeOf(matched[outside]), mi = magnitudeOf(matched[in]);
        const double fo = static_cast<double>(matched[outside].freq), fi = static_cast<double>(matched[in].freq);
        // An infinite outside magnitude would make the fraction NaN, so the edge falls on the
        // inside sample instead.
        if (!std::isfinite(mo))
            return fi;
        // Linear interpolation. Example: mo = 0.5, mi = 0.2 and threshold 1/3 put the edge 0.556
        // of the way from fo to fi.
        return fo + (mo - threshold) / (mo - mi) * (fi - fo);
    };
    MatchedBand band;
    std::size_t lo = at;
    while (lo > 0 && inside(lo - 1))
        --lo;
    // Reaching the first sample means the band may continue below the sweep, so this edge is
    // marked as not covered.
    if (lo == 0) {
        band.low = static_cast<double>(matched.front().freq);
        band.lowCovered = false;
    } else {
        band.low = edge(lo - 1, lo);
    }
    std::size_t hi = at;
    while (hi + 1 < matched.size() && inside(hi + 1))
        ++hi;
    if (hi + 1 == matched.size()) {
        band.high = static_cast<double>(matched.back().freq);
        band.highCovered = false;
    } else {
        // The arguments are passed outside first, to match the lambda's parameter order.
        band.high = edge(hi + 1, hi);
    }
    return band;
}

std::optional<Datapoint> sampleAt(const DataList &s11, std::int64_t hz)
{
    // The range check also ensures lower_bound finds an element. A frequency that matches no
    // sample lies above the first one, so upper − 1 exists.
    if (s11.empty() || hz < s11.front().freq || hz > s11.back().freq)
        return std::nullopt;
    const auto upper = std::lower_bound(s11.begin(), s11.end(), hz,
                                        [](const Datapoint &d, std::int64_t f) { return d.freq < f; });
    if (upper->freq == hz)
        return *upper;
    const Datapoint &b = *upper;
    const Datapoint &a = *(upper - 1);
    // Linear interpolation of the real and imaginary parts separately, assuming the list is sorted
    // by ascending frequency.
    const double t = static_cast<double>(hz - a.freq) / static_cast<double>(b.freq - a.freq);
    return Datapoint{hz, a.re + (b.re - a.re) * t, a.im + (b.im - a.im) * t};
}

std::size_t nearestIndex(const DataList &s11, std::int64_t hz)
{
    const auto upper = std::lower_bound(s11.begin(), s11.end(), hz,
                                        [](const Datapoint &d, std::int64_t f) { return d.freq < f; });
    // A frequency beyond the last sample maps to the last index; one below the first maps to index
    // 0.
    if (upper == s11.end())
        return s11.size() - 1;
    const std::size_t i = static_cast<std::size_t>(upper - s11.begin());
    // On an exact tie the higher index wins: with samples at 10 and 20, a frequency of 15 picks
    // 20.
    if (i > 0 && hz - s11[i - 1].freq < upper->freq - hz)
        return i - 1;
    return i;
}

QString statusText(MatchStatus status)
{
    switch (status) {
    case MatchStatus::solved:
        return {};
    case MatchStatus::alreadyMatched:
        return QStringLiteral("already matched");
    case MatchStatus::negativeResistance:
        return QStringLiteral("no passive match: negative or zero resistance");
    case MatchStatus::reflectsEverything:
        return QStringLiteral("no match: the load reflects everything");
    case MatchStatus::zeroFrequency:
        return QStringLiteral("no match at 0 Hz: inductors and capacitors need a frequency above zero");
    }
    // Reached only for values outside the listed enumerators.
    return {};
}

QString elementValueText(const Element &element)
{
    return element.kind == ElementKind::inductor ? format_component_inductance(element.value)
                                                 : format_component_capacitance(element.value);
}

QString solutionTitle(const MatchSolution &solution)
{
    QString title;
    for (const Element &e : solution.elements) {
        if (!title.isEmpty())
            title += QStringLiteral(", ");
        title += e.placement == Placement::series ? QStringLiteral("series ") : QStringLiteral("shunt ");
        // Each element adds "series " or "shunt " and then L or C; after the loop only the first
        // letter is capitalised.
        title += e.kind == ElementKind::inductor ? u'L' : u'C';
    }
    if (!title.isEmpty())
        title[0] = title[0].toUpper();
    // Response::other adds no suffix.
    if (solution.response == Response::lowPass)
        title += QStringLiteral(" (low-pass)");
    else if (solution.response == Response::highPass)
        title += QStringLiteral(" (high-pass)");
    return title;
}

QString roundedText(const RoundedNetwork &rounded)
{
    QString text = rounded.series == StandardSeries::E12 ? QStringLiteral("E12: ") : QStringLiteral("E24: ");
    for (std::size_t i = 0; i < rounded.elements.size(); ++i) {
        if (i > 0)
            text += QStringLiteral(", ");
        text += elementValueText(rounded.elements[i]);
    }
    text += QStringLiteral(", return loss ") + format_gain(rounded.returnLoss);
    text += QStringLiteral(", VSWR ") + format_vswr(rounded.vswr);
    return text;
}

QString bandText(const std::optional<MatchedBand> &band)
{
    if (!band)
        return QStringLiteral("none");
    const QString range = format_frequency(band->low) + QStringLiteral(" to ") + format_frequency(band->high);
    // If either edge is not covered, the width is only a lower bound, hence "at least".
    if (band->lowCovered && band->highCovered)
        return format_frequency(band->width()) + u'\n' + range;
    return QStringLiteral("at least ") + format_frequency(band->width()) + u'\n' + range +
           QStringLiteral(", beyond the sweep");
}

}  // namespace wavelore::analysis
