#pragma once
// Serves a simulated instrument on a pseudo-terminal, from a thread of its own, so any
// program that opens the device path talks to it as to a USB serial port.

#include "sim/Instrument.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

namespace wavelore::sim {

class PtyServer {
public:
    explicit PtyServer(std::unique_ptr<Instrument> instrument);
    ~PtyServer();
    PtyServer(const PtyServer &) = delete;
    PtyServer &operator=(const PtyServer &) = delete;

    // Creates the pseudo-terminal and starts serving; IoError when the system refuses.
    void start();
    // Stops serving and removes the pseudo-terminal; safe to call more than once.
    void stop();
    bool running() const { return thread_.joinable(); }

    // The device path to open, such as "/dev/pts/7"; empty before start.
    QString path() const { return path_; }

    // Everything the host has written, in order.
    QByteArray received() const;
    void clearReceived();
    // Pulls the cable: the pseudo-terminal goes away, the server keeps running idle.
    void unplug();
    bool unplugged() const { return unplugged_.load(); }

private:
    void serve();
    void closeTerminal();
    void wake();

    std::unique_ptr<Instrument> instrument_;
    QString path_;
    int master_ = -1;
    int slaveHold_ = -1;  // keeps the pseudo-terminal alive between the host's opens
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    std::thread thread_;
    std::atomic<bool> stopRequested_{false};
    std::atomic<bool> unplugRequested_{false};
    std::atomic<bool> unplugged_{false};
    mutable std::mutex receivedMutex_;
    QByteArray received_;
};

}  // namespace wavelore::sim
