/*
 * Builds the one-line texts of a report's facts from the sweep, the instrument, the calibration
 * and the reference. rangeText and counted are shared helpers: the first and last frequency joined
 * by an en dash, and a count with a singular or plural noun. Each fact function returns a fixed
 * word ("no sweep", "not connected" or "none") for missing input before building its text.
 */
#include "core/ReportText.h"

#include "core/Calibration.h"
#include "core/Formatting.h"

namespace wavelore {

namespace {
// The list must not be empty, so callers check that first. It uses the front and back samples, not
// the lowest and highest frequencies.
QString rangeText(const DataList &list)
{
    return format_frequency_space(static_cast<double>(list.front().freq)) + QStringLiteral(" \u2013 ") +
           format_frequency_space(static_cast<double>(list.back().freq));
}

// Only exactly 1 takes the singular, so 0 reads "0 points".
QString counted(qsizetype n, const char *one, const char *many)
{
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromLatin1(n == 1 ? one : many));
}
}  // namespace

QString sweepFact(const DataList &s11, int segments, int averages, int discarded)
{
    if (s11.empty())
        return QStringLiteral("no sweep");
    QString text = rangeText(s11) + QStringLiteral(", ") + counted(static_cast<qsizetype>(s11.size()), "point", "points") +
                   QStringLiteral(" in ") + counted(segments, "segment", "segments") + QStringLiteral(", ");
    // Averages of 0 or 1 read "no averaging", and the discarded count is shown only when averaging
    // is on.
    if (averages < 2)
        return text + QStringLiteral("no averaging");
    text += QStringLiteral("averaging %1 sweeps").arg(averages);
    if (discarded > 0)
        text += QStringLiteral(" (%1 discarded)").arg(discarded);
    return text;
}

QString instrumentFact(const QString &model, const QString &firmware, const QString &serial)
{
    if (model.isEmpty())
        return QStringLiteral("not connected");
    QString text = model;
    if (!firmware.isEmpty())
        text += QStringLiteral(", firmware ") + firmware;
    if (!serial.isEmpty())
        text += QStringLiteral(", serial number ") + serial;
    return text;
}

QString calibrationFact(const Calibration *calibration, const std::optional<QDateTime> &made)
{
    // A null calibration and one that is not a valid one-port calibration both read "none".
    if (!calibration || !calibration->isValid1Port())
        return QStringLiteral("none");
    QStringList standards;
    // Standards are listed in CAL_NAMES order, and only those that hold data.
    for (const std::string_view name : CAL_NAMES)
        if (calibration->data_size(name) > 0)
            standards << QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
    QString text = calibration->source;
    // The date is shown to the minute.
    if (made)
        text += QStringLiteral(", made ") + made->toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    return text + QStringLiteral(", standards: ") + standards.join(QStringLiteral(", "));
}

QString referenceFact(const DataList &reference)
{
    if (reference.empty())
        return QStringLiteral("none");
    return rangeText(reference) + QStringLiteral(", ") +
           counted(static_cast<qsizetype>(reference.size()), "point", "points");
}

}  // namespace wavelore
