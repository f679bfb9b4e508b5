/*
 * Describes a frequency sweep of segments times points between start and end, with a Properties
 * object holding the name, mode, averages and logarithmic flag. Construction runs check(), which
 * throws ValueError for illegal settings. get_frequencies asks get_index_range for each segment's
 * bounds, linear or logarithmic, and spreads the points in each segment with half-to-even
 * rounding. Sweeps built without properties all share one default Properties object.
 */
#include "core/Settings/Sweep.h"

#include "core/Errors.h"
#include "core/Logging.h"
#include "core/NumberText.h"

#include <cmath>
#include <vector>

namespace wavelore {

namespace {
const log::Logger &logger()
{
    return log::getLogger("Settings.Sweep");
}

// Nearest whole number to a / b (b > 0), an exact half going to the even neighbour.
std::int64_t roundDivide(std::int64_t a, std::int64_t b)
{
    std::int64_t q = a / b;
    std::int64_t r = a % b;
    if (r < 0) {  // floor division
        --q;
        r += b;
    }
    const std::int64_t twice = 2 * r;
    if (twice > b || (twice == b && (q % 2 != 0)))
        ++q;
    return q;
}

QString quoted(const QString &text)
{
    QString out = text;
    // Backslashes are doubled before quotes are escaped, so the added escapes are not doubled. For
    // example, it's becomes 'it\'s'.
    out.replace('\\', QStringLiteral("\\\\")).replace('\'', QStringLiteral("\\'"));
    return '\'' + out + '\'';
}
}  // namespace

QString sweepModeText(SweepMode mode)
{
    switch (mode) {
    case SweepMode::SINGLE:
        return QStringLiteral("SweepMode.SINGLE");
    case SweepMode::CONTINOUS:
        return QStringLiteral("SweepMode.CONTINOUS");
    case SweepMode::AVERAGE:
        return QStringLiteral("SweepMode.AVERAGE");
    }
    // Reached only by a value outside the three enumerators.
    return QStringLiteral("SweepMode.SINGLE");
}

Properties::Properties(const QString &name, SweepMode mode, Averages averages, bool logarithmic)
    : name_(std::make_shared<const QString>(name)), mode_(mode), averages_(averages),
      logarithmic_(logarithmic)
{
}

QString Properties::name() const
{
    return *name_.load();
}

void Properties::setName(const QString &name)
{
    // The name is replaced as a whole with a new shared string, and name() reads it back through
    // load().
    name_.store(std::make_shared<const QString>(name));
}

QString Properties::toString() const
{
    const Averages avg = averages();
    return QStringLiteral("Properties(%1, %2, (%3, %4), %5)")
        .arg(quoted(name()), sweepModeText(mode()))
        .arg(avg.count)
        .arg(avg.discard)
        .arg(logarithmic() ? QStringLiteral("True") : QStringLiteral("False"));
}

std::shared_ptr<Properties> Sweep::defaultProperties()
{
    // Shared by every sweep built without properties, so setName on it shows in all of them.
    static const std::shared_ptr<Properties> shared = std::make_shared<Properties>();
    return shared;
}

// check() throws before the debug line is logged, so only legal sweeps are logged.
Sweep::Sweep(std::int64_t start_, std::int64_t end_, int points_, int segments_,
             std::shared_ptr<Properties> properties_)
    : start(start_), end(end_), points(points_), segments(segments_),
      properties(properties_ ? std::move(properties_) : defaultProperties())
{
    check();
    logger().debug("%s", toString());
}

std::int64_t Sweep::stepsize() const
{
    // The product is taken in 64 bits so large point counts cannot overflow int. For example, a
    // span of 1000 with 11 points in 1 segment gives a total of 10 and a step of 100.
    const std::int64_t total = static_cast<std::int64_t>(points) * segments - 1;
    if (total <= 0)
        return 0;
    return roundDivide(span(), total);
}

void Sweep::check() const
{
    // At least two points overall and a step of at least 1 are required. For example, a span of 5
    // with 11 points gives roundDivide(5, 10), an exact half with even q, so 0, which is illegal.
    const bool legal = segments > 0 && points > 0 && start > 0 && end > 0 &&
                       static_cast<std::int64_t>(points) * segments > 1 && stepsize() >= 1;
    if (!legal)
        throw ValueError(("Illegal sweep settings: " + toString()).toStdString());
}

Sweep Sweep::copy() const
{
    return Sweep(start, end, points, segments, properties);
}

bool Sweep::operator==(const Sweep &other) const
{
    // Properties are compared by pointer, so equal but separate Properties objects make two sweeps
    // differ.
    return start == other.start && end == other.end && points == other.points && segments == other.segments &&
           properties == other.properties;
}

std::pair<std::int64_t, std::int64_t> Sweep::get_index_range(int index) const
{
    std::int64_t first = 0;
    std::int64_t last = 0;
    if (!properties->logarithmic()) {
        const std::int64_t step = stepsize();
        // Segment index starts index times points steps after start and spans points minus 1
        // steps.
        first = start + static_cast<std::int64_t>(index) * points * step;
        last = first + static_cast<std::int64_t>(points - 1) * step;
    } else {
        const double spanD = static_cast<double>(span());
        // f(0) is 0 and f(segments) is 1, so the bounds split the span. With 3 segments, f gives
        // about 0, 0.21, 0.5 and 1, so each segment is wider than the one before.
        const auto f = [this](int k) {
            return 1.0 - std::log(static_cast<double>(segments + 1 - k)) /
                             std::log(static_cast<double>(segments + 1));
        };
        first = start + roundHalfEven(spanD * f(index));
        last = start + roundHalfEven(spanD * f(index + 1));
    }
    logger().debug("get_index_range(%d) -> (%lld, %lld)", index, static_cast<long long>(first),
                   static_cast<long long>(last));
    return {first, last};
}

std::vector<std::int64_t> Sweep::get_frequencies() const
{
    std::vector<std::int64_t> out;
    // Yields an empty list instead of reserving a negative count.
    if (points <= 0 || segments <= 0)
        return out;
    out.reserve(static_cast<std::size_t>(points) * static_cast<std::size_t>(segments));
    for (int i = 0; i < segments; ++i) {
        const auto [s, e] = get_index_range(i);
        // The step is (e − s) / points, so the last point lies one step below e. For example, s 0,
        // e 90 and 10 points give 0, 9, …, 81.
        const double step = static_cast<double>(e - s) / points;
        double running = static_cast<double>(s);
        for (int k = 0; k < points; ++k) {
            out.push_back(roundHalfEven(running));
            running += step;
        }
    }
    return out;
}

QString Sweep::toString() const
{
    return QStringLiteral("Sweep(%1, %2, %3, %4, %5)")
        .arg(start)
        .arg(end)
        .arg(points)
        .arg(segments)
        .arg(properties->toString());
}

}  // namespace wavelore
