#pragma once
// A simulated text-shell instrument: echoes each command line, prints its result lines
// and a prompt. The firmware version decides which commands exist; the member decides
// screen, point counts and bandwidth style; the bench supplies the measurements.

#include "core/Version.h"
#include "sim/Bench.h"
#include "sim/Fault.h"
#include "sim/Instrument.h"
#include "sim/Member.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace wavelore::sim {

class TextShell : public Instrument {
public:
    // Firmware 0.2.0 brought "scan" and "bandwidth", 0.7.0 the serial number, 0.7.1 scan masks.
    TextShell(const Member &member, const Version &firmware, BandwidthMode bandwidth,
              std::unique_ptr<Bench> bench, Fault fault = {}, std::uint64_t seed = 1);

    void receive(QByteArrayView bytes, ReplyQueue &out) override;

    const Member &member() const { return member_; }
    std::int64_t sweepStart() const { return start_; }
    std::int64_t sweepStop() const { return stop_; }
    int sweepPoints() const { return points_; }
    int bandwidthHz() const { return bandwidth_; }
    QString serialNumber() const;

    // Bandwidths of listed firmware, and the divider indexed firmware takes for each.
    static const std::vector<std::pair<int, int>> BANDWIDTHS;

private:
    struct Reply {
        QList<QByteArray> lines;
        QByteArray payload;  // raw bytes after the lines (screen capture)
    };
    using Handler = Reply (TextShell::*)(const QStringList &args);

    void execute(const QByteArray &line, ReplyQueue &out);
    void applyFault(Reply &reply);
    QByteArray junk();

    Reply info(const QStringList &args);
    Reply version(const QStringList &args);
    Reply help(const QStringList &args);
    Reply sn(const QStringList &args);
    Reply cal(const QStringList &args);
    Reply bandwidth(const QStringList &args);
    Reply sweep(const QStringList &args);
    Reply scan(const QStringList &args);
    Reply nothing(const QStringList &args);
    Reply frequencies(const QStringList &args);
    Reply data(const QStringList &args);
    Reply capture(const QStringList &args);

    // Parses "start stop [points]" into the sweep; false when the values are not acceptable.
    bool setRange(const QStringList &args);
    std::vector<std::int64_t> frequencyList() const;
    std::vector<RawReading> measureSweep();

    const Member &member_;
    const Version firmware_;
    const BandwidthMode bandwidthMode_;
    std::unique_ptr<Bench> bench_;
    const Fault fault_;
    std::mt19937_64 rng_;
    QHash<QString, Handler> commands_;
    QHash<QString, bool> measurement_;  // commands whose replies faults hit by default

    QByteArray pending_;  // the command line being typed
    std::int64_t start_ = 50000;
    std::int64_t stop_ = 900000000;
    int points_;
    int bandwidth_ = 1000;
};

}  // namespace wavelore::sim
