#pragma once
// "wavelore convert": a saved sweep turned into another file without an instrument:
// corrected with a calibration file, written as Touchstone, as CSV of chosen quantities,
// or as a report.

#include "app/MeasureOptions.h"
#include "core/QuantityCsv.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <ostream>
#include <string>

namespace wavelore {

enum class ConvertFormat { s1p, s2p, csv, pdf };

struct ConvertOptions {
    QString input;
    QString calibration;  // empty: none
    std::optional<TransmissionCorrection> correction;
    std::optional<QuantityList> quantities;  // CSV columns; none: every quantity known
    QString limits;  // --limits: a limits file the sweep is judged by; empty: none
    QString output;
    ConvertFormat format = ConvertFormat::csv;
    bool debug = false;
    std::optional<std::string> debugFile;
};

struct ConvertCommand {
    std::optional<ConvertOptions> options;
    int exitStatus = MEASURE_OK;
    std::string out;
    std::string err;
};

// arguments as the process got them: the program, "convert", then the options.
ConvertCommand parseConvertCommand(const QStringList &arguments);
std::string convertUsageText();
std::string convertHelpText();

// What a converted sweep holds, for a report.
struct ConvertedSweep {
    QString input;
    QString calibration;  // the file applied, or empty
    DataList s11;
    DataList s21;
};
// Writes a report of a sweep to a PDF file; IoError or ValueError with the reason.
using ReportWriter = std::function<void(const ConvertedSweep &sweep, const QString &path)>;

// Runs one conversion; the one-line reason of a failure goes to err. Returns a MeasureStatus.
// Without a report writer a PDF output is refused.
int convert(const ConvertOptions &options, std::ostream &err, const ReportWriter &report = {});

// "wavelore convert ...": parses, sets up logging, converts.
int runConvertCommand(int argc, char **argv, const ReportWriter &report = {});

}  // namespace wavelore
