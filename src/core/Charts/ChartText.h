#pragma once
// The number texts of chart axes and menus, and the rounding every chart position uses.

#include <QString>

#include <cmath>
#include <cstdint>

namespace wavelore::charts {

// Well beyond any widget, well inside int: drawing code may add margins without overflow.
inline constexpr double PIXEL_LIMIT = 1e7;

inline double clampPixel(double value)
{
    if (std::isnan(value))
        return 0.0;
    return value < -PIXEL_LIMIT ? -PIXEL_LIMIT : (value > PIXEL_LIMIT ? PIXEL_LIMIT : value);
}

// Nearest whole number, an exact half to the even neighbour; clamped far outside any
// screen so that a huge (finite) value still gives a usable, off-plot pixel. (Called for
// every sample drawn: adding and taking away 1.5 * 2^52 rounds to a whole number in the
// floating point unit's default mode, halves to even, without a library call.)
inline int roundEven(double value)
{
    constexpr double SHIFT = 6755399441055744.0;
    return static_cast<int>((clampPixel(value) + SHIFT) - SHIFT);
}
// Toward zero, clamped like roundEven: how fractional pixel coordinates become whole.
inline int truncate(double value)
{
    return static_cast<int>(clampPixel(value));
}

// Frequencies on axes and in menus: "49999", "1800k", "14.25M", "144.1M".
QString shortenFrequency(std::int64_t frequency);

// d = clamp(floor(3 - log10 |v|), 0, 2) decimals: "1.5", "2.0", "12.2", "126", "0.33";
// exactly 0 reads "0".
QString threeDigitText(double value);

// Quality factors: two decimals below 10, one below 20, whole above.
QString qFactorText(double value);

// SI form with one significant digit and no unit: "20p" for 2e-11.
QString siText(double value);

// Whole text of the value rounded to a whole number.
QString wholeNumberText(double value);
// Decimal text (shortest round-trip form, at least one decimal).
QString decimalNumberText(double value);

// An axis limit and how it came to be: a built-in default or a limit that an automatic
// range rounded to a whole number is written as whole text; one typed into a dialog or
// set by a zoom is written in the axis' label form ("25.0" for a typed 25).
struct AxisLimit {
    double value = 0.0;
    bool typed = false;
};

using LabelText = QString (*)(double);
QString limitText(const AxisLimit &limit, LabelText typedForm = decimalNumberText);

}  // namespace wavelore::charts
