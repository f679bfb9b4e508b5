// The transmission corrections against the simulator's true devices: a calibration made
// from simulated standards behind error boxes whose port 2 matches like port 1 or not,
// then devices measured forward and turned around, corrected simply, with the enhanced
// response and as a full two-port.
#include "core/Calibration.h"
#include "core/Errors.h"
#include "sim/Device.h"
#include "sim/ErrorBox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace wavelore;

namespace {

// One device's raw readings through an error box, with one Datapoint per frequency in the sweep's
// order in each list.
struct Readings {
    DataList s11, s21;
};

// The brace order is frequency, real part, imaginary part.
Datapoint point(std::int64_t f, Complex z)
{
    return {f, z.real(), z.imag()};
}

std::vector<std::int64_t> frequencies(std::int64_t start, std::int64_t stop, int count)
{
    std::vector<std::int64_t> out;
    // Spaces count points evenly with both ends included, so count must be at least 2. Multiplying
    // before dividing truncates once per point: for WIDE, i = 3 gives 899000000 * 3 / 90 =
    // 29966666 plus 1000000, which is 30966666 Hz.
    for (int i = 0; i < count; ++i)
        out.push_back(start + (stop - start) * i / (count - 1));
    return out;
}

Readings measure(const sim::Device &device, const sim::ErrorBox &box, const std::vector<std::int64_t> &freqs)
{
    Readings r;
    for (const std::int64_t f : freqs) {
        // The device's true S-parameters at f go through the box's error model at the same
        // frequency.
        const sim::RawReading raw = box.apply(device.at(double(f)), double(f));
        r.s11.push_back(point(f, raw.s11));
        r.s21.push_back(point(f, raw.s21));
    }
    return r;
}

// Parses the description on every call and dereferences the result, so the description must be one
// that parseDevice accepts.
Readings measure(const QString &description, const sim::ErrorBox &box, const std::vector<std::int64_t> &freqs)
{
    return measure(*sim::parseDevice(description), box, freqs);
}

// "name-reversed:settings" for "name:settings".
QString turned(const QString &description)
{
    QString out = description;
    const qsizetype colon = out.indexOf(QLatin1Char(':'));
    // The text is inserted before the first colon, or appended when there is none:
    // "lowpass:order=4" becomes "lowpass-reversed:order=4", and "through" becomes
    // "through-reversed".
    return out.insert(colon < 0 ? out.size() : colon, QStringLiteral("-reversed"));
}

// Short, open, load, isolation and through (with its reflection) measured on the bench.
Calibration calibrated(const sim::ErrorBox &box, const std::vector<std::int64_t> &freqs)
{
    Calibration cal;
    cal.insert("short", measure("short", box, freqs).s11);
    cal.insert("open", measure("open", box, freqs).s11);
    const Readings load = measure("load", box, freqs);
    cal.insert("load", load.s11);
    // The load's S21 serves as the isolation term, so one load measurement feeds two standards.
    cal.insert("isolation", load.s21);
    const Readings through = measure("through", box, freqs);
    cal.insert("through", through.s21);
    // The through's S11 gives the port-2 match, and its S21 gives the tracking.
    cal.insertThroughReflection(through.s11);
    // Called only once every standard is in.
    cal.calc_corrections();
    return cal;
}

// 61 points 50 kHz apart around the demo filter. WIDE's step of 9988888.9 Hz truncates at most
// points.
const std::vector<std::int64_t> FILTER_BAND = frequencies(27000000, 30000000, 61);
const std::vector<std::int64_t> WIDE = frequencies(1000000, 900000000, 91);

struct Box {
    const char *name;
    sim::ErrorBox box;
};
// Both tests that loop over BOXES run every check with equal and with unequal port matches.
const Box BOXES[] = {{"ports alike", sim::ErrorBox::typical()}, {"ports unlike", sim::ErrorBox::unequalPorts()}};

}  // namespace

TEST(TransmissionCorrection, PortTwoMatchAndTrackingComeFromTheThrough)
{
    for (const auto &[name, box] : BOXES) {
        const Calibration cal = calibrated(box, WIDE);
        for (const std::int64_t f : WIDE) {
            const sim::ErrorTerms truth = box.at(double(f));
            // Taken at the calibration frequencies themselves and held to 1e-12, so the terms must
            // come back exactly from the through and the load.
            const TransmissionTerms t = cal.interp21(f);
            EXPECT_LT(std::abs(t.e22 - truth.e22), 1e-12) << name << " at " << f;
            EXPECT_LT(std::abs(t.e10e32_full - truth.e10e32), 1e-12) << name << " at " << f;
        }
    }
}

// Every device measured forward and turned around through both boxes. The enhanced
// response takes the device to look alike from both ends: the symmetric devices get a
// limit, the asymmetric ladder (even order) only the full correction's.
TEST(TransmissionCorrection, DevicesAgainstTheSimulatorsTruth)
{
    const struct {
        const char *device;
        // Refers to one of the two global frequency lists; the calibration and the measurements
        // use that same list.
        const std::vector<std::int64_t> &freqs;
        double fullLimit;      // all four parameters, turned around
        double enhancedLimit;  // S21 in the pass band; 0: not symmetric, no claim
    } cases[] = {
        {"bandpass:f0=28.5M,bw=1M", FILTER_BAND, 1e-6, 0.005},  // the demo filter
        {"attenuator:db=6,z=75", WIDE, 1e-6, 0.005},
        {"cable:length=2,z0=75", WIDE, 1e-6, 0.005},
        {"lowpass:fc=100M,order=4", WIDE, 1e-6, 0.0},
        {"through", WIDE, 1e-9, 1e-9},
    };
    for (const auto &[name, box] : BOXES) {
        for (const auto &c : cases) {
            const std::string what = std::string(c.device) + ", " + name;
            const Calibration cal = calibrated(box, c.freqs);
            const auto dut = sim::parseDevice(QLatin1String(c.device));
            const Readings forward = measure(*dut, box, c.freqs);
            // Measured through the same box, so the turned device's port 2 now faces port 1.
            const Readings reversed = measure(turned(QLatin1String(c.device)), box, c.freqs);
            // Four lists in the order S11, S21, S12, S22, the same order as expected below, each
            // indexed by point.
            const auto four = cal.correctTwoPort(forward.s11, forward.s21, reversed.s11, reversed.s21);
            double peak = 0;
            for (const std::int64_t f : c.freqs)
                peak = std::max(peak, std::abs(dut->at(double(f)).s21));
            double simpleError = 0, enhancedError = 0;
            for (std::size_t i = 0; i < c.freqs.size(); ++i) {
                const sim::SParameters truth = dut->at(double(c.freqs[i]));
                const std::string at = what + " at " + std::to_string(c.freqs[i]);
                const Complex expected[] = {truth.s11, truth.s21, truth.s12, truth.s22};
                for (std::size_t k = 0; k < 4; ++k) {
                    EXPECT_EQ(four[k][i].freq, c.freqs[i]);
                    EXPECT_LT(std::abs(four[k][i].z() - expected[k]), c.fullLimit)
                        << at << ", parameter " << k;
                }
                // Skips points more than 3 dB below the peak: with a peak of 0.5, points under
                // about 0.354 are left out of both errors.
                if (std::abs(truth.s21) < peak / std::sqrt(2.0))
                    continue;  // outside the pass band
                // The enhanced response needs the reflection-corrected S11 of the same point.
                const Complex s11 = cal.correct11(forward.s11[i]).z();
                simpleError = std::max(simpleError, std::abs(cal.correct21(forward.s21[i]).z() - truth.s21));
                enhancedError =
                    std::max(enhancedError, std::abs(cal.correct21Enhanced(forward.s21[i], s11).z() - truth.s21));
            }
            // An enhancedLimit of 0 skips the check, since the enhanced response assumes the
            // device looks alike from both ends.
            if (c.enhancedLimit > 0) {
                // Where the simple correction leaves the mismatch between the ports.
                EXPECT_GT(simpleError, 0.01) << what;
                EXPECT_LT(enhancedError, c.enhancedLimit) << what;
            }
        }
    }
}

TEST(TransmissionCorrection, TheSweepsCorrectionFollowsTheChoiceAndTheReversedSweep)
{
    const sim::ErrorBox box = sim::ErrorBox::unequalPorts();
    Calibration cal = calibrated(box, FILTER_BAND);
    const QString device = QStringLiteral("bandpass:f0=28.5M,bw=1M");
    const Readings forward = measure(device, box, FILTER_BAND);

    // Simple: exactly the sample-by-sample corrections.
    DataList s11 = forward.s11, s21 = forward.s21;
    // Before transmission is set, correctSweep must match correct11 and correct21 point for point,
    // bit for bit.
    cal.correctSweep(s11, s21);
    for (std::size_t i = 0; i < s11.size(); ++i) {
        EXPECT_EQ(s11[i], cal.correct11(forward.s11[i]));
        EXPECT_EQ(s21[i], cal.correct21(forward.s21[i]));
    }

    cal.transmission = TransmissionCorrection::Enhanced;
    // The comma operator resets both lists, because correctSweep corrects them in place.
    s11 = forward.s11, s21 = forward.s21;
    cal.correctSweep(s11, s21);
    for (std::size_t i = 0; i < s11.size(); ++i) {
        EXPECT_EQ(s11[i], cal.correct11(forward.s11[i]));
        // The enhanced S21 uses the S11 that the sweep has already corrected.
        EXPECT_EQ(s21[i], cal.correct21Enhanced(forward.s21[i], s11[i].z()));
    }

    // A reversed sweep of the first half of the band: there both parameters come from
    // the full correction, above it the enhanced response stays.
    const Readings reversed = measure(turned(device), box, FILTER_BAND);
    // 61 / 2 gives 30, so points 0 to 29 have a reversed reading.
    const std::size_t half = FILTER_BAND.size() / 2;
    // The reversed lists cover only the lower points; correctSweep uses the full correction where
    // they reach and keeps the enhanced response above them.
    cal.reversed = std::make_shared<const std::pair<DataList, DataList>>(
        DataList(reversed.s11.begin(), reversed.s11.begin() + half),
        DataList(reversed.s21.begin(), reversed.s21.begin() + half));
    s11 = forward.s11, s21 = forward.s21;
    cal.correctSweep(s11, s21);
    const auto dut = sim::parseDevice(device);
    for (std::size_t i = 0; i < s11.size(); ++i) {
        const sim::SParameters truth = dut->at(double(FILTER_BAND[i]));
        if (i < half) {
            // The full correction recovers the true device to 1e-9 through the unequal-port box.
            EXPECT_LT(std::abs(s11[i].z() - truth.s11), 1e-9) << i;
            EXPECT_LT(std::abs(s21[i].z() - truth.s21), 1e-9) << i;
        } else {
            EXPECT_EQ(s11[i], cal.correct11(forward.s11[i])) << i;
            EXPECT_EQ(s21[i], cal.correct21Enhanced(forward.s21[i], s11[i].z())) << i;
        }
    }
}

TEST(TransmissionCorrection, FullCorrectionRefusesWhatItCannotCorrect)
{
    const sim::ErrorBox box = sim::ErrorBox::typical();
    const Readings forward = measure("through", box, WIDE);
    const Readings other = measure("through", box, FILTER_BAND);

    Calibration onePort;
    onePort.insert("short", measure("short", box, WIDE).s11);
    onePort.insert("open", measure("open", box, WIDE).s11);
    onePort.insert("load", measure("load", box, WIDE).s11);
    onePort.calc_corrections();
    // A calibration with only short, open and load has no through or isolation, so the two-port
    // correction throws ValueError.
    EXPECT_THROW(onePort.correctTwoPort(forward.s11, forward.s21, forward.s11, forward.s21), ValueError);

    const Calibration cal = calibrated(box, WIDE);
    try {
        // 91 forward points against 61 reversed ones must be rejected before any point is
        // compared.
        cal.correctTwoPort(forward.s11, forward.s21, other.s11, other.s21);
        ADD_FAILURE() << "different point counts accepted";
    } catch (const ValueError &e) {
        EXPECT_STREQ(e.what(), "The reversed sweep has 61 points, the forward sweep 91: both must be measured "
                               "at the same frequencies.");
    }
    DataList shifted11 = forward.s11, shifted21 = forward.s21;
    // Shifts index 3 by 1 Hz in both lists. The message counts points from 1, so it names point 4,
    // and WIDE[3] is 30966666 Hz.
    shifted11[3].freq += 1;
    shifted21[3].freq += 1;
    try {
        cal.correctTwoPort(forward.s11, forward.s21, shifted11, shifted21);
        ADD_FAILURE() << "different frequencies accepted";
    } catch (const ValueError &e) {
        EXPECT_STREQ(e.what(), "The reversed sweep's point 4 lies at 30966667 Hz, the forward sweep's at "
                               "30966666 Hz: both must be measured at the same frequencies.");
    }
}

TEST(TransmissionCorrection, OnlyTwoPortDevicesTurnAround)
{
    const double f = 50e6;
    const sim::SParameters forward = sim::parseDevice("lowpass:order=4")->at(f);
    const sim::SParameters turned = sim::parseDevice("lowpass-reversed:order=4")->at(f);
    // Turning the device around swaps the two ports' reflections and the two transmission
    // directions.
    EXPECT_EQ(turned.s11, forward.s22);
    EXPECT_EQ(turned.s22, forward.s11);
    EXPECT_EQ(turned.s21, forward.s12);
    EXPECT_GT(std::abs(forward.s11 - forward.s22), 0.01);  // the even-order ladder is not symmetric
    auto once = sim::turnedAround(std::shared_ptr<const sim::Device>(sim::parseDevice("lowpass:order=4")));
    // Turning the device around twice gives back the original device's S11.
    EXPECT_EQ(sim::turnedAround(once)->at(f).s11, forward.s11);
    // Each description is either a one-port device or an unknown name, so parseDevice must throw
    // ValueError for its turned-around form.
    for (const char *description : {"open-reversed", "antenna-reversed", "nothing-reversed"})
        EXPECT_THROW(sim::parseDevice(description), ValueError) << description;
}
