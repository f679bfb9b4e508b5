/*
 * Works out the automatic R and X ranges of the two-axis impedance chart and lays out its grid
 * rows with labels on both sides. readBackGrid labels the rows of the R/ω chart with values the
 * caller reads back from pixel rows. Every label comes from oneDecimalText, bottomText or
 * fourDigitText.
 */
#include "core/Charts/ImpedanceAxes.h"

#include "core/NumberText.h"
#include "core/SITools.h"

#include <algorithm>

namespace wavelore::charts {

namespace {
constexpr int LABEL_X = 3;
// The smallest span an automatic X axis gets, and its number of divisions.
constexpr double MIN_IMAG_SPAN = 8.0;
constexpr double DIVISIONS = 8.0;

QString oneDecimalText(double value)
{
    // Adding 0.0 turns a -0.0 left by rounding into +0.0, so the value is written as a positive
    // zero.
    return decimalNumberText(roundTo(value, 1) + 0.0);
}

// A bottom label: an automatic limit that is a whole number reads as one, others with a decimal.
QString bottomText(const AxisLimit &limit)
{
    // A typed limit keeps its decimal even when it is whole: a typed 25 reads "25.0".
    if (!limit.typed && limit.value == std::floor(limit.value))
        return wholeNumberText(limit.value);
    return oneDecimalText(limit.value);
}
}  // namespace

RealImagRanges realImagRanges(const Extent &real, const Extent &imag)
{
    const double realMax = std::max(8.0, std::ceil(real.max));
    const double realMin = std::max(0.0, std::floor(real.min));
    double imagMax = std::ceil(imag.max);
    double imagMin = std::floor(imag.min);
    // Example: X from -1 to 2 has a span of 3; the missing 5 adds 3 above and 2 below, giving -3
    // to 5.
    if (imagMax - imagMin < MIN_IMAG_SPAN) {
        const double missing = MIN_IMAG_SPAN - (imagMax - imagMin);
        imagMax += std::ceil(missing / 2);
        imagMin -= std::floor(missing / 2);
    }
    if (-2 < imagMax && imagMax < 0)
        imagMax = 0;
    if (0 < imagMin && imagMin < 2)
        imagMin = 0;
    // Example: X from -3 to 10 gives a division of 1.625, and neither end lies within one division
    // of zero. So below = 1, the top becomes 7 × 3 = 21, and divisions of 3 put zero on the first
    // boundary above -3.
    if (imagMax - imagMin > MIN_IMAG_SPAN && imagMin < 0 && 0 < imagMax) {
        const double division = (imagMax - imagMin) / DIVISIONS;
        if (imagMax < division) {
            imagMax = -imagMin / (DIVISIONS - 1);
        } else if (-imagMin < division) {
            imagMin = -imagMax / (DIVISIONS - 1);
        } else {
            const double below = std::floor(-imagMin / division);
            imagMax = (DIVISIONS - below) * (-imagMin / below);
        }
    }
    return {makeRange({realMin}, {realMax}), makeRange({imagMin}, {imagMax})};
}

ValueGrid realImagGrid(const RealImagRanges &ranges, int left, int top, int width, int height)
{
    ValueGrid grid;
    // There is one row per whole 50 pixels, from the top; the bottom edge gets only the two
    // minimum labels.
    const int n = height / 50;
    for (int i = 0; i < n; ++i) {
        const int y = top + roundEven(static_cast<double>(i) * height / n);
        grid.rows.push_back(y);
        grid.labels.push_back(
            {LABEL_X, y + 4, oneDecimalText(ranges.real.max.value - i * ranges.real.span / n)});
        grid.labels.push_back(
            {left + width + 8, y + 4, oneDecimalText(ranges.imag.max.value - i * ranges.imag.span / n)});
    }
    grid.labels.push_back({LABEL_X, top + height, bottomText(ranges.real.min)});
    grid.labels.push_back({left + width + 8, top + height, bottomText(ranges.imag.min)});
    return grid;
}

QString fourDigitText(double value)
{
    static const Format FOUR_DIGITS{.max_nr_digits = 4};
    return Value(value, QString(), FOUR_DIGITS).toString();
}

ValueGrid readBackGrid(const std::function<double(int)> &valueAt, double minimum, int top, int height)
{
    ValueGrid grid;
    const int n = height / 50;
    for (int i = 0; i < n; ++i) {
        const int y = top + roundEven(static_cast<double>(i) * height / n);
        grid.rows.push_back(y);
        grid.labels.push_back({LABEL_X, y + 4, fourDigitText(valueAt(y))});
    }
    grid.labels.push_back({LABEL_X, top + height, fourDigitText(minimum)});
    return grid;
}

}  // namespace wavelore::charts
