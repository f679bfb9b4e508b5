#pragma once

#include "app/SimulatorChoice.h"

#include <memory>
#include <optional>

namespace wavelore {

struct CommandLineOptions;
class Wavelore;

// What the program shows once it has started: the main window, with the simulated
// instrument listed first and its "Simulated instrument" group when --simulate asks for it.
struct ProgramWindow {
    std::optional<RunningSimulator> simulator;  // declared first: outlives the window
    std::unique_ptr<Wavelore> window;
};

// Starts what the options ask for and builds the main window (not shown yet). A simulator
// that cannot start is logged and left out; the window comes up anyway.
ProgramWindow openProgramWindow(const CommandLineOptions &options);

// The whole start sequence: command line, banner, logging, Qt application, main window,
// event loop. Returns the process status.
int runApplication(int argc, char **argv);

}  // namespace wavelore
