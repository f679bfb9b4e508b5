#pragma once
// Every quantity the marker read-outs, the charts and the exports show, with one formula
// each. The formulas of one sample avoid the complex division, since the charts call them
// for every sample of a repaint; impedances are against 50 Ω.
//
// Where a quantity has no value (the impedance of an open, an inductance at 0 Hz) the
// result is an infinity or NaN, never a stand-in number, so that files can say so.

#include "core/RFTools.h"

#include <QString>

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

namespace wavelore::quantities {

// |Γ|.
double magnitude(const Datapoint &d);
// 20 log10 |Γ|; -inf for Γ = 0.
double decibels(const Datapoint &d);
// Argument of Γ in degrees, -180..180; 0 for Γ = 0.
double phaseDegrees(const Datapoint &d);
// (1 + |Γ|) / (1 - |Γ|); infinite for |Γ| of 1 and above (no standing-wave ratio there).
double vswr(const Datapoint &d);
// R and X of Z = 50 (1 + Γ) / (1 - Γ); for Γ = 1 exactly, R is infinite and X 0
// (as gamma_to_impedance).
double resistance(const Datapoint &d);
double reactance(const Datapoint &d);
// |Z|; infinite for Γ = 1.
double impedanceMagnitude(const Datapoint &d);
// |X / R| = |2 Im Γ / (1 - |Γ|²)|: 0 for an open, infinite for a pure reactance, NaN for
// a short (neither part).
double qFactor(const Datapoint &d);
// Series equivalents of X at the sample's frequency: L = X / ω, C = -1 / (ω X).
// NaN at 0 Hz, where no reactance tells a component.
double seriesInductance(const Datapoint &d);
double seriesCapacitance(const Datapoint &d);
// The parallel form Rp + jXp of Z (as serial_to_parallel) and its equivalents.
Complex parallelImpedance(const Datapoint &d);
double parallelInductance(const Datapoint &d);
double parallelCapacitance(const Datapoint &d);
// L and C of a reactance x at frequency f (Hz), as above.
double inductanceOf(double x, double f);
double capacitanceOf(double x, double f);

// Group delays in seconds of a list, one per sample, from the unwrapped phase of the
// neighbours (one-sided at both ends); empty for fewer than two samples.
std::vector<double> groupDelays(const DataList &list);

// One row of a sweep: its S11 sample, its S21 sample when there is one, and the group
// delays computed over the whole lists (NaN where unknown).
struct Sample {
    Datapoint s11;
    std::optional<Datapoint> s21;
    double s11Delay = std::numeric_limits<double>::quiet_NaN();
    double s21Delay = std::numeric_limits<double>::quiet_NaN();
};

// The rows of a sweep; S21 is used when it has S11's length.
std::vector<Sample> samplesOf(const DataList &s11, const DataList &s21);

enum class Quantity {
    Frequency,
    Wavelength,
    S11Real,
    S11Imag,
    S11Magnitude,
    S11Decibels,
    S11ReturnLoss,
    S11Phase,
    S11Vswr,
    S11GroupDelay,
    ZResistance,
    ZReactance,
    ZMagnitude,
    SeriesInductance,
    SeriesCapacitance,
    ParallelResistance,
    ParallelReactance,
    ParallelInductance,
    ParallelCapacitance,
    QFactor,
    S21Real,
    S21Imag,
    S21Magnitude,
    S21Gain,
    S21Phase,
    S21GroupDelay,
};

struct QuantityInfo {
    Quantity quantity;
    std::string_view column;  // stable column name with its unit: "s11_vswr", "z_R_ohm"
    QString label;            // for people: "S11 VSWR"
    QString unit;             // "Ω", "dB", "s"; empty for ratios
    bool fromS21;             // NaN without an S21 sample
    double (*value)(const Sample &);
};

// Every quantity, in the order of the enum (the order of the columns by default).
const std::vector<QuantityInfo> &table();
const QuantityInfo &info(Quantity quantity);
// The quantity of a column name, exact.
std::optional<Quantity> quantityNamed(std::string_view column);
double valueOf(Quantity quantity, const Sample &sample);

}  // namespace wavelore::quantities
