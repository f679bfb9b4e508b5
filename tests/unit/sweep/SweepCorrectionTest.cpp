// The sweep task's correction of raw readings: the offset delay, and a calibration made
// from simulated standards removing the simulator's error box.
#include "SweepRig.h"
#include "sim/Config.h"
#include "sim/Device.h"
#include "sim/ErrorBox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace wavelore;
using test::Rig;
using test::SegmentShell;

namespace {

void expectNear(Complex actual, Complex expected, double tolerance, const std::string &what)
{
    EXPECT_NEAR(actual.real(), expected.real(), tolerance) << what;
    EXPECT_NEAR(actual.imag(), expected.imag(), tolerance) << what;
}

struct Measured {
    DataList raw11, raw21, data11, data21;
};

// One run over 10 MHz to 500 MHz against a simulated device behind the typical error box.
Measured measure(const QString &device, const Calibration &calibration = {})
{
    sim::Config config;
    config.firmware = QStringLiteral("0.1.9");
    config.device = device;
    Rig rig(sim::makeInstrument(config));
    rig.identify();
    rig.owner.sweep.start = 10000000;
    rig.owner.sweep.end = 500000000;
    rig.owner.sweep.points = 101;
    rig.owner.setCalibration(calibration);
    EXPECT_TRUE(rig.run());
    EXPECT_EQ(rig.trace.events.back(), "finished") << device.toStdString();
    return {rig.worker.rawData11(), rig.worker.rawData21(), rig.worker.data11(), rig.worker.data21()};
}

// How far the list is from the device's own parameter at its frequencies, at most.
template <class Parameter>
double largestError(const DataList &data, const QString &device, Parameter parameter)
{
    const auto dut = sim::parseDevice(device);
    double worst = 0.0;
    for (const Datapoint &dp : data)
        worst = std::max(worst, std::abs(dp.z() - parameter(dut->at(static_cast<double>(dp.freq)))));
    return worst;
}

double s11Error(const DataList &data, const QString &device)
{
    return largestError(data, device, [](const sim::SParameters &s) { return s.s11; });
}

double s21Error(const DataList &data, const QString &device)
{
    return largestError(data, device, [](const sim::SParameters &s) { return s.s21; });
}

}  // namespace

TEST(SweepCorrection, OffsetDelayTurnsReflectionTwiceAndTransmissionOnce)
{
    // 100 ps is a quarter turn at 2.5 GHz and an eighth at 1.25 GHz, one way.
    const Complex eighth = std::polar(1.0, -std::numbers::pi / 4);
    const Complex J{0.0, 1.0};
    const struct {
        double delay;
        Complex s11[2], s21[2];
    } cases[] = {
        {100e-12, {-J, -1.0}, {eighth, -J}},
        {-100e-12, {J, -1.0}, {std::conj(eighth), J}},
        {0.0, {1.0, 1.0}, {1.0, 1.0}},
    };
    for (const auto &c : cases) {
        Rig rig(std::make_unique<SegmentShell>(
            SegmentShell::plain([](int, std::int64_t) { return Complex(1.0); })));
        rig.quietDriver(2);
        rig.owner.sweep.start = 1250000000;
        rig.owner.sweep.end = 2500000000;
        rig.owner.sweep.points = 2;
        rig.owner.delay = c.delay;
        ASSERT_TRUE(rig.run());
        for (int k = 0; k < 2; ++k) {
            const std::string at = std::to_string(c.delay) + " s, point " + std::to_string(k);
            expectNear(rig.worker.data11()[k].z(), c.s11[k], 1e-12, "S11 " + at);
            expectNear(rig.worker.data21()[k].z(), c.s21[k], 1e-12, "S21 " + at);
            EXPECT_EQ(rig.worker.rawData11()[k].z(), Complex(1.0)) << at;
            EXPECT_EQ(rig.worker.rawData21()[k].z(), Complex(1.0)) << at;
        }
        EXPECT_EQ(rig.worker.data11()[1].freq, 2500000000);
        // The owner gets the corrected lists.
        EXPECT_EQ(rig.owner.saves().back().s11, rig.worker.data11());
    }
}

TEST(SweepCorrection, CalibrationFromSimulatedStandardsRemovesTheErrorBox)
{
    Calibration calibration;
    calibration.insert("short", measure("short").raw11);
    calibration.insert("open", measure("open").raw11);
    const Measured load = measure("load");
    calibration.insert("load", load.raw11);

    // Until the terms are calculated, nothing is corrected.
    const Measured uncalculated = measure("series-rlc", calibration);
    EXPECT_EQ(uncalculated.data11, uncalculated.raw11);
    EXPECT_GT(s11Error(uncalculated.raw11, "series-rlc"), 0.01);

    // One port: S11 corrected, S21 left raw.
    Calibration onePort = calibration;
    ASSERT_NO_THROW(onePort.calc_corrections());
    const Measured rlc = measure("series-rlc", onePort);
    EXPECT_LT(s11Error(rlc.data11, "series-rlc"), 1e-6);
    EXPECT_EQ(rlc.data21, rlc.raw21);

    // Two ports: isolation and transmission tracking go. What stays is the mismatch
    // between the ports, 1 / (1 - e11 e22), which this correction does not model.
    calibration.insert("through", measure("through").raw21);
    calibration.insert("isolation", load.raw21);
    ASSERT_NO_THROW(calibration.calc_corrections());
    const Measured through = measure("through", calibration);
    EXPECT_GT(s21Error(through.raw21, "through"), 0.01);
    const sim::ErrorBox box = sim::ErrorBox::typical();
    for (const Datapoint &dp : through.data21) {
        const sim::ErrorTerms terms = box.at(static_cast<double>(dp.freq));
        expectNear(dp.z() * (1.0 - terms.e11 * terms.e22), 1.0, 1e-6, std::to_string(dp.freq));
    }
    EXPECT_LT(s21Error(measure("load", calibration).data21, "load"), 1e-6);
    EXPECT_LT(s11Error(measure("series-rlc", calibration).data11, "series-rlc"), 1e-6);
}
