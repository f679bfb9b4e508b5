#pragma once
// Value axes of the charts drawn against frequency: automatic ranges, the row of a value
// and back, and the grid lines and labels of each kind of axis.

#include "core/Charts/ChartText.h"

#include <QString>

#include <cmath>
#include <optional>
#include <vector>

namespace wavelore::charts {

// Capacitance and inductance limits are typed in pico units.
inline constexpr double PICO = 1e12;
// The span of a capacitance or inductance axis whose limits coincide.
inline constexpr double PICO_ZERO_SPAN = 1e-15;

// Smallest and largest finite value seen, starting from given values.
struct Extent {
    double min = 0.0;
    double max = 0.0;
    bool found = false;  // at least one finite value was added

    void add(double value)
    {
        if (!std::isfinite(value))
            return;
        found = true;
        if (value < min)
            min = value;
        if (value > max)
            max = value;
    }
};

// The range drawn: minimum, maximum and the span between (never 0).
struct AxisRange {
    AxisLimit min;
    AxisLimit max;
    double span = 1.0;
};
// A range between two limits; coinciding limits get zeroSpan instead of 0.
AxisRange makeRange(AxisLimit min, AxisLimit max, double zeroSpan = 0.01);

// dB and magnitudes: the extent rounded outwards to tens.
AxisRange tensRange(const Extent &extent);
// VSWR: 1 to the largest VSWR (at least 3) rounded up, capped at cap.
AxisRange vswrRange(double largest, const AxisLimit &cap);
// Quality factor: 0 to the largest Q rounded up to its leading digit (347 -> 400, 0.7 -> 1);
// the span stays 0 when the largest Q is not above 0 (nothing is drawn then).
AxisRange qRange(double largest);

// Linear rows: row = top + round((maximum - v) / span * height), and back.
struct ValueScale {
    double maximum = 1.0;
    double span = 1.0;
    int top = 0;
    int height = 0;

    int row(double value) const { return top + roundEven((maximum - value) / span * height); }
    // No row for a value that is not finite: such a sample is not drawn.
    std::optional<int> finiteRow(double value) const
    {
        return std::isfinite(value) ? std::optional<int>(row(value)) : std::nullopt;
    }
    double valueAt(int y) const { return maximum - static_cast<double>(y - top) / height * span; }
};
ValueScale makeScale(const AxisRange &range, int top, int height);

// The rows of a logarithmic scale with the logarithms of its limits taken once (a row
// then costs one logarithm).
struct LogRows {
    double logMaximum = 0.0;
    double logRange = 1.0;  // log maximum - log minimum
    int top = 0;
    int height = 0;
    bool valid = false;  // both limits positive

    std::optional<int> row(double value) const
    {
        if (!valid || !(value > 0.0) || !std::isfinite(value))
            return std::nullopt;
        return top + roundEven((logMaximum - std::log(value)) / logRange * height);
    }
};

// Logarithmic VSWR rows between minimum = maximum - span and maximum; no row where the
// logarithm is undefined (a non-positive limit or value).
struct LogScale {
    double maximum = 1.0;
    double span = 1.0;
    int top = 0;
    int height = 0;

    std::optional<int> row(double value) const { return rows().row(value); }
    LogRows rows() const;
    // -1 when a limit is not positive.
    double valueAt(int y) const;
};

struct TextAt {
    int x = 0;
    int y = 0;  // baseline
    QString text;
};

// Grid lines (each drawn across the plot from 5 pixels left of it) and their labels.
struct ValueGrid {
    std::vector<int> rows;
    std::vector<TextAt> labels;
};

// The dB axis: steps of 10, 5, 2, 1, 0.5 or 0.1 by span; the ticks strictly inside
// are labelled; both limits are labelled in their own form.
ValueGrid stepGrid(const AxisRange &range, int top, int height);

// floor(height / 60) evenly spaced ticks from the minimum, each with a line; every tick
// but the minimum labelled with tickText; both limits labelled by limitForm.
ValueGrid evenGrid(const AxisRange &range, int top, int height, LabelText tickText, LabelText limitForm);
// Capacitance and inductance: the even grid with every text in the SI form.
ValueGrid siGrid(const AxisRange &range, int top, int height);
// Only the inner ticks get a line and a three-digit label (followed by suffix); the
// maximum at (3, top + 5) and the minimum at the bottom.
ValueGrid innerTickGrid(const AxisRange &range, int top, int height, const QString &suffix = {});
// Phase: the inner-tick grid with every text followed by "°".
ValueGrid phaseGrid(const AxisRange &range, int top, int height);
// Real and imaginary parts: every tick with a line; those above the minimum and below the
// maximum labelled with two decimals; both limits labelled in their own form.
ValueGrid sParameterGrid(const AxisRange &range, int top, int height);
// VSWR, linear: every tick labelled (the minimum too), the maximum at (3, 35).
ValueGrid vswrLinearGrid(const AxisRange &range, int top, int height);
// VSWR, logarithmic: ticks evenly spaced in rows, labelled with the value read back
// from the row; a line at the bottom and the minimum below it.
ValueGrid vswrLogGrid(const AxisRange &range, int top, int height);
// Quality factor: every tick labelled by the Q rule, the maximum at (3, 35), no minimum.
ValueGrid qGrid(const AxisRange &range, int top, int height);

// Unwrapped angles in degrees: each step between neighbours brought into -180..180 by
// whole turns, the first angle unchanged.
std::vector<double> unwrapDegrees(const std::vector<double> &degrees);

// The reflection magnitude of a VSWR: (s - 1) / (s + 1).
inline double swrToGamma(double swr)
{
    return (swr - 1.0) / (swr + 1.0);
}
// The return loss level of a VSWR in dB (negative), 20 log10 of its reflection magnitude.
inline double swrToDb(double swr)
{
    return 20.0 * std::log10(swrToGamma(swr));
}

}  // namespace wavelore::charts
