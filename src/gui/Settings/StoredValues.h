#pragma once
// Reading typed values from a settings store that a user, a crash or another version may
// have damaged. An absent key gives the fallback quietly; a value that is present but not
// of the kind asked for gives the fallback and one warning naming the key, and the user is
// told (with a copy of the file kept, see reportDamagedSetting).

#include <QColor>
#include <QList>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace wavelore::stored {

// The one report of a damaged value.
void warnDamaged(const QSettings &settings, const QString &key);

// "true"/"false" as Qt writes them, or 1/0.
std::optional<bool> boolFromSetting(const QVariant &value);
// A colour as Qt writes it, or a colour name typed by hand ("#ff0000", "red").
std::optional<QColor> colorFromSetting(const QVariant &value);
// A list of finite numbers; a single number counts as a list of one.
std::optional<QList<double>> numbersFromSetting(const QVariant &value);

bool readBool(const QSettings &settings, const QString &key, bool fallback);
// A whole number from lowest to highest.
int readInt(const QSettings &settings, const QString &key, int fallback, int lowest, int highest);
QColor readColor(const QSettings &settings, const QString &key, const QColor &fallback);
// One of the given texts.
QString readChoice(const QSettings &settings, const QString &key, const QString &fallback,
                   const QStringList &choices);

}  // namespace wavelore::stored
