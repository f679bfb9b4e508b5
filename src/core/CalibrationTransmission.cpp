// The corrections of S21 beyond the simple one: the enhanced response of a forward
// sweep, and the full two-port correction of a device swept forward and turned around.
// A one-path instrument measures through the same error box both times, so the reversed
// sweep's terms are the forward ones: port 1's source match, port 2's load match.
#include "core/Calibration.h"

#include "core/Errors.h"
#include "core/NumberText.h"

#include <algorithm>

namespace wavelore {

namespace {

const Complex ZERO{0.0, 0.0};

// The index of the sample at freq in a list in ascending frequency; none when absent.
std::optional<std::size_t> indexAt(const DataList &list, std::int64_t freq)
{
    const auto it = std::lower_bound(list.begin(), list.end(), freq,
                                     [](const Datapoint &dp, std::int64_t f) { return dp.freq < f; });
    if (it == list.end() || it->freq != freq)
        return std::nullopt;
    return static_cast<std::size_t>(it - list.begin());
}

}  // namespace

Datapoint Calibration::correct21Enhanced(const Datapoint &dp, Complex s11) const
{
    if (interp.empty())
        throw ValueError("The calibration has not been calculated");
    if (interp21.empty())
        return dp;  // no transmission terms
    const TransmissionTerms t = interp21(dp.freq);
    if (t.e10e32_full == ZERO)
        return dp;
    // The source match: the wave into the device bounces between port 1's match and the
    // device's input, which the same sweep measured (port 2's load included).
    const Complex s21 = (dp.z() - t.e30) / t.e10e32_full * (1.0 - interp(dp.freq).e11 * s11);
    // The load match to first order: the device taken as reciprocal and alike from both
    // ends, its own S11 is the measured input without port 2's load, and its S22 that.
    const Complex own11 = s11 - t.e22 * s21 * s21;
    const Complex s = s21 * (1.0 - t.e22 * own11);
    return {dp.freq, s.real(), s.imag()};
}

SParameters Calibration::correctTwoPort(std::int64_t freq, Complex m11, Complex m21, Complex r11,
                                        Complex r21) const
{
    if (interp.empty() || interp21.empty())
        throw ValueError("The calibration has not been calculated");
    const ReflectionTerms r = interp(freq);
    const TransmissionTerms t = interp21(freq);
    const Complex tracking = r.e10e01();
    const Complex a = (m11 - r.e00) / tracking;
    const Complex d = (r11 - r.e00) / tracking;
    const Complex b = (m21 - t.e30) / t.e10e32_full;
    const Complex c = (r21 - t.e30) / t.e10e32_full;
    const Complex es = r.e11, el = t.e22;
    const Complex denominator = (1.0 + a * es) * (1.0 + d * es) - b * c * el * el;
    return {(a * (1.0 + d * es) - el * b * c) / denominator, b * (1.0 + d * (es - el)) / denominator,
            c * (1.0 + a * (es - el)) / denominator, (d * (1.0 + a * es) - el * b * c) / denominator};
}

void Calibration::correctSweep(DataList &s11, DataList &s21) const
{
    const bool onePort = isValid1Port();
    const bool twoPort = isValid2Port();
    const bool full = twoPort && reversed && !interp21.empty();
    const bool enhanced = twoPort && transmission == TransmissionCorrection::Enhanced;
    for (std::size_t i = 0; i < std::max(s11.size(), s21.size()); ++i) {
        Datapoint *reflected = i < s11.size() ? &s11[i] : nullptr;
        Datapoint *transmitted = i < s21.size() ? &s21[i] : nullptr;
        const bool paired = reflected && transmitted && reflected->freq == transmitted->freq;
        if (full && paired && interp21(reflected->freq).e10e32_full != ZERO) {
            const auto j = indexAt(reversed->first, reflected->freq);
            if (j && *j < reversed->second.size() && reversed->second[*j].freq == reflected->freq) {
                const SParameters s = correctTwoPort(reflected->freq, reflected->z(), transmitted->z(),
                                                     reversed->first[*j].z(), reversed->second[*j].z());
                *reflected = {reflected->freq, s.s11.real(), s.s11.imag()};
                *transmitted = {transmitted->freq, s.s21.real(), s.s21.imag()};
                continue;
            }
        }
        if (reflected && onePort)
            *reflected = correct11(*reflected);
        if (transmitted && twoPort)
            *transmitted = enhanced && paired ? correct21Enhanced(*transmitted, reflected->z())
                                              : correct21(*transmitted);
    }
}

std::array<DataList, 4> Calibration::correctTwoPort(const DataList &s11, const DataList &s21, const DataList &r11,
                                                    const DataList &r21) const
{
    if (!isCalculated || !isValid2Port() || interp21.empty())
        throw ValueError("A device turned around can only be corrected with an applied calibration that "
                         "includes through and isolation.");
    const std::size_t n = s11.size();
    for (const DataList *list : {&s21, &r11, &r21})
        if (list->size() != n)
            throw ValueError("The reversed sweep has " + wholeText(static_cast<std::int64_t>(r11.size())) +
                             " points, the forward sweep " + wholeText(static_cast<std::int64_t>(n)) +
                             ": both must be measured at the same frequencies.");
    std::array<DataList, 4> out;
    for (DataList &list : out)
        list.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::int64_t f = s11[i].freq;
        if (s21[i].freq != f || r11[i].freq != f || r21[i].freq != f)
            throw ValueError("The reversed sweep's point " + wholeText(static_cast<std::int64_t>(i + 1)) +
                             " lies at " + wholeText(r11[i].freq) + " Hz, the forward sweep's at " +
                             wholeText(f) + " Hz: both must be measured at the same frequencies.");
        if (interp21(f).e10e32_full == ZERO)
            throw ValueError("The calibration has no transmission terms at " + wholeText(f) +
                             " Hz: apply it again after measuring through and isolation.");
        const SParameters s = correctTwoPort(f, s11[i].z(), s21[i].z(), r11[i].z(), r21[i].z());
        std::size_t k = 0;
        for (const Complex z : {s.s11, s.s21, s.s12, s.s22})
            out[k++].push_back({f, z.real(), z.imag()});
    }
    return out;
}

}  // namespace wavelore
