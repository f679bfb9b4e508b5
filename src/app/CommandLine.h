#pragma once
// The command line: parsed once before anything else happens.

#include "app/SimulatorChoice.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <string>

namespace wavelore {

struct CommandLineOptions {
    bool debug = false;
    std::optional<std::string> debugFile;
    // Serve a simulated instrument on a pseudo-terminal and list it first among the ports.
    std::optional<SimulatorChoice> simulate;
    // --record: the file the conversation with the instrument is recorded into; empty: none.
    QString record;
    // A session file to open once the window is up.
    std::optional<QString> session;
};

// Either options to run with, or the end of the process: a status with what to print.
struct CommandLineResult {
    std::optional<CommandLineOptions> options;
    int exitStatus = 0;
    std::string out;  // for standard output
    std::string err;  // for standard error
};

CommandLineResult parseCommandLine(const QStringList &arguments);

std::string helpText();
std::string usageText();
std::string bannerText();

}  // namespace wavelore
