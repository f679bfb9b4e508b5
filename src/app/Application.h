#pragma once

namespace wavelore {

// The whole start sequence: command line, banner, logging, Qt application, main window,
// event loop. Returns the process status.
int runApplication(int argc, char **argv);

}  // namespace wavelore
