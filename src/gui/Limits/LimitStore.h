#pragma once
// The limit lines in force, kept in the main settings store beside the display settings (as
// the JSON text of a limits file) and announced to whoever draws or judges them.

#include "core/Limits/LimitSet.h"

#include <QObject>

class QSettings;

namespace wavelore {

class LimitStore : public QObject {
    Q_OBJECT
public:
    static constexpr auto KEY_LIMITS = "Limits";

    // Reads the stored limits; a damaged value gives none and a warning.
    explicit LimitStore(QSettings &settings, QObject *parent = nullptr);

    const limits::LimitSet &limits() const { return limits_; }
    // Keeps, stores and announces the set.
    void setLimits(const limits::LimitSet &set);
    // The kinds of a set replace those in force; other kinds stay.
    void merge(const limits::LimitSet &set);

signals:
    void limitsChanged(const wavelore::limits::LimitSet &set);

private:
    QSettings &settings_;
    limits::LimitSet limits_;
};

}  // namespace wavelore
