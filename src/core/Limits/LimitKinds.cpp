/*
 * A fixed table of every kind of chart that limits can be set on, plus lookups over it by id and
 * by registry chart. Each entry's values function turns a sweep list into one number per sample.
 * Most entries do this per sample through a quantities function; group delay uses the charts' own
 * computation, padded to the list length. The lookups return pointers into the static table, so
 * they stay valid for the whole run.
 */
#include "core/Limits/LimitKinds.h"

#include "core/Charts/GroupDelayValues.h"
#include "core/Quantities.h"

#include <cmath>

namespace wavelore::limits {

namespace {
// The function is a template argument rather than stored state, so each perSample<f> is a plain
// function whose type matches Kind::values.
template <double (*Of)(const Datapoint &)>
std::vector<double> perSample(const DataList &samples)
{
    std::vector<double> values(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i)
        values[i] = Of(samples[i]);
    return values;
}

// The charts' own quantities, so that a verdict judges what the chart draws.
std::vector<double> delaysOf(const DataList &samples)
{
    std::vector<double> delays = charts::listGroupDelays(samples);
    // Padding with NaN keeps one value per sample. A NaN sample is neither drawn nor judged,
    // because checkSegment skips it.
    delays.resize(samples.size(), std::nan(""));  // a single sample has no delay
    return delays;
}

// The order here is the order judge() checks and reports kinds. The ids are what limit files
// store, and fromJson rejects any id not found here. Entries that share a (group, key) pair, such
// as R and X on "real_imag", come back from kindsOfChart in this order.
const Kind KINDS[] = {
    {"s11_return_loss", "S11 Return Loss", "dB", false, Source::S11, perSample<quantities::decibels>, "s11", "log_mag"},
    {"s11_vswr", "S11 VSWR", "", false, Source::S11, perSample<quantities::vswr>, "s11", "vswr"},
    {"s11_magnitude", "|S11|", "", false, Source::S11, perSample<quantities::magnitude>, "s11", "magnitude"},
    {"s11_phase", "S11 Phase", "\u00B0", false, Source::S11, perSample<quantities::phaseDegrees>, "s11", "phase"},
    {"s11_group_delay", "S11 Group Delay", "ns", false, Source::S11, delaysOf, "s11", "group_delay"},
    {"s11_impedance", "S11 |Z|", "\u2126", true, Source::S11, perSample<quantities::impedanceMagnitude>, "s11", "magnitude_z"},
    {"s11_resistance", "S11 R", "\u2126", true, Source::S11, perSample<quantities::resistance>, "s11", "real_imag"},
    {"s11_reactance", "S11 X", "\u2126", true, Source::S11, perSample<quantities::reactance>, "s11", "real_imag"},
    {"s11_inductance", "S11 Serial L", "H", true, Source::S11, perSample<quantities::seriesInductance>, "s11", "inductance"},
    {"s11_capacitance", "S11 Serial C", "F", true, Source::S11, perSample<quantities::seriesCapacitance>, "s11", "capacitance"},
    {"s11_q_factor", "S11 Quality Factor", "", false, Source::S11, perSample<quantities::qFactor>, "s11", "q_factor"},
    {"combined_s11", "S11 LogMag", "dB", false, Source::S11, perSample<quantities::decibels>, "combined", "log_mag"},
    {"s21_gain", "S21 Gain", "dB", false, Source::S21, perSample<quantities::decibels>, "s21", "log_mag"},
    {"s21_magnitude", "|S21|", "", false, Source::S21, perSample<quantities::magnitude>, "s21", "magnitude"},
    {"s21_phase", "S21 Phase", "\u00B0", false, Source::S21, perSample<quantities::phaseDegrees>, "s21", "phase"},
    {"s21_group_delay", "S21 Group Delay", "ns", false, Source::S21, delaysOf, "s21", "group_delay"},
    {"combined_s21", "S21 LogMag", "dB", false, Source::S21, perSample<quantities::decibels>, "combined", "log_mag"},
};
}  // namespace

std::span<const Kind> kinds()
{
    return KINDS;
}

// Linear scan over the ASCII ids; returns nullptr for an unknown id, which fromJson treats as an
// unknown chart.
const Kind *findKind(QStringView id)
{
    for (const Kind &kind : KINDS)
        if (id == QLatin1String(kind.id))
            return &kind;
    return nullptr;
}

// Collects every entry whose group and key both match; the vector is empty for charts that take no
// limits.
std::vector<const Kind *> kindsOfChart(QStringView group, QStringView key)
{
    std::vector<const Kind *> found;
    for (const Kind &kind : KINDS)
        if (group == QLatin1String(kind.chartGroup) && key == QLatin1String(kind.chartKey))
            found.push_back(&kind);
    return found;
}

}  // namespace wavelore::limits
