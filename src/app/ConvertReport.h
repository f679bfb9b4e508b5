#pragma once
// The report of "wavelore convert ... --output OUT.pdf": the main window's default chart grid
// drawn from the file's lists, with what is known of the file.

#include "app/ConvertCommand.h"

namespace wavelore {

// Needs a QApplication (charts are widgets; an offscreen one serves).
void writeConvertedReport(const ConvertedSweep &sweep, const QString &path);

}  // namespace wavelore
