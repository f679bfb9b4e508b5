#pragma once
// The text of a command-line measurement in the chosen format: Touchstone with one or
// four parameters as the window exports them, or CSV for spreadsheets.

#include "app/MeasureOptions.h"
#include "core/RFTools.h"

#include <string>

namespace wavelore {

// ValueError when the lists' frequencies do not match.
std::string measurementText(OutputFormat format, const DataList &s11, const DataList &s21);

}  // namespace wavelore
