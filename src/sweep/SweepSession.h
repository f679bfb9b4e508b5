#pragma once
// The instrument side of the program as one service: the sweep definition, the port and
// its driver, the calibration the sweep task applies, the one sweep task on a pool of
// one thread, and the current sweep lists. Windows and panels receive this, never the
// main window; it needs no display.

#include "core/Calibration.h"
#include "core/RFTools.h"
#include "core/Settings/Sweep.h"
#include "sweep/SweepOwner.h"
#include "sweep/SweepStore.h"
#include "sweep/SweepWorker.h"

#include <QString>
#include <QThreadPool>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace wavelore {

class Interface;
class VNA;

class SweepSession : public SweepOwner {
public:
    static constexpr int DEFAULT_DATAPOINTS = 101;
    // How long a connection waits for a stopped sweep to let go of the instrument.
    static constexpr int RECONNECT_WAIT_MS = 5000;

    SweepSession();
    ~SweepSession() override;
    SweepSession(const SweepSession &) = delete;
    SweepSession &operator=(const SweepSession &) = delete;

    // The current sweep definition; the sweep task copies it at the start of every run.
    Sweep sweep;
    Sweep &mainSweep() override { return sweep; }

    // --- Port and driver (user-interface thread) ---
    const std::shared_ptr<Interface> &interface() const { return interface_; }
    // The current driver; null until connected once. Safe from any thread.
    std::shared_ptr<VNA> currentVNA() const override;
    void setVNA(std::shared_ptr<VNA> driver);
    bool vnaConnected() const;
    // The driver's point count, or the default before a driver exists.
    int datapoints() const;
    // Stops a running sweep and waits for it, opens the port (closing the previous one),
    // identifies the instrument and makes its driver with the given input validation. Any failure throws with
    // a text for the user; the port is then closed again and no driver is left behind.
    void connectTo(std::shared_ptr<Interface> port, bool validateInput);
    // The two steps of connectTo, for callers that tell their failures apart: opening
    // (the port becomes the session's) and identifying the instrument behind it.
    void openPort(std::shared_ptr<Interface> port);
    void identify(bool validateInput);
    // Stops a running sweep and closes the port; the driver stays (not connected).
    void disconnect();

    // --- Calibration ---
    // The calibration in force: an immutable snapshot, replaced whole. The sweep task takes
    // one snapshot per segment, so a segment is never corrected with a half-changed one.
    std::shared_ptr<const Calibration> currentCalibration() const override;
    void setCalibration(Calibration calibration);
    void resetCalibration();

    // --- The sweep task ---
    SweepWorker &worker() { return *worker_; }
    const SweepWorker &worker() const { return *worker_; }
    // Starts a sweep; false (nothing started) while one runs or without a connected driver.
    bool start();
    void stop();
    bool running() const;
    // Waits at most timeoutMs (-1: without limit) for the task to end.
    bool waitForDone(int timeoutMs = -1);

    // --- The current sweep lists ---
    // Stores the lists (thread-safe); without a source the sweep's name and the time name them.
    void saveData(DataList s11, DataList s21, std::optional<QString> source = std::nullopt) override;
    // One segment from the sweep task; returns at once (the task never waits for a reader).
    void saveSegment(std::size_t offset, std::size_t measured, DataList s11, DataList s21) override;
    // The current lists, obtained under dataLock; use them without the lock.
    std::pair<SharedData, SharedData> currentData() const;
    QString sweepSource() const;
    // Lists, source and summary of one and the same state.
    struct Current {
        SharedData s11;
        SharedData s21;
        QString source;
        SummaryPicks picks;      // the summary's samples in s11 and s21
        std::uint64_t revision;  // as dataRevision() was for these lists
    };
    Current current() const;
    // Counts every change of the lists; any thread. A reader that saw this revision has
    // nothing new to show while it stays the same.
    std::uint64_t dataRevision() const { return lists_.revision(); }
    double s21att() const { return s21att_.load(); }
    void setS21att(double att) { s21att_.store(att < 0 ? 0.0 : att); }

private:
    std::shared_ptr<VNA> driver() const;

    std::shared_ptr<Interface> interface_;
    mutable std::mutex vnaLock_;  // guards only the replacement and copying of the driver
    std::shared_ptr<VNA> vna_;
    // A plain lock rather than std::atomic<std::shared_ptr>: the standard library's version
    // here unlocks a read without release order, which ThreadSanitizer reports as a race with
    // the next swap; one lock per segment costs nothing.
    mutable std::mutex calibrationLock_;
    std::shared_ptr<const Calibration> calibration_;

    QString defaultSource() const;

    mutable std::mutex dataLock;
    mutable SweepStore lists_;  // posting is lock-free; the rest under dataLock
    std::atomic<double> s21att_{0.0};

    QThreadPool threadpool_;
    std::unique_ptr<SweepWorker> worker_;
};

}  // namespace wavelore
