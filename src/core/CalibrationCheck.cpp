/*
 * Judges a calculated one-port calibration by two tests on its stored reflection terms: the median
 * source-match size against LOAD_MATCH_LIMIT, then the 0 Hz phase of a line fitted to the
 * unwrapped tracking phase. The load test runs first, so a reflecting load is reported even when
 * short and open also look swapped. Both helpers dereference reflectionTerms() and read one entry
 * per record, so calibrationSanity calls them only for a calculated, one-port-complete set of at
 * least two frequencies.
 */
#include "core/CalibrationCheck.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace wavelore {

namespace {

constexpr double PI = std::numbers::pi;

double wrapped(double phase)
{
    // The result lies in [-π, π]: a difference of 3π/2 becomes -π/2.
    return std::remainder(phase, 2.0 * PI);
}

// The phase at 0 Hz of a straight-line fit to the unwrapped phase of the tracking term;
// NaN when neighbouring frequencies are too far apart in phase to follow.
double trackingPhaseAtDc(const CalDataSet &records)
{
    std::vector<double> freqs, phases;
    double previous = 0.0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const Complex tracking = (*records.reflectionTerms())[i].e10e01();
        double phase = std::arg(tracking);
        if (!phases.empty()) {
            const double step = wrapped(phase - previous);
            // A step beyond a quarter turn could just as well be its alias the other way, so the
            // unwrapping gives up.
            if (std::abs(step) > PI / 2)
                return std::nan("");
            phase = phases.back() + step;
        }
        // The raw phase is kept rather than the unwrapped one, so the next difference is taken
        // between raw angles and wrapped once.
        previous = std::arg(tracking);
        freqs.push_back(double(records.frequencies()[i]));
        phases.push_back(phase);
    }
    const double n = double(freqs.size());
    double sf = 0, sp = 0, sff = 0, sfp = 0;
    for (std::size_t i = 0; i < freqs.size(); ++i) {
        sf += freqs[i];
        sp += phases[i];
        sff += freqs[i] * freqs[i];
        sfp += freqs[i] * phases[i];
    }
    // Least squares over (frequency, phase); the denominator is zero when every frequency is the
    // same, and the line's intercept is wrapped back into [-π, π].
    const double denom = n * sff - sf * sf;
    if (denom == 0.0)
        return std::nan("");
    const double slope = (n * sfp - sf * sp) / denom;
    return wrapped((sp - slope * sf) / n);
}

double medianSourceMatch(const CalDataSet &records)
{
    std::vector<double> sizes;
    for (const ReflectionTerms &terms : *records.reflectionTerms())
        sizes.push_back(std::abs(terms.e11));
    // A partial sort is enough for the median; with an even count it takes the upper middle value,
    // index 2 of 4.
    std::nth_element(sizes.begin(), sizes.begin() + sizes.size() / 2, sizes.end());
    return sizes[sizes.size() / 2];
}

}  // namespace

QString calibrationSanity(const Calibration &calibration)
{
    if (!calibration.isCalculated || !calibration.isValid1Port() || calibration.size() < 2)
        return {};
    const CalDataSet &records = calibration.dataset;
    if (medianSourceMatch(records) > LOAD_MATCH_LIMIT)
        return QStringLiteral(
            "The load reads like a reflection, not like a matched load: check the load standard.");
    const double dcPhase = trackingPhaseAtDc(records);
    // NaN (phase not followable) says nothing; beyond π/2 the tracking sits nearer half a turn
    // than zero.
    if (std::isfinite(dcPhase) && std::abs(dcPhase) > PI / 2)
        return QStringLiteral(
            "The short and open readings look swapped: check which standard was measured as which.");
    return {};
}

}  // namespace wavelore
