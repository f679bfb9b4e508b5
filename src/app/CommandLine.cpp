#include "app/CommandLine.h"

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
    return "usage: wavelore [-h] [-d] [-D DEBUG_FILE] [--version] [--simulate]\n";
}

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
            "  --simulate            Start a simulated instrument and list its port first,\n"
            "                        so the program can be tried without hardware\n";
    return text;
}

std::string bannerText()
{
    return std::string(about::NAME) + " " + about::VERSION + "\n" + about::PROJECT_PAGE + "\n\n";
}

CommandLineResult parseCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    const QCommandLineOption help(QStringList{"h", "help"});
    const QCommandLineOption debug(QStringList{"d", "debug"});
    const QCommandLineOption debugFile(QStringList{"D", "debug-file"}, QString(),
                                       QStringLiteral("DEBUG_FILE"));
    const QCommandLineOption version(QStringLiteral("version"));
    const QCommandLineOption simulate(QStringLiteral("simulate"));
    parser.addOptions({help, debug, debugFile, version, simulate});

    CommandLineResult result;
    auto fail = [&](const QString &message) {
        result.exitStatus = 2;
        result.err = usageText() + "wavelore: error: " + message.toStdString() + "\n";
        return result;
    };
    if (!parser.parse(arguments))
        return fail(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("unrecognized arguments: ") + parser.positionalArguments().join(' '));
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
    options.simulate = parser.isSet(simulate);
    if (parser.isSet(debugFile)) {
        const QString path = parser.value(debugFile);
        if (path.isEmpty())
            return fail(QStringLiteral("argument -D/--debug-file: expected one argument"));
        options.debugFile = path.toStdString();
    }
    result.options = options;
    return result;
}

}  // namespace wavelore
