#pragma once
// One identification and sweep run against an instrument on the in-process link, with
// what it measured and wrote; optionally recorded, as the program records with --record.

#include "core/SerialRecording.h"
#include "hardware/VNA.h"
#include "sim/Instrument.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

namespace wavelore::test {

struct SweepPlan {
    std::int64_t start = 1000000;
    std::int64_t stop = 30000000;
    int points = 21;
    int segments = 1;
};

struct SessionResult {
    QString identifyError;  // empty when identification succeeded
    QStringList events;     // the task's signals
    QStringList errors;
    DataList s11;  // raw, as the instrument gave them
    DataList s21;
    QByteArray written;  // every byte the program wrote
};

// Identifies the instrument and sweeps the plan once. With a recording path, every port
// open records into that file, timed by the link's simulated clock.
SessionResult runSession(std::unique_ptr<sim::Instrument> instrument, const SweepPlan &plan,
                         const QString &recordingPath = {});

// The bytes of the recording's writes, in order.
QByteArray recordedWrites(const std::vector<recording::Event> &events);

// Whether two lists hold the same frequencies and the same bits in every value.
bool sameBits(const DataList &a, const DataList &b);

}  // namespace wavelore::test
