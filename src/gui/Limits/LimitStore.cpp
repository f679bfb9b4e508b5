/*
 * Holds the limit set in force. It loads the set once from the settings at construction, and on
 * each change writes it back as JSON text and emits limitsChanged. merge goes through setLimits,
 * so both paths store and announce.
 */
#include "gui/Limits/LimitStore.h"

#include "gui/Settings/StoredValues.h"

#include <QSettings>

namespace wavelore {

LimitStore::LimitStore(QSettings &settings, QObject *parent) : QObject(parent), settings_(settings)
{
    if (!settings_.contains(KEY_LIMITS))
        return;
    const limits::ReadResult read = limits::fromJson(settings_.value(KEY_LIMITS).toString().toUtf8());
    if (read.limits)
        limits_ = *read.limits;
    else
        stored::warnDamaged(settings_, QString::fromLatin1(KEY_LIMITS));
}

void LimitStore::setLimits(const limits::LimitSet &set)
{
    limits_ = set;
    // An empty set removes the key, so the next start finds nothing to parse and no damage to warn
    // about.
    if (limits_.empty())
        settings_.remove(KEY_LIMITS);
    else
        settings_.setValue(KEY_LIMITS, QString::fromUtf8(limits::toJson(limits_)));
    emit limitsChanged(limits_);
}

void LimitStore::merge(const limits::LimitSet &set)
{
    limits::LimitSet merged = limits_;
    for (const auto &[kind, segments] : set.byKind())
        merged.setSegments(kind, segments);
    setLimits(merged);
}

}  // namespace wavelore
