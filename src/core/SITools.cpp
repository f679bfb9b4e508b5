#include "core/SITools.h"

#include "core/Errors.h"
#include "core/NumberText.h"

#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace wavelore {

namespace {

constexpr double INF = std::numeric_limits<double>::infinity();
constexpr char16_t INFINITY_SIGN = u'\u221E';

// 10^(3 offset) as doubles (the nearest double for negative offsets), offset -8..8.
constexpr std::array<double, 17> POW1000 = {
    1e-24, 1e-21, 1e-18, 1e-15, 1e-12, 1e-9, 1e-6, 1e-3, 1.0, 1e3, 1e6, 1e9, 1e12, 1e15, 1e18, 1e21, 1e24,
};

// The typed digits kept: as many as the decimal type promises.
constexpr int MAX_TYPED_DIGITS = std::numeric_limits<Decimal>::digits10;
// Typed numbers at or beyond 10^1000 read as infinity, non-zero ones below 10^-1000 as zero.
constexpr long long TYPED_EXPONENT_LIMIT = 1000;
// Larger exponents than this are all the same to the limits above (and cannot overflow).
constexpr long long EXPONENT_SATURATION = 1'000'000'000'000LL;

// The infinity thresholds 10^(3k), k = -7..9 (max_offset + 1 for max_offset -8..8):
// exactly in decimal, and as the smallest double at or above it, so that a value held as
// a double is tested exactly with one double comparison.
struct Thresholds {
    static constexpr int FIRST = -7;
    static constexpr int LAST = 9;
    std::array<Decimal, LAST - FIRST + 1> decimal;
    std::array<double, LAST - FIRST + 1> smallestDouble;

    Thresholds()
    {
        for (int k = FIRST; k <= LAST; ++k) {
            const std::string power = "1e" + std::to_string(3 * k);
            const Decimal exact(power.c_str());
            double d = 0.0;
            std::from_chars(power.data(), power.data() + power.size(), d);
            if (exactDecimal(d) < exact)
                d = std::nextafter(d, INF);
            decimal[static_cast<std::size_t>(k - FIRST)] = exact;
            smallestDouble[static_cast<std::size_t>(k - FIRST)] = d;
        }
    }
};

const Thresholds &thresholds()
{
    static const Thresholds t;
    return t;
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The text's last unit.size() characters equal the unit, both lower-cased.
bool endsWithLowerCased(QStringView text, QStringView unit)
{
    if (text.size() < unit.size())
        return false;
    const QStringView tail = text.last(unit.size());
    for (qsizetype i = 0; i < unit.size(); ++i)
        if (tail[i].toLower() != unit[i].toLower())
            return false;
    return true;
}

// Step 7 and 8 of parsing: a decimal number (optional sign, digits with an optional point,
// at least one digit, optional exponent) times 10^extraExponent, or nothing when the text
// is not such a number.
std::optional<Decimal> readDecimal(QStringView s, int extraExponent)
{
    const qsizetype n = s.size();
    qsizetype i = 0;
    bool negative = false;
    if (i < n && (s[i] == u'+' || s[i] == u'-')) {
        negative = s[i] == u'-';
        ++i;
    }

    // value = digits * 10^scale, digits without leading zeros.
    char digits[MAX_TYPED_DIGITS];
    int digitCount = 0;
    long long scale = 0;
    bool anyDigit = false;
    for (; i < n && isAsciiDigit(s[i]); ++i) {
        anyDigit = true;
        const char d = static_cast<char>(s[i].unicode());
        if (d == '0' && digitCount == 0)
            continue;
        if (digitCount < MAX_TYPED_DIGITS)
            digits[digitCount++] = d;
        else
            ++scale;  // a whole-number digit beyond those kept
    }
    if (i < n && s[i] == u'.') {
        for (++i; i < n && isAsciiDigit(s[i]); ++i) {
            anyDigit = true;
            const char d = static_cast<char>(s[i].unicode());
            if (d == '0' && digitCount == 0) {
                --scale;
            } else if (digitCount < MAX_TYPED_DIGITS) {
                digits[digitCount++] = d;
                --scale;
            }
        }
    }
    if (!anyDigit)
        return std::nullopt;

    long long exponent = 0;
    if (i < n && (s[i] == u'e' || s[i] == u'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (s[i] == u'+' || s[i] == u'-')) {
            negativeExponent = s[i] == u'-';
            ++i;
        }
        if (i == n || !isAsciiDigit(s[i]))
            return std::nullopt;
        for (; i < n && isAsciiDigit(s[i]); ++i)
            exponent = std::min(exponent * 10 + (s[i].unicode() - u'0'), EXPONENT_SATURATION);
        if (negativeExponent)
            exponent = -exponent;
    }
    if (i != n)
        return std::nullopt;

    if (digitCount == 0)
        return Decimal(0);
    const long long power = scale + exponent + extraExponent;
    const long long magnitude =
        power + digitCount - 1;  // the number lies in [10^magnitude, 10^(magnitude+1))
    if (magnitude >= TYPED_EXPONENT_LIMIT)
        return negative ? -std::numeric_limits<Decimal>::infinity()
                        : std::numeric_limits<Decimal>::infinity();
    if (magnitude < -TYPED_EXPONENT_LIMIT)
        return Decimal(0);

    char text[MAX_TYPED_DIGITS + 32];
    char *p = text;
    if (negative)
        *p++ = '-';
    p = std::copy(digits, digits + digitCount, p);
    *p++ = 'e';
    p = std::to_chars(p, text + sizeof text - 1, power).ptr;
    *p = '\0';
    return Decimal(text);
}

}  // namespace

bool Format::isConsistent() const
{
    return max_nr_digits >= 1 && max_nr_digits <= 30 && min_offset >= -8 && min_offset <= max_offset &&
           max_offset <= 8 && parse_clamp_min < parse_clamp_max && printable_min < printable_max;
}

Decimal exactDecimal(double value)
{
    if (std::isnan(value))
        return std::numeric_limits<Decimal>::quiet_NaN();
    if (std::isinf(value))
        return value > 0 ? std::numeric_limits<Decimal>::infinity()
                         : -std::numeric_limits<Decimal>::infinity();
    if (std::fabs(value) < 0x1p63 && value == std::trunc(value))
        return Decimal(static_cast<long long>(value));
    // Enough digits for the exact expansion of every double the type holds exactly (see
    // Decimal); beyond that, correctly rounded to them.
    char text[MAX_TYPED_DIGITS + 16];
    const auto res = std::to_chars(text, text + sizeof text - 1, value, std::chars_format::scientific,
                                   MAX_TYPED_DIGITS - 1);
    *res.ptr = '\0';
    return Decimal(text);
}

double nearestDouble(const Decimal &value)
{
    if (boost::multiprecision::isnan(value))
        return std::numeric_limits<double>::quiet_NaN();
    if (boost::multiprecision::isinf(value))
        return value > 0 ? INF : -INF;
    if (value.is_zero())
        return 0.0;
    // All the digits, so that from_chars rounds once, correctly.
    const std::string text = value.str(0, std::ios_base::scientific);
    double result = 0.0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), result);
    if (res.ec == std::errc::result_out_of_range) {
        const bool tooLarge = boost::multiprecision::abs(value) > 1;
        result = tooLarge ? INF : 0.0;
        if (value < 0)
            result = -result;
    }
    return result;
}

Value::Value() : Value(0.0) {}

Value::Value(double value, QString unit, Format fmt)
    : double_(value), unit_(std::move(unit)), fmt_(std::move(fmt))
{
    if (!fmt_.isConsistent())
        throw std::logic_error("Value: inconsistent Format");
}

Value::Value(const Decimal &value, QString unit, Format fmt) : Value(0.0, std::move(unit), std::move(fmt))
{
    setValue(value);
}

Value::Value(QStringView text, QString unit, Format fmt)
    : Value(std::numeric_limits<double>::quiet_NaN(), std::move(unit), std::move(fmt))
{
    parse(text);
}

Decimal Value::value() const
{
    return heldAsDouble_ ? exactDecimal(double_) : decimal_;
}

void Value::setValue(double value)
{
    double_ = value;
    heldAsDouble_ = true;
}

void Value::setValue(const Decimal &value)
{
    if (!boost::multiprecision::isfinite(value)) {
        setValue(nearestDouble(value));
        return;
    }
    decimal_ = value;
    double_ = nearestDouble(value);
    heldAsDouble_ = false;
}

void Value::setWhole(long long value)
{
    constexpr long long exactInDouble = 1LL << 53;
    if (value >= -exactInDouble && value <= exactInDouble)
        setValue(static_cast<double>(value));
    else
        setValue(Decimal(value));
}

void Value::setWhole(unsigned long long value)
{
    if (value <= (1ULL << 53))
        setValue(static_cast<double>(value));
    else
        setValue(Decimal(value));
}

Value &Value::parse(QStringView text)
{
    if (!tryParse(text))
        throw ValueError("Not a value: \"" + text.toString().toStdString() + "\"");
    return *this;
}

Value &Value::parse(double value)
{
    setValue(value);
    return *this;
}

Value &Value::parse(const Decimal &value)
{
    setValue(value);
    return *this;
}

bool Value::tryParse(QStringView text)
{
    // 1. Every space goes, wherever it is.
    QVarLengthArray<QChar, 64> kept;
    kept.reserve(text.size());
    for (const QChar c : text)
        if (c != u' ')
            kept.append(c);
    QStringView s(kept.constData(), kept.size());

    // 2. The unit, exactly or (sloppy) in any letter case.
    if (!unit_.isEmpty() && (s.endsWith(unit_) || (fmt_.parse_sloppy_unit && endsWithLowerCased(s, unit_))))
        s.chop(unit_.size());

    // 3-5. One prefix letter at the end; with sloppy kilo "K", "m" and "g" mean k, M and G.
    int extraExponent = 0;
    if (!s.isEmpty()) {
        char16_t last = s.back().unicode();
        if (fmt_.parse_sloppy_kilo) {
            if (last == u'K')
                last = u'k';
            else if (last == u'm')
                last = u'M';
            else if (last == u'g')
                last = u'G';
        }
        for (std::size_t i = 0; i < PREFIXES.size(); ++i) {
            if (!PREFIXES[i].isEmpty() && PREFIXES[i].front() == last) {
                extraExponent = 3 * (static_cast<int>(i) - 8);
                s.chop(1);
                break;
            }
        }
    }

    // 6. Infinity signs, not clamped.
    if (fmt_.assume_infinity) {
        if (s.size() == 1 && s[0] == INFINITY_SIGN) {
            setValue(INF);
            return true;
        }
        if (s.size() == 2 && s[0] == u'-' && s[1] == INFINITY_SIGN) {
            setValue(-INF);
            return true;
        }
    }

    // 7-9. A decimal number times the prefix factor, clamped.
    const std::optional<Decimal> number = readDecimal(s, extraExponent);
    if (!number)
        return false;
    setValue(clamp_value(*number, exactDecimal(fmt_.parse_clamp_min), exactDecimal(fmt_.parse_clamp_max)));
    return true;
}

bool Value::isFinite() const
{
    return std::isfinite(double_) || !heldAsDouble_;
}

bool Value::isNaN() const
{
    return std::isnan(double_);
}

std::optional<std::int64_t> Value::tryToInt64() const
{
    if (heldAsDouble_ && !std::isfinite(double_))
        return std::nullopt;
    static const Decimal half("0.5");
    static const Decimal two(2);
    static const Decimal lowest(std::numeric_limits<long long>::min());
    static const Decimal highest(std::numeric_limits<long long>::max());

    const Decimal v = value();
    Decimal rounded = floor(v);
    const int fraction = (v - rounded).compare(half);
    if (fraction > 0 || (fraction == 0 && fmod(rounded, two) != 0))
        rounded += 1;
    if (rounded < lowest || rounded > highest)
        return std::nullopt;
    return rounded.convert_to<long long>();
}

std::int64_t Value::toInt64() const
{
    const std::optional<std::int64_t> result = tryToInt64();
    if (!result)
        throw std::range_error("Value: no 64-bit integer form for " + value().str());
    return *result;
}

int Value::compareTo(double x) const
{
    // The nearest double orders like the value except where it equals x.
    if (heldAsDouble_ || double_ != x)
        return (double_ > x) - (double_ < x);
    if (std::isinf(x))  // a finite decimal beyond the double range
        return x > 0 ? -1 : 1;
    return decimal_.compare(exactDecimal(x));
}

bool Value::magnitudeReachesPow10(int exponent) const
{
    const Thresholds &t = thresholds();
    const auto k = static_cast<std::size_t>(exponent / 3 - Thresholds::FIRST);
    if (heldAsDouble_)
        return std::fabs(double_) >= t.smallestDouble[k];
    return boost::multiprecision::abs(decimal_) >= t.decimal[k];
}

QString Value::toString() const
{
    QString out;
    out.reserve(16 + fmt_.space_str.size() + unit_.size());
    appendTo(out);
    return out;
}

void Value::appendTo(QString &out) const
{
    const Format &f = fmt_;
    const double d = double_;
    const bool nan = std::isnan(d);

    // 1. Infinity, before the printable limits.
    if (f.assume_infinity && !nan && magnitudeReachesPow10(3 * (f.max_offset + 1))) {
        if (d < 0)
            out += u'-';
        out += INFINITY_SIGN;
        out += f.space_str;
        out += unit_;
        return;
    }
    // 2. Printable limits.
    if (!nan && compareTo(f.printable_min) < 0) {
        out += f.unprintable_under;
        out += unit_;
        return;
    }
    if (!nan && compareTo(f.printable_max) > 0) {
        out += f.unprintable_over;
        out += unit_;
        return;
    }
    // 3. Offset, from the double (no prefix for a value that is not finite).
    int offset = 0;
    if (std::isfinite(d) && d != 0) {
        const double o = std::floor(std::log10(std::fabs(d)) / 3);
        offset = static_cast<int>(
            std::clamp(o, static_cast<double>(f.min_offset), static_cast<double>(f.max_offset)));
    }
    // 4. The number shown before the prefix.
    const double real = d / POW1000[static_cast<std::size_t>(offset + 8)];
    // 5. Decimals.
    int decimals = 0;
    if (f.max_nr_digits >= 3) {
        decimals = f.max_nr_digits - 3;
        if (!f.fix_decimals) {
            if (std::fabs(real) < 10)
                ++decimals;
            if (std::fabs(real) < 100)
                ++decimals;
        }
    }
    // 6. Fixed point, correctly rounded; no carry into the next prefix.
    const std::string printed = fixedText(real, decimals);
    std::string_view number = printed;
    // 7. A number that reads as zero (-0.00000 too) shows no prefix.
    if (number.find_first_not_of("-0.") == std::string_view::npos)
        offset = 0;
    // 8. Strip trailing zeros, then the point.
    if (f.allow_strip && number.find('.') != std::string_view::npos) {
        number.remove_suffix(number.size() - 1 - number.find_last_not_of('0'));
        if (number.back() == '.')
            number.remove_suffix(1);
    }
    // 9. Sign, number, space, prefix, unit.
    if (f.allways_signed && number.front() != '-' && !nan)
        out += u'+';
    out += QLatin1StringView(number.data(), static_cast<qsizetype>(number.size()));
    out += f.space_str;
    out += PREFIXES[static_cast<std::size_t>(offset + 8)];
    out += unit_;
}

}  // namespace wavelore
