#pragma once
// The background sweep task: reads every segment of a copy of the owner's sweep from
// the instrument, averages and validates the values, corrects them and hands each
// segment to the owner.

#include "core/RFTools.h"
#include "core/Settings/Sweep.h"
#include "sweep/SweepOwner.h"
#include "sweep/WorkerSignals.h"

#include <QRunnable>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace wavelore {

class Calibration;
class VNA;

class SweepWorker : public QRunnable {
public:
    // Values of one read of a segment, one per point.
    using Values = std::vector<Complex>;
    // Several reads of one segment, all of the same length.
    using Reads = std::vector<Values>;
    // A segment as read: the instrument's frequencies and the S11 and S21 values.
    struct Segment {
        std::vector<std::int64_t> frequencies;
        Values s11;
        Values s21;
        // Why a segment holds no values although the run goes on; empty otherwise.
        QString problem;
    };

    // Values whose real or imaginary part exceeds this are implausible when the driver
    // validates input.
    static constexpr double PLAUSIBLE_LIMIT = 9.5;
    // Pause before a failed value list is asked for again.
    static constexpr double REREAD_WAIT = 0.2;
    // Failed attempts at one value list after which the link is reconnected, and after
    // which the run gives up.
    static constexpr int RECONNECT_AFTER = 5;
    static constexpr int GIVE_UP_AFTER = 10;

    // Created on the user-interface thread; reused for every run (not auto-deleted).
    explicit SweepWorker(SweepOwner &app);
    SweepWorker(const SweepWorker &) = delete;
    SweepWorker &operator=(const SweepWorker &) = delete;

    // ("signals" is taken by Qt's keyword macro.)
    WorkerSignals workerSignals;
    SweepOwner &app;

    // The definition of the current or last run; the sweep task's own.
    Sweep sweep;

    // The task's four lists (corrected and raw S11 and S21) hold sweep.points * sweep.segments
    // entries; segment i starts at entry points * i. They change only on the task's thread,
    // under the task's own lock; these copies are taken under it, from any thread.
    DataList data11() const;
    DataList data21() const;
    DataList rawData11() const;
    DataList rawData21() const;

    // Entries handed out with the last saved lists. Segments arrive in order, so these are
    // the lists' leading entries; the rest are placeholders, or older values of a stopped
    // run, and are never handed out. A run stopped before its first segment leaves what the
    // run before handed out.
    std::size_t measured() const { return shown_; }
    // The leading, handed-out entries of the raw lists, without the segments of the last
    // pass that gave no values; any thread.
    std::pair<DataList, DataList> measuredRaw() const;
    // The segments (from 0) of the last pass that gave no values; any thread.
    std::vector<int> failedSegments() const;

    // Set by the user interface; checked before every segment and every read.
    std::atomic<bool> stopped{false};
    // Set by the task while a run is in progress.
    std::atomic<bool> running{false};
    // 0 to 100, fractional.
    std::atomic<double> percentage{0.0};
    // The text of the last error; written before the signal that announces it.
    QString error_message() const;

    void run() override;

    // Rebuilds the four lists with placeholders (value 0 at the planned frequencies).
    void init_data();
    // The owner's offset delay, then the owner's calibration when it is calculated.
    std::pair<DataList, DataList> applyCalibration(DataList s11, DataList s21) const;
    // The same with a given delay (seconds) and calibration (none: not applied).
    static std::pair<DataList, DataList> correct(DataList s11, DataList s21, double delay,
                                                 const Calibration *calibration);
    // Keeps, at every point separately, the reads' count nearest values to that point's
    // mean; read k of the result holds the k-th nearest. Unchanged when count < 1 or
    // nothing would be left.
    static Reads truncate(const Reads &reads, int count);

    // The steps of a run, on the run's driver. Malformed replies raise ValueError; link
    // failures and the validation give-up raise IoError.
    Segment readAveragedSegment(VNA &vna, std::int64_t start, std::int64_t stop, int averages);
    Segment readSegment(VNA &vna, std::int64_t start, std::int64_t stop);
    Values readData(VNA &vna, const QString &what);
    void updateData(const std::vector<std::int64_t> &frequencies, const Values &s11, const Values &s21,
                    int index);
    // Ends the run with an error for the user.
    void gui_error(const QString &message);

private:
    void runPasses(VNA &vna);
    void setErrorMessage(const QString &message);
    // Entries [0, end) of a full-length list without the failed segments' placeholders.
    DataList withoutFailed(const DataList &list, std::size_t end) const;
    // After a pass with failed segments: the owner gets the measured entries alone, so no
    // placeholder passes for a measured point; the text names the segments and why.
    QString reportFailedSegments(const std::vector<QString> &reasons);

    mutable std::mutex listsLock_;  // guards the four lists below
    DataList data11_;
    DataList data21_;
    DataList rawData11_;
    DataList rawData21_;
    std::vector<int> failedSegments_;  // sorted

    std::atomic<std::shared_ptr<const QString>> errorMessage_{std::make_shared<const QString>()};
    std::atomic<std::size_t> measured_{0};  // by the current run
    std::atomic<std::size_t> shown_{0};
};

}  // namespace wavelore
