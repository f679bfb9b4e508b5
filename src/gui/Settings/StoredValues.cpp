/*
 * Checking readers for the settings stores. Each reader returns the fallback when the key is
 * absent. It also returns the fallback, with a damaged-setting report, when the stored value does
 * not parse or is out of range. The *FromSetting functions do the parsing into std::optional, and
 * readOr joins them to the key lookup and the report. DisplaySettings and BandsModel read their
 * values through these readers.
 */
#include "gui/Settings/StoredValues.h"

#include "core/Logging.h"
#include "core/Settings/Store.h"

#include <cmath>

namespace wavelore::stored {

namespace {
const log::Logger &logger()
{
    return log::getLogger("Settings");
}

// The value, or the fallback with a warning when read() finds it damaged.
template <class T, class Read>
T readOr(const QSettings &settings, const QString &key, const T &fallback, Read read)
{
    // An absent key is the normal first-run case and is not reported.
    if (!settings.contains(key))
        return fallback;
    const std::optional<T> value = read(settings.value(key));
    if (!value) {
        warnDamaged(settings, key);
        return fallback;
    }
    return *value;
}
}  // namespace

void warnDamaged(const QSettings &settings, const QString &key)
{
    reportDamagedSetting(settings, key);
}

std::optional<bool> boolFromSetting(const QVariant &value)
{
    // A value set during this run comes back as a bool variant, while one read from an INI file
    // comes back as text, so both forms are accepted.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    // Case and surrounding spaces are ignored, so "True" and " 1 " parse, but "yes" does not.
    const QString text = value.toString().trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("1"))
        return true;
    if (text == QLatin1String("false") || text == QLatin1String("0"))
        return false;
    return std::nullopt;
}

std::optional<QColor> colorFromSetting(const QVariant &value)
{
    const QColor color =
        value.typeId() == QMetaType::QColor ? value.value<QColor>() : QColor::fromString(value.toString());
    if (!color.isValid())
        return std::nullopt;
    return color;
}

std::optional<QList<double>> numbersFromSetting(const QVariant &value)
{
    QList<double> numbers;
    const auto take = [&numbers](const QVariant &item) {
        bool ok = false;
        const double number = item.typeId() == QMetaType::QString ? item.toString().trimmed().toDouble(&ok)
                                                                  : item.toDouble(&ok);
        // NaN and infinities are rejected as well as text that does not parse.
        if (!ok || !std::isfinite(number))
            return false;
        numbers.append(number);
        return true;
    };
    // A list fails as a whole if any item fails, and an empty list gives no numbers. A single
    // value gives a one-element list, so "2" yields [2].
    if (value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList) {
        for (const QVariant &item : value.toList())
            if (!take(item))
                return std::nullopt;
        return numbers;
    }
    if (!take(value))
        return std::nullopt;
    return numbers;
}

bool readBool(const QSettings &settings, const QString &key, bool fallback)
{
    return readOr(settings, key, fallback, boolFromSetting);
}

int readInt(const QSettings &settings, const QString &key, int fallback, int lowest, int highest)
{
    return readOr(settings, key, fallback, [lowest, highest](const QVariant &value) -> std::optional<int> {
        bool ok = false;
        // The bounds are inclusive: with 1 to 10, "1" and "10" pass while "0" and "11" fall back.
        const int number = value.toString().trimmed().toInt(&ok);
        if (!ok || number < lowest || number > highest)
            return std::nullopt;
        return number;
    });
}

QColor readColor(const QSettings &settings, const QString &key, const QColor &fallback)
{
    return readOr(settings, key, fallback, colorFromSetting);
}

QString readChoice(const QSettings &settings, const QString &key, const QString &fallback,
                   const QStringList &choices)
{
    return readOr(settings, key, fallback, [&choices](const QVariant &value) -> std::optional<QString> {
        const QString text = value.toString();
        // The text must match a choice exactly; case and spaces are not normalised.
        if (!choices.contains(text))
            return std::nullopt;
        return text;
    });
}

}  // namespace wavelore::stored
