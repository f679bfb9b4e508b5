#include "core/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace wavelore {

std::string wholeText(std::int64_t value)
{
    char buf[TEXT_MAX];
    return std::string(buf, writeWholeText(buf, value));
}

char *writeWholeText(char *out, std::int64_t value)
{
    return std::to_chars(out, out + TEXT_MAX, value).ptr;
}

std::string decimalText(double value)
{
    char buf[TEXT_MAX];
    return std::string(buf, writeDecimalText(buf, value));
}

char *writeDecimalText(char *out, double value)
{
    auto put = [&out](const char *from, int n) {
        std::memcpy(out, from, static_cast<std::size_t>(n));
        out += n;
        return out;
    };
    if (std::isnan(value))
        return put("nan", 3);
    if (std::isinf(value))
        return value < 0 ? put("-inf", 4) : put("inf", 3);
    if (value == 0.0)
        return std::signbit(value) ? put("-0.0", 4) : put("0.0", 3);

    // Shortest round-trip digits in scientific form: [-]d[.ddd]e(+|-)xx[x]
    char sci[40];
    const auto res = std::to_chars(sci, sci + sizeof sci, value, std::chars_format::scientific);
    const char *p = sci;
    if (*p == '-') {
        *out++ = '-';
        ++p;
    }
    char digits[24];
    int count = 0;
    for (; *p != 'e'; ++p)
        if (*p != '.')
            digits[count++] = *p;
    ++p;
    const bool negative = *p++ == '-';
    int exponent = 0;
    for (; p < res.ptr; ++p)
        exponent = exponent * 10 + (*p - '0');
    if (negative)
        exponent = -exponent;

    if (exponent >= -4 && exponent < 16) {
        const int pointPos = exponent + 1;  // digits before the decimal point
        if (pointPos <= 0) {
            put("0.0000", 2 - pointPos);
            put(digits, count);
        } else if (pointPos >= count) {
            put(digits, count);
            for (int i = count; i < pointPos; ++i)
                *out++ = '0';
            put(".0", 2);
        } else {
            put(digits, pointPos);
            *out++ = '.';
            put(digits + pointPos, count - pointPos);
        }
    } else {
        *out++ = digits[0];
        if (count > 1) {
            *out++ = '.';
            put(digits + 1, count - 1);
        }
        *out++ = 'e';
        *out++ = exponent < 0 ? '-' : '+';
        const int magnitude = exponent < 0 ? -exponent : exponent;
        if (magnitude >= 100)
            *out++ = static_cast<char>('0' + magnitude / 100);
        *out++ = static_cast<char>('0' + magnitude / 10 % 10);
        *out++ = static_cast<char>('0' + magnitude % 10);
    }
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

std::int64_t roundHalfEven(double value)
{
    // nearbyint follows the default rounding mode, which breaks ties to even.
    return static_cast<std::int64_t>(std::nearbyint(value));
}

}  // namespace wavelore
