#pragma once
// Limits files: the JSON text of LimitSet on disk.

#include "core/Limits/LimitSet.h"

#include <QString>

namespace wavelore::limits {

// The file's limits, or why there are none (unreadable, or not a limits file).
ReadResult readLimitsFile(const QString &path);
// Written safely (the previous file stays when writing fails); IoError on failure.
void writeLimitsFile(const QString &path, const LimitSet &set);

}  // namespace wavelore::limits
