#pragma once
// The number texts every file writer, read-out and chart label uses.

#include <cstdint>
#include <string>

namespace wavelore {

// Decimal digits of a whole number, with a minus sign if negative.
std::string wholeText(std::int64_t value);

// The shortest text that reads back as the same double, with at least one digit after
// the point; plain for decimal exponents -4..15, else exponent form ("1e-05", "1e+16").
// Infinities and not-a-number give "inf", "-inf" and "nan".
std::string decimalText(double value);

// The same texts written into a buffer of at least TEXT_MAX characters, for writers
// of many numbers (no string made per number); each returns the end of the text.
inline constexpr std::size_t TEXT_MAX = 32;
char *writeWholeText(char *out, std::int64_t value);
char *writeDecimalText(char *out, double value);

// The double nearest to value rounded to n decimals, an exact half going to the even
// neighbour (0.125 to two decimals gives 0.12; 2.675 gives 2.67 because the double
// lies below 2.675). Non-finite values come back unchanged.
double roundTo(double value, int decimals);

// The nearest whole number, an exact half going to the even neighbour (2.5 gives 2).
// The value must be finite and within the 64-bit range.
std::int64_t roundHalfEven(double value);

// Fixed-point text with n decimals, correctly rounded from the double's exact value
// (an exact half to even); infinities print as "inf"/"-inf", not-a-number as "nan".
std::string fixedText(double value, int decimals);

}  // namespace wavelore
