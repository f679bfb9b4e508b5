#pragma once
// The TDR chart's geometry: which samples are drawn at which column, the impedance
// range, the positions read back as lengths and impedances, the grid lines with their
// labels, and what a zoom to a rectangle fixes. Lengths shown are one-way (half the
// round-trip distance of the result).

#include "core/Charts/ChartText.h"
#include "core/Tdr.h"

#include <QString>

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace wavelore::charts {

inline constexpr int TDR_LEFT = 30;
inline constexpr int TDR_RIGHT = 20;
inline constexpr int TDR_TOP = 20;
inline constexpr int TDR_BOTTOM = 25;

// Fixed ranges and whether each axis uses its fixed range.
struct TdrLimits {
    AxisLimit minDisplayLength{0.0};
    AxisLimit maxDisplayLength{50.0};
    bool fixedSpan = false;
    AxisLimit minImpedance{0.0};
    AxisLimit maxImpedance{1000.0};
    bool fixedValues = false;
};

// Plot size from a widget size.
struct TdrPlot {
    int width = 0;   // widget width - 30 - 20
    int height = 0;  // widget height - 20 - 25
    static TdrPlot of(int widgetWidth, int widgetHeight)
    {
        return {widgetWidth - TDR_LEFT - TDR_RIGHT, widgetHeight - TDR_TOP - TDR_BOTTOM};
    }
};

// Samples begin..end-1 are drawn, step samples per pixel column.
struct TdrIndexRange {
    std::size_t begin = 0;
    std::size_t end = 0;
    double step = 1.0;
    int column(std::size_t index) const
    {
        return TDR_LEFT + truncate((static_cast<double>(index) - static_cast<double>(begin)) / step);
    }
};
// Automatic: the first half of the response. Fixed: from the first sample at the start
// length to the first at the stop length; a start beyond the stop falls back to automatic.
TdrIndexRange tdrIndexRange(const std::vector<double> &distance, const TdrLimits &limits, int plotWidth);
// What the chart shows: as above, except that the automatic span ends where the response
// has died away (a quarter beyond the last sample at 2 % of the peak, at least twice the
// peak's distance), so a short cable is not squeezed into the left edge of a long axis.
// A fixed span (or a zoom) still shows whatever the user asked for.
TdrIndexRange tdrIndexRange(const TdrResult &result, const TdrLimits &limits, int plotWidth);

struct TdrImpedanceRange {
    double low = 0.0;
    double high = 1.0;
    double perPixel(int plotHeight) const { return (high - low) / plotHeight; }
};
// Fixed: the stored limits clamped (low >= 0, high >= 0.1); a low not below the high
// falls back to automatic. Automatic: over every impedance, low = max(0, min / 1.05),
// high = min(1000, max * 1.05), never an empty range.
TdrImpedanceRange tdrImpedanceRange(const std::vector<double> &impedance, const TdrLimits &limits);

// Pixel reading of the impulse trace: the largest value at 1/1.1 of the plot height;
// 0 when every value is 0 (then nothing of that trace is drawn).
double tdrImpulseScale(const std::vector<double> &td, int plotHeight);

// Impedance at a row (stored fixed limits as they are, else the automatic range); 0
// without a result.
double tdrValueAtPosition(const TdrResult &result, const TdrLimits &limits, TdrPlot plot, int widgetHeight,
                          int y);
// One-way length at a column; limit keeps it within the range shown. 0 without a result.
double tdrLengthAtPosition(const TdrResult &result, const TdrLimits &limits, TdrPlot plot, int x,
                           bool limit = true);

struct TdrLabel {
    int x = 0;  // line position (column or row)
    QString text;
};
// Vertical grid lines at floor((W - 30) / 100) columns, each labelled with the length of
// the sample one before the one at its column; then the label of the first sample.
struct TdrLengthGrid {
    std::vector<TdrLabel> lines;
    QString startLabel;
};
TdrLengthGrid tdrLengthGrid(const std::vector<double> &distance, const TdrIndexRange &range, TdrPlot plot,
                            int widgetWidth);
// Horizontal grid lines every h / floor(h / 60) rows from the top, each labelled with its
// impedance; then the label of the low end.
struct TdrImpedanceGrid {
    std::vector<TdrLabel> lines;  // x holds the row
    QString lowLabel;
};
TdrImpedanceGrid tdrImpedanceGrid(const TdrImpedanceRange &range, TdrPlot plot);

// The length text of a sample: its one-way length rounded to `decimals`, then "m".
QString tdrLengthText(const std::vector<double> &distance, std::size_t index, int decimals);

// What a zoom to two positions fixes: the impedances (rounded to 3 decimals) when they
// differ, the lengths (at least 0, as read) when they differ.
struct TdrZoom {
    std::optional<std::pair<double, double>> impedances;
    std::optional<std::pair<double, double>> lengths;
};
TdrZoom tdrZoom(const TdrResult &result, const TdrLimits &limits, TdrPlot plot, int widgetHeight, int x1,
                int y1, int x2, int y2);

// The marker sample under a column, or nothing outside the plot; without a result the
// column is still accepted (the value then says nothing).
struct TdrMarkerHit {
    bool inside = false;
    std::optional<std::size_t> index;
};
TdrMarkerHit tdrMarkerAt(const TdrResult &result, const TdrLimits &limits, TdrPlot plot, int x);

}  // namespace wavelore::charts
