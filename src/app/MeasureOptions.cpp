/*
 * Parses the arguments of the measure command into MeasureOptions, or into the text and exit
 * status to stop with. A bare or "=" form of --simulate is taken out by hand first, and
 * QCommandLineParser reads the rest. Each option is then checked in turn, and the first failure
 * returns the usage text plus one error line with status MEASURE_USAGE. A help request returns its
 * text with status 0 and no options. The helpers at the end print what a parser produced and start
 * logging, for the command-line programs.
 */
#include "app/MeasureOptions.h"

#include "app/ProgramRecording.h"
#include "core/Formatting.h"
#include "core/Logging.h"
#include "core/Settings/SweepInputs.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include <cstdio>

namespace wavelore {

// The help text and every usage error share this text.
std::string measureUsageText()
{
    return "usage: wavelore measure (--port DEVICE | --simulate[=MODEL]) --start FREQ --stop FREQ\n"
           "                        [--points N] [--segments N] [--log] [--average N]\n"
           "                        [--calibration FILE [--correction simple|enhanced] [--reverse-file FILE]]\n"
           "                        [--format s1p|s2p|csv] [--quantities LIST] [--output FILE]\n"
           "                        [--limits FILE] [--record FILE]\n";
}

// The match is exact and case-sensitive, so "Simple" gives none.
std::optional<TransmissionCorrection> correctionNamed(const QString &kind)
{
    if (kind == QStringLiteral("simple"))
        return TransmissionCorrection::Simple;
    if (kind == QStringLiteral("enhanced"))
        return TransmissionCorrection::Enhanced;
    return std::nullopt;
}

std::string measureHelpText()
{
    return measureUsageText() +
           "\n"
           "Connects to an instrument, identifies it, sweeps a frequency range with the same\n"
           "sweep task, drivers and calibration as the window, and writes the result. Progress\n"
           "goes to standard error. Status 0 on success, 1 when the instrument or a file fails\n"
           "(an output file is then neither written nor changed), 2 on a usage error, 3 when\n"
           "the result fails a limit of --limits (the output file is written as usual).\n"
           "\n"
           "options:\n"
           "  -h, --help            show this help message and exit\n"
           "  --port DEVICE         serial device of the instrument, such as /dev/ttyACM0\n"
           "  --simulate[=MODEL]    measure a simulated instrument instead (see wavelore --help\n"
           "                        for the models); it measures a band-pass filter at 28.5 MHz\n"
           "  --simulate-fault KIND make the simulated instrument misbehave\n"
           "  --start FREQ          first frequency, as the sweep panel takes it: 1M, 30MHz, 2.4G\n"
           "  --stop FREQ           last frequency\n"
           "  --points N            points per segment (default: the instrument's)\n"
           "  --segments N          segments swept one after the other (default 1)\n"
           "  --log                 logarithmic sweep\n"
           "  --average N           average N sweeps of each segment (default 1, at most 100)\n"
           "  --calibration FILE    apply this calibration file (as saved by the calibration window)\n"
           "  --correction simple|enhanced\n"
           "                        how S21 is corrected (default: as the calibration file says):\n"
           "                        simple takes out isolation and tracking; enhanced also the\n"
           "                        port matches, exactly for devices that look alike from both ends\n"
           "  --reverse-file FILE   a Touchstone file of the device turned around (its port 2 on\n"
           "                        port 1), measured without --calibration at the same frequencies:\n"
           "                        all four parameters are then corrected and written\n"
           "  --format s1p|s2p|csv  output format (default: from the output file's suffix, else s2p)\n"
           "  --quantities LIST     write CSV of these columns, separated by commas, such as\n"
           "                        freq_Hz,s11_return_loss_dB,s11_vswr (wavelore convert --help\n"
           "                        lists every quantity with its unit)\n"
           "  --output FILE         output file (default, or -: standard output)\n"
           "  --limits FILE         judge the result by this limits file (as exported by a\n"
           "                        chart's \"Limits ...\" dialog): \"PASS\", or one \"FAIL: \" line\n"
           "                        per failing segment, on standard error\n"
           + std::string(RECORD_HELP) +
           "  -d, --debug           show debug logging on standard error\n"
           "  -D DEBUG_FILE, --debug-file DEBUG_FILE\n"
           "                        append debug logging to this file\n"
           "\n"
           "example:\n"
           "  wavelore measure --port /dev/ttyACM0 --start 1M --stop 30M --segments 2 --output filter.s2p\n";
}

namespace {

// The name is lower-cased first, so both --format CSV and an output suffix such as out.S2P are
// recognised.
std::optional<OutputFormat> formatNamed(const QString &name)
{
    const QString lower = name.toLower();
    if (lower == QStringLiteral("s1p"))
        return OutputFormat::s1p;
    if (lower == QStringLiteral("s2p"))
        return OutputFormat::s2p;
    if (lower == QStringLiteral("csv"))
        return OutputFormat::csv;
    return std::nullopt;
}

}  // namespace

MeasureCommand parseMeasureCommand(const QStringList &arguments)
{
    MeasureCommand result;
    // Fills the shared result with status 2 and the usage text plus one error line, then returns a
    // copy, so each check can write return fail(...) and leave options empty.
    auto fail = [&](const QString &message) {
        result.exitStatus = MEASURE_USAGE;
        result.err = measureUsageText() + "wavelore measure: error: " + message.toStdString() + "\n";
        return result;
    };

    // "--simulate" takes its value only after "=": taken out before the parser sees it.
    std::optional<QString> simulateValue;
    // Element 0, the program name, is kept because QCommandLineParser::parse skips the first
    // entry; element 1, the word measure, is dropped by starting the loop at 2.
    QStringList rest{arguments.value(0)};
    for (qsizetype i = 2; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        // A bare --simulate gives an empty value, meaning the default model; for --simulate=X the
        // text after the 11-character prefix "--simulate=" is kept.
        if (argument == QStringLiteral("--simulate"))
            simulateValue = QString();
        else if (argument.startsWith(QStringLiteral("--simulate=")))
            simulateValue = argument.mid(11);
        else
            rest << argument;
    }

    QCommandLineParser parser;
    // Compacted short options let "-dD FILE" read as -d followed by -D FILE.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    const QCommandLineOption help(QStringList{"h", "help"});
    const QCommandLineOption port(QStringLiteral("port"), QString(), QStringLiteral("DEVICE"));
    const QCommandLineOption fault(QStringLiteral("simulate-fault"), QString(), QStringLiteral("KIND"));
    const QCommandLineOption start(QStringLiteral("start"), QString(), QStringLiteral("FREQ"));
    const QCommandLineOption stop(QStringLiteral("stop"), QString(), QStringLiteral("FREQ"));
    const QCommandLineOption points(QStringLiteral("points"), QString(), QStringLiteral("N"));
    const QCommandLineOption segments(QStringLiteral("segments"), QString(), QStringLiteral("N"));
    const QCommandLineOption logarithmic(QStringLiteral("log"));
    const QCommandLineOption average(QStringLiteral("average"), QString(), QStringLiteral("N"));
    const QCommandLineOption calibration(QStringLiteral("calibration"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption correction(QStringLiteral("correction"), QString(), QStringLiteral("KIND"));
    const QCommandLineOption reverseFile(QStringLiteral("reverse-file"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption format(QStringLiteral("format"), QString(), QStringLiteral("FORMAT"));
    const QCommandLineOption output(QStringLiteral("output"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption record(QStringLiteral("record"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption quantityList(QStringLiteral("quantities"), QString(), QStringLiteral("LIST"));
    const QCommandLineOption limits(QStringLiteral("limits"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption debug(QStringList{"d", "debug"});
    const QCommandLineOption debugFile(QStringList{"D", "debug-file"}, QString(),
                                       QStringLiteral("DEBUG_FILE"));
    parser.addOptions({help, port, fault, start, stop, points, segments, logarithmic, average, calibration,
                       correction, reverseFile, format, output, quantityList, limits, record, debug, debugFile});
    // Parser failures, such as an unknown option or a missing value, become usage errors with the
    // parser's own wording.
    if (!parser.parse(rest))
        return fail(parser.errorText());
    // Help is honoured only after the parse succeeded, and it wins over every later check.
    if (parser.isSet(help)) {
        result.out = measureHelpText();
        return result;
    }
    if (!parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("unrecognized arguments: ") + parser.positionalArguments().join(' '));

    MeasureOptions options;
    // Exactly one source is allowed: the two sides are equal both when both are given and when
    // neither is.
    if (parser.isSet(port) == simulateValue.has_value())
        return fail(QStringLiteral("give either --port DEVICE or --simulate"));
    // Fills options.simulate from the simulate value and the fault option; a returned message is
    // reported as a usage error.
    if (const auto error = SimulatorChoice::fromArguments(simulateValue, parser.isSet(fault),
                                                          parser.value(fault), options.simulate))
        return fail(*error);
    if (!simulateValue) {
        // Surrounding whitespace is trimmed, so a port of only spaces counts as empty.
        options.port = parser.value(port).trimmed();
        if (options.port.isEmpty())
            return fail(QStringLiteral("argument --port: expected a device path"));
    }

    // Start and stop go through the same checks; names().constFirst() supplies "start" or "stop"
    // for the messages.
    for (const auto &[option, target] :
         {std::pair{&start, &options.start}, std::pair{&stop, &options.stop}}) {
        const QString name = option->names().constFirst();
        if (!parser.isSet(*option))
            return fail(QStringLiteral("argument --%1 is required").arg(name));
        *target = parse_frequency(QStringView(parser.value(*option)));
        // A result of zero or less from parse_frequency is treated as unreadable, so "--start 1M"
        // passes and "--start abc" fails.
        if (*target <= 0)
            return fail(
                QStringLiteral("argument --%1: \"%2\" is not a frequency").arg(name, parser.value(*option)));
    }
    // Equal frequencies fail too, such as --start 1M --stop 1M.
    if (options.stop <= options.start)
        return fail(QStringLiteral("the stop frequency must lie above the start frequency"));

    // Accepts only integers of 1 or more and leaves target untouched otherwise, so "0", "-3" and
    // "2.5" all return false.
    auto count = [&](const QCommandLineOption &option, int &target) {
        bool ok = false;
        const int value = parser.value(option).toInt(&ok);
        if (!ok || value < 1)
            return false;
        target = value;
        return true;
    };
    // Segments and average keep their defaults of 1 when the option is absent.
    for (const auto &[option, target] :
         {std::pair{&segments, &options.segments}, std::pair{&average, &options.average}})
        if (parser.isSet(*option) && !count(*option, *target))
            return fail(QStringLiteral("argument --%1: expected a whole number of at least 1, not \"%2\"")
                            .arg(option->names().constFirst(), parser.value(*option)));
    // Points has no default here, since the instrument's count is used later, so the value is
    // parsed into a local before being stored.
    if (parser.isSet(points)) {
        int value = 0;
        if (!count(points, value))
            return fail(QStringLiteral("argument --points: expected a whole number of at least 1, not \"%1\"")
                            .arg(parser.value(points)));
        options.points = value;
    }
    // This check comes after count has accepted the value, so the average is already at least 1
    // here.
    if (options.average > MAX_AVERAGES)
        return fail(QStringLiteral("argument --average: at most %1 sweeps of each segment are averaged, not %2")
                        .arg(MAX_AVERAGES)
                        .arg(options.average));
    options.logarithmic = parser.isSet(logarithmic);
    // An empty value means no calibration, and it is left empty when the option is absent.
    options.calibration = parser.value(calibration);
    if (parser.isSet(correction)) {
        options.correction = correctionNamed(parser.value(correction));
        if (!options.correction)
            return fail(QStringLiteral("argument --correction: \"%1\" is not one of simple, enhanced")
                            .arg(parser.value(correction)));
    }
    options.reverseFile = parser.value(reverseFile);
    // Giving the option with an empty name, as in --reverse-file "", is refused; an absent option
    // leaves the field empty, meaning none.
    if (parser.isSet(reverseFile) && options.reverseFile.isEmpty())
        return fail(QStringLiteral("argument --reverse-file: expected a file name"));
    // Both options only act on a calibration, so either one without --calibration is a usage
    // error.
    for (const QCommandLineOption *option : {&correction, &reverseFile})
        if (parser.isSet(*option) && options.calibration.isEmpty())
            return fail(QStringLiteral("argument --%1 needs --calibration FILE").arg(option->names().constFirst()));
    options.output = parser.value(output);
    if (parser.isSet(output) && options.output.isEmpty())
        return fail(QStringLiteral("argument --output: expected a file name, or - for standard output"));
    // "-" passed the emptiness check above and is cleared here, because an empty output means
    // standard output from here on.
    if (options.output == QStringLiteral("-"))
        options.output.clear();
    options.limits = parser.value(limits);
    if (parser.isSet(limits) && options.limits.isEmpty())
        return fail(QStringLiteral("argument --limits: expected a file name"));
    if (parser.isSet(format)) {
        const auto named = formatNamed(parser.value(format));
        if (!named)
            return fail(QStringLiteral("argument --format: \"%1\" is not one of s1p, s2p, csv")
                            .arg(parser.value(format)));
        options.format = *named;
    } else {
        // Without --format the output suffix decides: filter.s1p gives s1p, while result.txt or
        // standard output (empty suffix) falls back to s2p.
        options.format = formatNamed(QFileInfo(options.output).suffix()).value_or(OutputFormat::s2p);
    }
    options.record = parser.value(record);
    if (parser.isSet(record) && options.record.isEmpty())
        return fail(QStringLiteral("argument --record: expected a file name"));
    if (parser.isSet(quantityList)) {
        try {
            // parseQuantityList reports a bad list by throwing; its message is appended to the
            // usage error.
            options.quantities = parseQuantityList(parser.value(quantityList).toStdString());
        } catch (const std::exception &error) {
            return fail(QStringLiteral("argument --quantities: ") + QString::fromUtf8(error.what()));
        }
        // An explicit non-CSV --format conflicts with the list. Otherwise the format is forced to
        // CSV whatever the suffix, so --output a.s2p --quantities freq_Hz writes CSV.
        if (parser.isSet(format) && options.format != OutputFormat::csv)
            return fail(QStringLiteral("argument --quantities writes CSV, not --format %1").arg(parser.value(format)));
        options.format = OutputFormat::csv;
    }
    options.debug = parser.isSet(debug);
    if (parser.isSet(debugFile)) {
        // An empty file name is refused; an absent option leaves debugFile empty.
        if (parser.value(debugFile).isEmpty())
            return fail(QStringLiteral("argument -D/--debug-file: expected one argument"));
        options.debugFile = parser.value(debugFile).toStdString();
    }
    result.options = std::move(options);
    return result;
}

QStringList commandArguments(int argc, char **argv)
{
    QStringList arguments;
    // Each argument is decoded with the local 8-bit encoding, program name included.
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

void printParserOutput(const std::string &out, const std::string &err)
{
    std::fputs(out.c_str(), stdout);
    std::fputs(err.c_str(), stderr);
    // Standard output is flushed so the parser's text is out before the command continues or the
    // process ends.
    std::fflush(stdout);
}

std::optional<int> startLogging(const char *command, bool debug, const std::optional<std::string> &debugFile)
{
    // setupLogging returns an error message when logging cannot start; none means the command goes
    // on.
    if (auto error = log::setupLogging(debug, debugFile)) {
        std::fprintf(stderr, "wavelore %s: error: %s\n", command, error->c_str());
        return MEASURE_FAILED;
    }
    return std::nullopt;
}

}  // namespace wavelore
