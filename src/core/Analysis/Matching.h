#pragma once
// Lossless L-networks that match a load to a real reference impedance at one frequency:
// every two-element network (shunt element across the load then a series element toward
// the source, or the other way round), the single element when one suffices, their values
// rounded to standard series, and what a network does over a whole sweep.

#include "core/RFTools.h"

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace wavelore::analysis {

enum class ElementKind { inductor, capacitor };
enum class Placement { series, shunt };

// One reactive element of a network.
struct Element {
    Placement placement = Placement::series;
    ElementKind kind = ElementKind::inductor;
    double value = 0.0;  // henries or farads, above zero
    bool operator==(const Element &) const = default;
};

// Impedance of an element at a frequency above zero.
Complex elementImpedance(const Element &element, double hz);
// The impedance seen from the source through the elements (listed from the source to the
// load) into the load.
Complex applyNetwork(const std::vector<Element> &elements, Complex load, double hz);

// Named as built from the load outward.
enum class Topology {
    series,           // one series element
    shunt,            // one shunt element
    shuntThenSeries,  // shunt across the load, series toward the source
    seriesThenShunt,  // series at the load, shunt across the source side
};
enum class Response { lowPass, highPass, other };

enum class StandardSeries { E12, E24 };
// The element values rounded to a standard series and what they give at the design frequency.
struct RoundedNetwork {
    StandardSeries series = StandardSeries::E12;
    std::vector<Element> elements;
    Complex inputImpedance;
    double returnLoss = 0.0;  // dB, positive for a passive match
    double vswr = 1.0;
};

struct MatchSolution {
    Topology topology = Topology::series;
    std::vector<Element> elements;  // from the source to the load
    Complex inputImpedance;
    Response response = Response::other;
    std::array<RoundedNetwork, 2> rounded;  // E12, E24
};

enum class MatchStatus {
    solved,
    alreadyMatched,
    negativeResistance,
    reflectsEverything,
    zeroFrequency,
};

struct MatchResult {
    MatchStatus status = MatchStatus::solved;
    std::vector<MatchSolution> solutions;  // single elements first
};

// A load within this many ohms of the reference needs no network; a single element is
// offered when it alone brings the input this close.
inline constexpr double MATCHED_TOLERANCE = 0.1;
// Loads whose reflection magnitude lies this close to 1 (or above 1 by less) count as
// reflecting everything: closer than the instruments measure, a match would only follow noise.
inline constexpr double REFLECTION_TOLERANCE = 1e-3;
inline constexpr double MIN_REFERENCE = 1.0;
inline constexpr double MAX_REFERENCE = 1000.0;

// Every lossless L-network that matches `load` to the real reference `z0` at `hz`, or why
// there is none.
MatchResult matchLoad(Complex load, double hz, double z0);

// The standard value nearest to `value` on a logarithmic scale (value above zero).
double nearestStandardValue(double value, StandardSeries series);
RoundedNetwork roundNetwork(const std::vector<Element> &elements, StandardSeries series, Complex load,
                            double hz, double z0);

// Return loss in dB (positive) and VSWR of an impedance against a real reference.
double returnLossOf(Complex z, double z0);
double vswrOf(Complex z, double z0);

// Every sample of an S11 list (against 50 Ω) seen through the network, as a reflection
// against z0.
DataList matchedSweep(const DataList &s11, const std::vector<Element> &elements, double z0);

// The stretch around one sample of a matched sweep where the VSWR stays below a limit; its
// edges interpolated between samples. An edge the stretch reaches the sweep's end at is the
// end's frequency and not `covered`.
struct MatchedBand {
    double low = 0.0;
    double high = 0.0;
    bool lowCovered = true;
    bool highCovered = true;
    double width() const { return high - low; }
};
std::optional<MatchedBand> matchedBand(const DataList &matched, std::size_t at, double vswrLimit = 2.0);

// The S11 sample at a frequency: interpolated between the neighbouring samples, none
// outside the sweep.
std::optional<Datapoint> sampleAt(const DataList &s11, std::int64_t hz);
// Index of the sample nearest to a frequency (the list not empty).
std::size_t nearestIndex(const DataList &s11, std::int64_t hz);

// Texts.
QString statusText(MatchStatus status);
// "1.234µH", "56.2pF".
QString elementValueText(const Element &element);
// "Series L, shunt C (low-pass)": the elements from the source to the load.
QString solutionTitle(const MatchSolution &solution);
// "E12: 1.2µH, 56pF, RL 23.456 dB, VSWR 1.147".
QString roundedText(const RoundedNetwork &rounded);
// Two lines, the width and the edges: "1.00000MHz" and "28.0000MHz to 29.0000MHz"; "at least
// ..." and ", beyond the sweep" when an edge lies at the sweep's end; "none" without a band.
QString bandText(const std::optional<MatchedBand> &band);

}  // namespace wavelore::analysis
