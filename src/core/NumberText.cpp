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
        return out + n;
    };
    if (std::isnan(value))
        return put("nan", 3);
    if (std::isinf(value))
        return value < 0 ? put("-inf", 4) : put("inf", 3);
    if (value == 0.0)
        return std::signbit(value) ? put("-0.0", 4) : put("0.0", 3);

    // The shortest digits that read back, laid out by to_chars itself in one pass. A
    // decimal exponent of -4..15 is exactly a magnitude in [1e-4, 1e16): no double below
    // 1e-4 (or at least 1e16) has shortest digits on the other side of that bound. Its
    // exponent form already has the sign and at least two digits ("1e-05").
    const double magnitude = std::fabs(value);
    if (magnitude < 1e-4 || magnitude >= 1e16)
        return std::to_chars(out, out + TEXT_MAX, value, std::chars_format::scientific).ptr;
    char *end = std::to_chars(out, out + TEXT_MAX, value, std::chars_format::fixed).ptr;
    if (std::memchr(out, '.', static_cast<std::size_t>(end - out)) == nullptr) {
        *end++ = '.';
        *end++ = '0';
    }
    return end;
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
