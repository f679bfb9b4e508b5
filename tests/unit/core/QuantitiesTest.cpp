#include "core/Quantities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <set>
#include <string>

using namespace wavelore;
using namespace wavelore::quantities;

namespace {
constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double PI = std::numbers::pi;

// The textbook formulas, written from the definitions with complex arithmetic, for
// comparison with the table's division-free forms.
struct Reference {
    std::int64_t freq;
    std::complex<double> g;

    std::complex<double> z() const { return 50.0 * (1.0 + g) / (1.0 - g); }
    std::complex<double> zp() const
    {
        // Parallel form: the admittance's parts inverted one by one.
        const std::complex<double> y = 1.0 / z();
        return {1.0 / y.real(), -1.0 / y.imag()};
    }
    double omega() const { return 2 * PI * static_cast<double>(freq); }
};

// A value compared as a number, or as what stands for no number.
void expectSame(double actual, double expected, const std::string &what)
{
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(actual)) << what << ": " << actual;
    } else if (std::isinf(expected)) {
        EXPECT_EQ(actual, expected) << what;
    } else {
        EXPECT_NEAR(actual, expected, 1e-12 * std::max(1.0, std::abs(expected))) << what;
    }
}
}  // namespace

// Every S11 quantity of a row against the textbook formula, for a short, an open, a
// match, an inductive and a capacitive load, a reflection above 1 and a sample at 0 Hz.
// Where the formula has no value the table says so: NaN or an infinity, never a number.
TEST(Quantities, ReflectionQuantitiesFollowTheTextbookFormulas)
{
    struct Case {
        const char *name;
        Reference r;
        // Expectations where the textbook formula divides by zero or is not defined.
        double vswr, q, seriesL, seriesC, parallelR, parallelX;
    };
    const double formula = 12345.0;  // take the textbook value
    const Case cases[] = {
        {"short", {1000000, {-1, 0}}, INF, NaN, 0.0, INF, INF, INF},
        {"open", {1000000, {1, 0}}, INF, 0.0, 0.0, INF, INF, INF},
        {"match", {1000000, {0, 0}}, 1.0, 0.0, 0.0, INF, 50.0, INF},
        {"inductive", {10000000, {0.3, 0.4}}, formula, formula, formula, formula, formula, formula},
        {"capacitive", {2500000, {0.2, -0.5}}, formula, formula, formula, formula, formula, formula},
        {"active", {5000000, {1.5, 0.5}}, INF, formula, formula, formula, formula, formula},
        {"0 Hz", {0, {0.2, 0.3}}, formula, formula, NaN, NaN, formula, formula},
    };
    for (const Case &c : cases) {
        const Reference &r = c.r;
        const Sample s{Datapoint{r.freq, r.g.real(), r.g.imag()}, std::nullopt};
        const auto pick = [&](double given, double textbook) { return given == formula ? textbook : given; };
        const std::string name = c.name;
        const bool open = r.g == std::complex<double>(1, 0);

        expectSame(valueOf(Quantity::Frequency, s), static_cast<double>(r.freq), name + " frequency");
        expectSame(valueOf(Quantity::S11Real, s), r.g.real(), name + " re");
        expectSame(valueOf(Quantity::S11Imag, s), r.g.imag(), name + " im");
        expectSame(valueOf(Quantity::S11Magnitude, s), std::abs(r.g), name + " |S11|");
        expectSame(valueOf(Quantity::S11Decibels, s), 20 * std::log10(std::abs(r.g)), name + " dB");
        expectSame(valueOf(Quantity::S11ReturnLoss, s), -20 * std::log10(std::abs(r.g)), name + " return loss");
        expectSame(valueOf(Quantity::S11Phase, s), std::arg(r.g) * 180 / PI, name + " phase");
        const double m = std::abs(r.g);
        expectSame(valueOf(Quantity::S11Vswr, s), pick(c.vswr, (1 + m) / (1 - m)), name + " VSWR");
        // An open's impedance is infinite resistance; the complex division gives NaN there.
        expectSame(valueOf(Quantity::ZResistance, s), open ? INF : r.z().real(), name + " R");
        expectSame(valueOf(Quantity::ZReactance, s), open ? 0.0 : r.z().imag(), name + " X");
        expectSame(valueOf(Quantity::ZMagnitude, s), open ? INF : std::abs(r.z()), name + " |Z|");
        const double x = open ? 0.0 : r.z().imag();
        expectSame(valueOf(Quantity::QFactor, s), pick(c.q, std::abs(x / r.z().real())), name + " Q");
        expectSame(valueOf(Quantity::SeriesInductance, s), pick(c.seriesL, x / r.omega()), name + " series L");
        expectSame(valueOf(Quantity::SeriesCapacitance, s), pick(c.seriesC, -1 / (r.omega() * x)),
                   name + " series C");
        expectSame(valueOf(Quantity::ParallelResistance, s), pick(c.parallelR, r.zp().real()), name + " Rp");
        expectSame(valueOf(Quantity::ParallelReactance, s), pick(c.parallelX, r.zp().imag()), name + " Xp");
        if (r.freq > 0 && std::isfinite(c.parallelX) && c.parallelX == formula) {
            expectSame(valueOf(Quantity::ParallelInductance, s), r.zp().imag() / r.omega(), name + " Lp");
            expectSame(valueOf(Quantity::ParallelCapacitance, s), -1 / (r.omega() * r.zp().imag()), name + " Cp");
        }
        if (r.freq == 0) {
            EXPECT_TRUE(std::isnan(valueOf(Quantity::ParallelInductance, s))) << name;
            EXPECT_TRUE(std::isnan(valueOf(Quantity::ParallelCapacitance, s))) << name;
        }
        expectSame(valueOf(Quantity::Wavelength, s), r.freq == 0 ? INF : 299792458.0 / r.freq, name + " λ");
        // Without an S21 sample and without neighbours nothing of them is known.
        for (Quantity q : {Quantity::S21Real, Quantity::S21Imag, Quantity::S21Magnitude, Quantity::S21Gain,
                           Quantity::S21Phase, Quantity::S21GroupDelay, Quantity::S11GroupDelay})
            EXPECT_TRUE(std::isnan(valueOf(q, s))) << name << " " << info(q).column;
    }
}

TEST(Quantities, KnownComponentsReadBackTheirValues)
{
    // 100 nH and 47 pF at 30 MHz, each in series with 10 Ω.
    const double f = 30e6;
    const double w = 2 * PI * f;
    const auto sampleOf = [&](std::complex<double> z) {
        const std::complex<double> g = (z - 50.0) / (z + 50.0);
        return Datapoint{30000000, g.real(), g.imag()};
    };
    const Datapoint coil = sampleOf({10.0, w * 100e-9});
    const Datapoint capacitor = sampleOf({10.0, -1 / (w * 47e-12)});
    EXPECT_NEAR(seriesInductance(coil), 100e-9, 1e-21);
    EXPECT_NEAR(resistance(coil), 10.0, 1e-12);
    EXPECT_NEAR(seriesCapacitance(capacitor), 47e-12, 1e-24);
    EXPECT_NEAR(qFactor(coil), w * 100e-9 / 10.0, 1e-12);
    // The parallel form of 10 + j18.85 Ω: Rp = |Z|²/R, Xp = |Z|²/X.
    const double x = w * 100e-9;
    EXPECT_NEAR(parallelImpedance(coil).real(), (100 + x * x) / 10, 1e-9);
    EXPECT_NEAR(parallelInductance(coil), (100 + x * x) / x / w, 1e-18);
}

// A delay of 12.5 ns is a phase falling by 360° × f × τ: the table reads it back from the
// unwrapped phase at every sample, the ends included, for both parameters.
TEST(Quantities, GroupDelayFromTheUnwrappedPhaseOfTheWholeList)
{
    const double tau = 12.5e-9;
    DataList s11, s21;
    for (int i = 0; i < 41; ++i) {
        const std::int64_t f = 1000000 + i * 2000000;
        const double phase = -2 * PI * static_cast<double>(f) * tau;  // wraps every 80 MHz
        s11.push_back({f, 0.5 * std::cos(phase), 0.5 * std::sin(phase)});
        s21.push_back({f, 0.9 * std::cos(phase / 2), 0.9 * std::sin(phase / 2)});
    }
    const std::vector<Sample> rows = samplesOf(s11, s21);
    ASSERT_EQ(rows.size(), s11.size());
    for (const Sample &row : rows) {
        EXPECT_NEAR(valueOf(Quantity::S11GroupDelay, row), tau, 1e-18);
        EXPECT_NEAR(valueOf(Quantity::S21GroupDelay, row), tau / 2, 1e-18);
        ASSERT_TRUE(row.s21);
        EXPECT_NEAR(valueOf(Quantity::S21Gain, row), 20 * std::log10(0.9), 1e-12);
    }

    // One sample has no neighbour: no delay. An S21 list of another length is not used.
    const std::vector<Sample> one = samplesOf({s11[0]}, {});
    ASSERT_EQ(one.size(), 1u);
    EXPECT_TRUE(std::isnan(one[0].s11Delay));
    const std::vector<Sample> mismatched = samplesOf(s11, {s21[0]});
    EXPECT_FALSE(mismatched[3].s21);
    EXPECT_TRUE(std::isnan(valueOf(Quantity::S21Magnitude, mismatched[3])));
}

TEST(Quantities, ColumnNamesAreUniqueAndFoundByName)
{
    std::set<std::string_view> seen;
    for (const QuantityInfo &row : table()) {
        EXPECT_TRUE(seen.insert(row.column).second) << row.column;
        EXPECT_EQ(quantityNamed(row.column), row.quantity);
        EXPECT_FALSE(row.label.isEmpty()) << row.column;
    }
    EXPECT_EQ(quantityNamed("s11_vswr"), Quantity::S11Vswr);
    EXPECT_EQ(quantityNamed("z_R_ohm"), Quantity::ZResistance);
    EXPECT_EQ(quantityNamed("S11_VSWR"), std::nullopt);
    EXPECT_EQ(info(Quantity::ZResistance).unit, QString::fromUtf8("\u2126"));
}
