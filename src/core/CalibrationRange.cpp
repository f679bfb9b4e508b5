/*
 * Builds the user's texts about the applied calibration: a status line with source, frequency
 * range and record count, and a warning naming the parts of a sweep outside the calibrated range.
 * A calibration counts as applied only when it is non-null, calculated and holds records;
 * otherwise the status reads none and the warning is empty. frequencyRangeText formats every
 * range, choosing SI units from the ends' magnitudes.
 */
#include "core/CalibrationRange.h"

#include <QStringList>

#include <optional>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace wavelore {

namespace {

// The calibrated frequencies' ends, when a calibration is applied.
std::optional<std::pair<std::int64_t, std::int64_t>> calibratedRange(const Calibration *calibration)
{
    if (!calibration || !calibration->isCalculated || calibration->dataset.empty())
        return std::nullopt;
    const auto &freqs = calibration->dataset.frequencies();
    return std::pair{freqs.front(), freqs.back()};
}

QString sourceName(const Calibration &calibration)
{
    // Only the assistant's long name is shortened for the status line; any other source is shown
    // as stored.
    if (calibration.source == QStringLiteral("Calibration assistant"))
        return QStringLiteral("assistant");
    return calibration.source;
}

}  // namespace

QString frequencyRangeText(std::int64_t from, std::int64_t to)
{
    struct Unit {
        double scale;
        const char16_t *name;
    };
    // Largest scale first, so the first scale the size reaches is the unit.
    static constexpr std::array<Unit, 4> UNITS = {
        {{1e9, u"GHz"}, {1e6, u"MHz"}, {1e3, u"kHz"}, {1, u"Hz"}}};
    const auto unitOf = [](std::int64_t f) {
        const double size = std::abs(static_cast<double>(f));
        // The search stops before Hz, which becomes the fallback for sizes under 1 kHz, 0
        // included: 2.7e9 gives GHz, 500 gives Hz.
        return *std::find_if(UNITS.begin(), UNITS.end() - 1, [size](const Unit &u) { return size >= u.scale; });
    };
    const auto number = [](std::int64_t f, const Unit &unit) {
        // Seven significant digits drop trailing zeros: 1500000 in MHz prints "1.5".
        return QString::number(static_cast<double>(f) / unit.scale, 'g', 7);
    };
    const auto withUnit = [&number](std::int64_t f, const Unit &unit) {
        return number(f, unit) + ' ' + QString::fromUtf16(unit.name);
    };
    // The larger magnitude picks the shared unit, so 1 MHz to 60 MHz prints in MHz.
    const Unit upper = unitOf(std::abs(from) > std::abs(to) ? from : to);
    if (from == to)
        return withUnit(from, upper);
    const Unit lower = unitOf(std::abs(from) > std::abs(to) ? to : from);
    // One unit for both when they share it (or one end is 0): "1–60 MHz".
    if (lower.scale == upper.scale || from == 0 || to == 0)
        return number(from, upper) + QChar(0x2013) + withUnit(to, upper);
    // Differing units: 50000 and 2700000000 give "50 kHz–2.7 GHz".
    return withUnit(from, unitOf(from)) + QChar(0x2013) + withUnit(to, unitOf(to));
}

QString calibrationStateText(const Calibration *calibration)
{
    const auto range = calibratedRange(calibration);
    if (!range)
        return QStringLiteral("Calibration: none");
    // An applied calibration has at least two frequencies to interpolate between.
    return QStringLiteral("Calibration: %1, %2, %3 points")
        .arg(sourceName(*calibration), frequencyRangeText(range->first, range->second))
        .arg(calibration->dataset.size());
}

QString calibrationRangeWarning(const Calibration *calibration, std::int64_t start, std::int64_t stop)
{
    const auto range = calibratedRange(calibration);
    if (!range)
        return {};
    // A sweep given stop first is measured against the same range.
    if (start > stop)
        std::swap(start, stop);
    QStringList outside;
    // The outside part is clipped at the calibrated edge: a 0.5–0.8 MHz sweep against 1–60 MHz
    // names "0.5–0.8 MHz", one reaching 5 MHz names "0.5–1 MHz".
    if (start < range->first)
        outside << frequencyRangeText(start, std::min(stop, range->first));
    if (stop > range->second)
        outside << frequencyRangeText(std::max(start, range->second), stop);
    if (outside.isEmpty())
        return {};
    return QStringLiteral("Calibrated %1: %2 %3 not corrected accurately")
        .arg(frequencyRangeText(range->first, range->second), outside.join(QStringLiteral(" and ")),
             outside.size() == 1 ? QStringLiteral("is") : QStringLiteral("are"));
}

}  // namespace wavelore
