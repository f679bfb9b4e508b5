/*
 * Checks the calibration core: CalDataSet keeping standards per frequency, the reflection models
 * of the short, open, load and through, the error terms calc_corrections derives, correct11 and
 * correct21 built on them, and the file writer and reader. A synthetic ErrorBox adds the
 * systematic errors of a reflectometer and transmission path. measureStandards sends each of the
 * calibration's own standard models through it, so a sound calibration must give back the device
 * values it started from. Readings go in through dataset.insert or Calibration::insert, and
 * calc_corrections must run before any correction. The file tests round-trip through save and load
 * in temporary directories.
 */
#include "core/Calibration.h"
#include "core/Errors.h"
#include "support/ErrorText.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <utility>

using namespace wavelore;
using log::Level;

namespace {

constexpr double PI = std::numbers::pi;
const Complex J{0.0, 1.0};

// A systematic error box of a one-port reflectometer plus the transmission path.
struct ErrorBox {
    // In the code below, e00 adds to every reflection reading, e11 re-reflects at the port, and
    // e10e01 scales and turns the reflection. e30 adds to every transmission reading and e10e32
    // scales it.
    Complex e00, e11, e10e01, e30, e10e32;

    // With gamma -1, 0 and 1 this gives e00 - e10e01/(1+e11), e00 and e00 + e10e01/(1-e11), the
    // three readings a short, open and load calibration solves from.
    Complex reflect(Complex gamma) const { return e00 + e10e01 * gamma / (1.0 - e11 * gamma); }
    // The through as the correction expects it: mismatch at both ports, equal to e11.
    Complex through(Complex gammaThrough) const { return gammaThrough * (e30 + e10e32 / (1.0 - e11 * e11)); }
    // Unlike through, there is no mismatch term here, so correct21 has only e30 and e10e32 to
    // undo.
    Complex transmit(Complex s21) const { return e30 + e10e32 * s21; }
};

// The caller's seeded engine makes every box repeat from run to run. Braced initialisation
// evaluates left to right, so for a given seed the draws always land in e00, e11, e10e01, e30,
// e10e32 order.
ErrorBox randomBox(std::mt19937_64 &random)
{
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    // Real and imaginary parts each lie within ±0.2; e30 takes a further 0.01 factor, within
    // ±0.002.
    auto small = [&] { return Complex(u(random), u(random)) * 0.2; };
    // The real part lies in 0.4 to 1.0 and the imaginary part within ±0.3, so a tracking term
    // never comes near zero and the correction never divides by it.
    auto near1 = [&] { return Complex(0.7 + 0.3 * u(random), 0.3 * u(random)); };
    return {small(), small(), near1(), small() * 0.01, near1()};
}

Datapoint point(std::int64_t f, Complex z)
{
    return {f, z.real(), z.imag()};
}

// The device under test: a series RC seen at the port, a resonator seen through the ports.
Complex deviceS11(double f)
{
    // 20 ohm in series with 10 pF: at 100 MHz the reactance is about -159 ohm, a reflection well
    // away from any standard.
    return reflection_coefficient(Complex(20.0, -1.0 / (2 * PI * f * 10e-12)));
}
Complex deviceS21(double f)
{
    // The bracket vanishes at 100 MHz, where S21 is exactly 0.8, and grows on either side, so the
    // magnitude falls away from it.
    return 0.8 / (1.0 + J * (f / 100e6 - 100e6 / f));
}

// Measures every standard through the box at each frequency with the calibration's own
// models of the standards.
void measureStandards(Calibration &cal, const std::vector<std::int64_t> &freqs, const ErrorBox &box,
                      bool twoPort = true)
{
    // Models are read from cal itself, so any model set before the call is what the calibration
    // later solves against. Isolation is e30, which is what transmit(0) gives.
    for (std::int64_t f : freqs) {
        const double hz = static_cast<double>(f);
        cal.dataset.insert(Standard::Short, point(f, box.reflect(cal.gamma_short(hz))));
        cal.dataset.insert(Standard::Open, point(f, box.reflect(cal.gamma_open(hz))));
        cal.dataset.insert(Standard::Load, point(f, box.reflect(cal.gamma_load(hz))));
        if (twoPort) {
            // through() includes the 1/(1 - e11²) mismatch factor, so the two-port terms see port
            // 2's match equal to e11.
            cal.dataset.insert(Standard::Through, point(f, box.through(cal.gamma_through(hz))));
            cal.dataset.insert(Standard::Isolation, point(f, box.e30));
        }
    }
}

// The same short, open and load readings at every frequency.
void insertOnePort(Calibration &cal, std::initializer_list<std::int64_t> freqs, Complex s, Complex o,
                   Complex l)
{
    // Frequency-independent readings, for checks where only the algebra or a failure matters.
    for (std::int64_t f : freqs) {
        cal.dataset.insert(Standard::Short, point(f, s));
        cal.dataset.insert(Standard::Open, point(f, o));
        cal.dataset.insert(Standard::Load, point(f, l));
    }
}

std::vector<std::int64_t> sweepFreqs(int count)
{
    std::vector<std::int64_t> out;
    // count points from 1 MHz in 7 MHz steps: 21 points reach 141 MHz, 200 reach 1394 MHz.
    for (int i = 0; i < count; ++i)
        out.push_back(1000000 + static_cast<std::int64_t>(i) * 7000000);
    return out;
}

void expectNear(Complex actual, Complex expected, double tolerance, const std::string &what)
{
    // Real and imaginary parts are compared separately against an absolute tolerance, so the check
    // does not scale with the value's size.
    EXPECT_NEAR(actual.real(), expected.real(), tolerance) << what;
    EXPECT_NEAR(actual.imag(), expected.imag(), tolerance) << what;
}

// Non-ideal standards whose values at F are easy to state: the short is +j50 ohm
// (gamma j), the open -j50 ohm (gamma -j), the load 50+j50 ohm (gamma 0.2+0.4j); each
// polynomial spreads its value over all four coefficients, and each offset turns the
// reflection by -90 degrees there and back.
constexpr double F = 100e6;
void setNonIdealModels(Calibration &cal)
{
    // l has 50 ohm reactance at F, 50/(2π·1e8) ≈ 79.6 nH; c likewise has 50 ohm reactance there,
    // about 31.8 pF.
    const double l = 50.0 / (2 * PI * F);
    const double c = 1.0 / (50.0 * 2 * PI * F);
    // 1/(8F) is 1.25 ns; doubled for the round trip it is a quarter period at F.
    const double quarterTurn = 1.0 / (8 * F);
    cal.useIdealShort = false;
    // The coefficients are scaled by powers of F so that L0 + L1·F + L2·F² + L3·F³ comes to l at
    // F; the models test confirms this by getting j back once the offsets are removed.
    cal.shortL0 = l / 4, cal.shortL1 = l / 4 / F, cal.shortL2 = l / 4 / (F * F),
    cal.shortL3 = l / 4 / (F * F * F);
    cal.shortLength = quarterTurn;
    cal.useIdealOpen = false;
    cal.openC0 = c / 4, cal.openC1 = c / 4 / F, cal.openC2 = c / 4 / (F * F),
    cal.openC3 = c / 4 / (F * F * F);
    cal.openLength = quarterTurn;
    cal.useIdealLoad = false;
    // 50 ohm in series with l is 50+j50 ohm at F, and j50/(100+j50) = 0.2+0.4j.
    cal.loadR = 50.0, cal.loadL = l, cal.loadLength = quarterTurn;
    cal.useIdealThrough = false;
    // 1/(4F) is 2.5 ns, a quarter period at F, travelled once, so gamma_through(F) is -j.
    cal.throughLength = 1.0 / (4 * F);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A file that can't be opened gives empty bytes, so a missing file just compares unequal
    // instead of failing here.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // ASSERT in a void helper only leaves the helper; the calling test carries on after a failure.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

}  // namespace

// ---- Data set ---------------------------------------------------------------------

TEST(CalDataSet, KeepsRecordsByFrequencyAndKnowsWhenComplete)
{
    // A fresh set lacks short, open and load, so it is not complete for one port.
    CalDataSet set;
    EXPECT_FALSE(set.complete1port());
    set.insert("open", {300, 1, 0});
    set.insert("short", {100, -1, 0});
    set.insert("short", {300, -1, 0});
    set.insert("load", {300, 0, 0});
    set.insert("open", {100, 1, 0});
    // frequencies() is ascending whatever the insertion order, and each frequency appears once
    // however many standards it holds.
    EXPECT_EQ(set.frequencies(), (std::vector<std::int64_t>{100, 300}));
    // The indices point into the ascending records: index 1 is 300 Hz.
    EXPECT_EQ(set.insertionOrder(), (std::vector<std::size_t>{1, 0}));  // 300 Hz first inserted
    EXPECT_EQ(set.records().front().freq, 100);
    EXPECT_EQ(set.record(1).freq, 300);
    // size_of counts the records that hold that standard, so there are two shorts but one load.
    EXPECT_EQ(set.size_of("short"), 2u);
    EXPECT_EQ(set.size_of("load"), 1u);
    // 100 Hz still lacks a load, and every frequency needs all three for completeness.
    EXPECT_FALSE(set.complete1port());

    set.insert("load", {100, 0.5, 0});
    set.insert("load", {100, 0.25, 0});  // a later measurement replaces the earlier one
    EXPECT_EQ(set.get(100)[Standard::Load]->re, 0.25);
    EXPECT_TRUE(set.complete1port());
    // complete2port also needs through and isolation at every frequency.
    EXPECT_FALSE(set.complete2port());
    for (std::int64_t f : {100, 300}) {
        set.insert("through", {f, 1, 0});
        set.insert("isolation", {f, 0, 0});
    }
    EXPECT_TRUE(set.complete2port());
    // get on a frequency with no record throws IndexError instead of creating one.
    EXPECT_THROW(set.get(200), IndexError);
    // Names must match exactly: "thru" and the capitalised "Short" are refused with
    // invalid_argument.
    EXPECT_THROW(set.insert("thru", {1, 0, 0}), std::invalid_argument);
    EXPECT_THROW(set.size_of("Short"), std::invalid_argument);
}

// A list goes in as one pass and a merge; the set must be the one that inserting its
// samples one by one makes: records, their first-insertion order, later samples winning.
TEST(CalDataSet, ListInsertEqualsSampleBySampleInsert)
{
    // Each value carries its frequency (value + f), so a sample filed under the wrong frequency
    // shows up in the comparison.
    const auto list = [](std::initializer_list<std::int64_t> freqs, double value) {
        DataList out;
        for (std::int64_t f : freqs)
            out.push_back({f, value + static_cast<double>(f), -value});
        return out;
    };
    // The cases cover a second list over the same frequencies, appending past the end, new
    // frequencies placed before and between existing ones, unsorted input with repeats, and an
    // empty list.
    const struct {
        const char *what;
        std::vector<std::pair<Standard, DataList>> inserts;
    } cases[] = {
        {"ascending, then the same frequencies",
         {{Standard::Short, list({1, 2, 3}, 0.1)}, {Standard::Open, list({1, 2, 3}, 0.2)}}},
        {"appending beyond the last",
         {{Standard::Short, list({1, 2}, 0.1)}, {Standard::Open, list({2, 3, 4}, 0.2)}}},
        {"new frequencies between and before",
         {{Standard::Load, list({10, 30, 50}, 0.1)}, {Standard::Load, list({5, 20, 30, 40, 60}, 0.3)}}},
        {"descending, with repeats",
         {{Standard::Short, list({9, 7, 7, 3, 9, 1}, 0.4)}, {Standard::Through, list({3, 8, 8, 2}, 0.5)}}},
        {"empty list", {{Standard::Short, list({2, 1}, 0.1)}, {Standard::Open, {}}}},
    };
    for (const auto &c : cases) {
        CalDataSet bulk;
        CalDataSet single;
        // Both sets get the same data in the same order; only the insert overload differs.
        for (const auto &[standard, data] : c.inserts) {
            bulk.insert(standard, data);
            for (const Datapoint &dp : data)
                single.insert(standard, dp);
        }
        EXPECT_EQ(bulk.frequencies(), single.frequencies()) << c.what;
        EXPECT_EQ(bulk.insertionOrder(), single.insertionOrder()) << c.what;
        const auto bulkRecords = bulk.records();
        const auto singleRecords = single.records();
        ASSERT_EQ(bulkRecords.size(), singleRecords.size()) << c.what;
        for (std::size_t i = 0; i < bulkRecords.size(); ++i) {
            EXPECT_EQ(bulkRecords[i].freq, singleRecords[i].freq) << c.what;
            EXPECT_EQ(bulkRecords[i].standards, singleRecords[i].standards) << c.what;
        }
        for (std::string_view name : CAL_NAMES)
            EXPECT_EQ(bulk.size_of(name), single.size_of(name)) << c.what << " " << name;
        EXPECT_EQ(bulk.complete1port(), single.complete1port()) << c.what;
    }
}

// ---- Standards --------------------------------------------------------------------

TEST(CalibrationModels, IdealAndNonIdealStandards)
{
    // A default Calibration uses ideal models that ignore frequency, 0 Hz included.
    Calibration cal;
    for (double f : {0.0, 1e6, 3e9}) {
        EXPECT_EQ(cal.gamma_short(f), IDEAL_SHORT);
        EXPECT_EQ(cal.gamma_open(f), IDEAL_OPEN);
        EXPECT_EQ(cal.gamma_load(f), IDEAL_LOAD);
        EXPECT_EQ(cal.gamma_through(f), IDEAL_THROUGH);
    }
    setNonIdealModels(cal);
    expectNear(cal.gamma_short(F), Complex(1, 0), 1e-12, "short: j turned by -j");
    expectNear(cal.gamma_open(F), Complex(-1, 0), 1e-12, "open: -j turned by -j");
    expectNear(cal.gamma_load(F), Complex(0.4, -0.2), 1e-12, "load: 0.2+0.4j turned by -j");
    expectNear(cal.gamma_through(F), Complex(0, -1), 1e-12, "through: a quarter turn one way");

    // Without the offsets the plain lumped values remain.
    cal.shortLength = cal.openLength = cal.loadLength = 0;
    expectNear(cal.gamma_short(F), J, 1e-12, "short");
    expectNear(cal.gamma_open(F), -J, 1e-12, "open");
    expectNear(cal.gamma_load(F), Complex(0.2, 0.4), 1e-12, "load");

    // No capacitance, or 0 Hz, is an ideal open, with no delay applied.
    cal.openLength = 1e-9;
    // With capacitance still set and openLength 1 ns, 0 Hz still returns exactly IDEAL_OPEN.
    EXPECT_EQ(cal.gamma_open(0.0), IDEAL_OPEN);
    // With every coefficient zero the result at F is exactly IDEAL_OPEN too, so the 1 ns offset is
    // not applied to it.
    cal.openC0 = cal.openC1 = cal.openC2 = cal.openC3 = 0;
    EXPECT_EQ(cal.gamma_open(F), IDEAL_OPEN);
}

// ---- Error terms and correction ----------------------------------------------------

TEST(CalibrationCorrection, ErrorBoxIsRemovedAtCalibrationFrequencies)
{
    // The fixed seed makes both boxes the same on every run.
    std::mt19937_64 random(42);
    // One pass uses ideal models and one uses setNonIdealModels, each against a fresh box.
    for (bool ideal : {true, false}) {
        const ErrorBox box = randomBox(random);
        Calibration cal;
        if (!ideal)
            setNonIdealModels(cal);
        const auto freqs = sweepFreqs(21);
        // twoPort defaults to true, so through and isolation go in and the transmission terms are
        // made too.
        measureStandards(cal, freqs, box);
        ASSERT_NO_THROW(cal.calc_corrections());
        EXPECT_TRUE(cal.isCalculated);
        for (std::int64_t f : freqs) {
            const double hz = static_cast<double>(f);
            const std::string at = (ideal ? "ideal " : "modelled ") + std::to_string(f);
            // The device reflection goes through the same box, so correct11 must undo it to within
            // 1e-9.
            const Datapoint s11 = cal.correct11(point(f, box.reflect(deviceS11(hz))));
            EXPECT_EQ(s11.freq, f);
            expectNear(s11.z(), deviceS11(hz), 1e-9, at);
            expectNear(cal.correct21(point(f, box.transmit(deviceS21(hz)))).z(), deviceS21(hz), 1e-9, at);
            // The standards themselves come back as their models.
            expectNear(cal.correct11(*cal.dataset.get(f)[Standard::Short]).z(), cal.gamma_short(hz), 1e-9,
                       at);
            expectNear(cal.correct11(*cal.dataset.get(f)[Standard::Open]).z(), cal.gamma_open(hz), 1e-9, at);
            expectNear(cal.correct11(*cal.dataset.get(f)[Standard::Load]).z(), cal.gamma_load(hz), 1e-9, at);
        }
    }
}

// The error terms and corrections come out to the last bit as the formulas give them on
// plain numbers, whichever way the standards went in (lists or samples, out of order).
TEST(CalibrationCorrection, ResultsAreBitIdenticalToTheFormulas)
{
    std::mt19937_64 random(5);
    const ErrorBox box = randomBox(random);
    std::vector<std::int64_t> freqs = sweepFreqs(200);
    // Shuffling puts the frequencies in random order, so both insert paths have to sort them.
    std::shuffle(freqs.begin(), freqs.end(), random);
    DataList shorts, opens, loads;
    for (std::int64_t f : freqs) {
        // x runs from 0.01 to about 13.94 across the sweep; the small sin, cos and linear
        // disturbances make each frequency's terms differ.
        const double x = static_cast<double>(f) * 1e-8;
        shorts.push_back(point(f, box.reflect(-1.0) + Complex(std::sin(x), 0.0) * 1e-3));
        opens.push_back(point(f, box.reflect(1.0) + Complex(0.0, std::cos(x)) * 1e-3));
        loads.push_back(point(f, box.reflect(0.0) + Complex(x, -x) * 1e-4));
    }
    // byList inserts whole lists by name through Calibration::insert; bySample uses dataset.insert
    // one frequency at a time, in load, short, open order.
    Calibration byList;
    byList.insert("short", shorts);
    byList.insert("open", opens);
    byList.insert("load", loads);
    Calibration bySample;
    for (std::size_t i = 0; i < freqs.size(); ++i) {
        bySample.dataset.insert(Standard::Load, loads[i]);
        bySample.dataset.insert(Standard::Short, shorts[i]);
        bySample.dataset.insert(Standard::Open, opens[i]);
    }
    byList.calc_corrections();
    bySample.calc_corrections();

    // The default models are ideal, so these are the gammas calc_corrections solves against.
    const Complex g1 = IDEAL_SHORT, g2 = IDEAL_OPEN, g3 = IDEAL_LOAD;
    for (std::size_t i = 0; i < freqs.size(); ++i) {
        const Complex m1 = shorts[i].z(), m2 = opens[i].z(), m3 = loads[i].z();
        // d is the common denominator of the three-standard solution. EXPECT_EQ below holds only
        // if the implementation evaluates the same expressions in the same order, since any
        // reordering can change the last bit.
        const Complex d = g1 * (g2 - g3) * m1 + g2 * g3 * m2 - g2 * g3 * m3 - (g2 * m2 - g3 * m3) * g1;
        const Complex e00 =
            -((g2 * m3 - g3 * m3) * g1 * m2 - (g2 * g3 * m2 - g2 * g3 * m3 - (g3 * m2 - g2 * m3) * g1) * m1) /
            d;
        const Complex e11 = ((g2 - g3) * m1 - g1 * (m2 - m3) + g3 * m2 - g2 * m3) / d;
        const Complex deltaE = -((g1 * (m2 - m3) - g2 * m2 + g3 * m3) * m1 + (g2 * m3 - g3 * m3) * m2) / d;
        for (const Calibration *cal : {&byList, &bySample}) {
            const ErrorTerms t = cal->dataset.get(freqs[i]).terms;
            EXPECT_EQ(t.e00, e00);
            EXPECT_EQ(t.e11, e11);
            EXPECT_EQ(t.delta_e, deltaE);
            const Datapoint dut = point(freqs[i], box.reflect(deviceS11(static_cast<double>(freqs[i]))));
            // The correction (m - e00)/(m·e11 - delta_e) in the same form, compared exactly with
            // the returned Datapoint.
            const Complex corrected = (dut.z() - e00) / (dut.z() * e11 - deltaE);
            EXPECT_EQ(cal->correct11(dut), point(freqs[i], corrected));
        }
    }
}

TEST(CalibrationCorrection, ModelsChangeTheResult)
{
    // Standards measured as modelled but calibrated as if ideal give a different device.
    std::mt19937_64 random(3);
    const ErrorBox box = randomBox(random);
    Calibration modelled;
    setNonIdealModels(modelled);
    // 100 MHz is a calibration point, so the check at F uses terms made exactly there rather than
    // interpolated ones.
    measureStandards(modelled, {50000000, 100000000, 150000000}, box);
    Calibration assumedIdeal;
    // The readings are copied before any calculation; assumedIdeal keeps the default ideal models.
    assumedIdeal.dataset = modelled.dataset;
    modelled.calc_corrections();
    assumedIdeal.calc_corrections();
    const Datapoint measured = point(100000000, box.reflect(deviceS11(F)));
    expectNear(modelled.correct11(measured).z(), deviceS11(F), 1e-9, "modelled");
    // The gap of more than 0.1 shows how far each non-ideal standard at F sits from its ideal
    // value.
    EXPECT_GT(std::abs(assumedIdeal.correct11(measured).z() - deviceS11(F)), 0.1);
}

TEST(CalibrationCorrection, PerfectInstrumentAndIdealReduction)
{
    Calibration cal;
    // Readings equal to the ideal gammas describe an error-free instrument: e00 and e11 come out 0
    // and delta_e -1, so (m - 0)/(0·m + 1) returns m.
    insertOnePort(cal, {1000000, 2000000}, IDEAL_SHORT, IDEAL_OPEN, IDEAL_LOAD);
    cal.calc_corrections();
    const ErrorTerms t = cal.dataset.get(1000000).terms;
    expectNear(t.e00, 0.0, 1e-15, "e00");
    expectNear(t.e11, 0.0, 1e-15, "e11");
    expectNear(t.delta_e, -1.0, 1e-15, "delta_e");
    // 1.5 MHz lies between the two points, and interpolating equal terms changes nothing.
    for (Complex z : {Complex(0.3, -0.7), Complex(-1, 0), Complex(0.99, 0.01)})
        expectNear(cal.correct11(point(1500000, z)).z(), z, 1e-15, "unchanged");

    // With ideal standards the general formulas reduce to the short ones.
    const Complex m1(-0.8, 0.1), m2(0.9, 0.2), m3(0.05, -0.02);
    Calibration other;
    // 1 Hz and 2 Hz only need to be two distinct frequencies; the readings are the same at both.
    insertOnePort(other, {1, 2}, m1, m2, m3);
    other.calc_corrections();
    const ErrorTerms u = other.dataset.get(1).terms;
    // The load's gamma is 0, so its reading is e00 itself; e11 and delta_e come from solving with
    // gamma -1 and 1.
    expectNear(u.e00, m3, 1e-15, "e00");
    expectNear(u.e11, (m1 + m2 - 2.0 * m3) / (m2 - m1), 1e-15, "e11");
    expectNear(u.delta_e, (2.0 * m1 * m2 - m1 * m3 - m2 * m3) / (m2 - m1), 1e-15, "delta_e");
}

TEST(CalibrationCorrection, TermsAreInterpolatedLinearlyAndHeldAtTheEnds)
{
    std::mt19937_64 random(11);
    const ErrorBox low = randomBox(random), high = randomBox(random);
    Calibration cal;
    // Different boxes at 1 MHz and 3 MHz make the two ends' terms unlike, so interpolation is
    // visible.
    measureStandards(cal, {1000000}, low);
    measureStandards(cal, {3000000}, high);
    cal.calc_corrections();
    const ErrorTerms a = cal.dataset.get(1000000).terms, b = cal.dataset.get(3000000).terms;

    const Complex m(0.2, 0.3);
    auto corrected = [&](const ErrorTerms &t) { return (m - t.e00) / (m * t.e11 - t.delta_e); };
    // 1.5 MHz is a quarter of the way from 1 to 3 MHz. The terms are interpolated, not the
    // corrected value, so the expectation applies the formula to a + 0.25(b - a).
    const ErrorTerms quarter = a + (b - a) * 0.25;
    expectNear(cal.correct11(point(1500000, m)).z(), corrected(quarter), 1e-14, "between");
    // 10 Hz lies below the first point and 9 MHz above the last; each uses the nearest end's terms
    // unchanged.
    expectNear(cal.correct11(point(10, m)).z(), corrected(a), 1e-14, "below");
    expectNear(cal.correct11(point(9000000, m)).z(), corrected(b), 1e-14, "above");
    // 2 MHz is midway, and the S21 correction is (m - e30)/e10e32 with each term averaged.
    expectNear(cal.correct21(point(2000000, m)).z(),
               (m - (a.e30 + b.e30) * 0.5) / ((a.e10e32 + b.e10e32) * 0.5), 1e-14, "S21 between");
}

// The interpolators share the terms with the records: a copy calibrated again, or the same
// calibration measured again, must never change what an earlier calculation corrects
// with, not even when the new calculation fails half-way.
TEST(CalibrationCorrection, ANewCalculationLeavesEarlierCorrectionsAlone)
{
    std::mt19937_64 random(17);
    const ErrorBox first = randomBox(random), second = randomBox(random);
    const std::vector<std::int64_t> freqs{1000000, 2000000, 3000000};
    Calibration cal;
    measureStandards(cal, freqs, first);
    cal.calc_corrections();
    const Datapoint raw{1500000, 0.2, -0.1};
    const Datapoint before11 = cal.correct11(raw), before21 = cal.correct21(raw);
    const Complex termBefore = cal.dataset.get(2000000).terms.e00;

    // The copy is remeasured with another box and recalculated; cal's corrections and stored terms
    // must stay bit for bit as they were.
    Calibration copy = cal;
    measureStandards(copy, freqs, second);  // every reading replaced
    copy.calc_corrections();
    EXPECT_NE(copy.correct11(raw), before11);
    EXPECT_EQ(cal.correct11(raw), before11);
    EXPECT_EQ(cal.correct21(raw), before21);
    EXPECT_EQ(cal.dataset.get(2000000).terms.e00, termBefore);

    // Measured again with short and open alike at the last frequency: the terms of the
    // first two are made before the failure, yet the applied ones stay as they were.
    measureStandards(cal, freqs, second);
    // Copying the 3 MHz short into the open makes two standards equal. calc_corrections then
    // writes new terms at 1 and 2 MHz before it throws ValueError at 3 MHz.
    cal.dataset.insert(Standard::Open, *cal.dataset.get(3000000)[Standard::Short]);
    EXPECT_THROW(cal.calc_corrections(), ValueError);
    // The 2 MHz record does hold new terms, yet correct11 and correct21 still give the earlier
    // results, so the applied correction is kept apart from the records' terms.
    EXPECT_NE(cal.dataset.get(2000000).terms.e00, termBefore);
    EXPECT_EQ(cal.correct11(raw), before11);
    EXPECT_EQ(cal.correct21(raw), before21);
}

TEST(CalibrationCorrection, FailuresAreReportedWithTheirTexts)
{
    // LogCapture records log lines while it lives, so the warnings checked below come from this
    // test.
    test::LogCapture capture;
    Calibration cal;
    // An empty calibration fails with exactly this text, compared verbatim, and logs a warning.
    EXPECT_EQ(
        test::errorText<ValueError>([&] { cal.calc_corrections(); }),
        "All of short, open and load calibration stepsmust be completed for calibration to be applied.");
    EXPECT_TRUE(capture.contains(Level::Warning, "Tried to calibrate from insufficient data."));

    // Identical open and short at the second frequency handled.
    for (std::int64_t f : {5000000, 1000000, 3000000}) {
        // The frequencies go in as 5, 1, 3 MHz. Terms are made in first-insertion order, so 5 MHz
        // is done, 1 MHz fails and 3 MHz is never reached, as the checks below show.
        const bool same = f == 1000000;
        cal.dataset.insert(Standard::Short, point(f, Complex(-0.9, 0.1)));
        cal.dataset.insert(Standard::Open, point(f, same ? Complex(-0.9, 0.1) : Complex(0.8, 0.0)));
        cal.dataset.insert(Standard::Load, point(f, Complex(0.01, 0.0)));
    }
    // Set by hand so the failure can be seen clearing it.
    cal.isCalculated = true;
    EXPECT_EQ(test::errorText<ValueError>([&] { cal.calc_corrections(); }),
              "Two of short, open and load returned the same values at frequency 1000000Hz.");
    EXPECT_FALSE(cal.isCalculated);
    EXPECT_TRUE(capture.contains(Level::Error,
                                 "Division error - did you use the same measurement for two of short, "
                                 "open and load?"));
    EXPECT_NE(cal.dataset.get(5000000).terms.e00, Complex());  // handled before the failure
    EXPECT_EQ(cal.dataset.get(3000000).terms.e00, Complex());  // never reached
    // After the failure correct11 refuses with ValueError rather than using partial terms.
    EXPECT_THROW(cal.correct11(point(1000000, 0.5)), ValueError);

    // One frequency cannot be interpolated.
    Calibration single;
    // A single frequency is complete for one port but leaves nothing to interpolate between, so
    // calc_corrections throws and clears isCalculated.
    insertOnePort(single, {1000}, -1.0, 1.0, 0.0);
    single.isCalculated = true;
    EXPECT_THROW(single.calc_corrections(), ValueError);
    EXPECT_FALSE(single.isCalculated);

    // A load of -50 ohm has no reflection coefficient.
    Calibration pole;
    // An identity box (e10e01 and e10e32 one, the rest zero) with no two-port standards. The
    // readings use the ideal load, since the model only changes afterwards.
    measureStandards(pole, {1000, 2000}, ErrorBox{0, 0, 1, 0, 1}, false);
    pole.useIdealLoad = false;
    // A -50 ohm load cancels the 50 ohm reference in the reflection's denominator, so the model
    // has no finite value; the message names the first frequency, 1000 Hz.
    pole.loadR = -50.0;
    pole.loadL = 0.0;
    EXPECT_EQ(test::errorText<ValueError>([&] { pole.calc_corrections(); }),
              "The load standard's model has no finite value at frequency 1000Hz.");
    EXPECT_FALSE(pole.isCalculated);
}

// Values that are not finite numbers read back from a file as they were written, but never
// make a calibration: neither measured standards nor the error terms made from them.
TEST(CalibrationCorrection, NonFiniteStandardsOrTermsAreRefusedNamingTheFrequency)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char *name;
        Complex s, o, l;  // at 2000 Hz; 1000 Hz is sound
        bool twoPort;
        Complex through;
        const char *message;
    } cases[] = {
        {"NaN short", {nan, 0.0}, {1, 0}, {0, 0}, false, {},
         "The calibration cannot be applied: the short standard's value at 2000 Hz is not a finite number (nan, 0.0)."},
        {"infinite load", {-1, 0}, {1, 0}, {0.0, -inf}, false, {},
         "The calibration cannot be applied: the load standard's value at 2000 Hz is not a finite number (0.0, -inf)."},
        {"huge but finite standards", {1e200, 0}, {2e200, 0}, {3e200, 0}, false, {},
         "The error terms at frequency 2000 Hz are not finite numbers: the measured standards there cannot be "
         "calibrated against."},
        {"NaN through", {-1, 0}, {1, 0}, {0, 0}, true, {nan, nan},
         "The calibration cannot be applied: the through standard's value at 2000 Hz is not a finite number "
         "(nan, nan)."},
        {"huge through and isolation", {-1, 0}, {1, 0}, {0.5, 0}, true, {1e308, 0},
         "The transmission error terms at frequency 2000 Hz are not finite numbers: the through and isolation "
         "measured there cannot be calibrated against."},
    };
    // Each case keeps 1000 Hz sound and spoils 2000 Hz. Non-finite readings are refused by value,
    // naming the standard. Huge finite ones pass that check but fail once the terms overflow:
    // 1e200 squared is infinite, and a through of 1e308 against its negated isolation gives a
    // difference of 2e308.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Calibration cal;
        insertOnePort(cal, {1000}, -1.0, 1.0, 0.0);
        cal.dataset.insert(Standard::Short, point(2000, c.s));
        cal.dataset.insert(Standard::Open, point(2000, c.o));
        cal.dataset.insert(Standard::Load, point(2000, c.l));
        if (c.twoPort) {
            for (std::int64_t f : {1000, 2000}) {
                cal.dataset.insert(Standard::Through, point(f, f == 2000 ? c.through : Complex(1, 0)));
                cal.dataset.insert(Standard::Isolation, point(f, f == 2000 ? -c.through : Complex(0, 0)));
            }
        }
        cal.isCalculated = true;
        EXPECT_EQ(test::errorText<ValueError>([&] { cal.calc_corrections(); }), c.message);
        EXPECT_FALSE(cal.isCalculated);
    }

    // Saved and read back, a file with such a value is read whole and refused the same way.
    Calibration written;
    insertOnePort(written, {1000, 2000}, -1.0, 1.0, 0.0);
    written.dataset.insert(Standard::Open, point(2000, Complex(inf, 0.0)));
    QTemporaryDir dir;
    written.save(dir.filePath("inf.cal"));
    Calibration back;
    back.load(dir.filePath("inf.cal"));
    EXPECT_EQ(back.size(), 2u);
    EXPECT_EQ(back.nonFiniteValue(), "the open standard's value at 2000 Hz is not a finite number (inf, 0.0)");
    EXPECT_THROW(back.calc_corrections(), ValueError);
    EXPECT_EQ(written.nonFiniteValue().has_value(), true);
    Calibration sound;
    insertOnePort(sound, {1000, 2000}, -1.0, 1.0, 0.0);
    EXPECT_EQ(sound.nonFiniteValue(), std::nullopt);
}

TEST(CalibrationCorrection, IncompleteTwoPortLeavesTransmissionTermsAlone)
{
    std::mt19937_64 random(5);
    const ErrorBox box = randomBox(random);
    Calibration cal;
    // One-port standards at 1 and 2 MHz, then through at both but isolation only at 1 MHz, so the
    // two-port set is incomplete.
    measureStandards(cal, {1000000, 2000000}, box, false);
    cal.dataset.insert(Standard::Through, point(1000000, box.through(1.0)));
    cal.dataset.insert(Standard::Isolation, point(1000000, box.e30));
    cal.dataset.insert(Standard::Through, point(2000000, box.through(1.0)));
    EXPECT_TRUE(cal.isValid1Port());
    EXPECT_FALSE(cal.isValid2Port());
    cal.calc_corrections();
    // e10e32 keeps its zero default, so no transmission terms are made from a partial set.
    EXPECT_EQ(cal.dataset.get(1000000).terms.e10e32, Complex());
    // Without transmission terms a sample is not turned into infinities.
    const Datapoint raw{1500000, 0.3, 0.4};
    // correct21 hands the sample back unchanged rather than dividing by a zero tracking term.
    EXPECT_EQ(cal.correct21(raw), raw);
    EXPECT_EQ(cal.data_size("through"), 2u);
    EXPECT_EQ(cal.data_size("isolation"), 1u);

    // Stays calculated when data at a new frequency arrive; a new calculation refuses.
    cal.dataset.insert(Standard::Short, point(4000000, -1.0));
    EXPECT_FALSE(cal.isValid1Port());
    EXPECT_THROW(cal.calc_corrections(), ValueError);
    EXPECT_TRUE(cal.isCalculated);
}

TEST(CalibrationCorrection, ElectricalDelay)
{
    // The turn is 2π·f·delay, doubled when reflect is true. At 500 MHz and 1 ns a reflection turns
    // a full period and stays 1, while a transmission turns half and becomes -1. At 250 MHz a
    // transmission of 1 becomes -j for +1 ns and j for -1 ns, and j0.5 times -j gives 0.5. At 0 Hz
    // the value is left as it was.
    const struct {
        std::int64_t freq;
        double delay;
        bool reflect;
        Complex in, out;
    } cases[] = {
        {500000000, 1e-9, true, 1.0, 1.0},
        {500000000, 1e-9, false, 1.0, -1.0},
        {250000000, 1e-9, true, 1.0, -1.0},
        {250000000, 1e-9, false, 1.0, -J},
        {250000000, -1e-9, false, 1.0, J},
        {250000000, 1e-9, false, Complex(0, 0.5), 0.5},
        {0, 1e-9, true, Complex(0.3, 0.1), Complex(0.3, 0.1)},
    };
    for (const auto &c : cases) {
        const Datapoint out = correct_delay(point(c.freq, c.in), c.delay, c.reflect);
        EXPECT_EQ(out.freq, c.freq);
        expectNear(out.z(), c.out, 1e-12, std::to_string(c.freq) + (c.reflect ? " reflect" : " through"));
    }
}

// ---- Calibration file -------------------------------------------------------------

TEST(CalibrationFile, WritesTheFixedLayout)
{
    Calibration cal;
    cal.notes = {"first note", "Ω µ °"};
    cal.dataset.insert(Standard::Short, {2000, -1.0, 0.0});
    cal.dataset.insert(Standard::Open, {2000, 1.0, 1e-05});
    cal.dataset.insert(Standard::Load, {2000, 0.0, -0.25});
    cal.dataset.insert(Standard::Through, {2000, 0.5, 0.5});  // without isolation: not written
    // Calibration::insert takes lists by name; each here is one point at 1000 Hz, which the file
    // lists before 2000 Hz.
    cal.insert("short", {{1000, -0.5, 0.1}});
    cal.insert("open", {{1000, 0.5, 0.2}});
    cal.insert("load", {{1000, 0.1, 0.3}});
    cal.insert("through", {{1000, 0.9, -0.1}});
    cal.insert("isolation", {{1000, 1e-16, 0.0}});
    QTemporaryDir dir;
    const QString path = dir.filePath("a.cal");
    cal.save(path);
    // Notes follow the title as "! " lines and records come in ascending order. 2000 Hz has only
    // six value columns because its isolation is missing. Whole values keep ".0", while 1e-16 and
    // 1e-05 are written as exponents.
    EXPECT_EQ(readFile(path).toStdString(),
              "# Calibration data for Wavelore\n"
              "! first note\n"
              "! Ω µ °\n"
              "# Hz ShortR ShortI OpenR OpenI LoadR LoadI ThroughR ThroughI IsolationR IsolationI\n"
              "1000 -0.5 0.1 0.5 0.2 0.1 0.3 0.9 -0.1 1e-16 0.0\n"
              "2000 -1.0 0.0 1.0 1e-05 0.0 -0.25\n");
}

TEST(CalibrationFile, RoundTripsValuesAndNotesExactly)
{
    std::mt19937_64 random(99);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    Calibration cal;
    // The notes include an empty one, leading blanks, and lines starting with "!" or "#", and all
    // must come back unchanged.
    cal.notes = {"made at the bench", "", "  indented", "! looks like a note", "# looks like a comment"};
    for (std::int64_t f = 100000; f < 900000000; f += 12345677) {
        for (int s = 0; s < 5; ++s) {
            // f / 12345677 is the step index here, so frequencies whose index is not a multiple of
            // 3 also get through and isolation; the rest stay one-port.
            const bool twoPort = (f / 12345677) % 3 != 0;
            if (s < 3 || twoPort)
                cal.dataset.insert(static_cast<Standard>(s),
                                   {f, u(random) * std::pow(10.0, -20 * std::abs(u(random))), u(random)});
        }
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("round.cal");
    cal.save(path);

    Calibration back;
    // Set before load to show that load leaves isCalculated and the model choices alone, replacing
    // only data, notes and source.
    back.isCalculated = true;
    back.useIdealOpen = false;
    back.load(path);
    EXPECT_EQ(back.notes, cal.notes);
    EXPECT_EQ(back.source, "round.cal");
    EXPECT_TRUE(back.isCalculated);  // left for the caller to recalculate
    EXPECT_FALSE(back.useIdealOpen);
    ASSERT_EQ(back.dataset.frequencies(), cal.dataset.frequencies());
    for (std::int64_t f : cal.dataset.frequencies())
        for (int s = 0; s < 5; ++s)
            EXPECT_EQ(back.dataset.get(f).standards[s], cal.dataset.get(f).standards[s]) << f << " " << s;
}

// Whatever the writer puts into a file comes back: large and small exponents, signed
// zeros, the extremes of the double range, and values that are not finite. A record whose
// through and isolation columns carry such numbers stays a two-port record.
TEST(CalibrationFile, EveryWrittenNumberReadsBack)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> awkward{2e16, -2e16, 1e300, -1.7976931348623157e308, 5e-324, -1e-5, -0.0, inf,
                                      -inf, nan,   1e+22, 123456789012345678.0};
    Calibration cal;
    std::int64_t f = 1000;
    for (double v : awkward) {
        for (int s = 0; s < 5; ++s)
            cal.dataset.insert(static_cast<Standard>(s), {f, v, s == 4 ? v : 0.5});
        f += 1000;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("awkward.cal");
    cal.save(path);
    ASSERT_NE(readFile(path).indexOf("e+16"), -1);  // the case that used to be dropped

    test::LogCapture capture;
    Calibration back;
    back.load(path);
    // No line may be refused, not even the ones carrying inf or nan.
    EXPECT_FALSE(capture.contains(Level::Warning, "Illegal data in cal file"));
    ASSERT_EQ(back.dataset.frequencies(), cal.dataset.frequencies());
    for (std::int64_t freq : cal.dataset.frequencies()) {
        for (int s = 0; s < 5; ++s) {
            const auto want = cal.dataset.get(freq).standards[s];
            const auto got = back.dataset.get(freq).standards[s];
            ASSERT_TRUE(got.has_value()) << freq << " " << s;
            for (auto [a, b] : {std::pair{want->re, got->re}, std::pair{want->im, got->im}}) {
                // NaN never equals itself, so it is checked with isnan; all other values must
                // match, down to the sign of zero.
                if (std::isnan(a)) {
                    EXPECT_TRUE(std::isnan(b)) << freq << " " << s;
                } else {
                    EXPECT_EQ(a, b) << freq << " " << s;
                    EXPECT_EQ(std::signbit(a), std::signbit(b)) << freq << " " << s;
                }
            }
        }
    }
}

TEST(CalibrationFile, ReaderAcceptsOnlyTheStrictDataLine)
{
    const std::string header =
        "# Hz ShortR ShortI OpenR OpenI LoadR LoadI ThroughR ThroughI IsolationR IsolationI";
    // 3 means short, open and load only; 5 adds through and isolation. The through columns count
    // only after a single-character gap and only as a full set of four. Extra text after the sixth
    // or tenth value is dropped, but a line short of six values, a non-integer or oversized
    // frequency, a leading "+", or words like "na" refuse the whole line.
    const struct {
        const char *line;
        int standards;  // 0: refused
    } cases[] = {
        {"100 1 2 3 4 5 6", 3},
        {"100 1 2 3 4 5 6 7 8 9 10", 5},
        {"100\t1  2 3\t\t4 5 6 7   8 9 10", 5},
        {"  100 1 2 3 4 5 6 7 8 9 10  ", 5},
        {"100 1 2 3 4 5 6  7 8 9 10", 3},   // two blanks before the through columns
        {"100 1 2 3 4 5 6\t 7 8 9 10", 3},  // tab and blank
        {"100 1 2 3 4 5 6 7 8 9", 3},       // three extra numbers are not a through/isolation set
        {"100 1 2 3 4 5 6 7 8 9 10 11", 5},
        {"100 1 2 3 4 5 6 garbage", 3},
        {"100 1 2 3 4 5 6abc", 3},
        {"100 1e-3 -2E+0 3 4 5 6", 3},  // the writer's own exponents carry a plus sign
        {"100 1 2 3 4 5 6 7 8 9e+16 10", 5},
        {"100 +1 2 3 4 5 6", 0},  // but no number starts with one
        {"100 1e-3 -2E0 .3 4. -0 6", 3},
        {"100 1 2 3 4 5", 0},
        {"1.5 1 2 3 4 5 6", 0},
        {"100 1 2 3 4 5 1-6", 0},
        {"100 1 2 3 4 5 6 7 8 9 1-0", 0},
        {"100 1 2 3 4 5 na", 0},
        {"100 1 2 3 4 infinite 6", 0},
        {"99999999999999999999 1 2 3 4 5 6", 0},
        {"", 0},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("lines.cal");
    for (const auto &c : cases) {
        writeFile(path, QByteArray::fromStdString("# Calibration data for Wavelore\n" + header + "\n" +
                                                  c.line + "\n"));
        test::LogCapture capture;
        Calibration cal;
        cal.load(path);
        if (c.standards == 0) {
            EXPECT_EQ(cal.size(), 0u) << c.line;
            EXPECT_TRUE(capture.contains(Level::Warning, "Illegal data in cal file. Line 2")) << c.line;
            continue;
        }
        ASSERT_EQ(cal.size(), 1u) << c.line;
        const CalData &record = cal.dataset.get(100);
        // Only lines whose short real part is written 1e-3 have "1e" at indexes 4 and 5; every
        // other accepted line has 1 there.
        EXPECT_EQ(record[Standard::Short]->re, c.line[4] == '1' && c.line[5] == 'e' ? 1e-3 : 1.0) << c.line;
        EXPECT_EQ(record[Standard::Load]->im, 6.0) << c.line;
        EXPECT_EQ(record.has(Standard::Through), c.standards == 5) << c.line;
        EXPECT_EQ(record.has(Standard::Isolation), c.standards == 5) << c.line;
        if (c.standards == 5) {
            EXPECT_EQ(record[Standard::Isolation]->im, 10.0) << c.line;
        }
        EXPECT_FALSE(capture.contains(Level::Warning, "Illegal")) << c.line;
    }
}

TEST(CalibrationFile, ReaderSkipsWhatComesBeforeTheHeaderAndKeepsNotes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("notes.cal");
    // CRLF line ends are accepted. The data line before the header is skipped with a warning. "!"
    // lines are notes wherever they stand, and each loses its first two characters whatever the
    // second is, so "!x hand-edited" keeps its leading blank. "#" lines after the header are
    // ignored.
    writeFile(path, "# Calibration data for Wavelore\r\n"
                    "100 1 2 3 4 5 6\r\n"
                    "!x hand-edited\r\n"
                    "! kept\r\n"
                    "# Hz ShortR ShortI OpenR OpenI LoadR LoadI ThroughR ThroughI IsolationR IsolationI\r\n"
                    "# another comment\r\n"
                    "200 1 2 3 4 5 6\r\n"
                    "\r\n"
                    "300 1 2 3 4 5 6\r\n");
    test::LogCapture capture;
    Calibration cal;
    cal.load(path);
    EXPECT_EQ(cal.notes, QStringList({" hand-edited", "kept"}));
    EXPECT_EQ(cal.dataset.frequencies(), (std::vector<std::int64_t>{200, 300}));
    EXPECT_TRUE(
        capture.contains(Level::Warning, "Warning: Read line without having read header: 100 1 2 3 4 5 6"));
    EXPECT_TRUE(capture.contains(Level::Warning, "Illegal data in cal file. Line 7"));
    // Log records carry the category name Wavelore.Calibration.
    EXPECT_EQ(capture.records().front().name, "Wavelore.Calibration");

    // Without the exact column header nothing is data.
    writeFile(path, "# Hz ShortR ShortI OpenR OpenI LoadR LoadI\n100 1 2 3 4 5 6\n");
    cal.load(path);
    EXPECT_EQ(cal.size(), 0u);
}

TEST(CalibrationFile, FailuresLeaveTheCalibrationAndFilesAlone)
{
    QTemporaryDir dir;
    Calibration cal;
    cal.notes = {"mine"};
    insertOnePort(cal, {1, 2}, -1.0, 1.0, 0.0);
    // A missing path and a directory both throw IoError, leaving the data, the notes and the
    // default source "Manual" as they were.
    EXPECT_THROW(cal.load(dir.filePath("missing.cal")), IoError);
    EXPECT_THROW(cal.load(dir.path()), IoError);
    EXPECT_EQ(cal.size(), 2u);
    EXPECT_EQ(cal.notes, QStringList{"mine"});
    EXPECT_EQ(cal.source, "Manual");

    const QString path = dir.filePath("old.cal");
    writeFile(path, "old\n");
    Calibration incomplete;
    incomplete.dataset.insert(Standard::Short, point(1, -1.0));
    // save checks validity before opening the file, so the old contents survive.
    EXPECT_EQ(test::errorText<ValueError>([&] { incomplete.save(path); }), "Not a valid 1-Port calibration");
    EXPECT_EQ(readFile(path), "old\n");
    EXPECT_THROW(cal.save(dir.filePath("no/dir/x.cal")), IoError);

    // A line break inside a note must not turn its rest into data.
    cal.notes = {"two\nlines"};
    // The newline splits the note into two "!" lines, which load reads back as two notes, while
    // the data still reads as 2 records.
    cal.save(path);
    Calibration back;
    back.load(path);
    EXPECT_EQ(back.notes, QStringList({"two", "lines"}));
    EXPECT_EQ(back.size(), 2u);
}

// The through's reflection (port 2's match) travels as two columns after the isolation,
// behind the unchanged header, so a reader that knows only the header's columns reads the
// same standards; the transmission choice travels as a comment line.
TEST(CalibrationFile, ThroughReflectionAndTransmissionChoiceTravelInTheFile)
{
    Calibration cal;
    cal.transmission = TransmissionCorrection::Enhanced;
    for (std::int64_t f : {1000, 2000}) {
        cal.insert("short", {{f, -1.0, 0.0}});
        cal.insert("open", {{f, 1.0, 0.0}});
        cal.insert("load", {{f, 0.0, 0.0}});
        cal.insert("through", {{f, 0.5, 0.5}});
        cal.insert("isolation", {{f, 0.0, 0.0}});
    }
    // The reflections at 1000 and 2000 Hz land in their records; the 1500 Hz entry has no record
    // and appears in no line of the file.
    cal.insertThroughReflection({{1000, 0.125, -0.25}, {1500, 9.0, 9.0}, {2000, 0.0, 0.5}});
    QTemporaryDir dir;
    const QString path = dir.filePath("full.cal");
    cal.save(path);
    // Enhanced adds a transmission comment and an extra-columns comment ahead of the unchanged
    // header, and each data line carries the two reflection values after isolation.
    EXPECT_EQ(readFile(path).toStdString(),
              "# Calibration data for Wavelore\n"
              "# Transmission correction: Enhanced response\n"
              "# Extra columns: ThroughReflectionR ThroughReflectionI\n"
              "# Hz ShortR ShortI OpenR OpenI LoadR LoadI ThroughR ThroughI IsolationR IsolationI\n"
              "1000 -1.0 0.0 1.0 0.0 0.0 0.0 0.5 0.5 0.0 0.0 0.125 -0.25\n"
              "2000 -1.0 0.0 1.0 0.0 0.0 0.0 0.5 0.5 0.0 0.0 0.0 0.5\n");

    Calibration back;
    back.load(path);
    EXPECT_EQ(back.transmission, TransmissionCorrection::Enhanced);
    EXPECT_TRUE(back.dataset.completeThroughReflection());
    EXPECT_EQ(back.dataset.get(1000).throughReflection, Complex(0.125, -0.25));
    EXPECT_EQ(back.dataset.get(2000).throughReflection, Complex(0.0, 0.5));

    const std::string header =
        "# Hz ShortR ShortI OpenR OpenI LoadR LoadI ThroughR ThroughI IsolationR IsolationI\n";
    // The reflection is read only after all ten standard columns, as exactly two more values with
    // single gaps; anything else leaves it unset. A file without a transmission comment gives
    // Simple, even though back was set to Enhanced before loading. An unknown name falls back to
    // Simple and logs a warning.
    const struct {
        const char *lines;
        std::optional<Complex> reflection;
        TransmissionCorrection transmission;
    } cases[] = {
        {"100 1 2 3 4 5 6 7 8 9 10 11 12\n", Complex(11, 12), TransmissionCorrection::Simple},
        {"100 1 2 3 4 5 6 7 8 9 10  11 12\n", std::nullopt, TransmissionCorrection::Simple},
        {"100 1 2 3 4 5 6 7 8 9 10 11\n", std::nullopt, TransmissionCorrection::Simple},
        {"100 1 2 3 4 5 6 11 12\n", std::nullopt, TransmissionCorrection::Simple},
        {"# Transmission correction: Simple\n100 1 2 3 4 5 6\n", std::nullopt, TransmissionCorrection::Simple},
        {"# Transmission correction: Enhanced response\n100 1 2 3 4 5 6\n", std::nullopt,
         TransmissionCorrection::Enhanced},
        {"# Transmission correction: Perfect\n100 1 2 3 4 5 6\n", std::nullopt, TransmissionCorrection::Simple},
    };
    for (const auto &c : cases) {
        writeFile(path, QByteArray::fromStdString("# Calibration data for Wavelore\n" + header + c.lines));
        test::LogCapture capture;
        back.transmission = TransmissionCorrection::Enhanced;
        back.load(path);
        ASSERT_EQ(back.size(), 1u) << c.lines;
        EXPECT_EQ(back.dataset.get(100).throughReflection, c.reflection) << c.lines;
        EXPECT_EQ(back.transmission, c.transmission) << c.lines;
        EXPECT_EQ(capture.contains(Level::Warning, "Unknown transmission correction in cal file: Perfect"),
                  std::string(c.lines).find("Perfect") != std::string::npos)
            << c.lines;
    }
}
