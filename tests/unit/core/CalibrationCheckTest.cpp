#include "core/CalibrationCheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

using namespace wavelore;

namespace {

constexpr double PI = std::numbers::pi;

// A reflectometer: leakage, source match and a tracking that turns with a cable delay.
Complex measured(Complex gamma, double hz)
{
    const Complex e00 = std::polar(0.05, -2 * PI * hz * 0.4e-9);
    const Complex e11 = std::polar(0.1, -2 * PI * hz * 0.7e-9);
    const Complex tracking = std::polar(0.9, -2 * PI * hz * 3e-9);
    return e00 + tracking * gamma / (1.0 - e11 * gamma);
}

// Calibration measured from the given actual standards, with the calibration's own models.
Calibration calibrated(const std::function<Complex(const Calibration &, double)> &onShort,
                       const std::function<Complex(const Calibration &, double)> &onOpen,
                       const std::function<Complex(const Calibration &, double)> &onLoad,
                       bool customOpen = false)
{
    Calibration cal;
    if (customOpen) {
        cal.useIdealOpen = false;
        cal.openC0 = 50e-15;
        cal.openLength = 20e-12;
    }
    for (int i = 0; i < 101; ++i) {
        const std::int64_t f = 1000000 + std::int64_t(i) * 9990000;
        const double hz = double(f);
        auto put = [&](Standard s, Complex g) {
            const Complex m = measured(g, hz);
            cal.dataset.insert(s, Datapoint{f, m.real(), m.imag()});
        };
        put(Standard::Short, onShort(cal, hz));
        put(Standard::Open, onOpen(cal, hz));
        put(Standard::Load, onLoad(cal, hz));
    }
    cal.calc_corrections();
    return cal;
}

Complex realShort(const Calibration &c, double hz)
{
    return c.gamma_short(hz);
}
Complex realOpen(const Calibration &c, double hz)
{
    return c.gamma_open(hz);
}
Complex realLoad(const Calibration &c, double hz)
{
    return c.gamma_load(hz);
}

}  // namespace

TEST(CalibrationSanity, SilentOnCorrectCalibrations)
{
    EXPECT_EQ(calibrationSanity(calibrated(realShort, realOpen, realLoad)), QString());
    EXPECT_EQ(calibrationSanity(calibrated(realShort, realOpen, realLoad, true)), QString());
    // A slightly poor load (55 ohm) is still a load.
    EXPECT_EQ(calibrationSanity(calibrated(realShort, realOpen,
                                           [](const Calibration &, double) { return Complex(5.0 / 105.0); })),
              QString());
    // Not calculated: nothing to say.
    EXPECT_EQ(calibrationSanity(Calibration()), QString());
}

TEST(CalibrationSanity, NamesSwappedShortAndOpenAndAReflectingLoad)
{
    const QString swapped = calibrationSanity(calibrated(realOpen, realShort, realLoad));
    EXPECT_TRUE(swapped.contains("short and open readings look swapped")) << swapped.toStdString();
    // The same swap with a modelled open.
    EXPECT_FALSE(calibrationSanity(calibrated(realOpen, realShort, realLoad, true)).isEmpty());
    // A "load" that is a 10 pF capacitor: almost all reflected.
    const QString load =
        calibrationSanity(calibrated(realShort, realOpen, [](const Calibration &, double hz) {
            return reflection_coefficient(Complex(0.0, -1.0 / (2 * PI * hz * 10e-12)));
        }));
    EXPECT_TRUE(load.contains("load reads like a reflection")) << load.toStdString();
}
