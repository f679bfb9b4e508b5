// The recordings in tests/data/recordings/, one per simulated model (and some faults),
// replayed strictly: each driver must still write exactly the recorded bytes, and make
// from the recorded replies exactly the lists the simulator gives it live. A change of a
// driver's traffic shows up as the recording's line where it starts.
// WAVELORE_REMAKE_RECORDINGS=1 makes them anew from the simulator (scripts/remake-recordings.sh).
#include "RecordedSession.h"
#include "sim/Config.h"
#include "sim/ReplayInstrument.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace wavelore;
using namespace wavelore::test;
using recording::Event;
using recording::Kind;

namespace {

struct Kept {
    const char *model;
    const char *firmware;
    const char *fault;
    const char *device;
};

// Every text-shell member at its own firmware, the generic one at a firmware of each read
// method, the register instrument with and without the extra first point, and faults a
// sweep recovers from or reports.
constexpr Kept KEPT[] = {
    {"Tavrin", "0.1.9", "none", "bandpass"},
    {"Tavrin", "0.2.0", "none", "lowpass"},
    {"Tavrin", "0.7.1", "none", "series-rlc"},
    {"Tavrin-K", "0.7.1", "none", "bandstop"},
    {"Tavrin-K9", "0.7.1", "none", "antenna"},
    {"Tavrin-M", "0.7.1", "none", "highpass"},
    {"Tavrin-M_R3", "0.7.1", "none", "parallel-rlc"},
    {"Ombra", "1.0.3", "none", "line"},
    {"Tavrin-R3", "1.0.3", "none", "bandpass"},
    {"Tavrin-R3", "1.0.1", "none", "lowpass"},
    {"Tavrin", "0.7.1", "malformed", "bandpass"},
    {"Tavrin", "0.7.1", "slow=0.02", "bandpass"},
    {"Tavrin-K", "0.7.1", "out-of-range", "bandpass"},
    {"Tavrin-R3", "1.0.3", "short-fifo", "bandpass"},
    {"Tavrin-R3", "1.0.3", "bad-index", "bandpass"},
};

const SweepPlan PLAN{1000000, 60000000, 21, 2};

std::unique_ptr<sim::Instrument> live(const Kept &k)
{
    sim::Config config;
    config.model = QLatin1String(k.model);
    config.firmware = QLatin1String(k.firmware);
    config.fault = QLatin1String(k.fault);
    config.device = QLatin1String(k.device);
    config.noiseSeed = 11;
    return sim::makeInstrument(config);
}

QString keptPath(const Kept &k)
{
    QString fault = QLatin1String(k.fault);
    fault.replace(QLatin1Char('='), QLatin1Char('-'));
    return QStringLiteral(WAVELORE_TEST_DATA "/recordings/%1-%2%3.txt")
        .arg(QLatin1String(k.model), QLatin1String(k.firmware),
             fault == QStringLiteral("none") ? QString() : QLatin1Char('-') + fault);
}

}  // namespace

TEST(KeptRecordings, EveryModelsRecordingReplaysWithItsBytesAndLists)
{
    const bool remake = qEnvironmentVariableIntValue("WAVELORE_REMAKE_RECORDINGS") == 1;
    QTemporaryDir dir;
    for (const Kept &k : KEPT) {
        const QString path = keptPath(k);
        SCOPED_TRACE(path.toStdString());
        if (remake)
            QDir().mkpath(QFileInfo(path).path());
        // Recorded now as well: the same session makes the same recording, timing included.
        const QString fresh = remake ? path : dir.filePath(QFileInfo(path).fileName());
        const SessionResult now = runSession(live(k), PLAN, fresh);
        ASSERT_TRUE(now.identifyError.isEmpty()) << now.identifyError.toStdString();
        ASSERT_FALSE(now.events.isEmpty());
        if (remake)
            continue;

        const std::vector<Event> kept = recording::readFile(path);
        const std::vector<Event> again = recording::readFile(fresh);
        // The version line changes with every release; the conversation must not.
        EXPECT_EQ(std::vector<Event>(kept.begin() + 1, kept.end()), std::vector<Event>(again.begin() + 1, again.end()));

        auto instrument = std::make_unique<sim::ReplayInstrument>(kept, sim::ReplayInstrument::Mode::strict);
        const auto progress = instrument->progress();
        const SessionResult replayed = runSession(std::move(instrument), PLAN);
        EXPECT_EQ(progress->failure().value_or(QStringLiteral("(none)")).toStdString(), "(none)");
        EXPECT_TRUE(progress->finished());
        EXPECT_EQ(replayed.written, recordedWrites(kept));
        EXPECT_EQ(replayed.written, now.written);
        EXPECT_EQ(replayed.events, now.events);
        EXPECT_EQ(replayed.errors, now.errors);
        EXPECT_TRUE(sameBits(replayed.s11, now.s11));
        EXPECT_TRUE(sameBits(replayed.s21, now.s21));
    }
}
