#pragma once
// The instrument side of the program as one service: the sweep definition, the port and
// its driver, the calibration the sweep task applies, the one sweep task on a pool of
// one thread, and the current sweep lists. It owns that state (each part behind its own
// lock, taken only inside these methods) and announces its changes; windows and panels
// receive this, never the main window, and subscribe to what they show. It needs no
// display. Signals are emitted on the thread the session lives on (the user interface's).

#include "core/Calibration.h"
#include "core/RFTools.h"
#include "core/Settings/Sweep.h"
#include "sweep/SweepOwner.h"
#include "sweep/SweepStore.h"
#include "sweep/SweepWorker.h"

#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace wavelore {

class Interface;
class VNA;

// The lists of one moment, as announced to every reader of that moment.
struct SweepSnapshot {
    SharedData s11;
    SharedData s21;
    QString source;
    SummaryPicks picks;      // the summary's samples in s11 and s21
    std::uint64_t revision = 0;  // as dataRevision() was for these lists
    // In an announcement: how these lists differ from the previous announcement's.
    ListChange change;
    // In an announcement while a run fills the lists for the first time: the span they
    // will reach.
    std::optional<PlannedSpan> planned;
};

class SweepSession : public QObject, public SweepOwner {
    Q_OBJECT
public:
    static constexpr int DEFAULT_DATAPOINTS = 101;
    // How long a connection waits for a stopped sweep to let go of the instrument.
    static constexpr int RECONNECT_WAIT_MS = 5000;

    // New lists are announced at most once per this interval while the task runs.
    static constexpr int REFRESH_INTERVAL_MS = 16;

    explicit SweepSession(QObject *parent = nullptr);
    ~SweepSession() override;
    SweepSession(const SweepSession &) = delete;
    SweepSession &operator=(const SweepSession &) = delete;

    // --- The sweep definition; the sweep task copies it at the start of every run ---
    // A copy of the current definition (its properties record is shared, not copied).
    Sweep sweep() const;
    Sweep sweepDefinition() const override { return sweep(); }
    // Both announce the new definition (sweepChanged); on the session's thread.
    void setSweep(const Sweep &definition);
    // Changes the definition in place, under the session's lock; `change` must not call
    // back into the session. Changes of the properties record belong in here too, so that
    // they are announced.
    void changeSweep(const std::function<void(Sweep &)> &change);
    // Seconds of line delay taken out of every segment from the next one on.
    double offsetDelay() const override { return offsetDelay_.load(); }
    void setOffsetDelay(double seconds) { offsetDelay_.store(seconds); }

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
    // Shows the measured part of the last run again, from its raw lists: corrected with the
    // current offset delay and calibration, or not at all. False (nothing changed) while a
    // run is in progress or before anything was measured.
    bool showMeasured(bool corrected);

    // --- The sweep task ---
    // The task itself, for its read-only state (progress, measured entries, last error).
    SweepWorker &worker() { return *worker_; }
    const SweepWorker &worker() const { return *worker_; }
    // Starts a sweep (announced by runStarted); false (nothing started) while one runs or
    // without a connected driver.
    bool start();
    void stop();
    bool running() const;
    // Waits at most timeoutMs (-1: without limit) for the task to end.
    bool waitForDone(int timeoutMs = -1);
    // 0 to 100 for the run in progress or the last one.
    double progress() const;

    // --- The current sweep lists ---
    // Stores the lists (thread-safe); without a source the sweep's name and the time name them.
    // On the session's thread the new lists are announced at once.
    void saveData(DataList s11, DataList s21, std::optional<QString> source = std::nullopt) override;
    // One segment from the sweep task; returns at once (the task never waits for a reader).
    void saveSegment(std::size_t offset, std::size_t measured, DataList s11, DataList s21) override;
    // Flushes and reconnects the link of a failed run (on the task's thread).
    QString recoverLink(VNA &vna) override;
    // The current lists, obtained under dataLock; use them without the lock.
    std::pair<SharedData, SharedData> currentData() const;
    QString sweepSource() const;
    // Lists, source and summary of one and the same state.
    using Current = SweepSnapshot;
    Current current() const;
    // Announces the current lists now (listsChanged), whether or not they changed.
    void announceLists();
    // Counts every change of the lists; any thread. A reader that saw this revision has
    // nothing new to show while it stays the same.
    std::uint64_t dataRevision() const { return lists_.revision(); }
    double s21att() const { return s21att_.load(); }
    void setS21att(double att) { s21att_.store(att < 0 ? 0.0 : att); }

signals:
    // The instrument was identified (true) or the port closed or lost (false).
    void connectionChanged(bool connected);
    // A run began; its lists follow with listsChanged.
    void runStarted();
    // Once for every read of the running task (0 to 100), in order, told at the next frame
    // just before the lists that read changed (the window paints both at once).
    void progressChanged(double percent);
    // New lists: during a run at most once per REFRESH_INTERVAL_MS, at once otherwise.
    // Every reader of one announcement gets the same lists.
    void listsChanged(const wavelore::SweepSnapshot &lists);
    // A run ended: regularly (empty error) or with the text for the user. A broken link
    // has been recovered, or the text says that it could not be, before this is sent.
    void runEnded(const QString &error);
    // A new calibration is in force.
    void calibrationChanged();
    // The sweep definition was set or changed through the session.
    void sweepChanged();

private:
    std::shared_ptr<VNA> driver() const;
    // The task's notifications, on the session's thread.
    void taskUpdated();
    void taskFinished();
    void taskFailed();
    void endRun(const QString &error);
    bool announcePending();

    std::shared_ptr<Interface> interface_;
    mutable std::mutex vnaLock_;  // guards only the replacement and copying of the driver
    std::shared_ptr<VNA> vna_;
    // A plain lock rather than std::atomic<std::shared_ptr>: the standard library's version
    // here unlocks a read without release order, which ThreadSanitizer reports as a race with
    // the next swap; one lock per segment costs nothing.
    mutable std::mutex calibrationLock_;
    std::shared_ptr<const Calibration> calibration_;

    QString defaultSource() const;
    // The date and time text of defaultSource(), made once a second: formatting it for
    // every segment cost more than the segment's own bookkeeping.
    QString stampText() const;

    mutable std::mutex sweepLock_;  // guards sweep_
    mutable std::mutex stampLock_;  // guards the two below
    mutable qint64 stampSecond_ = -1;
    mutable QString stamp_;
    Sweep sweep_;
    std::atomic<double> offsetDelay_{0.0};

    mutable std::mutex dataLock;
    mutable SweepStore lists_;  // posting is lock-free; the rest under dataLock
    std::atomic<double> s21att_{0.0};

    QThreadPool threadpool_;
    std::unique_ptr<SweepWorker> worker_;
    bool runOpen_ = false;  // between runStarted and runEnded
    std::atomic<bool> disconnected_{false};  // the user closed the port
    std::atomic<bool> linkLost_{false};      // the last run could not reach the instrument again
    QTimer refreshTimer_;
    std::uint64_t announcedRevision_ = 0;
    // Progress of reads whose lists wait for the next announcement, told with them: the
    // window then paints the bar and the charts in one frame, not in two.
    std::vector<double> owedProgress_;
    void tellOwedProgress();
    // What the task reported and is not told yet: the lists it changed, with their progress
    // just before them, or the progress alone. At each frame of a run, and at its end.
    void tellPending();
    // The run's lists when complete: their length and span (none before the first run).
    std::size_t plannedLength_ = 0;
    std::optional<PlannedSpan> plannedSpan_;
};

}  // namespace wavelore
