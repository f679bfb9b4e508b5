/*
 * Turns the sweep settings window's typed texts and band-table bands into checked values: each
 * reader gives back a value or none, sweepProblem gives back a message or none, and padBand widens
 * a band without going below 1 Hz.
 */
#include "core/Settings/SweepInputs.h"

#include "core/NumberText.h"

#include <QString>

#include <algorithm>
#include <cmath>

namespace wavelore {

namespace {
// Surrounding blanks are dropped; an empty text, other characters or a number out of int range
// give none.
std::optional<int> wholeNumber(QStringView text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}
}  // namespace

std::optional<Averages> readAverages(QStringView count, QStringView discard)
{
    const std::optional<int> n = wholeNumber(count);
    const std::optional<int> d = wholeNumber(discard);
    // Examples: "5" and "2" give {5, 2}; "3" and "3" give none, since at least one sweep must stay
    // after discarding.
    if (!n || !d || *n <= 0 || *n > MAX_AVERAGES || *d < 0 || *n <= *d)
        return std::nullopt;
    return Averages{*n, *d};
}

std::optional<QString> sweepProblem(std::int64_t start, std::int64_t stop, int points, int segments)
{
    if (start <= 0 || stop <= 0)
        return QStringLiteral("frequencies must lie above 0 Hz");
    if (stop <= start)
        return QStringLiteral("the stop frequency must lie above the start frequency");
    if (points < 1 || segments < 1 || static_cast<std::int64_t>(points) * segments < 2)
        return QStringLiteral("a sweep needs at least 2 points in all");
    // The cheap tests above give their own messages; the constructor's check decides the rest, and
    // any exception it throws is reported as a range too narrow for the points.
    try {
        Sweep(start, stop, points, segments, std::make_shared<Properties>());
    } catch (const std::exception &) {
        const std::int64_t total = static_cast<std::int64_t>(points) * segments;
        return QStringLiteral("the range from %1 Hz to %2 Hz is too narrow for %3 points: neighbouring points "
                              "would lie less than 1 Hz apart; widen the range or measure fewer points")
            .arg(start)
            .arg(stop)
            .arg(total);
    }
    return std::nullopt;
}

std::optional<double> readAttenuator(QStringView text)
{
    bool ok = false;
    const double db = text.trimmed().toDouble(&ok);
    // Not-a-number would pass a "not negative" test; it is no attenuation either.
    if (!ok || !std::isfinite(db) || db < 0)
        return std::nullopt;
    return db;
}

std::pair<std::int64_t, std::int64_t> padBand(std::int64_t start, std::int64_t end, int percent)
{
    if (percent <= 0)
        return {start, end};
    // Example: 14000000 to 14350000 at 10 percent pads 35000 Hz on each side, giving 13965000 to
    // 14385000; 100 to 1100 at 50 percent pads 500, so the start clips to 1.
    const std::int64_t pad = roundHalfEven(static_cast<double>(end - start) * percent / 100.0);
    return {std::max<std::int64_t>(1, start - pad), end + pad};
}

}  // namespace wavelore
