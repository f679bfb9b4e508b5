/*
 * Builds the main program's usage, help, version and banner texts and turns its argument list into
 * CommandLineOptions or into an exit result. parseCommandLine takes the --simulate forms out by
 * hand and parses the rest with QCommandLineParser. It then either returns text to print with a
 * status (help, version, or a usage error with status 2) or checks and fills the options.
 * SimulatorChoice::fromArguments judges the simulate and fault pair. Nothing is printed here: the
 * caller writes out and err.
 */
#include "app/CommandLine.h"

#include "app/ProgramRecording.h"
#include "core/About.h"

#include <QCommandLineParser>

namespace wavelore {

namespace {
const char *DESCRIPTION = "Wavelore\n"
                          "\n"
                          "A tool to save Touchstone files from the Tavrin vector network analyser,\n"
                          "sweep frequency spans in segments to gain more data points,\n"
                          "and display and analyse the resulting data.\n";
}  // namespace

std::string usageText()
{
    return "usage: wavelore [-h] [-d] [-D DEBUG_FILE] [--version] [--simulate[=MODEL]] [--simulate-fault "
           "KIND] [--session FILE]\n"
           "                [--record FILE]\n"
           "       wavelore measure --help\n"
           "       wavelore convert --help\n";
}

namespace {
// Words of a long list broken into the help's indented column.
std::string helpColumn(const QString &text)
{
    // Twenty-four spaces is the column where the option descriptions in helpText begin, as in "
    // -h, --help" followed by its padding.
    const QString indent(24, QLatin1Char(' '));
    std::string out;
    QString line;
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // A word joins the line while line, one space and the word fit in 56 characters. For
        // example, a 50-character line and a 6-character word make 57, so the line is flushed
        // first. The emptiness check puts a word longer than 56 on its own line without emitting a
        // blank line before it.
        if (!line.isEmpty() && line.size() + 1 + word.size() > 56) {
            out += (indent + line + QLatin1Char('\n')).toStdString();
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    if (!line.isEmpty())
        out += (indent + line + QLatin1Char('\n')).toStdString();
    return out;
}
}  // namespace

std::string helpText()
{
    std::string text = usageText();
    text += "\n";
    text += DESCRIPTION;
    text += "\n"
            "options:\n"
            "  -h, --help            show this help message and exit\n"
            "  -d, --debug           Set loglevel to debug\n"
            "  -D DEBUG_FILE, --debug-file DEBUG_FILE\n"
            "                        File to write debug logging output to\n"
            "  --version             show program's version number and exit\n"
            "  --simulate[=MODEL]    Start a simulated instrument and list its port first,\n"
            "                        so the program can be tried without hardware.\n";
    // %1 becomes the list of model names and %2 the default model, and helpColumn wraps the result
    // under the option.
    text += helpColumn(QStringLiteral("MODEL is one of: %1 (default %2), optionally followed by :FIRMWARE "
                                      "(such as Tavrin:0.1.9 or Tavrin-R3:1.0.1)")
                           .arg(simulatorModels(), QLatin1String(SimulatorChoice::DEFAULT_MODEL)));
    text += "  --simulate-fault KIND Make the simulated instrument misbehave.\n";
    text += helpColumn(QStringLiteral("KIND is one of: %1. It hits the measurements; KIND:all hits "
                                      "identification too, slow=SECONDS sets the delay")
                           .arg(simulatorFaults()));
    text += "  --session FILE        Open a session file (saved with \"Save session ...\") at start\n";
    text += RECORD_HELP;
    text += "\n"
            "commands:\n"
            "  measure               Measure from the command line, without a window;\n"
            "                        \"wavelore measure --help\" tells how\n"
            "  convert               Convert a saved sweep to CSV, Touchstone or a report,\n"
            "                        without an instrument; \"wavelore convert --help\" tells how\n";
    return text;
}

std::string bannerText()
{
    return std::string(about::NAME) + " " + about::VERSION + "\n" + about::PROJECT_PAGE + "\n\n";
}

CommandLineResult parseCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    // Lets "-dD FILE" be read as -d followed by -D FILE.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    const QCommandLineOption help(QStringList{"h", "help"});
    const QCommandLineOption debug(QStringList{"d", "debug"});
    const QCommandLineOption debugFile(QStringList{"D", "debug-file"}, QString(),
                                       QStringLiteral("DEBUG_FILE"));
    const QCommandLineOption version(QStringLiteral("version"));
    const QCommandLineOption simulateFault(QStringLiteral("simulate-fault"), QString(),
                                           QStringLiteral("KIND"));
    const QCommandLineOption record(QStringLiteral("record"), QString(), QStringLiteral("FILE"));
    const QCommandLineOption session(QStringLiteral("session"), QString(), QStringLiteral("FILE"));
    // No descriptions are given to the options because the help comes from helpText, not from the
    // parser.
    parser.addOptions({help, debug, debugFile, version, simulateFault, session, record});

    CommandLineResult result;
    // Every usage error gets status 2, the usage text and the message on err, and leaves options
    // empty.
    auto fail = [&](const QString &message) {
        result.exitStatus = 2;
        result.err = usageText() + "wavelore: error: " + message.toStdString() + "\n";
        return result;
    };
    // "--simulate" takes its value only after "=", which the parser cannot express: it is
    // taken out before the rest is parsed.
    std::optional<QString> simulateValue;
    QStringList rest;
    // Index 0 is the program name and is always kept. "--simulate=" is 11 characters, so
    // "--simulate=X:1.0" gives "X:1.0", while bare "--simulate" gives an empty value. A later
    // occurrence replaces an earlier one. "--simulate X" leaves X as a positional argument, which
    // is rejected below.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (i > 0 && argument == QStringLiteral("--simulate"))
            simulateValue = QString();
        else if (i > 0 && argument.startsWith(QStringLiteral("--simulate=")))
            simulateValue = argument.mid(11);
        else
            rest << argument;
    }
    // rest still starts with the program name, which the parser takes as the application name and
    // not as a positional argument.
    if (!parser.parse(rest))
        return fail(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("unrecognized arguments: ") + parser.positionalArguments().join(' '));
    // Help is checked before version, so when both are given only the help is printed.
    if (parser.isSet(help)) {
        result.out = helpText();
        return result;
    }
    if (parser.isSet(version)) {
        result.out = std::string(about::NAME) + " " + about::VERSION + "\n";
        return result;
    }
    CommandLineOptions options;
    options.debug = parser.isSet(debug);
    // A non-empty result is the error text. Otherwise options.simulate has been set, or left empty
    // when neither option was given.
    if (const auto error = SimulatorChoice::fromArguments(simulateValue, parser.isSet(simulateFault),
                                                          parser.value(simulateFault), options.simulate))
        return fail(*error);
    if (parser.isSet(debugFile)) {
        const QString path = parser.value(debugFile);
        // An explicit empty value such as -D "" is refused rather than being taken as no file.
        if (path.isEmpty())
            return fail(QStringLiteral("argument -D/--debug-file: expected one argument"));
        options.debugFile = path.toStdString();
    }
    // value() is empty when --record is absent, which is why an empty record means none. An
    // explicitly empty name is refused next.
    options.record = parser.value(record);
    if (parser.isSet(record) && options.record.isEmpty())
        return fail(QStringLiteral("argument --record: expected a file name"));
    if (parser.isSet(session)) {
        if (parser.value(session).isEmpty())
            return fail(QStringLiteral("argument --session: expected one argument"));
        options.session = parser.value(session);
    }
    // Reached only when every check passed; exitStatus stays 0 and out and err stay empty.
    result.options = options;
    return result;
}

}  // namespace wavelore
