// The analyses on sweeps measured by the sweep task from a simulated instrument: the
// results agree with the simulated device's own response.
#include "SweepRig.h"
#include "core/Analysis/Dips.h"
#include "core/Analysis/FilterReport.h"
#include "sim/Config.h"
#include "sim/Device.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

using namespace wavelore;
using namespace wavelore::test;

namespace {

const QString DEMO_FILTER = QStringLiteral("bandpass:f0=28.5M,bw=1M");

// One single-segment run over start..end against the device, measured without error box.
DataList measure(const QString &device, std::int64_t start, std::int64_t end, bool s21 = true)
{
    sim::Config config;
    config.firmware = QStringLiteral("0.1.9");
    config.device = device;
    config.ideal = true;
    Rig rig(sim::makeInstrument(config));
    rig.identify();
    rig.owner.sweep.start = start;
    rig.owner.sweep.end = end;
    rig.owner.sweep.points = 101;
    EXPECT_TRUE(rig.run());
    EXPECT_EQ(rig.trace.events.back(), "finished");
    return s21 ? rig.worker.data21() : rig.worker.data11();
}

double gainDb(const sim::Device &device, double hz)
{
    return 20.0 * std::log10(std::abs(device.at(hz).s21));
}

// Where the device's own gain crosses `level` between lo and hi (gain monotonic there).
double crossing(const sim::Device &device, double lo, double hi, double level)
{
    const bool risingAtLo = gainDb(device, lo) < level;
    for (int i = 0; i < 100; ++i) {
        const double mid = (lo + hi) / 2;
        if ((gainDb(device, mid) < level) == risingAtLo)
            lo = mid;
        else
            hi = mid;
    }
    return (lo + hi) / 2;
}

}  // namespace

TEST(AnalysisOnSimulatedSweeps, DemoBandPassFilterCentreAndBandwidth)
{
    const std::int64_t start = 26500000, end = 30500000;
    const double step = (end - start) / 100.0;
    const DataList s21 = measure(DEMO_FILTER, start, end);
    ASSERT_EQ(s21.size(), 101u);

    // The filter's own -3 dB edges, 3 dB below its highest gain.
    const auto dut = sim::parseDevice(DEMO_FILTER);
    double peak = -1e9;
    for (double f = 27e6; f <= 30e6; f += 1e3)
        peak = std::max(peak, gainDb(*dut, f));
    const double fl = crossing(*dut, 27e6, 28.5e6, peak - 3.0);
    const double fu = crossing(*dut, 28.5e6, 30e6, peak - 3.0);
    // Loss-free Butterworth edges lie at fl·fu = f0² and fu - fl = bw; the elements' losses
    // (Q 100) round the pass band, which narrows the band 3 dB below its top a little.
    EXPECT_NEAR(std::sqrt(fl * fu), 28.5e6, 5e3);
    EXPECT_LT(fu - fl, 1e6);
    EXPECT_GT(fu - fl, 0.9e6);

    // Marker 1 in the pass band (at 28.5 MHz).
    const int marker1 = static_cast<int>(std::lround((28.5e6 - start) / step));
    const analysis::TwoSidedReport r = analysis::bandPassAnalysis(s21, s21.size(), marker1, "Marker 1");
    EXPECT_EQ(r.result, "Analysis complete (101 points)");
    ASSERT_TRUE(r.centerFrequency && r.bandwidth);
    // Each edge is the first sample beyond the true crossing.
    const double lower = static_cast<double>(s21[*r.lowerPoints.cutoff].freq);
    const double upper = static_cast<double>(s21[*r.upperPoints.cutoff].freq);
    EXPECT_LE(lower, fl);
    EXPECT_GT(lower, fl - step);
    EXPECT_GE(upper, fu);
    EXPECT_LT(upper, fu + step);
    EXPECT_NEAR(*r.centerFrequency, std::sqrt(fl * fu), step);
    EXPECT_NEAR(*r.bandwidth, fu - fl, step);
    std::cout << "true edges " << fl << " " << fu << " centre " << std::sqrt(fl * fu) << " bandwidth "
              << fu - fl << "; measured " << lower << " " << upper << " centre " << *r.centerFrequency
              << " bandwidth " << *r.bandwidth << "\n";
}

TEST(AnalysisOnSimulatedSweeps, MagLoopZoomsInOnANarrowAntennaDip)
{
    // A loop with Q 400 at 14.2 MHz: its dip below VSWR 2.56 is about 35 kHz wide.
    const QString loop = QStringLiteral("antenna:f0=14.2M,r=50,q=400");
    std::int64_t start = 13000000, end = 15000000;
    std::vector<std::int64_t> widths{end - start};
    for (int run = 0; run < 4; ++run) {
        const DataList s11 = measure(loop, start, end, false);
        const analysis::MagLoopReport r = analysis::magLoopAnalysis(s11, 2.56, 250000);
        ASSERT_TRUE(r.range) << "run " << run;
        EXPECT_LT(r.range->start, 14200000) << "run " << run;
        EXPECT_GT(r.range->end, 14200000) << "run " << run;
        start = r.range->start;
        end = r.range->end;
        widths.push_back(end - start);
    }
    for (std::size_t i = 1; i < widths.size(); ++i)
        EXPECT_LT(widths[i], widths[i - 1]) << "run " << i;
}
