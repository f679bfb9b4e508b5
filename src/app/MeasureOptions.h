#pragma once
// The command line of "wavelore measure": a sweep of an instrument without a window,
// written as a Touchstone or CSV file.

#include "app/SimulatorChoice.h"
#include "core/Calibration.h"
#include "core/QuantityCsv.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <string>

namespace wavelore {

enum class OutputFormat { s1p, s2p, csv };

struct MeasureOptions {
    QString port;                             // --port: a serial device path
    std::optional<SimulatorChoice> simulate;  // --simulate[=MODEL], --simulate-fault
    std::int64_t start = 0;                   // hertz
    std::int64_t stop = 0;
    std::optional<int> points;  // per segment; default the instrument's
    int segments = 1;
    bool logarithmic = false;
    int average = 1;      // sweeps of each segment averaged
    QString calibration;  // empty: none
    // --correction: how S21 is corrected; none: as the calibration file says.
    std::optional<TransmissionCorrection> correction;
    // --reverse-file: an uncorrected sweep of the device turned around, at the same
    // frequencies; with it all four parameters are corrected and written.
    QString reverseFile;
    OutputFormat format = OutputFormat::s2p;
    // --quantities: CSV of these columns instead of the raw parameters.
    std::optional<QuantityList> quantities;
    QString output;  // empty: standard output
    QString record;  // --record: the conversation with the instrument goes here; empty: none
    QString limits;  // --limits: a limits file the result is judged by; empty: none
    bool debug = false;
    std::optional<std::string> debugFile;
};

// Status of a measurement: done, failed (instrument or file), a usage error, or done
// with a limit of --limits failed.
enum MeasureStatus { MEASURE_OK = 0, MEASURE_FAILED = 1, MEASURE_USAGE = 2, MEASURE_LIMIT_FAILED = 3 };

// Options to measure with, or the end of the process with what to print.
struct MeasureCommand {
    std::optional<MeasureOptions> options;
    int exitStatus = MEASURE_OK;
    std::string out;
    std::string err;
};

// arguments as the process got them: the program, "measure", then the options.
MeasureCommand parseMeasureCommand(const QStringList &arguments);

std::string measureUsageText();
std::string measureHelpText();
// The value of --correction ("simple", "enhanced"); none for any other word.
std::optional<TransmissionCorrection> correctionNamed(const QString &kind);

// The command line as text, for the parsers of the command-line programs.
QStringList commandArguments(int argc, char **argv);
// What a command's parser wrote, to standard output and error.
void printParserOutput(const std::string &out, const std::string &err);
// Logging as the options ask; MEASURE_FAILED, said on standard error, when it cannot start.
std::optional<int> startLogging(const char *command, bool debug, const std::optional<std::string> &debugFile);
// Both, for a parsed command line: the status to end with when the command stops there.
template <class Parsed>
std::optional<int> startCommand(const char *command, const Parsed &parsed)
{
    printParserOutput(parsed.out, parsed.err);
    if (!parsed.options)
        return parsed.exitStatus;
    return startLogging(command, parsed.options->debug, parsed.options->debugFile);
}

}  // namespace wavelore
