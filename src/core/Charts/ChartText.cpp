/*
 * Formats chart numbers for labels: whole and decimal text, shortened frequencies, three
 * significant digits, Q factors, one-digit SI values and axis limits.
 */
#include "core/Charts/ChartText.h"

#include "core/NumberText.h"
#include "core/SITools.h"

#include <algorithm>

namespace wavelore::charts {

namespace {
QString text(const std::string &s)
{
    return QString::fromStdString(s);
}
}  // namespace

QString wholeNumberText(double value)
{
    // Beyond the 64-bit range (and for non-finite values) the decimal text is all there is.
    if (!(std::abs(value) < 9e18))
        return text(decimalText(value));
    return text(wholeText(roundHalfEven(value)));
}

QString decimalNumberText(double value)
{
    return text(decimalText(value));
}

QString shortenFrequency(std::int64_t frequency)
{
    // Below 50 kHz the exact hertz; up to 5 MHz whole kilohertz, 1234567 giving "1235k"; above
    // that megahertz with fewer decimals as values grow.
    if (frequency < 50000)
        return text(wholeText(frequency));
    const double f = static_cast<double>(frequency);
    if (frequency < 5000000)
        return wholeNumberText(f / 1000.0) + u'k';
    if (frequency < 50000000)
        return text(decimalText(roundTo(f / 1e6, 2))) + u'M';
    return text(decimalText(roundTo(f / 1e6, 1))) + u'M';
}

QString threeDigitText(double value)
{
    if (value == 0.0)
        return QStringLiteral("0");
    if (!std::isfinite(value))
        return text(decimalText(value));
    // Decimals fill up to about three digits: 12.3 gives 1, 0.5 would give 3 and is clamped to 2,
    // 1234 gives -1 and is printed whole.
    const int decimals = std::clamp(static_cast<int>(std::floor(3.0 - std::log10(std::abs(value)))), 0, 2);
    if (decimals == 0)
        return wholeNumberText(value);
    return text(decimalText(roundTo(value, decimals)));
}

QString qFactorText(double value)
{
    if (value < 10.0)
        return text(decimalText(roundTo(value, 2)));
    if (value < 20.0)
        return text(decimalText(roundTo(value, 1)));
    return wholeNumberText(value);
}

QString siText(double value)
{
    static const Format ONE_DIGIT{.max_nr_digits = 1};
    return Value(value, QString(), ONE_DIGIT).toString();
}

QString limitText(const AxisLimit &limit, LabelText typedForm)
{
    // A typed limit keeps the caller's formatting; any other is shown as a whole number.
    return limit.typed ? typedForm(limit.value) : wholeNumberText(limit.value);
}

}  // namespace wavelore::charts
