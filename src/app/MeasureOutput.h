#pragma once
// The text of a command-line measurement in the chosen format: Touchstone with one or
// four parameters as the window exports them, or CSV for spreadsheets.

#include "app/MeasureOptions.h"
#include "core/RFTools.h"

#include <string>

namespace wavelore {

// ValueError when the lists' frequencies do not match. S12 and S22, when known (a device
// also measured turned around), are written as well; otherwise a Touchstone file carries
// zeros in their place and CSV leaves their columns out.
std::string measurementText(OutputFormat format, const DataList &s11, const DataList &s21,
                            const DataList *s12 = nullptr, const DataList *s22 = nullptr);

}  // namespace wavelore
