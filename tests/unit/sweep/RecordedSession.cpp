/*
 * Builds a Rig around the instrument, identifies it, sweeps the plan once and gathers the task's
 * events, its errors, the raw S11/S21 lists and every byte written to the link. When a path is
 * given, a process-wide serial recording is installed first, and its clock reads the rig's
 * simulated link through a shared atomic pointer. recordedWrites and sameBits let a replayed run
 * be checked against the live one byte for byte and bit for bit.
 */
#include "RecordedSession.h"

#include "SweepRig.h"
#include "hardware/RecordingDevice.h"

#include <atomic>
#include <bit>
#include <optional>

namespace wavelore::test {

namespace {
// Takes the program's recording away again however the run ends.
struct RecordingGuard {
    // Clears the recording when runSession leaves, whether it returns or throws.
    ~RecordingGuard() { setSerialRecording(nullptr); }
};
}  // namespace

SessionResult runSession(std::unique_ptr<sim::Instrument> instrument, const SweepPlan &plan,
                         const QString &recordingPath)
{
    // The rig opens its port as it is made, at the link's time 0, before its link can be asked.
    auto link = std::make_shared<std::atomic<const sim::InProcessLink *>>(nullptr);
    // Declared before the rig's block, so the rig closes and is destroyed while the recording is
    // still installed.
    RecordingGuard guard;
    if (!recordingPath.isEmpty())
        setSerialRecording(std::make_shared<recording::Writer>(recordingPath, [link] {
            const sim::InProcessLink *l = link->load();
            return l ? l->now() : 0.0;
        }));
    SessionResult result;
    {
        Rig rig(std::move(instrument));
        link->store(&rig.link);
        try {
            rig.identify();
        } catch (const std::exception &error) {
            result.identifyError = QString::fromUtf8(error.what());
        }
        if (result.identifyError.isEmpty()) {
            // The point count goes to the instrument object as well as to the sweep settings.
            rig.owner.vna->datapoints = plan.points;
            rig.owner.sweep.start = plan.start;
            rig.owner.sweep.end = plan.stop;
            rig.owner.sweep.points = plan.points;
            rig.owner.sweep.segments = plan.segments;
            if (!rig.run())
                result.errors << QStringLiteral("the run did not end");
            result.events = rig.trace.events;
            result.errors += rig.trace.errors;
            result.s11 = rig.worker.rawData11();
            result.s21 = rig.worker.rawData21();
        }
        // The interface is closed even after a failed identification, before the written bytes are
        // taken from the link.
        rig.iface->close();
        result.written = rig.link.received();
    }
    return result;
}

QByteArray recordedWrites(const std::vector<recording::Event> &events)
{
    QByteArray bytes;
    for (const recording::Event &event : events)
        if (event.kind == recording::Kind::written)
            bytes += event.data;
    return bytes;
}

bool sameBits(const DataList &a, const DataList &b)
{
    if (a.size() != b.size())
        return false;
    // Comparing the bit patterns makes a NaN equal to the same NaN and tells 0.0 from -0.0, which
    // operator== would not.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].freq != b[i].freq || std::bit_cast<std::uint64_t>(a[i].re) != std::bit_cast<std::uint64_t>(b[i].re) ||
            std::bit_cast<std::uint64_t>(a[i].im) != std::bit_cast<std::uint64_t>(b[i].im))
            return false;
    return true;
}

}  // namespace wavelore::test
