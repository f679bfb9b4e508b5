#include "core/NumberText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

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
    // glibc prints the exact binary value, rounding an exact half to even.
    std::vector<char> buf(static_cast<std::size_t>(std::snprintf(nullptr, 0, "%.*f", decimals, value)) + 1);
    std::snprintf(buf.data(), buf.size(), "%.*f", decimals, value);
    return std::string(buf.data());
}

double roundTo(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    return std::strtod(fixedText(value, decimals).c_str(), nullptr);
}

}  // namespace wavelore
