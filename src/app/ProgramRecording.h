#pragma once
// --record FILE: the conversation with every instrument the program opens, written to a
// file (see core/SerialRecording.h) for a bug report or a replay by the simulator.

#include <QString>

#include <memory>

namespace wavelore {

namespace recording {
class Writer;
}

// Records every port opened while it lives; at its end the recording is flushed and stops.
class ProgramRecording {
public:
    // IoError naming the file when it cannot be written.
    explicit ProgramRecording(const QString &path);
    ~ProgramRecording();
    ProgramRecording(const ProgramRecording &) = delete;
    ProgramRecording &operator=(const ProgramRecording &) = delete;

private:
    std::shared_ptr<recording::Writer> writer_;
};

// From here on SIGTERM and SIGINT first flush the program's recording, noting the signal
// in it, then end the process as they would have. Call before any thread starts, so that
// every thread leaves the signals to the one that waits for them.
void flushRecordingOnStopSignals();

// The help's words for --record, with the privacy note; each line indented for the help column.
inline constexpr auto RECORD_HELP =
    "  --record FILE         record every byte exchanged with the instrument, with its\n"
    "                        time, into FILE (a text file for a bug report, or for\n"
    "                        wavelore-sim --replay). It holds the instrument's serial\n"
    "                        number: wavelore-sim --anonymise FILE takes it out.\n";

}  // namespace wavelore
