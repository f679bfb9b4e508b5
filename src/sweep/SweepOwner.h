#pragma once
// What the sweep task needs from its owner (the sweep session): the driver, the sweep
// definition, the offset delay, the calibration and a place to hand the measured lists to.

#include "core/RFTools.h"

#include <QString>

#include <cstddef>
#include <memory>
#include <optional>

namespace wavelore {

class Calibration;
class Sweep;
class VNA;

class SweepOwner {
public:
    virtual ~SweepOwner() = default;

    // The current instrument driver; null before the first connection.
    virtual std::shared_ptr<VNA> currentVNA() const = 0;
    // A copy of the owner's sweep definition, taken under the owner's own lock.
    virtual Sweep sweepDefinition() const = 0;
    // Seconds of line delay taken out of every segment; read once per segment.
    virtual double offsetDelay() const = 0;
    // The calibration in force, as an immutable snapshot; the owner replaces it whole.
    virtual std::shared_ptr<const Calibration> currentCalibration() const = 0;
    // Stores the lists (thread-safe); without a source the sweep's name and the time name them.
    virtual void saveData(DataList s11, DataList s21, std::optional<QString> source = std::nullopt) = 0;
    // Stores one segment of the sweep task (thread-safe, without waiting for readers): the
    // entries [offset, offset + size) of the lists, which then hold `measured` entries;
    // the entries before the segment stay as stored, those from `measured` on go. The
    // sweep's name and the time name the lists.
    virtual void saveSegment(std::size_t offset, std::size_t measured, DataList s11, DataList s21) = 0;
    // After a failed run, on the task's thread before the failure is announced: brings the
    // link back if it can. Returns what the user should be told besides the failure (empty
    // when the link is back, or when there is nothing to recover).
    virtual QString recoverLink(VNA &vna)
    {
        (void)vna;
        return {};
    }
};

}  // namespace wavelore
