#pragma once
// The texts of a measurement report: what was measured, with what and how corrected.

#include "core/RFTools.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

#include <utility>
#include <vector>

namespace wavelore {

class Calibration;

// One line of the report's facts: a label and its text.
using ReportFact = std::pair<QString, QString>;

// "1.000 MHz – 30.000 MHz, 202 points in 2 segments, averaging 3 sweeps (1 discarded)";
// "no sweep" for an empty list. averages below 2 read "no averaging".
QString sweepFact(const DataList &s11, int segments, int averages, int discarded);
// Model and firmware, and the serial number when the instrument tells one; "not connected"
// for an empty model.
QString instrumentFact(const QString &model, const QString &firmware, const QString &serial);
// "none", or the source (a file name), the date it was made (a file's date) and the
// standards it holds.
QString calibrationFact(const Calibration *calibration, const std::optional<QDateTime> &made);
// The reference's range and points, or "none".
QString referenceFact(const DataList &reference);

}  // namespace wavelore
