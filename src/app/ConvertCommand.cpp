/*
 * Carries out "wavelore convert". parseConvertCommand checks the arguments into ConvertOptions, or
 * returns help or a usage error with a status. convert then works in a fixed order: it refuses a
 * report it cannot write, reads the limits file, loads the Touchstone input, and applies an
 * optional calibration in place. Only after that does it write the output in the format chosen by
 * the suffix, and it judges the limits last. runConvertCommand joins the two through startCommand
 * and makes sure a Qt application object exists while converting.
 */
#include "app/ConvertCommand.h"

#include "app/MeasureOutput.h"
#include "app/Measurement.h"
#include "core/Errors.h"
#include "core/FileIO.h"
#include "core/Logging.h"
#include "core/Touchstone.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <iostream>

namespace wavelore {

std::string convertUsageText()
{
    return "usage: wavelore convert IN.s1p|IN.s2p [--calibration FILE [--correction simple|enhanced]]\n"
           "                        [--quantities LIST] [--limits FILE]\n"
           "                        --output OUT.csv|OUT.s1p|OUT.s2p|OUT.pdf\n";
}

std::string convertHelpText()
{
    return convertUsageText() +
           "\n"
           "Converts a saved sweep without an instrument: applies a calibration to raw data, or\n"
           "writes a sweep as CSV of chosen quantities, as Touchstone or as a PDF report. Status 0\n"
           "on success, 1 when a file cannot be read, used or written (the output file is then\n"
           "neither written nor changed), 2 on a usage error, 3 when the sweep fails a limit of\n"
           "--limits (the output file is written as usual).\n"
           "\n"
           "options:\n"
           "  -h, --help            show this help message and exit\n"
           "  --calibration FILE    correct the sweep with this calibration file; the sweep must\n"
           "                        have been saved without a calibration\n"
           "  --correction simple|enhanced\n"
           "                        how S21 is corrected (default: as the calibration file says)\n"
           "  --quantities LIST     CSV columns, separated by commas (default: every quantity the\n"
           "                        file holds)\n"
           "  --limits FILE         judge the sweep by this limits file (as exported by a\n"
           "                        chart's \"Limits ...\" dialog): \"PASS\", or one \"FAIL: \" line\n"
           "                        per failing segment, on standard error\n"
           "  --output FILE         output file; its suffix chooses the format\n"
           "  -d, --debug           show debug logging on standard error\n"
           "  -D DEBUG_FILE, --debug-file DEBUG_FILE\n"
           "                        append debug logging to this file\n"
           "\n"
           "quantities (column name, meaning and unit):\n" +
           quantityHelpText() +
           "\n"
           "example:\n"
           "  wavelore convert raw.s2p --calibration bench.cal --quantities freq_Hz,s11_vswr --output vswr.csv\n";
}

namespace {

// The suffix after the last dot, in lower case, chooses the format. So "Out.CSV" is CSV, and a
// name without a known suffix gives nullopt.
std::optional<ConvertFormat> formatOfSuffix(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QStringLiteral("s1p"))
        return ConvertFormat::s1p;
    if (suffix == QStringLiteral("s2p"))
        return ConvertFormat::s2p;
    if (suffix == QStringLiteral("csv"))
        return ConvertFormat::csv;
    if (suffix == QStringLiteral("pdf"))
        return ConvertFormat::pdf;
    return std::nullopt;
}

const log::Logger &logger()
{
    return log::getLogger("Convert");
}

}  // namespace

ConvertCommand parseConvertCommand(const QStringList &arguments)
{
    ConvertCommand result;
    auto fail = [&](const QString &message) {
        result.exitStatus = MEASURE_USAGE;
        result.err = convertUsageText() + "wavelore convert: error: " + message.toStdString() + "\n";
        return result;
    };
    // Drops "convert" but keeps the program name, which the parser treats as the application name.
    // For example, {wavelore, convert, in.s2p, --output, o.csv} becomes {wavelore, in.s2p,
    // --output, o.csv}.
    QStringList rest{arguments.value(0)};
    rest << arguments.mid(2);

    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    const QCommandLineOption help(QStringList{"h", "help"});
    const QCommandLineOption calibration(QStringLiteral("calibration"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption correction(QStringLiteral("correction"), QString(), QStringLiteral("KIND"));
    const QCommandLineOption quantityList(QStringLiteral("quantities"), QString(), QStringLiteral("LIST"));
    const QCommandLineOption output(QStringLiteral("output"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption limits(QStringLiteral("limits"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption debug(QStringList{"d", "debug"});
    const QCommandLineOption debugFile(QStringList{"D", "debug-file"}, QString(), QStringLiteral("DEBUG_FILE"));
    parser.addOptions({help, calibration, correction, quantityList, limits, output, debug, debugFile});
    if (!parser.parse(rest))
        return fail(parser.errorText());
    if (parser.isSet(help)) {
        result.out = convertHelpText();
        return result;
    }
    const QStringList inputs = parser.positionalArguments();
    // Exactly one positional argument is allowed. None asks for the file, and any extra ones are
    // listed after the first.
    if (inputs.size() != 1)
        return fail(inputs.isEmpty() ? QStringLiteral("give the sweep file to convert")
                                     : QStringLiteral("unrecognized arguments: ") + inputs.mid(1).join(' '));
    ConvertOptions options;
    options.input = inputs.front();
    const QString inputSuffix = QFileInfo(options.input).suffix().toLower();
    // Only Touchstone input is accepted, in any letter case.
    if (inputSuffix != QStringLiteral("s1p") && inputSuffix != QStringLiteral("s2p"))
        return fail(QStringLiteral("%1: the sweep to convert is a Touchstone file, .s1p or .s2p").arg(options.input));

    options.calibration = parser.value(calibration);
    if (parser.isSet(calibration) && options.calibration.isEmpty())
        return fail(QStringLiteral("argument --calibration: expected a file name"));
    // This comes after --calibration has been read, because a correction without a calibration
    // file is refused.
    if (parser.isSet(correction)) {
        if (options.calibration.isEmpty())
            return fail(QStringLiteral("argument --correction needs --calibration FILE"));
        // correctionNamed gives no value for a name it does not know, which becomes a usage error.
        options.correction = correctionNamed(parser.value(correction));
        if (!options.correction)
            return fail(QStringLiteral("argument --correction: \"%1\" is not one of simple, enhanced")
                            .arg(parser.value(correction)));
    }
    options.limits = parser.value(limits);
    if (parser.isSet(limits) && options.limits.isEmpty())
        return fail(QStringLiteral("argument --limits: expected a file name"));
    options.output = parser.value(output);
    if (options.output.isEmpty())
        return fail(QStringLiteral("argument --output FILE is required"));
    // The output's suffix is checked here, so every later branch can rely on options.format
    // matching it.
    const auto format = formatOfSuffix(options.output);
    if (!format)
        return fail(QStringLiteral("argument --output: %1 does not end in .csv, .s1p, .s2p or .pdf").arg(options.output));
    options.format = *format;
    // Quantities are only allowed for CSV output. A name that parseQuantityList rejects is thrown
    // as an exception and becomes a usage error carrying its message.
    if (parser.isSet(quantityList)) {
        if (options.format != ConvertFormat::csv)
            return fail(QStringLiteral("argument --quantities needs a .csv output"));
        try {
            options.quantities = parseQuantityList(parser.value(quantityList).toStdString());
        } catch (const std::exception &error) {
            return fail(QStringLiteral("argument --quantities: ") + QString::fromUtf8(error.what()));
        }
    }
    options.debug = parser.isSet(debug);
    if (parser.isSet(debugFile)) {
        if (parser.value(debugFile).isEmpty())
            return fail(QStringLiteral("argument -D/--debug-file: expected one argument"));
        options.debugFile = parser.value(debugFile).toStdString();
    }
    result.options = std::move(options);
    return result;
}

namespace {

// The failure's words start in lower case after "error: ".
QString reason(const std::exception &error)
{
    // Makes the message fit after "error: " on one line: the first letter is lowered and each
    // newline becomes "; ". For example, "Bad header\nat end" becomes "bad header; at end".
    QString text = QString::fromUtf8(error.what());
    if (!text.isEmpty())
        text[0] = text[0].toLower();
    return text.replace(QLatin1Char('\n'), QStringLiteral("; "));
}

}  // namespace

int convert(const ConvertOptions &options, std::ostream &err, const ReportWriter &report)
{
    // Every failure after parsing is logged, written to err as one line, and returns
    // MEASURE_FAILED.
    const auto fail = [&](const QString &message) {
        logger().error("%s", message);
        err << "wavelore convert: error: " << message.toStdString() << std::endl;
        return MEASURE_FAILED;
    };
    // The default ReportWriter is empty, so PDF output is refused before any file is read.
    if (options.format == ConvertFormat::pdf && !report)
        return fail(QStringLiteral("this program cannot write reports"));
    // A limits file that cannot be used fails before anything is written.
    std::optional<limits::LimitSet> limitSet;
    if (!options.limits.isEmpty()) {
        QString problem;
        // On failure readLimitsOption leaves the optional empty and puts the reason in problem.
        limitSet = readLimitsOption(options.limits, problem);
        if (!limitSet)
            return fail(problem);
    }

    Touchstone file(options.input);
    try {
        file.load();
    } catch (const std::exception &error) {
        return fail(reason(error));
    }
    if (const auto &problem = file.problem())
        return fail(QStringLiteral("%1 cannot be read: %2")
                        .arg(QDir::toNativeSeparators(options.input),
                             QString::fromStdString(problem->line == 0 ? problem->reason
                                                                        : "line " + std::to_string(problem->line) +
                                                                              ": " + problem->reason)));
    // A file without S11 points is refused, so every output below has at least one point.
    if (file.s11data().empty())
        return fail(QStringLiteral("%1 holds no sweep").arg(QDir::toNativeSeparators(options.input)));
    ConvertedSweep sweep{options.input, options.calibration, file.s11data(), file.s21data()};
    // S21 is kept only when it has one point per S11 point. Otherwise it is cleared and the sweep
    // is treated as one-port, which also picks the default CSV columns and refuses .s2p output.
    const bool withS21 = sweep.s21.size() == sweep.s11.size();
    if (!withS21)
        sweep.s21.clear();

    if (!options.calibration.isEmpty()) {
        try {
            const Calibration calibration = loadCalibrationFile(options.calibration, options.correction, false);
            // correctSweep changes sweep.s11 and sweep.s21 in place, so every format below writes
            // the corrected data.
            calibration.correctSweep(sweep.s11, sweep.s21);
        } catch (const std::exception &error) {
            return fail(QStringLiteral("calibration file %1 cannot be used: %2")
                            .arg(QDir::toNativeSeparators(options.calibration), reason(error)));
        }
    }

    try {
        switch (options.format) {
        case ConvertFormat::csv:
            writeQuantityCsv(options.output, options.quantities.value_or(defaultQuantities(withS21)),
                             quantities::samplesOf(sweep.s11, sweep.s21));
            break;
        case ConvertFormat::s1p:
            writeFileSafely(options.output, measurementText(OutputFormat::s1p, sweep.s11, sweep.s21));
            break;
        case ConvertFormat::s2p: {
            // This return leaves from inside the try, and no output file has been written yet.
            if (!withS21)
                return fail(QStringLiteral("%1 holds no S21 for a two-port file").arg(QDir::toNativeSeparators(options.input)));
            // Uncorrected files keep their S12 and S22; corrected ones have none.
            const bool four = options.calibration.isEmpty() && file.s12data().size() == sweep.s11.size() &&
                              file.s22data().size() == sweep.s11.size();
            writeFileSafely(options.output, four ? measurementText(OutputFormat::s2p, sweep.s11, sweep.s21,
                                                                   &file.s12data(), &file.s22data())
                                                 : measurementText(OutputFormat::s2p, sweep.s11, sweep.s21));
            break;
        }
        case ConvertFormat::pdf:
            // The writer reports failures by throwing, and the handler below turns them into
            // MEASURE_FAILED.
            report(sweep, options.output);
            break;
        }
    } catch (const std::exception &error) {
        return fail(reason(error));
    }
    // The count goes to err, not to standard output, and is printed before the limits verdict.
    err << "Wrote " << sweep.s11.size() << " points to " << QDir::toNativeSeparators(options.output).toStdString()
        << std::endl;
    // Without --limits a written output means MEASURE_OK. With --limits the status and the verdict
    // lines come from reportVerdict.
    return limitSet ? reportVerdict(*limitSet, sweep.s11, sweep.s21, err) : MEASURE_OK;
}

int runConvertCommand(int argc, char **argv, const ReportWriter &report)
{
    const ConvertCommand parsed = parseConvertCommand(commandArguments(argc, argv));
    // The dereference of parsed.options below relies on startCommand returning a status whenever
    // parsing gave no options.
    if (const std::optional<int> status = startCommand("convert", parsed))
        return *status;
    std::optional<QCoreApplication> app;
    // A PDF report runs inside the QApplication that runApplication made, so a QCoreApplication is
    // only created when none exists. The optional destroys it when this function returns.
    if (!QCoreApplication::instance())
        app.emplace(argc, argv);
    const int status = convert(*parsed.options, std::cerr, report);
    // Written log output is flushed before the status goes back to the caller.
    log::flush();
    return status;
}

}  // namespace wavelore
