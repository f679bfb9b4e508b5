#pragma once
// The axes of the resistance and reactance charts: the automatic R and X ranges of the
// two-axis chart (zero on a division of the X axis), its grid with labels on both sides,
// and the grid of the R/ω & X/ω chart.

#include "core/Charts/ValueAxis.h"

#include <functional>

namespace wavelore::charts {

// R on the left axis, X on the right one.
struct RealImagRanges {
    AxisRange real;
    AxisRange imag;
};

// From the extents of R (started at 1000 and 0) and X (started at 1000 and -1000): R from
// max(0, floor) to max(8, ceil); X from floor to ceil, widened to a span of at least 8,
// snapped to 0 near it, and with zero put on a boundary of eight equal divisions.
RealImagRanges realImagRanges(const Extent &real, const Extent &imag);

// floor(height / 50) grid lines from the top, each labelled at the left with the R and at
// the right with the X of its row (one decimal); the minima at the bottom row, each a
// limit in its own form.
ValueGrid realImagGrid(const RealImagRanges &ranges, int left, int top, int width, int height);

// floor(height / 50) grid lines from the top, each labelled with the value read back at its
// row in four significant digits (SI prefix, no unit); the minimum at the bottom.
ValueGrid readBackGrid(const std::function<double(int row)> &valueAt, double minimum, int top, int height);

// Four significant digits with an SI prefix and no unit.
QString fourDigitText(double value);

}  // namespace wavelore::charts
