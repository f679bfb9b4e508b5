#include "core/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace wavelore {

std::string wholeText(std::int64_t value)
{
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

std::string decimalText(double value)
{
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    if (value == 0.0)
        return std::signbit(value) ? "-0.0" : "0.0";

    // Shortest round-trip digits in scientific form: [-]d[.ddd]e[+-]xx
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string_view sci(buf, res.ptr - buf);
    const auto ePos = sci.find('e');
    std::string_view mantissa = sci.substr(0, ePos);
    const int exponent = std::atoi(std::string(sci.substr(ePos + 1)).c_str());

    std::string out;
    if (mantissa.front() == '-') {
        out += '-';
        mantissa.remove_prefix(1);
    }
    std::string digits;
    for (char c : mantissa)
        if (c != '.')
            digits += c;

    if (exponent >= -4 && exponent < 16) {
        const int pointPos = exponent + 1;  // digits before the decimal point
        if (pointPos <= 0) {
            out += "0.";
            out.append(static_cast<std::size_t>(-pointPos), '0');
            out += digits;
        } else if (pointPos >= static_cast<int>(digits.size())) {
            out += digits;
            out.append(static_cast<std::size_t>(pointPos) - digits.size(), '0');
            out += ".0";
        } else {
            out += digits.substr(0, static_cast<std::size_t>(pointPos));
            out += '.';
            out += digits.substr(static_cast<std::size_t>(pointPos));
        }
        return out;
    }
    out += digits.substr(0, 1);
    if (digits.size() > 1) {
        out += '.';
        out += digits.substr(1);
    }
    char exp[16];
    std::snprintf(exp, sizeof exp, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    out += exp;
    return out;
}

std::string fixedText(double value, int decimals)
{
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    // std::to_chars prints the exact binary value rounded to the decimals asked for, an
    // exact half to even, as printf does in the "C" locale; unlike printf it ignores the
    // process locale (QCoreApplication applies the user's, which may use a decimal comma).
    // (A negative count means 6, as for printf.)
    char buf[128];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    if (res.ec == std::errc())
        return std::string(buf, res.ptr);
    // Large magnitudes or many decimals: up to 309 digits before the point.
    std::string out(static_cast<std::size_t>(std::max(decimals, 6)) + 320, '\0');
    res = std::to_chars(out.data(), out.data() + out.size(), value, std::chars_format::fixed, decimals);
    out.resize(static_cast<std::size_t>(res.ptr - out.data()));
    return out;
}

double roundTo(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    const std::string text = fixedText(value, decimals);
    double result = value;
    std::from_chars(text.data(), text.data() + text.size(), result);  // locale-independent, unlike strtod
    return result;
}

}  // namespace wavelore
