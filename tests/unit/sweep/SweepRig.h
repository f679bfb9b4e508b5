#pragma once
// A sweep task wired to a fake owner and an instrument on the in-process link (simulated
// time: protocol pauses and retry budgets cost nothing), run on a thread pool, with its
// signals received on the test thread.

#include "core/Calibration.h"
#include "core/Settings/Sweep.h"
#include "hardware/Interface.h"
#include "hardware/VNA.h"
#include "sim/InProcessLink.h"
#include "sim/Instrument.h"
#include "sweep/SweepOwner.h"
#include "sweep/SweepWorker.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace wavelore::test {

using Lines = QList<QByteArray>;
using Frequencies = std::vector<std::int64_t>;

// One "re im" line per frequency, value(point index, frequency) giving the value.
Lines valueLines(const Frequencies &frequencies, const std::function<Complex(int, std::int64_t)> &value);
Lines frequencyLines(const Frequencies &frequencies);

// A text shell whose measurements the test writes: it keeps the range of the last
// "sweep start stop points" (points spread evenly, both ends included) and asks the
// test for the lines of every "frequencies", "data 0" and "data 1".
class SegmentShell : public sim::Instrument {
public:
    enum class Request { frequencies, s11, s21 };
    // count numbers the requests of one kind from 1.
    using Answer = std::function<Lines(Request request, int count, const Frequencies &range)>;

    explicit SegmentShell(Answer answer);
    void receive(QByteArrayView bytes, sim::ReplyQueue &out) override;

    // Frequencies as listed, values from value(point index, frequency) for both parameters.
    static Answer plain(std::function<Complex(int, std::int64_t)> value);

private:
    Lines execute(const QString &line);

    Answer answer_;
    QByteArray pending_;
    Frequencies range_;
    int counts_[3] = {0, 0, 0};
};

class FakeOwner : public SweepOwner {
public:
    struct Save {
        DataList s11;
        DataList s21;
        bool hasSource = false;
    };

    std::shared_ptr<VNA> vna;
    Sweep sweep{1000000, 2000000, 11, 1, std::make_shared<Properties>()};
    // Replaced whole, as the program does; the task may hold the previous snapshot.
    std::shared_ptr<const Calibration> calibration = std::make_shared<const Calibration>();
    // Called on the task's thread after each save with the number of saves so far.
    std::function<void(int)> onSave;

    std::shared_ptr<VNA> currentVNA() const override { return vna; }
    // Set before a run; only the shared properties record changes while one runs.
    Sweep sweepDefinition() const override { return sweep; }
    std::atomic<double> delay{0.0};
    double offsetDelay() const override { return delay.load(); }
    std::shared_ptr<const Calibration> currentCalibration() const override
    {
        std::scoped_lock lock(mutex_);
        return calibration;
    }
    void setCalibration(Calibration c)
    {
        auto snapshot = std::make_shared<const Calibration>(std::move(c));
        std::scoped_lock lock(mutex_);
        calibration = std::move(snapshot);
    }
    void saveData(DataList s11, DataList s21, std::optional<QString> source) override;
    // Kept as the whole lists it makes, like a save of them.
    void saveSegment(std::size_t offset, std::size_t measured, DataList s11, DataList s21) override;

    std::vector<Save> saves() const;
    int saveCount() const;

private:
    void record(Save save);

    mutable std::mutex mutex_;
    std::vector<Save> saves_;
    DataList lists_[2];  // as the segments left them
};

// The task's signals in the order the test thread received them.
class SignalTrace : public QObject {
public:
    explicit SignalTrace(SweepWorker &worker);
    QStringList events;
    QStringList errors;  // error_message() as it was when each sweepError arrived
    // percentage at every "updated", read on the task's thread as it was emitted
    std::vector<double> progress;
};

struct Rig {
    explicit Rig(std::unique_ptr<sim::Instrument> instrument);
    ~Rig();
    Rig(const Rig &) = delete;
    Rig &operator=(const Rig &) = delete;

    // A text-shell driver made while the port was closed (no start-up traffic), asking
    // for the given number of points per request.
    void quietDriver(int points);
    // The driver identification picks for the instrument, with its start-up done.
    void identify();

    // Starts the task on the pool and waits for its end; false if it did not end in time.
    // The queued signals have been delivered when it returns.
    bool run(int timeoutMs = 30000);
    void start();
    bool wait(int timeoutMs = 30000);

    // Command lines the instrument received since the last clearCommands().
    QStringList commands() const;
    void clearCommands() { link.clearReceived(); }
    // How many command lines had been received at each (re)opening of the port.
    std::vector<int> commandsAtOpen() const;
    // Every protocol pause taken on the link, in seconds.
    std::vector<double> pauses() const;

    sim::InProcessLink link;
    std::shared_ptr<Interface> iface;
    FakeOwner owner;
    SweepWorker worker{owner};
    SignalTrace trace{worker};
    QThreadPool pool;

private:
    mutable std::mutex mutex_;
    std::vector<int> opens_;
    std::vector<double> pauses_;
};

}  // namespace wavelore::test
