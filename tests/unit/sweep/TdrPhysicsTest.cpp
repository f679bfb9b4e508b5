// The cable length the TDR transform finds in sweeps of the simulator's lossy line, open
// and shorted, measured through its error box and corrected by a calibration made from
// simulated standards.
#include "SweepRig.h"
#include "core/Tdr.h"
#include "sim/Config.h"

#include <gtest/gtest.h>

using namespace wavelore;
using test::Rig;

namespace {

struct Plan {
    std::int64_t start;
    std::int64_t end;
    int points;  // per segment
    int segments;
};

// One run; the corrected list when a calibration is given, else the raw one.
DataList sweep(const QString &device, const Plan &plan, const Calibration *calibration = nullptr)
{
    sim::Config config;
    config.firmware = QStringLiteral("0.1.9");
    config.device = device;
    Rig rig(sim::makeInstrument(config));
    rig.identify();
    rig.owner.vna->datapoints = plan.points;
    rig.owner.sweep.start = plan.start;
    rig.owner.sweep.end = plan.end;
    rig.owner.sweep.points = plan.points;
    rig.owner.sweep.segments = plan.segments;
    if (calibration)
        rig.owner.setCalibration(*calibration);
    EXPECT_TRUE(rig.run());
    EXPECT_EQ(rig.trace.events.back(), "finished") << device.toStdString();
    return calibration ? rig.worker.data11() : rig.worker.rawData11();
}

// The corrected S11 of a device, from a short-open-load calibration over the same plan.
DataList sweepCorrected(const QString &device, const Plan &plan)
{
    Calibration calibration;
    calibration.insert("short", sweep(QStringLiteral("short"), plan));
    calibration.insert("open", sweep(QStringLiteral("open"), plan));
    calibration.insert("load", sweep(QStringLiteral("load"), plan));
    calibration.calc_corrections();
    return sweep(device, plan, &calibration);
}

}  // namespace

TEST(TdrPhysics, EstimatedLengthOfOpenAndShortedLines)
{
    const Plan narrow{1000000, 101000000, 101, 1};  // 1 MHz steps
    const Plan wide{1000000, 901000000, 11, 91};    // 1001 points, 0.9 MHz steps
    const struct {
        double length;  // metres
        double vf;
        const char *term;
        Plan plan;
    } cases[] = {
        {30.0, 0.66, "open", narrow}, {30.0, 0.66, "short", narrow}, {12.5, 0.78, "open", narrow},
        {45.0, 0.78, "open", wide},   {45.0, 0.78, "short", wide},   {3.2, 0.66, "short", wide},
    };
    TdrTransform transform;
    for (const auto &c : cases) {
        const QString device =
            QStringLiteral("line:length=%1,vf=%2,term=%3").arg(c.length).arg(c.vf).arg(QLatin1String(c.term));
        const std::string what =
            device.toStdString() + ", " + std::to_string(c.plan.points * c.plan.segments) + " points";
        const DataList s11 = sweepCorrected(device, c.plan);
        ASSERT_EQ(s11.size(), static_cast<std::size_t>(c.plan.points * c.plan.segments)) << what;
        // The segments join into one even frequency grid.
        for (std::size_t k = 1; k < s11.size(); ++k)
            ASSERT_EQ(s11[k].freq - s11[k - 1].freq, s11[1].freq - s11[0].freq) << what << " at " << k;

        TdrResult result;
        ASSERT_EQ(transform.compute(s11, c.vf, result), TdrStatus::computed) << what;
        const double step = result.distance_axis[1] / 2;  // one-way distance step
        EXPECT_NEAR(result.length, c.length, step) << what;
        // The impulse is the strongest reflection by far: the cable's end, not the port.
        EXPECT_GT(result.td[result.peak], 5 * result.td[0]) << what;
    }
}
