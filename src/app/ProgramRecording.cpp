#include "app/ProgramRecording.h"

#include "core/SerialRecording.h"
#include "hardware/RecordingDevice.h"

#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <csignal>
#include <pthread.h>
#include <thread>
#endif

namespace wavelore {

ProgramRecording::ProgramRecording(const QString &path) : writer_(std::make_shared<recording::Writer>(path))
{
    setSerialRecording(writer_);
}

ProgramRecording::~ProgramRecording()
{
    setSerialRecording(nullptr);
    // Ports still open keep the writer and close their part later; what is there goes now.
    writer_->flush();
}

void flushRecordingOnStopSignals()
{
#ifdef Q_OS_UNIX
    static bool started = false;
    if (started)
        return;
    started = true;
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::thread([stopSignals] {
        int signal = 0;
        if (sigwait(&stopSignals, &signal) != 0)
            return;
        if (const auto writer = serialRecording()) {
            writer->note(signal == SIGTERM ? "ended by SIGTERM" : "ended by SIGINT");
            writer->flush();
        }
        // The signal's own end: default action, no longer blocked here.
        std::signal(signal, SIG_DFL);
        sigset_t one;
        sigemptyset(&one);
        sigaddset(&one, signal);
        pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
        raise(signal);
    }).detach();
#endif
}

}  // namespace wavelore
